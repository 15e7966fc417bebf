#pragma once
#include <QtGlobal>
#include <functional>

namespace zcgl {

// The threads a job may share out its pieces to.
int Cores();

// Runs job(i) for every i in [0, count) on up to Cores() threads, the calling one among
// them, and returns when every piece is done. Pieces must not touch one another's data.
void ParallelFor(qsizetype count, const std::function<void(qsizetype)>& job);

}  // namespace zcgl

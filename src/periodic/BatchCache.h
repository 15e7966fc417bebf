#pragma once
#include "shell/DataAccess.h"

namespace zcgl {

// A batch job over every card touches more pages than the connection's default cache
// holds; spilling them in the middle of the transaction made the job slower per card as
// the books grew. The cache is set back when the job ends.
class BatchCache {
public:
    static constexpr int Kibibytes = 65536;

    BatchCache() : previous_(DataConn->Scalar(QStringLiteral("PRAGMA cache_size")).toInt())
    {
        DataConn->Execute(QStringLiteral("PRAGMA cache_size = %1").arg(-Kibibytes));
    }
    ~BatchCache()
    {
        try {
            DataConn->Execute(QStringLiteral("PRAGMA cache_size = %1").arg(previous_));
        } catch (...) {
        }
    }
    BatchCache(const BatchCache&) = delete;
    BatchCache& operator=(const BatchCache&) = delete;

private:
    int previous_;
};

}  // namespace zcgl

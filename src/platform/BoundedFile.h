#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace zcgl {

// Files from outside are read only up to a limit of their kind, so that a hostile or broken
// file is refused before it costs memory.

// A size as people read it: "512字节", "64 KB", "1.5 MB", "2 GB".
QString SizeText(qint64 bytes);

// The file's bytes when it holds at most maxBytes; nullopt when it cannot be read or holds
// more (then `size`, when given, tells its size; -1 when it cannot be read).
std::optional<QByteArray> ReadAtMost(const QString& path, qint64 maxBytes, qint64* size = nullptr);

}  // namespace zcgl

#pragma once
#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QStringList>

namespace zcgl::test {

// Each file under the folders by its path, with a digest of its bytes ("?" when it cannot be
// read): the same before and after work that writes nothing there.
inline QMap<QString, QByteArray> FileDigests(const QStringList& folders)
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : folders)
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            QFile f(it.next());
            files.insert(f.fileName(), f.open(QIODevice::ReadOnly)
                                           ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1)
                                           : QByteArray("?"));
        }
    return files;
}

}  // namespace zcgl::test

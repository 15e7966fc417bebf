#include "support/SourceTree.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace zcgl::test {

QString SourceTree() { return QStringLiteral(ZCGL_SOURCE_TREE); }

QString PlaceInTree(const char* file)
{
    static QHash<const char*, QString> known;   // a file's name is one string of the program
    const auto it = known.constFind(file);
    if (it != known.cend())
        return *it;
    const QString path = QDir::cleanPath(QString::fromUtf8(file));
    const QString top = QDir::cleanPath(SourceTree()) + u'/';
    QString place = path;
    if (path.startsWith(top)) {
        place = path.mid(top.size());
    } else {
        // A relative name (the compiler given paths from its build folder): the longest tail
        // that names a file of the tree.
        for (qsizetype slash = -1; (slash = path.indexOf(u'/', slash + 1)) >= 0;)
            if (QFileInfo(top + path.mid(slash + 1)).isFile()) {
                place = path.mid(slash + 1);
                break;
            }
    }
    known.insert(file, place);
    return place;
}

}  // namespace zcgl::test

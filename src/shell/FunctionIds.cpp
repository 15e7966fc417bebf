/*
 * Builds the list of function ids once from group prefixes and counts.
 */
#include "shell/FunctionIds.h"

namespace zcgl {

const QStringList& AllFunctionIds()
{
    static const QStringList ids = [] {
        QStringList out;
        const struct { const char* group; int count; } groups[] = {
            {"bb", 9}, {"bd", 6}, {"bp", 3}, {"co", 8}, {"cs", 1},
            {"ld", 8}, {"qm", 1}, {"qt", 3}, {"tj", 10}, {"zj", 3},
        };
        // Numbers start at 1 and are padded to two digits: bb gives bb01 to bb09, tj ends at tj10.
        for (const auto& g : groups)
            for (int i = 1; i <= g.count; ++i)
                out << QStringLiteral("%1%2").arg(QLatin1String(g.group)).arg(i, 2, 10, QLatin1Char('0'));
        return out;
    }();
    return ids;
}

}  // namespace zcgl

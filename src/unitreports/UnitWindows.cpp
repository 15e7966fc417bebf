/*
 * Builds an empty unit tree that shows column 0 alone, the other two columns carrying data; a
 * double click does not unfold a row.
 */
#include "unitreports/UnitWindows.h"

#include <QTreeWidget>

#include "platform/Twips.h"

namespace zcgl {

QTreeWidget* NewUnitTree(const QString& name)
{
    auto* tree = new QTreeWidget;
    NameControl(tree, name);
    tree->setColumnCount(3);
    tree->setHeaderLabels({QStringLiteral("单位信息"), QStringLiteral("单位名称"), QStringLiteral("原代码")});
    tree->setColumnHidden(1, true);
    tree->setColumnHidden(2, true);
    tree->setRootIsDecorated(true);
    tree->setExpandsOnDoubleClick(false);
    return tree;
}

}  // namespace zcgl

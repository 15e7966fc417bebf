/*
 * Fills the left grid with the reports that ListUnitReports finds and lets the user shift rows to
 * the right grid and back. The cell texts are the working data: a row is taken out of one grid as
 * it is added to the other, so a listed report stands in one of them at a time. Chosen rebuilds
 * the entries from the right grid's texts, and gives none until cmdSure_Click has set sure_.
 */
#include "unitreports/frmRepSumSet.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include "platform/Twips.h"

namespace zcgl {

namespace {

QTableWidget* list(QWidget* parent, const QString& name, int left)
{
    auto* grid = new QTableWidget(0, 5, parent);
    PlaceControl(grid, parent, name, left, 120, 5400, 4200);
    grid->setHorizontalHeaderLabels({QStringLiteral("单位编号"), QStringLiteral("单位名称"), QStringLiteral("报表年"),
                                     QStringLiteral("报表编号"), QStringLiteral("年+月+编号")});
    const int widths[] = {960, 1800, 660, 840, 960};
    for (int c = 0; c < 5; ++c)
        grid->setColumnWidth(c, Px(widths[c]));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Chosen reads its result back from these texts, so typing into a cell would change which
    // report is meant.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    return grid;
}

// Adds the row at the end; the grid owns the new items and deletes them with their row.
void append(QTableWidget* grid, const QStringList& cells)
{
    const int row = grid->rowCount();
    grid->insertRow(row);
    for (int c = 0; c < cells.size(); ++c)
        grid->setItem(row, c, new QTableWidgetItem(cells[c]));
}

}  // namespace

frmRepSumSet::frmRepSumSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRepSumSet"));
    setWindowTitle(QStringLiteral("单位报表汇总设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setFixedSize(Px(12600), Px(4700));
    left_ = list(this, QStringLiteral("dtUnitRep"), 120);
    right_ = list(this, QStringLiteral("dtRepSel"), 7000);
    const auto button = [&](const QString& name, const QString& caption, int top, auto slot) {
        auto* b = new QPushButton(caption, this);
        PlaceControl(b, this, name, 5700, top, 1100, 400);
        connect(b, &QPushButton::clicked, this, slot);
    };
    button(QStringLiteral("cmdSelAll"), QStringLiteral(">>"), 400, [this] { cmdSelAll_Click(); });
    button(QStringLiteral("cmdSel"), QStringLiteral(">"), 950, [this] { cmdSel_Click(); });
    button(QStringLiteral("cmdUnSel"), QStringLiteral("<"), 1500, [this] { cmdUnSel_Click(); });
    button(QStringLiteral("cmdUnSelAll"), QStringLiteral("<<"), 2050, [this] { cmdUnSelAll_Click(); });
    button(QStringLiteral("cmdSure"), QStringLiteral("确定(&S)"), 3000, [this] { cmdSure_Click(); });
    button(QStringLiteral("cmdCancel"), QStringLiteral("取消(&C)"), 3550, [this] { cmdCancel_Click(); });
    // The fifth cell joins year and number for display: "2007" and "0501" show as "20070501".
    for (const RepEntry& e : ListUnitReports())
        append(left_, {e.unitCode, e.unitName, e.year, e.number, e.year + e.number});
}

// Copies the texts before removeRow deletes the items that hold them. The row lands last in the
// target, so one sent back does not regain its old place.
void frmRepSumSet::move(QTableWidget* from, QTableWidget* to, int row)
{
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells << (from->item(row, c) ? from->item(row, c)->text() : QString());
    append(to, cells);
    from->removeRow(row);
}

void frmRepSumSet::cmdSel_Click()
{
    // currentRow is -1 while no row is current, and the click then does nothing.
    if (left_->currentRow() >= 0)
        move(left_, right_, left_->currentRow());
}

void frmRepSumSet::cmdUnSel_Click()
{
    if (right_->currentRow() >= 0)
        move(right_, left_, right_->currentRow());
}

void frmRepSumSet::cmdSelAll_Click()
{
    // Taking row 0 until none is left keeps the rows in their order.
    while (left_->rowCount() > 0)
        move(left_, right_, 0);
}

void frmRepSumSet::cmdUnSelAll_Click()
{
    while (right_->rowCount() > 0)
        move(right_, left_, 0);
}

void frmRepSumSet::cmdSure_Click()
{
    sure_ = true;
    accept();
}

void frmRepSumSet::cmdCancel_Click()
{
    right_->setRowCount(0);
    reject();
}

QList<RepEntry> frmRepSumSet::Chosen() const
{
    QList<RepEntry> chosen;
    if (!sure_)
        return chosen;
    // Rows come in the order they were chosen. The fifth cell is left out, being derived from the
    // third and fourth.
    for (int r = 0; r < right_->rowCount(); ++r)
        chosen.push_back({right_->item(r, 0)->text(), right_->item(r, 1)->text(), right_->item(r, 2)->text(),
                          right_->item(r, 3)->text()});
    return chosen;
}

}  // namespace zcgl

#pragma once
#include <QTableView>

namespace zcgl {

// The list grid: rows of cell texts under column headings, selected a whole row at a
// time; read only. Rows and columns count from 0; the headings are not a row.
class DataTable : public QTableView {
    Q_OBJECT
public:
    explicit DataTable(QWidget* parent = nullptr);

    int Rows() const;
    void setRows(int rows);
    int Cols() const;
    void setCols(int cols);
    QString Heading(int col) const;
    void setHeading(int col, const QString& text);
    QString CellText(int row, int col) const;
    void setCellText(int row, int col, const QString& text);

    // -1 when no row is current.
    int CurrentRow() const;
    void setCurrentRow(int row);
    // The first row in view, and how many rows are wholly in view from it.
    int TopRow() const;
    void setTopRow(int row);
    int VisibleRows() const;
    // The first row whose cell in col matches text (exactly unless flags say otherwise);
    // -1 when none does.
    int FindRow(int col, const QString& text, Qt::MatchFlags flags = Qt::MatchExactly) const;
    // The heading row's height in pixels.
    int HeadingHeight() const;
    void setHeadingHeight(int pixels);

private:
    class Model;
    Model* model_;
};

}  // namespace zcgl

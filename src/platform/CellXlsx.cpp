/*
 * Writes a cell workbook to an .xlsx file through libxlsxwriter. The export opens a workbook under
 * a temporary name, then gives each sheet a valid name and passes it to writeSheet, which sets
 * sizes, cells, merges and page settings in that order. One Formats object serves all sheets,
 * because the library keeps formats per workbook. The grid counts rows and columns from 1 and the
 * library from 0, so indexes drop by one on the way. The file is produced by workbook_close, and
 * only then does it take the target's place.
 */
#include "platform/CellXlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUuid>
#include <xlsxwriter.h>

#include "platform/CellWorkbook.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"

namespace zcgl {

namespace {

// A sheet name the spreadsheet accepts: at most 31 characters, none of []:*?/\, unique.
QString sheetName(const QString& label, int index, QSet<QString>& taken)
{
    // The cleaned name is built in steps: forbidden characters become underscores, so "a/b" gives
    // "a_b", then blanks are trimmed and the length is cut.
    QString name = label;
    for (QChar bad : QStringLiteral("[]:*?/\\"))
        name.replace(bad, u'_');
    name = name.trimmed().left(31);
    // A label that is empty or only blanks is named by position; index counts from 0, so the third
    // sheet becomes "Sheet3".
    if (name.isEmpty())
        name = QStringLiteral("Sheet%1").arg(index + 1);
    const QString base = name;
    // Names are compared in lower case because the spreadsheet treats "Data" and "data" as the
    // same sheet.
    for (int n = 2; taken.contains(name.toLower()); ++n) {
        // Each try starts again from base, so suffixes don't pile up. A 31-character base is cut
        // to 28 for "(2)" and to 27 for "(10)", which keeps the result at 31.
        const QString suffix = QStringLiteral("(%1)").arg(n);
        name = base.left(31 - suffix.size()) + suffix;
    }
    taken.insert(name.toLower());
    return name;
}

// Values outside 0 to 3 fall through to the thick line, negative ones included.
uint8_t borderStyle(int style)
{
    switch (style) {
    case 0: return LXW_BORDER_NONE;
    case 1: return LXW_BORDER_DOTTED;
    case 2: return LXW_BORDER_THIN;
    case 3: return LXW_BORDER_MEDIUM;
    default: return LXW_BORDER_THICK;
    }
}

// One format per distinct look of a cell, made once.
class Formats {
public:
    // The workbook is borrowed, and the formats made here belong to it. They are freed when it is
    // closed, so no format may be used after that.
    explicit Formats(lxw_workbook* wb) : wb_(wb) {}

    struct Look {
        int align = 0;
        CellWorkbook::Font font;
        QString pattern;
        int borders[4] = {0, 0, 0, 0};

        // Looks with equal keys share one format, so a field added to Look must be added here too,
        // or cells differing only in it would get the same format. Arial 9 with pattern "0.00" and
        // four borders of 1 gives "0|Arial|9|000|0.00|1111".
        QString key() const
        {
            return QStringLiteral("%1|%2|%3|%4%5%6|%7|%8%9%10%11")
                .arg(align)
                .arg(font.name)
                .arg(font.size)
                .arg(font.bold)
                .arg(font.italic)
                .arg(font.underline)
                .arg(pattern)
                .arg(borders[0])
                .arg(borders[1])
                .arg(borders[2])
                .arg(borders[3]);
        }
        // Nothing to show in an empty cell.
        bool plain() const { return align == 0 && borders[0] + borders[1] + borders[2] + borders[3] == 0; }
    };

    static Look lookOf(const CellWorkbook& book, int col, int row, int sheet)
    {
        Look l;
        l.align = book.GetCellAlign(col, row, sheet);
        l.font = book.GetCellFont(col, row, sheet);
        // The grid's digit placeholder "b" is a "0" in the spreadsheet.
        l.pattern = book.GetCellNumberFormat(col, row, sheet).replace(u'b', u'0');
        // The position in the array decides the side: of() reads 0 as left, 1 as top, 2 as right
        // and 3 as bottom.
        for (int e = 0; e < 4; ++e)
            l.borders[e] = book.GetCellBorder(col, row, sheet, CellWorkbook::Edge(e));
        return l;
    }

    lxw_format* of(const Look& look)
    {
        const QString key = look.key();
        // A key not seen before yields a null pointer, which leads on to making the format.
        if (lxw_format* f = made_.value(key))
            return f;
        lxw_format* f = workbook_add_format(wb_);
        const int align = look.align;
        // Alignment is a set of bits, and the first match wins: centre before right before left.
        // With none of them set, the library's general alignment stays, which puts numbers right
        // and texts left.
        if (align & CellWorkbook::AlignCentre)
            format_set_align(f, LXW_ALIGN_CENTER);
        else if (align & CellWorkbook::AlignRight)
            format_set_align(f, LXW_ALIGN_RIGHT);
        else if (align & CellWorkbook::AlignLeft)
            format_set_align(f, LXW_ALIGN_LEFT);
        // The vertical bits are tested apart from the horizontal ones. Without any, the cell is
        // centred explicitly, since a spreadsheet would otherwise place it at the bottom.
        if (align & CellWorkbook::AlignMiddle)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        else if (align & CellWorkbook::AlignBottom)
            format_set_align(f, LXW_ALIGN_VERTICAL_BOTTOM);
        else if (align & CellWorkbook::AlignTop)
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        else
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_font_name(f, look.font.name.toUtf8().constData());
        format_set_font_size(f, look.font.size);
        if (look.font.bold)
            format_set_bold(f);
        if (look.font.italic)
            format_set_italic(f);
        if (look.font.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (!look.pattern.isEmpty())
            format_set_num_format(f, look.pattern.toUtf8().constData());
        format_set_left(f, borderStyle(look.borders[0]));
        format_set_top(f, borderStyle(look.borders[1]));
        format_set_right(f, borderStyle(look.borders[2]));
        format_set_bottom(f, borderStyle(look.borders[3]));
        made_.insert(key, f);
        return f;
    }

private:
    lxw_workbook* wb_;
    QHash<QString, lxw_format*> made_;
};

void writeValue(lxw_worksheet* ws, const CellWorkbook& book, int col, int row, int sheet, lxw_format* format)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(col - 1);
    switch (book.GetCellType(col, row, sheet)) {
    case CellWorkbook::NumberCell:
        worksheet_write_number(ws, r, c, book.GetCellDouble(col, row, sheet), format);
        break;
    case CellWorkbook::TextCell:
        worksheet_write_string(ws, r, c, book.GetCellString(col, row, sheet).toUtf8().constData(), format);
        break;
    // A blank carries only the format, which keeps the borders of a cell without a value.
    case CellWorkbook::EmptyCell:
        worksheet_write_blank(ws, r, c, format);
        break;
    }
}

void writeSheet(lxw_worksheet* ws, Formats& formats, const CellWorkbook& book, int sheet)
{
    // Both counts are one past the last index, so the loops stop before them: a column count of 6
    // covers columns 1 to 5.
    const int cols = book.GetCols(sheet), rows = book.GetRows(sheet);
    for (int c = 1; c < cols; ++c) {
        lxw_row_col_options options{};
        // A hidden column still passes its width along with the flag.
        options.hidden = book.IsColHidden(c, sheet) ? 1 : 0;
        worksheet_set_column_pixels_opt(ws, lxw_col_t(c - 1), lxw_col_t(c - 1), uint32_t(book.GetColWidth(c, sheet)),
                                        nullptr, &options);
    }
    for (int r = 1; r < rows; ++r)
        worksheet_set_row_pixels(ws, lxw_row_t(r - 1), uint32_t(book.GetRowHeight(r, sheet)), nullptr);

    const QList<CellWorkbook::Range> merges = book.Merges(sheet);
    for (int r = 1; r < rows; ++r) {
        for (int c = 1; c < cols; ++c) {
            // A range wider or higher than one cell is left to the merge loop below, which writes
            // it once as a whole.
            const CellWorkbook::Range m = book.GetMergeRange(c, r, sheet);
            if (m.col1 != m.col2 || m.row1 != m.row2)
                continue;
            const Formats::Look look = Formats::lookOf(book, c, r, sheet);
            // An empty cell is written only if it has an alignment or a border; a font or number
            // pattern alone is dropped. The format is requested inside the branch, so skipped
            // cells create none.
            if (book.GetCellType(c, r, sheet) != CellWorkbook::EmptyCell || !look.plain())
                writeValue(ws, book, c, r, sheet, formats.of(look));
        }
    }
    // A merged range takes its first cell's look; its value goes into the first cell after
    // the merge, as the library asks.
    for (const CellWorkbook::Range& m : merges) {
        // Both corners belong to the range, so each loses one: rows 2 to 4 become 1 to 3. The same
        // format goes to the merge and to the value, because writing the first cell again also
        // sets its format.
        lxw_format* f = formats.of(Formats::lookOf(book, m.col1, m.row1, sheet));
        worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                              lxw_col_t(m.col2 - 1), "", f);
        writeValue(ws, book, m.col1, m.row1, sheet, f);
    }

    const CellWorkbook::Page page = book.GetPage(sheet);
    if (page.orientation == 1)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_paper(ws, uint8_t(page.paper));
    // The library takes inches, so millimetres are divided by 25.4: 12.7 becomes 0.5. Its argument
    // order is left, right, top, bottom.
    worksheet_set_margins(ws, page.marginLeft / 25.4, page.marginRight / 25.4, page.marginTop / 25.4,
                          page.marginBottom / 25.4);
    if (page.centre)
        worksheet_center_horizontally(ws);
    if (page.scale != 100)
        worksheet_set_print_scale(ws, uint16_t(page.scale));
    // A first row of 0 means that nothing is repeated, and it must not reach the subtraction. The
    // same holds for the columns below.
    if (page.topFirst > 0)
        worksheet_repeat_rows(ws, lxw_row_t(page.topFirst - 1), lxw_row_t(page.topLast - 1));
    if (page.leftFirst > 0)
        worksheet_repeat_columns(ws, lxw_col_t(page.leftFirst - 1), lxw_col_t(page.leftLast - 1));
}

}  // namespace

void ExportCellXlsx(const CellWorkbook& book, const QString& path)
{
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw DbError(CellErr::PathNotFound, QStringLiteral("路径未找到：%1").arg(QDir::toNativeSeparators(path)));
    // The temporary file lies in the target's own folder, so the final rename stays on one volume.
    // The random id keeps it from meeting an existing file.
    const QString temp = target.absoluteDir().filePath(
        QStringLiteral(".%1.%2.xlsx").arg(target.completeBaseName(), QUuid::createUuid().toString(QUuid::Id128)));
    lxw_workbook* wb = workbook_new(QFile::encodeName(temp).constData());
    if (!wb)
        throw DbError(CellErr::FileAccess, QStringLiteral("文件不能写入：%1").arg(QDir::toNativeSeparators(path)));
    Formats formats(wb);
    QSet<QString> taken;
    for (int s = 0; s < book.GetTotalSheets(); ++s) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheetName(book.GetSheetLabel(s), s, taken).toUtf8().constData());
        writeSheet(ws, formats, book, s);
        // The current sheet's number counts from 0, like s.
        if (s == book.GetCurSheet())
            worksheet_activate(ws);
    }
    // Closing writes the file and frees the workbook with its sheets and formats, whether or not
    // it succeeds; wb and formats must not be used from here on.
    const lxw_error error = workbook_close(wb);
    // The order matters: an old file is removed only after the new one was written without error,
    // and it has to go first because QFile::rename doesn't overwrite.
    const bool placed = error == LXW_NO_ERROR && (!QFile::exists(path) || QFile::remove(path)) &&
                        QFile::rename(temp, path);
    if (!placed) {
        QFile::remove(temp);
        // If the library reported no error, the removal or the rename failed, which is reported as
        // the file being in use; otherwise the library's own text is shown.
        const QString reason = error == LXW_NO_ERROR ? QStringLiteral("文件已被占用") : QString::fromUtf8(lxw_strerror(error));
        throw DbError(CellErr::FileAccess,
                      QStringLiteral("文件不能写入：%1（%2）").arg(QDir::toNativeSeparators(path), reason));
    }
}

bool ExportCellXlsxDialog(const CellWorkbook& book)
{
    const auto chosen = GetSaveFileName({QStringLiteral("导出为 Excel 文件"),
                                         QStringLiteral("Excel 工作簿(*.xlsx)|*.xlsx"), QString()});
    if (!chosen || chosen->trimmed().isEmpty())
        return false;
    QString path = *chosen;
    // Only a name without any suffix is extended: "report" becomes "report.xlsx", while
    // "report.v2" stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    try {
        ExportCellXlsx(book, path);
    } catch (const DbError& e) {
        MsgBox(e.description(), vbOKOnly + vbCritical, QStringLiteral("错误信息"));
        return false;
    }
    return true;
}

}  // namespace zcgl

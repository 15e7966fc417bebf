/*
 * Holds a workbook of sheets in memory, works out cell formulas on demand, and reads and writes
 * the JSON report file. Cells live in a sparse map per sheet; cell setters reach them through the
 * creating cellAt and end in touch, which moves generation_ on so formula values cached under an
 * earlier number no longer match. Getters use the const cellAt and valueOf, which works a formula
 * out when it is next read. Row and column edits check the area, move formulas, then rekey cells.
 * ReadCellValues reads plain values straight from the file's bytes without building a workbook.
 */
#include "platform/CellWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "platform/DbError.h"
#include "platform/FaultTexts.h"
#include "platform/JsonText.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"

namespace zcgl {

// SetCellFont stores an empty name in place of this one and GetCellFont puts it back, so changing
// this text also changes cells stored without a font name.
const QString CellWorkbook::DefaultFontName = QStringLiteral("宋体");

// SetFormula leaves type at EmptyCell, so the formula pointer alone marks a formula cell and has
// to be tested before type is trusted to say what the cell holds.
struct CellWorkbook::Cell {
    CellType type = EmptyCell;
    QString text;
    double number = 0;
    // Shared and const: copying a cell or a whole sheet shares the parsed formula, and an edit
    // swaps in another pointer instead of changing the object other copies hold.
    std::shared_ptr<const CellFormula> formula;
    QString mark;
    int align = 0;
    int textStyle = 0;
    QString format;
    Font font;
    int input = 0;
    // Indexed by Edge and written to the file in index order; the setters and the loader clamp a
    // style to 0 to 4, so it fits the byte.
    std::array<quint8, 4> borders{};
    // The formula's value, worked out for one generation of the workbook.
    mutable quint64 generation = 0;
    // Counts only while generation equals the workbook's generation_. Mutable because const
    // getters fill it in on first reading.
    mutable CellFormula::Value value;
    // Set while the cell waits on valueOf's stack. A read that reaches a cell with this flag has
    // come round to where it started, which is how a circular reference is told.
    mutable bool evaluating = false;

    // The creating cellAt can leave an entry in the map that was never filled, and ToCll uses this
    // test to keep such entries out of the file. number needs no test because type says whether it
    // counts, and the cached value is not content.
    bool blank() const
    {
        return type == EmptyCell && !formula && mark.isEmpty() && align == 0 && textStyle == 0 &&
               format.isEmpty() && font == Font() && input == 0 && borders == std::array<quint8, 4>{};
    }
};

namespace {

// Cells are kept by row, then column, in one key.
quint64 cellKey(int col, int row) { return quint64(quint32(row)) << 32 | quint32(col); }
// Column 2, row 4 makes the key 4 * 2^32 + 2 = 17179869186; the low half gives back 2 and the high
// half 4. With the row in the high half the map's order is row by row, which the area walks and
// the saved file rely on.
int keyCol(quint64 key) { return int(quint32(key)); }
int keyRow(quint64 key) { return int(quint32(key >> 32)); }

}  // namespace

// Only the cells that hold something are stored, so a sheet costs what it holds, whatever
// size it declares.
struct CellWorkbook::Sheet {
    using Cells = std::map<quint64, Cell>;
    QString label;
    int cols = 0;   // counts with the heading column and row 0
    int rows = 0;
    Cells cells;
    // widths and hidden have one entry per column and heights one per row, with index 0 for the
    // heading. The getters check against cols and rows and then index these directly, so an edit
    // of either count must resize the vectors with it.
    std::vector<int> widths;
    std::vector<int> heights;
    std::vector<char> hidden;
    QList<Range> merges;
    Page page;

    Sheet(const QString& name, int colCount, int rowCount) : label(name), cols(colCount), rows(rowCount)
    {
        widths.assign(size_t(cols), DefaultColWidth);
        heights.assign(size_t(rows), DefaultRowHeight);
        hidden.assign(size_t(cols), 0);
    }
    bool inside(int col, int row) const { return col >= 0 && row >= 0 && col < cols && row < rows; }
    const Cell* find(int col, int row) const
    {
        const auto it = cells.find(cellKey(col, row));
        return it == cells.end() ? nullptr : &it->second;
    }

    // The first stored cell of the area at or after `from`, in row order; end() when none.
    // Rows and columns of the area without cells are stepped over, not walked.
    template <class Map>
    static auto next(Map& cells, const CellFormula::Area& a, quint64 from)
    {
        // The area is one key interval from its top left to its bottom right cell, but that
        // interval also takes in cells left and right of the area on the rows between, hence the
        // column test in the loop.
        const quint64 last = cellKey(a.col2, a.row2);
        auto it = cells.lower_bound(std::max(from, cellKey(a.col1, a.row1)));
        while (it != cells.end() && it->first <= last) {
            const int col = keyCol(it->first);
            if (col >= a.col1 && col <= a.col2)
                return it;
            const quint64 row = keyRow(it->first);
            // A cell left of the area jumps to col1 in its own row, one right of it to col1 in the
            // next row. For B2:C9 a stored F2 (column 6) leads straight to row 3, column 2.
            it = cells.lower_bound(col < a.col1 ? row << 32 | quint32(a.col1) : (row + 1) << 32 | quint32(a.col1));
        }
        return cells.end();
    }
    template <class Map, class Visit>
    static void forEachIn(Map& cells, const CellFormula::Area& a, Visit visit)
    {
        // The next step starts one past the key just visited, and that key is read after the
        // visit: visit may change the cell but must not erase it.
        for (auto it = next(cells, a, 0); it != cells.end(); it = next(cells, a, it->first + 1))
            visit(it->first, it->second);
    }
    // Every stored cell given a new key by `moved` (an order-keeping map of the keys), or
    // dropped where it answers none.
    template <class Moved>
    void rekey(Moved moved)
    {
        Cells out;
        while (!cells.empty()) {
            // Nodes are taken out and put back whole, so a cell is neither copied nor moved in
            // memory and pointers to it stay good. As the keys keep their order, the end is always
            // the right hint and each insertion is cheap.
            auto node = cells.extract(cells.begin());
            if (const std::optional<quint64> key = moved(node.key())) {
                node.key() = *key;
                out.insert(out.end(), std::move(node));
            }
        }
        cells.swap(out);
    }
};

namespace {

// Ten data columns and thirty data rows, plus the heading column and row at index 0.
constexpr int FreshCols = 11;
constexpr int FreshRows = 31;
// The cells all sheets of a workbook may span together: far beyond any report, it keeps a
// damaged file from asking for all memory and keeps whole-sheet walks short.
constexpr qint64 MaxCells = 4'000'000;
// Larger type than a page holds; beyond it a size is no size and the cell keeps the default.
constexpr double MaxFontSize = 409;

// Zero stands for the default size. A NaN fails both comparisons and so becomes 0 too.
double fontSize(double points) { return points > 0 && points <= MaxFontSize ? points : 0; }

// One end pair of a span on the moved axis; false when the whole span was deleted.
bool moveSpan(int& lo, int& hi, int first, int count)
{
    // Inserting 2 at 5 turns the span 3..6 into 3..8 and 5..6 into 7..8, while 3..4 stays: a span
    // grows only when the new rows or columns fall after its start and no later than its end. The
    // sum is made in 64 bits and capped so that it cannot overflow.
    if (count > 0) {
        const auto moved = [&](int i) { return i >= first ? int(std::min<qint64>(qint64(i) + count, INT_MAX)) : i; };
        lo = moved(lo);
        hi = moved(hi);
        return true;
    }
    // A negative count deletes. Deleting 2 at 5 gives last = 6: the span 3..8 becomes 3..6, 6..9
    // becomes 5..7, and 5..6 becomes 5..4. An end inside the gap falls back to first - 1 and a
    // start inside it to first, so a span wholly deleted ends up reversed and the return tells so.
    const int last = first - count - 1;
    const int newLo = lo < first ? lo : (lo > last ? lo + count : first);
    const int newHi = hi < first ? hi : (hi > last ? hi + count : first - 1);
    lo = newLo;
    hi = newHi;
    return hi >= lo;
}

QString numberText(double value, const QString& pattern)
{
    // Without a pattern the number takes its plain CStr form; the pattern is the cell's own number
    // format.
    return pattern.isEmpty() ? CStr(value) : VbFormat(value, pattern);
}

QString rangeText(const CellWorkbook::Range& r)
{
    return CellRefText(r.col1, r.row1) + u':' + CellRefText(r.col2, r.row2);
}

QByteArray compact(const QJsonValue& v)
{
    // Wrapped in an array because QJsonDocument takes only an array or an object at the top; the
    // two brackets are then cut off, leaving the bare value.
    QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// "B4": the letters of the column and the row number, written at `p`; the end.
char* writeCellRef(char* p, int col, int row)
{
    char letters[8];
    int n = 0;
    // Letters have no zero digit, hence the c - 1. Column 28 gives 27 % 26 = 1, a B, then c = 27 /
    // 26 = 1, an A; the letters come out last first and are turned round below into AB.
    for (int c = col; c > 0 && n < 8; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        *p++ = letters[--n];
    return std::to_chars(p, p + 12, row).ptr;
}

QByteArray intList(const std::vector<int>& values, size_t from)
{
    // Two brackets, and up to 13 bytes a value: 11 for the longest int with its sign and 2 for the
    // comma and space. The unused rest is cut off at the end.
    QByteArray out(2 + 13 * qsizetype(values.size() - std::min(from, values.size())), Qt::Uninitialized);
    char* p = out.data();
    *p++ = '[';
    for (size_t i = from; i < values.size(); ++i) {
        if (i > from) {
            *p++ = ',';
            *p++ = ' ';
        }
        p = std::to_chars(p, p + 11, values[i]).ptr;
    }
    *p++ = ']';
    out.truncate(p - out.data());
    return out;
}

}  // namespace

CellWorkbook::CellWorkbook(QObject* parent) : QObject(parent) { Reset(); }

// Defined here because Sheet is complete only in this source, and the unique pointers in sheets_
// need the full type to delete it.
CellWorkbook::~CellWorkbook() = default;

// Leaves the one blank sheet a new workbook starts with; the rest of the class counts on sheets_
// not being empty and current_ naming a sheet in it.
void CellWorkbook::Reset()
{
    sheets_.clear();
    sheets_.push_back(std::make_unique<Sheet>(QStringLiteral("Sheet1"), FreshCols, FreshRows));
    current_ = 0;
    touch();
}

// Has to follow a change to content, since a formula value cached under the old number would
// otherwise still be taken as current. The number moves before the signal, so a slot that reads
// cells sees new values.
void CellWorkbook::touch()
{
    ++generation_;
    emit changed();
}

CellWorkbook::Sheet* CellWorkbook::sheetAt(int sheet)
{
    return sheet >= 0 && sheet < int(sheets_.size()) ? sheets_[size_t(sheet)].get() : nullptr;
}

const CellWorkbook::Sheet* CellWorkbook::sheetAt(int sheet) const
{
    return sheet >= 0 && sheet < int(sheets_.size()) ? sheets_[size_t(sheet)].get() : nullptr;
}

// Creates the cell when the place lies inside the sheet and nothing is stored there, so a non-null
// answer may be an empty cell. Null means a wrong sheet index or a place outside the sheet.
CellWorkbook::Cell* CellWorkbook::cellAt(int col, int row, int sheet)
{
    Sheet* s = sheetAt(sheet);
    return s && s->inside(col, row) ? &s->cells[cellKey(col, row)] : nullptr;
}

// Creates nothing: null also means an inside place without a stored cell, which the getters answer
// with their defaults.
const CellWorkbook::Cell* CellWorkbook::cellAt(int col, int row, int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s && s->inside(col, row) ? s->find(col, row) : nullptr;
}

// ---- values

// What a formula on one sheet reads.
class CellWorkbook::Reader : public CellFormula::Cells {
public:
    Reader(const CellWorkbook& book, const Sheet& sheet) : book_(book), sheet_(sheet) {}

    // An unknown sheet is a reference error, but an empty cell or a place outside the sheet counts
    // as 0. valueOf has normally worked out the formula cells read here beforehand, so this finds
    // a cached value.
    CellFormula::Value cell(const QString* label, int col, int row) const override
    {
        const Sheet* s = book_.target(sheet_, label);
        if (!s)
            return {0, CellFormula::RefError};
        const Cell* c = s->inside(col, row) ? s->find(col, row) : nullptr;
        return c ? book_.valueOf(*s, *c) : CellFormula::Value{0};
    }

    // Visits stored cells alone, so a sum over a huge area costs what the area holds. The first
    // error met in row order becomes the answer; text adds the number it can be read as, otherwise
    // 0.
    CellFormula::Value sum(const QString* label, const CellFormula::Area& area) const override
    {
        const Sheet* s = book_.target(sheet_, label);
        if (!s)
            return {0, CellFormula::RefError};
        CellFormula::Value total;
        for (auto it = Sheet::next(s->cells, area, 0); it != s->cells.end();
             it = Sheet::next(s->cells, area, it->first + 1)) {
            const CellFormula::Value v = book_.valueOf(*s, it->second);
            if (v.error)
                return v;
            total.number += v.number;
        }
        return total;
    }

    CellFormula::Value sumAcross(const QString& first, const QString& last,
                                 const CellFormula::Area& area) const override
    {
        // The two end sheets may be named in either order, so they are put in ascending order
        // before the walk; both ends are included.
        int from = book_.GetSheetIndex(first), to = book_.GetSheetIndex(last);
        if (from < 0 || to < 0)
            return {0, CellFormula::RefError};
        if (from > to)
            std::swap(from, to);
        CellFormula::Value total;
        for (int i = from; i <= to; ++i) {
            const QString label = book_.GetSheetLabel(i);
            const CellFormula::Value v = sum(&label, area);
            if (v.error)
                return v;
            total.number += v.number;
        }
        return total;
    }

private:
    const CellWorkbook& book_;
    const Sheet& sheet_;
};

// A null label means the sheet the formula stands on. An unknown label gives index -1, for which
// sheetAt answers null, and the readers turn that into a reference error.
const CellWorkbook::Sheet* CellWorkbook::target(const Sheet& from, const QString* label) const
{
    return label ? sheetAt(GetSheetIndex(*label)) : &from;
}

// Formulas are worked out depth first on a stack of their own, the formula cells a formula
// reads before it, so a long chain of references cannot exhaust the call stack.
CellFormula::Value CellWorkbook::valueOf(const Sheet& sheet, const Cell& cell) const
{
    if (!cell.formula) {
        switch (cell.type) {
        case NumberCell: return {cell.number};
        // Text that reads as a number takes part in formulas with that number, other text with 0.
        case TextCell: return {ParseNumber(cell.text).value_or(0)};
        case EmptyCell: break;
        }
        return {0};
    }
    // Every later read in the same generation ends here, so a formula shared by many others is
    // worked out once.
    if (cell.generation == generation_)
        return cell.value;
    // Reached through Reader while the cell is still on the stack below. With A1 reading B1 and B1
    // reading A1, B1 is evaluated first, finds A1 waiting and gets the error, and A1 then takes
    // the error from B1.
    if (cell.evaluating)
        return {0, CellFormula::CircularError};

    // One formula cell under way, with the areas it reads and how far the search through them has
    // come, so it can stop for another cell and go on where it left off.
    struct Pending {
        const Sheet* sheet;
        const Cell* cell;
        std::vector<std::pair<const Sheet*, CellFormula::Area>> reads;
        size_t read = 0;
        quint64 from = 0;   // where the walk of the present read goes on
    };
    std::vector<Pending> stack;
    // Marks the cell before its references are gathered and looked through, so a reference to
    // itself is passed over by the search instead of opening it again. References to unknown
    // sheets are left out; Evaluate reports them through Reader.
    const auto open = [&](const Sheet* s, const Cell* c) {
        c->evaluating = true;
        Pending p{s, c, {}};
        c->formula->ForEachReference([&](const QString* label, const CellFormula::Area& a) {
            if (const Sheet* t = target(*s, label))
                p.reads.emplace_back(t, a);
        });
        stack.push_back(std::move(p));
    };
    open(&sheet, &cell);
    // With A1 as =B1+1, B1 as =C1*2 and C1 holding 3, A1 is opened first, its search opens B1, B1
    // finds no formula in C1 and becomes 6, and A1 resumes past B1 and becomes 7.
    while (!stack.empty()) {
        Pending& p = stack.back();
        const Sheet* waitingSheet = nullptr;
        const Cell* waiting = nullptr;
        while (!waiting && p.read < p.reads.size()) {
            const auto& [t, area] = p.reads[p.read];
            const auto it = Sheet::next(t->cells, area, p.from);
            if (it == t->cells.end()) {
                ++p.read;
                p.from = 0;
                continue;
            }
            // Moved on before the found cell is opened, so that the search does not start over
            // when this cell comes back to the top of the stack.
            p.from = it->first + 1;
            const Cell& c = it->second;
            // A cell still evaluating is part of a circle and must not be opened twice; it is
            // passed over here and yields the circular error when the formula reads it.
            if (c.formula && c.generation != generation_ && !c.evaluating) {
                waitingSheet = t;
                waiting = &c;
            }
        }
        // Opening pushes onto the stack, which may move its elements, so p must not be used after
        // this call.
        if (waiting) {
            open(waitingSheet, waiting);
            continue;
        }
        const Cell& done = *p.cell;
        // By now the formula cells this one reads have a value for this generation or are
        // themselves waiting, so each read returns at once and the call depth stays small.
        done.value = done.formula->Evaluate(Reader(*this, *p.sheet));
        done.generation = generation_;
        done.evaluating = false;
        stack.pop_back();
    }
    return cell.value;
}

// Formula results and numbers go through the number format, an error shows its own text, and plain
// text is returned as it is with the format ignored.
QString CellWorkbook::GetCellString(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    if (!c)
        return QString();
    if (c->formula) {
        const CellFormula::Value v = valueOf(*sheetAt(sheet), *c);
        return v.error ? CellFormula::ErrorText(v.error) : numberText(v.number, c->format);
    }
    switch (c->type) {
    case NumberCell: return numberText(c->number, c->format);
    case TextCell: return c->text;
    case EmptyCell: break;
    }
    return QString();
}

// Replaces the content, formula included, but leaves formats, mark and borders. Empty text makes
// the cell an EmptyCell, so a text cell does not hold an empty string.
void CellWorkbook::SetCellString(int col, int row, int sheet, const QString& text)
{
    Cell* c = cellAt(col, row, sheet);
    if (!c)
        return;
    c->formula.reset();
    c->type = text.isEmpty() ? EmptyCell : TextCell;
    c->text = text;
    c->number = 0;
    touch();
}

// Text that reads as a number gives that number; an error, other text and a missing cell all give
// 0, so GetCellType is what tells an error from a real 0.
double CellWorkbook::GetCellDouble(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    if (!c)
        return 0;
    const CellFormula::Value v = valueOf(*sheetAt(sheet), *c);
    return v.error ? 0 : v.number;
}

void CellWorkbook::SetCellDouble(int col, int row, int sheet, double value)
{
    Cell* c = cellAt(col, row, sheet);
    if (!c)
        return;
    c->formula.reset();
    c->type = NumberCell;
    c->number = value;
    c->text.clear();
    touch();
}

// A formula cell answers by its result, which means this call may have to work the formula out: an
// error counts as text, anything else as a number.
CellWorkbook::CellType CellWorkbook::GetCellType(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    if (!c)
        return EmptyCell;
    if (c->formula)
        return valueOf(*sheetAt(sheet), *c).error ? TextCell : NumberCell;
    return c->type;
}

QString CellWorkbook::GetFormula(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c && c->formula ? c->formula->Text() : QString();
}

// A blank formula text does not empty the cell: it freezes the present result as plain content.
// Any other text is parsed and replaces what the cell held.
void CellWorkbook::SetFormula(int col, int row, int sheet, const QString& formula)
{
    Cell* c = cellAt(col, row, sheet);
    if (!c)
        return;
    if (formula.trimmed().isEmpty()) {
        if (!c->formula)
            return;
        // Taken before the formula is dropped, because afterwards valueOf would see an empty cell
        // and answer 0.
        const CellFormula::Value v = valueOf(*sheetAt(sheet), *c);
        c->formula.reset();
        if (v.error) {
            c->type = TextCell;
            c->text = CellFormula::ErrorText(v.error);
        } else {
            c->type = NumberCell;
            c->number = v.number;
        }
    } else {
        // The plain content is cleared along with it, so no old text or number lies under the
        // formula.
        c->formula = CellFormula::Parse(formula);
        c->type = EmptyCell;
        c->text.clear();
        c->number = 0;
    }
    touch();
}

bool CellWorkbook::IsFormulaCell(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c && c->formula;
}

// Decides as typing into a cell does: an equals sign with something after it is a formula, a
// readable number is a number, the rest is text. A lone = is therefore text.
void CellWorkbook::EnterCellText(int col, int row, int sheet, const QString& text)
{
    const Cell* c = cellAt(col, row, sheet);
    if (!c)
        return;
    if (text.startsWith(u'=') && text.size() > 1) {
        SetFormula(col, row, sheet, text);
        return;
    }
    // A cell with the text style keeps digits as typed: 007 stays text there, while elsewhere it
    // goes to ParseNumber first.
    const auto number = c->textStyle == TextStyleText ? std::nullopt : ParseNumber(text);
    if (number)
        SetCellDouble(col, row, sheet, *number);
    else
        SetCellString(col, row, sheet, text);
}

QString CellWorkbook::GetValueMark(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c ? c->mark : QString();
}

void CellWorkbook::SetValueMark(int col, int row, int sheet, const QString& mark)
{
    if (Cell* c = cellAt(col, row, sheet)) {
        c->mark = mark;
        touch();
    }
}

// ---- formats

int CellWorkbook::GetCellAlign(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c ? c->align : 0;
}

void CellWorkbook::SetCellAlign(int col, int row, int sheet, int code)
{
    if (Cell* c = cellAt(col, row, sheet)) {
        c->align = code;
        touch();
    }
}

int CellWorkbook::GetCellTextStyle(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c ? c->textStyle : 0;
}

void CellWorkbook::SetCellTextStyle(int col, int row, int sheet, int style)
{
    if (Cell* c = cellAt(col, row, sheet)) {
        c->textStyle = style;
        touch();
    }
}

QString CellWorkbook::GetCellNumberFormat(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c ? c->format : QString();
}

void CellWorkbook::SetCellNumberFormat(int col, int row, int sheet, const QString& pattern)
{
    if (Cell* c = cellAt(col, row, sheet)) {
        c->format = pattern;
        touch();
    }
}

// Fills in the default name and size that cells store as empty and 0, so callers get a complete
// font even for a place without a cell.
CellWorkbook::Font CellWorkbook::GetCellFont(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    Font f = c ? c->font : Font();
    if (f.name.isEmpty())
        f.name = DefaultFontName;
    if (f.size <= 0)
        f.size = DefaultFontSize;
    return f;
}

// Folds the defaults back to an empty name and size 0. A cell set to the default font then equals
// Font() again, which blank and the writer use to leave it out.
void CellWorkbook::SetCellFont(int col, int row, int sheet, const Font& font)
{
    if (Cell* c = cellAt(col, row, sheet)) {
        c->font = font;
        if (c->font.name == DefaultFontName)
            c->font.name.clear();
        c->font.size = fontSize(c->font.size);
        if (c->font.size == DefaultFontSize)
            c->font.size = 0;
        touch();
    }
}

// Goes through the complete font and back, which works because SetCellFont folds the defaults
// GetCellFont filled in. A size outside the allowed range, 500 for instance, sets the cell back to
// the default size.
void CellWorkbook::SetCellFontSize(int col, int row, int sheet, double points)
{
    Font f = GetCellFont(col, row, sheet);
    f.size = points;
    SetCellFont(col, row, sheet, f);
}

int CellWorkbook::GetCellInputStyle(int col, int row, int sheet) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c ? c->input : 0;
}

void CellWorkbook::SetCellInputStyle(int col, int row, int sheet, int style)
{
    if (Cell* c = cellAt(col, row, sheet)) {
        c->input = style;
        touch();
    }
}

int CellWorkbook::GetCellBorder(int col, int row, int sheet, Edge edge) const
{
    const Cell* c = cellAt(col, row, sheet);
    return c ? c->borders[size_t(edge)] : 0;
}

// Touches the one cell's own edge; the facing edge of the neighbour is stored separately and stays
// as it is.
void CellWorkbook::SetCellBorder(int col, int row, int sheet, Edge edge, int style)
{
    if (Cell* c = cellAt(col, row, sheet)) {
        c->borders[size_t(edge)] = quint8(std::clamp(style, 0, 4));
        touch();
    }
}

// Sets all four edges of every cell in the part of the range inside the sheet. This stores a cell
// for each place, even where nothing was stored, so a large range costs memory accordingly.
void CellWorkbook::DrawGridLines(int col1, int row1, int col2, int row2, int sheet, int style)
{
    Sheet* s = sheetAt(sheet);
    if (!s)
        return;
    const quint8 b = quint8(std::clamp(style, 0, 4));
    for (int r = std::max(row1, 0); r <= std::min(row2, s->rows - 1); ++r)
        for (int col = std::max(col1, 0); col <= std::min(col2, s->cols - 1); ++col)
            s->cells[cellKey(col, r)].borders = {b, b, b, b};
    touch();
}

// An edge between two cells may be drawn by either of them, so clearing a range also has to clear
// what the neighbours draw towards it.
void CellWorkbook::ClearBorders(int col1, int row1, int col2, int row2, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s)
        return;
    col1 = std::max(col1, 0);
    row1 = std::max(row1, 0);
    col2 = std::min(col2, s->cols - 1);
    row2 = std::min(row2, s->rows - 1);
    // Tested before the ring is built: a reversed or outside range would otherwise still reach its
    // neighbours' edges.
    if (col1 > col2 || row1 > row2)
        return;
    // The cells of the range and the ring around it whose facing edges go too.
    const CellFormula::Area around{std::max(col1 - 1, 0), std::max(row1 - 1, 0), col2 + 1, row2 + 1};
    Sheet::forEachIn(s->cells, around, [&](quint64 key, Cell& c) {
        const int col = keyCol(key), r = keyRow(key);
        // A ring cell lies in the range's columns or in its rows, not both, and loses one edge.
        // Clearing B2:C3 takes the right edge of A2, the left edge of D2 and the bottom edge of
        // B1; the corner A1 is in neither and keeps its borders.
        const bool inCols = col >= col1 && col <= col2, inRows = r >= row1 && r <= row2;
        if (inCols && inRows)
            c.borders = {};
        else if (inRows)
            c.borders[col < col1 ? RightEdge : LeftEdge] = 0;
        else if (inCols)
            c.borders[r < row1 ? BottomEdge : TopEdge] = 0;
    });
    touch();
}

// ---- merges

void CellWorkbook::MergeCells(int col1, int row1, int col2, int row2, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s)
        return;
    // The corners may be given in any order. After sorting, the range is cut to the data cells, so
    // the heading column and row do not become part of a merge.
    Range r{std::min(col1, col2), std::min(row1, row2), std::max(col1, col2), std::max(row1, row2)};
    r.col1 = std::max(r.col1, 1);
    r.row1 = std::max(r.row1, 1);
    r.col2 = std::min(r.col2, s->cols - 1);
    r.row2 = std::min(r.row2, s->rows - 1);
    if (!r.valid())
        return;
    // Merges that overlap the new one are removed first, so that a cell does not belong to two of
    // them.
    UnmergeCells(r.col1, r.row1, r.col2, r.row2, sheet);
    // A range of one cell is not stored: merging a single cell amounts to unmerging whatever
    // covered it.
    if (r.col1 != r.col2 || r.row1 != r.row2)
        s->merges.append(r);
    touch();
}

// Removes whole merges, also those that merely overlap the range at one cell. The corners must
// come in ascending order here, since they are not sorted as in MergeCells.
void CellWorkbook::UnmergeCells(int col1, int row1, int col2, int row2, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s)
        return;
    s->merges.removeIf([&](const Range& m) {
        return m.col1 <= col2 && m.col2 >= col1 && m.row1 <= row2 && m.row2 >= row1;
    });
    touch();
}

// A cell outside any merge answers with itself as a range of one, so a caller can treat both cases
// alike.
CellWorkbook::Range CellWorkbook::GetMergeRange(int col, int row, int sheet) const
{
    if (const Sheet* s = sheetAt(sheet)) {
        for (const Range& m : s->merges)
            if (m.contains(col, row))
                return m;
    }
    return Range{col, row, col, row};
}

QList<CellWorkbook::Range> CellWorkbook::Merges(int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s ? s->merges : QList<Range>();
}

// ---- page

CellWorkbook::Page CellWorkbook::GetPage(int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s ? s->page : Page();
}

void CellWorkbook::SetPage(int sheet, const Page& page)
{
    if (Sheet* s = sheetAt(sheet)) {
        s->page = page;
        touch();
    }
}

// Both ends become 0, meaning no title rows, unless first is at least 1 and last is not before it;
// 3 and 2, for example, clear the setting. The bottom and left titles follow the same rule.
void CellWorkbook::SetPrintTopTitle(int first, int last, int sheet)
{
    if (Sheet* s = sheetAt(sheet)) {
        s->page.topFirst = first > 0 && last >= first ? first : 0;
        s->page.topLast = first > 0 && last >= first ? last : 0;
        touch();
    }
}

void CellWorkbook::SetPrintBottomTitle(int first, int last, int sheet)
{
    if (Sheet* s = sheetAt(sheet)) {
        s->page.bottomFirst = first > 0 && last >= first ? first : 0;
        s->page.bottomLast = first > 0 && last >= first ? last : 0;
        touch();
    }
}

void CellWorkbook::SetPrintLeftTitle(int first, int last, int sheet)
{
    if (Sheet* s = sheetAt(sheet)) {
        s->page.leftFirst = first > 0 && last >= first ? first : 0;
        s->page.leftLast = first > 0 && last >= first ? last : 0;
        touch();
    }
}

// Works nothing out here: it makes cached values out of date, and formulas are evaluated again as
// they are read.
void CellWorkbook::Recalculate() { touch(); }

// Turns every formula cell into the text it shows. With shown given, the texts come from the same
// places of that workbook, and a place without content there leaves the cell empty.
void CellWorkbook::ReplaceFormulasWithText(const CellWorkbook* shown)
{
    const CellWorkbook& from = shown ? *shown : *this;
    // All texts are gathered before the first cell changes. A formula showing 1235 for 1234.56
    // would otherwise already pass 1235 on to the formulas that read it.
    std::vector<std::tuple<int, int, int, QString>> texts;
    for (size_t i = 0; i < sheets_.size(); ++i)
        for (const auto& [key, c] : sheets_[i]->cells)
            if (c.formula)
                texts.emplace_back(keyCol(key), keyRow(key), int(i), from.GetCellString(keyCol(key), keyRow(key), int(i)));
    for (const auto& [col, row, sheet, text] : texts) {
        Cell* c = cellAt(col, row, sheet);
        c->formula.reset();
        c->type = text.isEmpty() ? EmptyCell : TextCell;
        c->text = text;
        c->number = 0;
    }
    touch();
}

// ---- sheets

void CellWorkbook::InsertSheet(int index, const QString& label)
{
    // An index outside the range is brought to the nearest end, so a negative one inserts in front
    // and a large one appends.
    index = std::clamp(index, 0, int(sheets_.size()));
    reserveArea(qint64(FreshCols) * FreshRows, QStringLiteral("报表的工作表超出范围"));
    sheets_.insert(sheets_.begin() + index, std::make_unique<Sheet>(label, FreshCols, FreshRows));
    // The current sheet moves one place up when the new one goes in at or before it, so the same
    // sheet stays current.
    if (current_ >= index && sheets_.size() > 1)
        ++current_;
    touch();
}

// A count running past the last sheet is cut short, and a wrong index or count does nothing.
void CellWorkbook::DeleteSheet(int index, int count)
{
    const int total = int(sheets_.size());
    if (index < 0 || index >= total || count <= 0)
        return;
    // With 3 sheets, index 0 and count 5 this gives 3, then 2, so the last sheet stays. A workbook
    // with a single sheet comes to 0 and returns below unchanged.
    count = std::min(count, total - index);
    if (count == total)
        count = total - 1;   // a workbook keeps one sheet
    if (count <= 0)
        return;
    sheets_.erase(sheets_.begin() + index, sheets_.begin() + index + count);
    const int previous = current_;
    // Deleting 2 of 5 sheets at index 1: a current sheet 4 becomes 2 and is still the same sheet,
    // while a current sheet 2 was deleted and gives way to index 1, the one that moved into the
    // gap.
    if (current_ >= index + count)
        current_ -= count;
    else if (current_ >= index)
        current_ = std::min(index, int(sheets_.size()) - 1);
    touch();
    if (current_ != previous)
        emit currentSheetChanged(previous, current_);
}

QString CellWorkbook::GetSheetLabel(int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s ? s->label : QString();
}

// Formulas refer to sheets by label, so the ones on every sheet are rewritten from the old label
// to the new; without that their references would turn into errors.
void CellWorkbook::SetSheetLabel(int sheet, const QString& label)
{
    Sheet* s = sheetAt(sheet);
    if (!s || s->label == label)
        return;
    const QString old = s->label;
    s->label = label;
    for (auto& other : sheets_)
        for (auto& [key, c] : other->cells)
            if (c.formula)
                if (auto f = c.formula->Relabelled(old, label))
                    c.formula = f;
    touch();
}

// Compares exactly, case included. When two sheets carry the same label the one in front is found,
// and that is the one formulas read.
int CellWorkbook::GetSheetIndex(const QString& label) const
{
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i]->label == label)
            return int(i);
    return -1;
}

// Works nothing for a wrong index or the sheet already current, so the signals below stand for a
// real change. current_ is set before them, so a slot sees the new sheet.
void CellWorkbook::SetCurSheet(int sheet)
{
    if (!sheetAt(sheet) || sheet == current_)
        return;
    const int previous = current_;
    current_ = sheet;
    emit currentSheetChanged(previous, sheet);
    touch();
}

// ---- structure

int CellWorkbook::GetCols(int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s ? s->cols : 0;
}

// The count includes the heading column, so 11 means ten data columns and anything below 1 leaves
// the heading alone. Columns are added or taken at the right end through InsertCol and DeleteCol,
// which keep formulas, merges and titles in step.
void CellWorkbook::SetCols(int count, int sheet)
{
    const Sheet* s = sheetAt(sheet);
    if (!s)
        return;
    count = std::max(count, 1);
    if (count > s->cols)
        InsertCol(s->cols, count - s->cols, sheet);
    else if (count < s->cols)
        DeleteCol(count, s->cols - count, sheet);
}

int CellWorkbook::GetRows(int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s ? s->rows : 0;
}

// Counts the heading row too, and adds or removes rows at the bottom end.
void CellWorkbook::SetRows(int count, int sheet)
{
    const Sheet* s = sheetAt(sheet);
    if (!s)
        return;
    count = std::max(count, 1);
    if (count > s->rows)
        InsertRow(s->rows, count - s->rows, sheet);
    else if (count < s->rows)
        DeleteRow(count, s->rows - count, sheet);
}

// Reserves nothing but refuses: it throws when all sheets together with the extra cells would pass
// MaxCells. It counts declared area, not stored cells, and must run before an edit changes
// anything.
void CellWorkbook::reserveArea(qint64 extra, const QString& refusal) const
{
    qint64 area = extra;
    for (const auto& s : sheets_)
        area += qint64(s->cols) * s->rows;
    if (area > MaxCells)
        throw DbError(CellErr::OutOfMemory, refusal);
}

void CellWorkbook::moveFormulas(int sheet, bool rows, int first, int count)
{
    // Every formula is moved before any changes, so a reference that cannot move leaves the
    // workbook as it was.
    const QString label = sheets_[size_t(sheet)]->label;
    std::vector<std::pair<Cell*, std::shared_ptr<const CellFormula>>> moved;
    try {
        for (size_t i = 0; i < sheets_.size(); ++i) {
            const bool own = int(i) == sheet;
            // Decides which references move: one with a label when it names this sheet, one
            // without a label when the formula itself stands on this sheet. Formulas on other
            // sheets are therefore moved too.
            const CellFormula::SheetTest onSheet = [&](const QString* l) { return l ? *l == label : own; };
            for (auto& [key, c] : sheets_[i]->cells)
                if (c.formula)
                    if (auto f = c.formula->Moved(onSheet, rows, first, count))
                        moved.emplace_back(&c, std::move(f));
        }
    } catch (const std::overflow_error&) {
        throw DbError(CellErr::OutOfMemory, rows ? QStringLiteral("公式引用的行超出范围")
                                                 : QStringLiteral("公式引用的列超出范围"));
    }
    // Nothing from here on refuses the move. The gathered pointers still hold, since no cell has
    // been added or removed in between.
    for (auto& [c, f] : moved)
        c->formula = std::move(f);
    Sheet& s = *sheets_[size_t(sheet)];
    QList<Range> merges;
    for (Range m : s.merges) {
        int& lo = rows ? m.row1 : m.col1;
        int& hi = rows ? m.row2 : m.col2;
        // A merge that was deleted whole or shrank to a single cell is dropped; the others keep
        // their moved ends.
        if (moveSpan(lo, hi, first, count) && (m.col1 != m.col2 || m.row1 != m.row2))
            merges.append(m);
    }
    s.merges = merges;
    // Row edits shift the top and bottom title rows, column edits the left title columns. A first
    // of 0 means no title is set and is left alone, and a title whose span is gone returns to 0.
    const auto spans = rows ? std::vector{std::pair(&s.page.topFirst, &s.page.topLast),
                                          std::pair(&s.page.bottomFirst, &s.page.bottomLast)}
                            : std::vector{std::pair(&s.page.leftFirst, &s.page.leftLast)};
    for (auto span : spans)
        if (*span.first > 0 && !moveSpan(*span.first, *span.second, first, count))
            *span.first = *span.second = 0;
}

// New rows go in before row first, or at the end when first lies past it.
void CellWorkbook::InsertRow(int first, int count, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s || count <= 0)
        return;
    // At least 1, so the heading row stays at index 0; at most rows, which is the place right
    // after the last row.
    first = std::clamp(first, 1, s->rows);
    // The two calls that can refuse, this one and moveFormulas, come before the sheet changes, so
    // a refused insertion leaves it as it was.
    reserveArea(qint64(count) * s->cols, QStringLiteral("报表行数超出范围"));
    moveFormulas(sheet, true, first, count);
    s->rekey([&](quint64 key) -> std::optional<quint64> {
        const int r = keyRow(key);
        return r >= first ? cellKey(keyCol(key), r + count) : key;
    });
    s->heights.insert(s->heights.begin() + first, size_t(count), DefaultRowHeight);
    s->rows += count;
    touch();
}

// Row 0, the heading, cannot be deleted, and a wrong first does nothing, whereas InsertRow brings
// it into range.
void CellWorkbook::DeleteRow(int first, int count, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s || count <= 0 || first < 1 || first >= s->rows)
        return;
    count = std::min(count, s->rows - first);
    // The negative count makes this a deletion for both the references and the spans.
    moveFormulas(sheet, true, first, -count);
    // Deleting 2 rows at 5 keeps rows 1 to 4, drops the cells of 5 and 6 and moves row 7 to 5.
    s->rekey([&](quint64 key) -> std::optional<quint64> {
        const int r = keyRow(key);
        if (r < first)
            return key;
        if (r < first + count)
            return std::nullopt;
        return cellKey(keyCol(key), r - count);
    });
    s->heights.erase(s->heights.begin() + first, s->heights.begin() + first + count);
    s->rows -= count;
    touch();
}

void CellWorkbook::InsertCol(int first, int count, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s || count <= 0)
        return;
    first = std::clamp(first, 1, s->cols);
    // Columns go no further than a reference can name them.
    if (qint64(s->cols) - 1 + count > CellFormula::MaxCol)
        throw DbError(CellErr::OutOfMemory, QStringLiteral("报表列数超出范围"));
    // Follows the limit on column names above it: a sheet must satisfy both before any column
    // moves.
    reserveArea(qint64(count) * s->rows, QStringLiteral("报表列数超出范围"));
    moveFormulas(sheet, false, first, count);
    s->rekey([&](quint64 key) -> std::optional<quint64> {
        const int c = keyCol(key);
        return c >= first ? cellKey(c + count, keyRow(key)) : key;
    });
    // widths and hidden grow at the same place the cell keys shift from, so each column keeps its
    // width and its hidden state.
    s->widths.insert(s->widths.begin() + first, size_t(count), DefaultColWidth);
    s->hidden.insert(s->hidden.begin() + first, size_t(count), 0);
    s->cols += count;
    touch();
}

// Mirrors DeleteRow for columns and leaves column 0 in place; widths and hidden lose the same
// entries.
void CellWorkbook::DeleteCol(int first, int count, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s || count <= 0 || first < 1 || first >= s->cols)
        return;
    count = std::min(count, s->cols - first);
    moveFormulas(sheet, false, first, -count);
    s->rekey([&](quint64 key) -> std::optional<quint64> {
        const int c = keyCol(key);
        if (c < first)
            return key;
        if (c < first + count)
            return std::nullopt;
        return cellKey(c - count, keyRow(key));
    });
    s->widths.erase(s->widths.begin() + first, s->widths.begin() + first + count);
    s->hidden.erase(s->hidden.begin() + first, s->hidden.begin() + first + count);
    s->cols -= count;
    touch();
}

// Gives the stored width even for a hidden column; IsColHidden has to be asked separately. Column
// 0 is the heading, and 0 is the answer outside the sheet.
int CellWorkbook::GetColWidth(int col, int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s && col >= 0 && col < s->cols ? s->widths[size_t(col)] : 0;
}

void CellWorkbook::SetColWidth(int width, int col, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (s && col >= 0 && col < s->cols) {
        s->widths[size_t(col)] = std::max(width, 0);
        touch();
    }
}

int CellWorkbook::GetRowHeight(int row, int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s && row >= 0 && row < s->rows ? s->heights[size_t(row)] : 0;
}

void CellWorkbook::SetRowHeight(int height, int row, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (s && row >= 0 && row < s->rows) {
        s->heights[size_t(row)] = std::max(height, 0);
        touch();
    }
}

bool CellWorkbook::IsColHidden(int col, int sheet) const
{
    const Sheet* s = sheetAt(sheet);
    return s && col >= 0 && col < s->cols && s->hidden[size_t(col)];
}

void CellWorkbook::SetColHidden(int col, int sheet, bool hidden)
{
    Sheet* s = sheetAt(sheet);
    if (s && col >= 0 && col < s->cols) {
        s->hidden[size_t(col)] = hidden;
        touch();
    }
}

// The code is a set of flags. Where several of one direction are set, centre wins over right and
// right over left, and middle over bottom over top. With none set, numbers go right, other content
// left, and both stand in the middle of the height.
Qt::Alignment CellAlignment(int code, bool number)
{
    Qt::Alignment a;
    if (code & CellWorkbook::AlignCentre)
        a |= Qt::AlignHCenter;
    else if (code & CellWorkbook::AlignRight)
        a |= Qt::AlignRight;
    else if (code & CellWorkbook::AlignLeft)
        a |= Qt::AlignLeft;
    else
        a |= number ? Qt::AlignRight : Qt::AlignLeft;
    if (code & CellWorkbook::AlignMiddle)
        a |= Qt::AlignVCenter;
    else if (code & CellWorkbook::AlignBottom)
        a |= Qt::AlignBottom;
    else if (code & CellWorkbook::AlignTop)
        a |= Qt::AlignTop;
    else
        a |= Qt::AlignVCenter;
    return a;
}

// Resolves an empty name and size 0 to the defaults itself, so it takes a font as stored in a cell
// as well as one from GetCellFont.
QFont CellScreenFont(const CellWorkbook::Font& font)
{
    QFont f(font.name.isEmpty() ? CellWorkbook::DefaultFontName : font.name);
    f.setPointSizeF(font.size > 0 ? font.size : CellWorkbook::DefaultFontSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    return f;
}

// ---- files

namespace {

// Room for a text written as a JSON string, escapes and quotes included.
qsizetype stringRoom(const QString& text) { return 2 + 6 * text.size(); }

// A key after the separator before it (a comma, or the brace that opens an object).
char* writeKey(char* p, std::string_view name, char separator = ',')
{
    *p++ = separator;
    *p++ = '"';
    // The name is copied without escaping, so it must be plain characters without quotes or
    // backslashes, as the fixed keys here are.
    p = std::copy(name.begin(), name.end(), p);
    *p++ = '"';
    *p++ = ':';
    return p;
}

// The longest 64-bit value takes 20 characters with its sign; the caller has to provide the room.
char* writeInt(char* p, qint64 value) { return std::to_chars(p, p + 24, value).ptr; }

char* writeWord(char* p, std::string_view word) { return std::copy(word.begin(), word.end(), p); }

// The page settings as Qt's compact writer puts them, its keys sorted, without building its
// object: a summary writes sixty of them.
void appendPage(QByteArray& out, const CellWorkbook::Page& p)
{
    char text[16 * json::NumberRoom];
    const auto pair = [](char* d, int a, int b) {
        *d++ = '[';
        d = writeInt(d, a);
        *d++ = ',';
        d = writeInt(d, b);
        *d++ = ']';
        return d;
    };
    // The keys follow in alphabetical order, as QJsonObject keeps them; a new setting has to be
    // put at its sorted place. The brace goes in as the separator of the first key.
    char* d = pair(writeKey(text, "bottomRows", '{'), p.bottomFirst, p.bottomLast);
    d = writeWord(writeKey(d, "centre"), p.centre ? "true" : "false");
    d = pair(writeKey(d, "leftCols"), p.leftFirst, p.leftLast);
    d = writeKey(d, "margins");
    char sep = '[';
    // The loader reads the margins by position, so the order left, top, right, bottom is part of
    // the file format. The first pass writes the opening bracket and the later ones a comma.
    for (const double margin : {p.marginLeft, p.marginTop, p.marginRight, p.marginBottom}) {
        *d++ = std::exchange(sep, ',');
        d = json::WriteNumber(d, margin);
    }
    *d++ = ']';
    d = writeInt(writeKey(d, "orientation"), p.orientation);
    d = writeWord(writeKey(d, "orientationChosen"), p.orientationChosen ? "true" : "false");
    d = writeInt(writeKey(d, "paper"), p.paper);
    d = writeInt(writeKey(d, "scale"), p.scale);
    d = pair(writeKey(d, "topRows"), p.topFirst, p.topLast);
    *d++ = '}';
    out.append(text, d - text);
}

}  // namespace

// One cell's line, keys in the order Qt's own writer puts them, so files keep their bytes. A
// workbook has thousands of cells: the line is written through one pointer into room made for
// its longest form.
void CellWorkbook::writeCell(QByteArray& out, int c, int r, const Cell& cell, bool first)
{
    const QString formula =
        !cell.formula ? QString()
                      // The loader takes one "=" off the front; an unread formula may start with another.
                      : cell.formula->Text().startsWith(u'=') ? u'=' + cell.formula->Text() : cell.formula->Text();
    // The texts are counted at their longest: a UTF-16 unit takes at most 6 bytes as an escape,
    // and the quotes 2. The 400 covers the keys, numbers and borders, so a new key or number here
    // has to be counted against it.
    const qsizetype room = 400 + stringRoom(cell.font.name) + stringRoom(cell.format) + stringRoom(formula) +
                           stringRoom(cell.mark) + stringRoom(cell.text);
    const qsizetype start = out.size();
    out.resize(start + room);
    char* const begin = out.data() + start;
    char* p = writeWord(begin, first ? "\n        {\"at\":\"" : ",\n        {\"at\":\"");
    // A data cell is named like B4. Column 0 and row 0 have no such name, so a heading cell is
    // written as @0,3 for column 0, row 3, which parseAt reads back.
    if (c > 0 && r > 0) {
        p = writeCellRef(p, c, r);
    } else {
        *p++ = '@';
        p = writeInt(p, c);
        *p++ = ',';
        p = writeInt(p, r);
    }
    *p++ = '"';
    // at leads the line and the other keys follow in alphabetical order. A property at its default
    // is left out, and the loader fills in the same default.
    if (cell.align)
        p = writeInt(writeKey(p, "align"), cell.align);
    if (cell.borders != std::array<quint8, 4>{}) {
        p = writeKey(p, "borders");
        for (size_t e = 0; e < 4; ++e) {
            *p++ = e ? ',' : '[';
            p = writeInt(p, cell.borders[e]);
        }
        *p++ = ']';
    }
    if (!(cell.font == Font())) {
        p = writeKey(p, "font");
        char sep = '{';
        // Starts with the opening brace and turns to commas after the first key, so whichever
        // property comes first opens the object.
        const auto fontKey = [&](std::string_view name) { p = writeKey(p, name, std::exchange(sep, ',')); };
        if (cell.font.bold) {
            fontKey("bold");
            p = writeWord(p, "true");
        }
        if (cell.font.italic) {
            fontKey("italic");
            p = writeWord(p, "true");
        }
        if (!cell.font.name.isEmpty()) {
            fontKey("name");
            p = json::WriteString(p, cell.font.name);
        }
        if (cell.font.size > 0) {
            fontKey("size");
            p = json::WriteNumber(p, cell.font.size);
        }
        if (cell.font.underline) {
            fontKey("underline");
            p = writeWord(p, "true");
        }
        // sep is still the brace when no property was written, in which case the object has to be
        // opened as well as closed.
        p = writeWord(p, sep == '{' ? "{}" : "}");
    }
    if (!cell.format.isEmpty())
        p = json::WriteString(writeKey(p, "format"), cell.format);
    if (cell.formula)
        p = json::WriteString(writeKey(p, "formula"), formula);
    if (cell.input)
        p = writeInt(writeKey(p, "input"), cell.input);
    if (!cell.mark.isEmpty())
        p = json::WriteString(writeKey(p, "mark"), cell.mark);
    // A formula cell writes its formula but not its result, which is worked out again after
    // loading.
    if (!cell.formula && cell.type == NumberCell)
        p = json::WriteNumber(writeKey(p, "number"), cell.number);
    if (!cell.formula && cell.type == TextCell)
        p = json::WriteString(writeKey(p, "text"), cell.text);
    if (cell.textStyle)
        p = writeInt(writeKey(p, "textStyle"), cell.textStyle);
    *p++ = '}';
    // Cuts the line back from the reserved room to the bytes written; the next cell starts right
    // there.
    out.resize(start + (p - begin));
}

// Cells come out in map order, row by row, so the same workbook gives the same bytes, and
// ReadCellValues finds its lines already sorted.
QByteArray CellWorkbook::ToCll() const
{
    QByteArray out = "{\n  \"format\": \"zcgl-cll\",\n  \"version\": 1,\n  \"currentSheet\": " +
                     QByteArray::number(current_) + ",\n  \"sheets\": [";
    // A cell's line takes some seventy bytes: room at once spares the copies of a growing text.
    qsizetype room = 4096;
    for (const auto& s : sheets_)
        room += qsizetype(s->cells.size()) * 80 + 16 * (s->cols + s->rows);
    out.reserve(room);
    for (size_t si = 0; si < sheets_.size(); ++si) {
        const Sheet& s = *sheets_[si];
        out += si ? ",\n    {\n" : "\n    {\n";
        out += "      \"label\": " + compact(s.label) + ",\n";
        // The file counts data columns and rows without the heading, hence the minus 1 here and
        // the start at index 1 in the lists below. The size of the heading column and row is not
        // saved.
        out += "      \"cols\": " + QByteArray::number(s.cols - 1) + ", \"rows\": " + QByteArray::number(s.rows - 1) + ",\n";
        out += "      \"colWidths\": " + intList(s.widths, 1) + ",\n";
        out += "      \"rowHeights\": " + intList(s.heights, 1) + ",\n";
        std::vector<int> hidden;
        for (int c = 1; c < s.cols; ++c)
            if (s.hidden[size_t(c)])
                hidden.push_back(c);
        out += "      \"hiddenCols\": " + intList(hidden, 0) + ",\n";
        QJsonArray merges;
        for (const Range& m : s.merges)
            merges.append(rangeText(m));
        out += "      \"merges\": " + compact(merges) + ",\n";
        out += "      \"page\": ";
        appendPage(out, s.page);
        out += ",\n";
        out += "      \"cells\": [";
        bool firstCell = true;
        // The exchange runs only for a cell that is written, so firstCell is still true after the
        // loop when nothing was, and the list closes as an empty one.
        for (const auto& [key, cell] : s.cells) {
            if (!cell.blank())
                writeCell(out, keyCol(key), keyRow(key), cell, std::exchange(firstCell, false));
        }
        out += firstCell ? "]\n    }" : "\n      ]\n    }";
    }
    out += "\n  ]\n}\n";
    return out;
}

namespace {

// "B4" or the heading cells' "@col,row".
bool parseAt(const QString& at, int* col, int* row)
{
    // The @ form takes exactly two whole numbers and may give negative ones; the caller checks
    // that they lie inside the sheet.
    if (at.startsWith(u'@')) {
        const QStringList parts = at.mid(1).split(u',');
        bool okC = false, okR = false;
        if (parts.size() != 2)
            return false;
        *col = parts[0].toInt(&okC);
        *row = parts[1].toInt(&okR);
        return okC && okR;
    }
    return ParseCellRef(at, col, row);
}

}  // namespace

// Builds the sheets aside and puts them in place at the end, so on false the workbook is as it
// was. error must point to a string, since it is written without a test.
bool CellWorkbook::FromCll(const QByteArray& data, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    const QJsonObject root = doc.object();
    if (doc.isNull() || root.value("format").toString() != QLatin1String("zcgl-cll")) {
        *error = QStringLiteral("不是本程序的报表文件");
        return false;
    }
    // A file without a version reads as 0 and is accepted.
    if (root.value("version").toInt() > 1) {
        *error = QStringLiteral("报表文件的版本较新，本程序不能读取");
        return false;
    }
    const QJsonArray sheets = root.value("sheets").toArray();
    if (sheets.isEmpty()) {
        *error = QStringLiteral("报表文件中没有工作表");
        return false;
    }
    std::vector<std::unique_ptr<Sheet>> read;
    qint64 area = 0;
    for (const QJsonValue& sv : sheets) {
        const QJsonObject so = sv.toObject();
        // Counted in 64 bits and checked before they size anything.
        const qint64 dataCols = so.value("cols").toInteger(-1), dataRows = so.value("rows").toInteger(-1);
        // A missing or unreadable count reads as -1 and is refused. Rows are held below MaxCells
        // so that adding the heading row still fits an int.
        if (dataCols < 0 || dataRows < 0 || dataCols > CellFormula::MaxCol || dataRows >= MaxCells) {
            *error = QStringLiteral("报表文件的行列数无效");
            return false;
        }
        const int cols = int(dataCols + 1), rows = int(dataRows + 1);
        // Summed over the sheets read so far and tested before this one's vectors are allocated,
        // so counts in the file cannot ask for more than the limit.
        area += qint64(cols) * rows;
        if (area > MaxCells) {
            *error = QStringLiteral("报表文件的单元格超出本程序能容纳的数目");
            return false;
        }
        auto s = std::make_unique<Sheet>(so.value("label").toString(), cols, rows);
        const QJsonArray widths = so.value("colWidths").toArray();
        // Entry 0 of the list belongs to column 1. A short list leaves the remaining columns at
        // the default width and surplus entries are ignored; negative widths become 0. The heights
        // follow the same way.
        for (int i = 0; i < widths.size() && i + 1 < cols; ++i)
            s->widths[size_t(i + 1)] = std::max(widths[i].toInt(DefaultColWidth), 0);
        const QJsonArray heights = so.value("rowHeights").toArray();
        for (int i = 0; i < heights.size() && i + 1 < rows; ++i)
            s->heights[size_t(i + 1)] = std::max(heights[i].toInt(DefaultRowHeight), 0);
        // Columns outside the sheet and the heading column are passed over.
        for (const QJsonValue& h : so.value("hiddenCols").toArray())
            if (h.toInt() > 0 && h.toInt() < cols)
                s->hidden[size_t(h.toInt())] = 1;
        for (const QJsonValue& mv : so.value("merges").toArray()) {
            const QStringList ends = mv.toString().split(u':');
            Range m;
            // A merge that cannot be read, runs backwards or leaves the sheet is dropped, and the
            // rest of the file is still read.
            if (ends.size() == 2 && ParseCellRef(ends[0], &m.col1, &m.row1) && ParseCellRef(ends[1], &m.col2, &m.row2) &&
                m.valid() && m.col2 < cols && m.row2 < rows)
                s->merges.append(m);
        }
        const QJsonObject po = so.value("page").toObject();
        Page& p = s->page;
        p.paper = po.value("paper").toInt(p.paper);
        p.orientation = po.value("orientation").toInt(p.orientation) == 1 ? 1 : 0;
        p.orientationChosen = po.value("orientationChosen").toBool();
        const QJsonArray margins = po.value("margins").toArray();
        // Margins are taken as a set of four or not at all, in which case the page keeps its
        // default ones.
        if (margins.size() == 4) {
            p.marginLeft = margins[0].toDouble();
            p.marginTop = margins[1].toDouble();
            p.marginRight = margins[2].toDouble();
            p.marginBottom = margins[3].toDouble();
        }
        p.centre = po.value("centre").toBool();
        // A missing scale means 100 percent, and others are brought into 10 to 400: 5 becomes 10.
        p.scale = std::clamp(po.value("scale").toInt(100), 10, 400);
        const QJsonArray top = po.value("topRows").toArray();
        const QJsonArray bottom = po.value("bottomRows").toArray();
        // The same rule as in SetPrintTopTitle: the pair counts when it starts at 1 or later and
        // does not run backwards, otherwise there is no title.
        if (top.size() == 2 && top[0].toInt() > 0 && top[1].toInt() >= top[0].toInt()) {
            p.topFirst = top[0].toInt();
            p.topLast = top[1].toInt();
        }
        if (bottom.size() == 2 && bottom[0].toInt() > 0 && bottom[1].toInt() >= bottom[0].toInt()) {
            p.bottomFirst = bottom[0].toInt();
            p.bottomLast = bottom[1].toInt();
        }
        const QJsonArray left = po.value("leftCols").toArray();
        if (left.size() == 2 && left[0].toInt() > 0 && left[1].toInt() >= left[0].toInt()) {
            p.leftFirst = left[0].toInt();
            p.leftLast = left[1].toInt();
        }
        for (const QJsonValue& cv : so.value("cells").toArray()) {
            const QJsonObject co = cv.toObject();
            int c = 0, r = 0;
            // A cell with an unreadable or outside place is skipped and does not fail the file.
            if (!parseAt(co.value("at").toString(), &c, &r) || !s->inside(c, r))
                continue;
            Cell& cell = s->cells[cellKey(c, r)];
            // The first key present decides: formula before number before text. Empty text leaves
            // an EmptyCell, as SetCellString does.
            if (co.contains("formula")) {
                cell.formula = CellFormula::Parse(co.value("formula").toString());
            } else if (co.contains("number")) {
                cell.type = NumberCell;
                cell.number = co.value("number").toDouble();
            } else if (co.contains("text")) {
                cell.text = co.value("text").toString();
                cell.type = cell.text.isEmpty() ? EmptyCell : TextCell;
            }
            cell.mark = co.value("mark").toString();
            cell.align = co.value("align").toInt();
            cell.textStyle = co.value("textStyle").toInt();
            cell.format = co.value("format").toString();
            const QJsonObject fo = co.value("font").toObject();
            cell.font.name = fo.value("name").toString();
            cell.font.size = fontSize(fo.value("size").toDouble());
            cell.font.bold = fo.value("bold").toBool();
            cell.font.italic = fo.value("italic").toBool();
            cell.font.underline = fo.value("underline").toBool();
            cell.input = co.value("input").toInt();
            const QJsonArray borders = co.value("borders").toArray();
            for (int e = 0; e < 4 && e < borders.size(); ++e)
                cell.borders[size_t(e)] = quint8(std::clamp(borders[e].toInt(), 0, 4));
        }
        read.push_back(std::move(s));
    }
    // Everything has been read by now. The index from the file is brought into range, and the
    // signals follow once the new sheets are in place, so slots read the new content.
    const int previous = current_;
    sheets_ = std::move(read);
    current_ = std::clamp(root.value("currentSheet").toInt(), 0, int(sheets_.size()) - 1);
    touch();
    if (current_ != previous)
        emit currentSheetChanged(previous, current_);
    return true;
}

// Copies each sheet with its cells and sizes, while the parsed formulas are shared by pointer. The
// copy is complete before sheets_ is replaced, so the old content stays in place until then.
void CellWorkbook::CopyFrom(const CellWorkbook& other)
{
    std::vector<std::unique_ptr<Sheet>> copy;
    copy.reserve(other.sheets_.size());
    for (const auto& s : other.sheets_)
        copy.push_back(std::make_unique<Sheet>(*s));
    const int previous = current_;
    sheets_ = std::move(copy);
    current_ = other.current_;
    touch();
    if (current_ != previous)
        emit currentSheetChanged(previous, current_);
}

// Copies content and formats of one place. Where the other workbook stores nothing the cell here
// is erased, so both agree on an empty place too; a place outside this sheet does nothing.
void CellWorkbook::CopyCellFrom(const CellWorkbook& other, int col, int row, int sheet)
{
    Sheet* s = sheetAt(sheet);
    if (!s || !s->inside(col, row))
        return;
    if (const Cell* source = other.cellAt(col, row, sheet))
        s->cells[cellKey(col, row)] = *source;
    else
        s->cells.erase(cellKey(col, row));
    touch();
}

namespace {

// How many bytes two texts share from their start, up to `n`. Whole files pass through here,
// so it compares 32 bytes a step without a call; the last differing word goes byte by byte.
qsizetype sharedBytes(const char* a, const char* b, qsizetype n)
{
    // memcpy reads eight bytes from any position, where a cast pointer would need them aligned.
    const auto word = [](const char* p) {
        quint64 w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    qsizetype i = 0;
    // With 70 equal bytes and n = 70, two steps of 32 reach 64, no further word fits, and the last
    // six bytes are counted singly. Every step checks its end against n first, so nothing is read
    // past it.
    for (; i + 32 <= n; i += 32)
        if (((word(a + i) ^ word(b + i)) | (word(a + i + 8) ^ word(b + i + 8)) | (word(a + i + 16) ^ word(b + i + 16)) |
             (word(a + i + 24) ^ word(b + i + 24))) != 0)
            break;
    for (; i + 8 <= n && word(a + i) == word(b + i); i += 8) {
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

// "B4" without allocating; anything else as parseAt reads it.
bool parseAtRaw(QByteArrayView raw, int* col, int* row)
{
    qsizetype i = 0;
    qint64 c = 0, r = 0;
    // Letters count in base 26 from A = 1: B4 gives column 2, and AB gives 1 * 26 + 2 = 28.
    while (i < raw.size() && i < 4 && raw[i] >= 'A' && raw[i] <= 'Z')
        c = c * 26 + (raw[i++] - 'A' + 1);
    const qsizetype digits = i;
    // At most 9 digits are taken, so the row fits an int. A leading zero, a longer number or
    // anything after the digits leaves i short of the end or r at 0, and the text goes to parseAt
    // instead.
    if (i > 0 && i < raw.size() && raw[i] >= '1' && raw[i] <= '9')
        while (i < raw.size() && i - digits < 9 && raw[i] >= '0' && raw[i] <= '9')
            r = r * 10 + (raw[i++] - '0');
    if (i == raw.size() && r > 0 && c <= CellFormula::MaxCol) {
        *col = int(c);
        *row = int(r);
        return true;
    }
    return parseAt(json::Decode(raw), col, row);
}

}  // namespace

// The scan copies some thousands of these a file: plain bytes, with no count to keep.
static_assert(std::is_trivially_copyable_v<CellValue> && std::is_trivially_destructible_v<CellValue>);

// Decoded only when asked for, from views into the file's bytes, so those bytes must still be
// there. Cells of other sheets than the shown one give an empty text, as do cells that are neither
// text nor number.
QString CellValue::Shown() const
{
    if (shown && type == CellWorkbook::TextCell)
        return json::Decode(text);
    if (shown && type == CellWorkbook::NumberCell)
        return numberText(number, json::Decode(format));
    return {};
}

// Follows valueOf for plain content: text gives the number it reads as, or 0. Needs no shown mark,
// so it serves all sheets.
double CellValue::Value() const
{
    if (type == CellWorkbook::TextCell)
        return ParseNumber(json::Decode(text)).value_or(0);
    return type == CellWorkbook::NumberCell ? number : 0;
}

// The cells filled in hold views into data, so data has to outlive their use. With a memo, lines
// repeated from the file read before are taken over instead of parsed. False clears sheets and
// also empties the memo's record of that file.
bool ReadCellValues(const QByteArray& data, std::vector<CellValueSheet>* sheets, int shownSheet, CellLineMemo* memo)
{
    using json::Scanner;
    Scanner in(data);
    // Lists are emptied, not dropped: their room serves the next file.
    const auto forget = [](auto& perSheet) {
        for (auto& list : perSheet)
            list.clear();
    };
    // The remembered values carry the shown mark, and number formats for the shown sheet alone, so
    // they do not fit once another sheet is the shown one.
    if (memo && memo->shownSheet != shownSheet) {
        forget(memo->sheets);
        memo->shownSheet = shownSheet;
    }
    if (memo) {
        forget(memo->reading);
        forget(memo->readingHeads);
    }
    // The vectors of an earlier call are filled again: a job reading many files allocates once.
    size_t used = 0;
    bool format = false, version = false, sheetList = false, current = false;
    qint64 area = 0;
    const auto sheet = [&]() {
        // Elements left from an earlier call are emptied and reused; used counts the sheets of
        // this file, and the surplus is cut off at the end.
        if (used == sheets->size())
            sheets->emplace_back();
        CellValueSheet& s = (*sheets)[used];
        s.cells.clear();
        qint64 dataCols = -1, dataRows = -1;
        bool cols = false, rows = false, cells = false;
        const bool shown = int(used) == shownSheet;
        std::vector<CellLineMemo::Line>* last = nullptr;
        std::vector<CellLineMemo::Line>* reading = nullptr;
        const std::vector<CellLineMemo::Span>* lastHead = nullptr;
        std::vector<CellLineMemo::Span>* readingHead = nullptr;
        if (memo) {
            if (used < memo->sheets.size())
                last = &memo->sheets[used];
            if (used == memo->reading.size())
                memo->reading.emplace_back();
            reading = &memo->reading[used];
            if (used < memo->heads.size())
                lastHead = &memo->heads[used];
            if (used == memo->readingHeads.size())
                memo->readingHeads.emplace_back();
            readingHead = &memo->readingHeads[used];
        }
        // A value of the head, passed over where the file before held the same bytes in its
        // place. Only a value that closes itself (a list, an object, a text) is: the same bytes
        // are then the same whole value, where a number could run on in the new file.
        const auto headValue = [&]() {
            const char* const from = (in.peek(), in.position());
            if (!readingHead)
                return in.skip();
            // Values are matched by their order in the head. A key added or moved makes the
            // comparison fail and the value is then skipped in the ordinary way.
            const size_t at = readingHead->size();
            qsizetype same = 0;
            if (lastHead && at < lastHead->size()) {
                const CellLineMemo::Span was = (*lastHead)[at];
                const char* const before = memo->data.constData() + was.from;
                if ((*before == '[' || *before == '{' || *before == '"') && was.size <= in.left() &&
                    std::memcmp(from, before, size_t(was.size)) == 0)
                    same = was.size;
            }
            if (same > 0)
                in.pass(same);
            else if (!in.skip())
                return false;
            readingHead->push_back({from - data.constData(), in.position() - from});
            return true;
        };
        // While each line so far stands where the file before had it, the lines before `taken`
        // are brought up to date where they are in `last` instead of copied into `reading`.
        bool inPlace = last != nullptr;
        size_t taken = 0;
        // Called when a line has to be parsed in full: the lines already updated in last move over
        // to reading, and from there on new lines are appended to that list. A second call does
        // nothing.
        const auto leavePlace = [&] {
            if (std::exchange(inPlace, false))
                reading->assign(last->begin(), last->begin() + qsizetype(taken));
        };
        // The line at `from` as the previous file had it at the same place but for its number,
        // whose first `same` bytes repeat.
        const auto newNumber = [&](size_t at, const char* from, qsizetype same) {
            const CellLineMemo::Line& line = (*last)[at];
            // The bytes up to the number must repeat. numberAt is 0 for a line without a plain
            // number, which cannot be a real position because the brace and the key stand before
            // it.
            if (line.numberAt == 0 || same < line.numberAt)
                return false;
            json::Scanner number(QByteArrayView(from + line.numberAt, in.left() - line.numberAt));
            double value = 0;
            if (!number.number(&value))
                return false;
            // The new number may be longer or shorter, so the rest of the line is compared from
            // where each number ends. A change from 5 to 12.5 moves the end by three bytes and the
            // rest must still match.
            const qsizetype numberEnd = number.position() - from, rest = line.size - line.numberEnd;
            if (rest > in.left() - numberEnd ||
                std::memcmp(from + numberEnd, memo->data.constData() + line.from + line.numberEnd, size_t(rest)) != 0)
                return false;
            // The old value can be copied as it stands because such lines hold no text or format
            // view that would still point into the previous file.
            CellLineMemo::Line now = line;
            now.from = from - data.constData();
            now.size = numberEnd + rest;
            now.numberEnd = numberEnd;
            now.value.number = value;
            in.pass(now.size);
            if (now.kept)
                s.cells.push_back(now.value);
            if (inPlace) {
                (*last)[at] = std::move(now);
                ++taken;
            } else {
                reading->push_back(std::move(now));
            }
            return true;
        };
        // The lines at `from` as the previous file had them at the same place, with what
        // lies between them: files made from one template differ in a few figures, so a
        // read takes long runs of lines at once.
        const auto repeated = [&](const char* from) {
            // The place is the number of lines handled so far, in whichever list is in use. After
            // an added or removed line the places no longer match, and the lines are parsed in the
            // ordinary way.
            const size_t first = inPlace ? taken : reading->size();
            if (!last || first >= last->size())
                return false;
            const char* const before = memo->data.constData();
            const qsizetype base = (*last)[first].from;
            const qsizetype same =
                sharedBytes(from, before + base, std::min(in.left(), last->back().from + last->back().size - base));
            // Takes lines as long as they end within the shared bytes, so a line that differs even
            // in its last byte is not in the run.
            size_t end = first;
            while (end < last->size() && (*last)[end].from + (*last)[end].size - base <= same)
                ++end;
            // The very first line already differs, so the cheaper case is tried where its number
            // alone has changed.
            if (end == first)
                return newNumber(first, from, same);
            // A run may stand elsewhere in the new file, when an earlier number grew for example;
            // positions move by shift, and the views are pointed from the old bytes into the new
            // ones.
            const qsizetype shift = (from - data.constData()) - base;
            const qsizetype run = (*last)[end - 1].from + (*last)[end - 1].size - base;
            if (!inPlace)
                reading->insert(reading->end(), last->begin() + qsizetype(first), last->begin() + qsizetype(end));
            const auto lines = inPlace ? last->begin() : reading->begin();
            const auto moved = [&](QByteArrayView v) {
                return QByteArrayView(v.data() - before + shift + data.constData(), v.size());
            };
            for (auto line = lines + qsizetype(first); line != lines + qsizetype(end); ++line) {
                line->from += shift;
                if (!line->value.text.isNull())
                    line->value.text = moved(line->value.text);
                if (!line->value.format.isNull())
                    line->value.format = moved(line->value.format);
                if (line->kept)
                    s.cells.push_back(line->value);
            }
            if (inPlace)
                taken = end;
            in.pass(run);
            return true;
        };
        const auto cell = [&]() {
            const char* const from = (in.peek(), in.position());
            if (reading && repeated(from))
                return true;
            leavePlace();
            qsizetype numberAt = 0, numberEnd = 0;
            const auto remember = [&](const CellValue& v, bool kept) {
                if (!reading)
                    return;
                // Positions of the number are kept only for lines newNumber may reuse: placed,
                // plain numbers of a sheet that is not shown, whose value holds no views into the
                // file.
                const bool plain = kept && !shown && v.type == CellWorkbook::NumberCell;
                reading->push_back({from - data.constData(), in.position() - from, kept, v, plain ? numberAt : 0,
                                    plain ? numberEnd : 0});
            };
            CellValue v;
            QByteArrayView at, text, cellFormat;
            bool hasAt = false, hasNumber = false, hasText = false, hasFormat = false;
            const bool read = in.object([&](QByteArrayView key) {
                // The exchange answers whether the key was seen before, so a key named twice fails
                // the read. The same pattern guards the other known keys.
                if (json::KeyIs(key, "at"))
                    return !std::exchange(hasAt, true) && in.string(&at);
                if (json::KeyIs(key, "formula"))
                    return !std::exchange(v.formula, true) && in.skip();
                if (json::KeyIs(key, "number")) {
                    numberAt = in.position() - from;
                    const bool number = !std::exchange(hasNumber, true) && in.number(&v.number);
                    numberEnd = in.position() - from;
                    return number;
                }
                if (json::KeyIs(key, "text"))
                    return !std::exchange(hasText, true) && in.string(&text);
                if (json::KeyIs(key, "format"))
                    return !std::exchange(hasFormat, true) && in.string(&cellFormat);
                return in.skip();
            });
            if (!read || !hasAt)
                return false;
            // The order of precedence is that of FromCll: formula, then number, then text, with
            // empty text counting as nothing. A formula's result is not in the file, so its number
            // is 0.
            if (v.formula)
                v.number = 0;
            else if (hasNumber)
                v.type = CellWorkbook::NumberCell;
            else if (hasText && !text.isEmpty()) {
                v.type = CellWorkbook::TextCell;
                v.text = text;
            }
            v.shown = shown;
            if (shown && v.type == CellWorkbook::NumberCell)
                v.format = cellFormat;
            // Remembered as not kept, so that the line can still be repeated from the memo next
            // time without adding a cell.
            if (!parseAtRaw(at, &v.col, &v.row)) {
                remember(v, false);
                return true;   // skipped, as the full reader skips it
            }
            remember(v, true);
            s.cells.push_back(std::move(v));
            return true;
        };
        const bool read = in.object([&](QByteArrayView key) {
            if (json::KeyIs(key, "cols"))
                return !std::exchange(cols, true) && in.integer(&dataCols);
            if (json::KeyIs(key, "rows"))
                return !std::exchange(rows, true) && in.integer(&dataRows);
            if (json::KeyIs(key, "cells")) {
                // A cell takes some forty bytes of text or more: room for the rest of the file
                // at once, or for the sheet's area where it comes first and is smaller, spares
                // the copies of a growing vector (and, for a long list, the fresh pages).
                qint64 room = in.left() / 40;
                if (cols && rows && dataCols >= 0 && dataRows >= 0)
                    room = std::min(room, (std::min<qint64>(dataCols, CellFormula::MaxCol) + 1) *
                                              (std::min<qint64>(dataRows, MaxCells) + 1));
                s.cells.reserve(size_t(room));
                return !std::exchange(cells, true) && in.array(cell);
            }
            return headValue();
        });
        // No line had to be parsed in full, so last holds them all. Lines beyond taken belong to
        // the previous file alone and are cut off, and the swap puts the list where the end of the
        // function expects it.
        if (inPlace) {   // the lines brought up to date are this file's
            last->resize(taken);
            reading->swap(*last);
        }
        // The limits are those of FromCll. A count not given is still -1 and fails here.
        if (!read || dataCols < 0 || dataRows < 0 || dataCols > CellFormula::MaxCol || dataRows >= MaxCells)
            return false;
        s.cols = int(dataCols + 1);
        s.rows = int(dataRows + 1);
        area += qint64(s.cols) * s.rows;
        if (area > MaxCells)
            return false;
        // Done after the whole sheet is read, because cols and rows may stand behind the cells in
        // the file.
        std::erase_if(s.cells, [&s](const CellValue& v) {
            return v.col < 0 || v.row < 0 || v.col >= s.cols || v.row >= s.rows;
        });
        // Rows first, then columns, as one number: a saved file lists its cells so, and one
        // pass finds them in order and none named twice.
        const auto place = [](const CellValue& v) {
            return (qint64(v.row) << 32) + (qint64(v.col) - std::numeric_limits<int>::min());
        };
        const auto notAfter = [&place](const CellValue& a, const CellValue& b) { return place(a) >= place(b); };
        // The test finds a pair out of order or equal. Sorting settles the order, so whatever it
        // finds the second time is a repeated place.
        if (std::adjacent_find(s.cells.begin(), s.cells.end(), notAfter) != s.cells.end()) {
            std::sort(s.cells.begin(), s.cells.end(), [&place](const CellValue& a, const CellValue& b) {
                return place(a) < place(b);
            });
            if (std::adjacent_find(s.cells.begin(), s.cells.end(), notAfter) != s.cells.end())
                return false;   // a cell named twice
        }
        ++used;
        return true;
    };
    const bool read = in.object([&](QByteArrayView key) {
        if (json::KeyIs(key, "format")) {
            QByteArrayView raw;
            return !std::exchange(format, true) && in.string(&raw) && raw == "zcgl-cll";
        }
        if (json::KeyIs(key, "version")) {
            qint64 v = 0;
            return !std::exchange(version, true) && in.integer(&v) && v <= 1;
        }
        if (json::KeyIs(key, "currentSheet"))
            return !std::exchange(current, true) && in.skip();
        if (json::KeyIs(key, "sheets"))
            return !std::exchange(sheetList, true) && in.array(sheet);
        return in.skip();
    });
    // A file counts as read when nothing follows the object, the format was named and at least one
    // sheet was found; version may be missing.
    if (read && in.finish() && format && used > 0) {
        sheets->resize(used);
        if (memo) {
            // The lists just filled become the record for the next file, and the older ones lend
            // their room. memo->data keeps a share of these bytes, because the recorded positions
            // and views refer to them.
            std::swap(memo->sheets, memo->reading);
            std::swap(memo->heads, memo->readingHeads);
            memo->data = data;
        }
        return true;
    }
    sheets->clear();
    // Lines may already have been updated in place for the failed file, so the record matches
    // neither file and has to go.
    if (memo) {
        forget(memo->sheets);
        forget(memo->heads);
        memo->data = QByteArray();
    }
    return false;
}

// Answers 1 on success and 0 on failure, with the reason in errorText_. A failed opening leaves
// the sheets as they were, because FromCll replaces them only after reading everything.
int CellWorkbook::Open(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        errorText_ = QStringLiteral("文件未找到：%1").arg(PlainParticular(QDir::toNativeSeparators(path)));
        return 0;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        errorText_ = QStringLiteral("文件不能读取：%1（%2）").arg(PlainParticular(QDir::toNativeSeparators(path)), file.errorString());
        return 0;
    }
    QString error;
    if (!FromCll(file.readAll(), &error)) {
        errorText_ = QStringLiteral("%1：%2").arg(PlainParticular(error), PlainParticular(QDir::toNativeSeparators(path)));
        return 0;
    }
    errorText_.clear();
    return 1;
}

// Reports failure by throwing, unlike Open. The name and the folder are checked first so that each
// problem gets its own message.
void CellWorkbook::Save(const QString& path) const
{
    const QString shown = PlainParticular(QDir::toNativeSeparators(path));
    if (path.trimmed().isEmpty())
        throw DbError(CellErr::FileAccess, QStringLiteral("没有给出文件名"));
    if (!QFileInfo(path).absoluteDir().exists())
        throw DbError(CellErr::PathNotFound, QStringLiteral("路径未找到：%1").arg(shown));
    // QSaveFile writes to a temporary file and puts it in place at commit, so an existing report
    // survives a failed save. A write error also makes commit fail, which is why the write itself
    // is not tested.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DbError(CellErr::FileAccess, QStringLiteral("文件不能写入：%1（%2）").arg(shown, file.errorString()));
    file.write(ToCll());
    if (!file.commit())
        throw DbError(CellErr::FileAccess, QStringLiteral("文件不能写入：%1（%2）").arg(shown, file.errorString()));
}

}  // namespace zcgl

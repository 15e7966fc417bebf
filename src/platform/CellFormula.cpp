/*
 * Parses a cell's formula text into a tree, evaluates it, and rewrites it when rows, columns or
 * sheet labels change. Parse runs the recursive-descent Parser and writes the tree back as
 * normalized text; Evaluate walks the tree and gets cell values and area sums through the caller's
 * Cells. Moved and Relabelled build a new tree that shares its unchanged subtrees with the old
 * one, so nodes must not be altered once a formula holds them. Text that cannot be parsed still
 * gives a formula, with a null root and NameError as its value.
 */
#include "platform/CellFormula.h"

#include <QStringList>
#include <cmath>
#include <vector>

namespace zcgl {

// Which fields count depends on kind: the sheet and cell fields belong to Ref and Range, kids to
// the nodes with operands. A BadRef made by a deletion still carries its old sheet and cell
// fields, so test kind before using them.
struct CellFormula::Node {
    enum Kind { Number, Ref, Range, BadRef, Neg, Paren, Chain, Sum };
    Kind kind = Number;
    double number = 0;
    QString numberText;   // as typed, so an unmoved formula keeps its spelling
    bool hasSheet = false;
    QString sheet;
    QString lastSheet;   // a span of sheets "表1:表11!D4": every sheet from `sheet` to it
    // Columns and rows count from 1. A Ref keeps both corners equal; a Range keeps c1 <= c2 and r1
    // <= r2.
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    std::vector<std::shared_ptr<Node>> kids;
    QString ops;   // Chain: the operator before each kid after the first
};

namespace {

using Node = CellFormula::Node;
using NodePtr = std::shared_ptr<Node>;

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c.unicode() > 127;
}

// i_ is the read position shared by all the rules. A null node means a syntax error and is passed
// up to parse.
class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    NodePtr parse()
    {
        skip();
        if (i_ < s_.size() && s_[i_] == u'=')
            ++i_;
        NodePtr n = expr();
        skip();
        // Leftover text fails the whole formula: "1+2)" stops at the bracket and gives null.
        return n && i_ == s_.size() ? n : nullptr;
    }

private:
    void skip()
    {
        while (i_ < s_.size() && s_[i_].isSpace())
            ++i_;
    }
    bool take(QChar c)
    {
        skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    NodePtr expr() { return chain(true); }

    // Operands joined by the operators of one precedence are one node, so a long sum keeps
    // the tree shallow.
    NodePtr chain(bool terms)
    {
        // With terms set this reads + and -, its operands being chains of * and /, which gives
        // those the higher precedence: 1+2*3 becomes a sum of 1 and the chain 2*3.
        NodePtr first = terms ? chain(false) : factor();
        if (!first)
            return nullptr;
        NodePtr n;
        for (;;) {
            skip();
            if (i_ >= s_.size())
                break;
            const QChar op = s_[i_];
            if (terms ? op != u'+' && op != u'-' : op != u'*' && op != u'/')
                break;
            ++i_;
            NodePtr next = terms ? chain(false) : factor();
            if (!next)
                return nullptr;
            // A node is made at the first operator, so a lone operand comes back unwrapped. ops
            // and kids grow together, ops[i - 1] standing before kids[i]; evaluate and write rely
            // on that.
            if (!n) {
                n = std::make_shared<Node>();
                n->kind = Node::Chain;
                n->kids.push_back(first);
            }
            n->ops += op;
            n->kids.push_back(next);
        }
        return n ? n : first;
    }

    NodePtr factor()
    {
        // Signs, brackets and SUM arguments all recurse through here, so this one count bounds the
        // recursion of the parser and of the functions that later walk the tree. Deeper text is
        // refused as unreadable.
        if (depth_ >= CellFormula::MaxNesting)
            return nullptr;
        ++depth_;
        NodePtr n = operand();
        --depth_;
        return n;
    }

    NodePtr operand()
    {
        skip();
        if (i_ >= s_.size())
            return nullptr;
        // The sign takes a single factor, so -2*3 is (-2)*3 in the tree.
        if (take(u'-')) {
            NodePtr inner = factor();
            if (!inner)
                return nullptr;
            auto n = std::make_shared<Node>();
            n->kind = Node::Neg;
            n->kids = {inner};
            return n;
        }
        if (take(u'+'))
            return factor();
        if (take(u'(')) {
            NodePtr inner = expr();
            if (!inner || !take(u')'))
                return nullptr;
            // Brackets keep a node of their own because write adds none for a chain: without it
            // (1+2)*3 would be written back as 1+2*3.
            auto n = std::make_shared<Node>();
            n->kind = Node::Paren;
            n->kids = {inner};
            return n;
        }
        const QChar c = s_[i_];
        if (c.isDigit() || c == u'.')
            return number();
        // write emits this text for a reference whose cell was deleted, so it has to parse again.
        if (s_.mid(i_, 5).compare(QLatin1String("#REF!"), Qt::CaseInsensitive) == 0) {
            i_ += 5;
            auto n = std::make_shared<Node>();
            n->kind = Node::BadRef;
            return n;
        }
        if (c == u'\'') {
            QString label;
            if (!quotedLabel(&label))
                return nullptr;
            QString last;
            if (i_ < s_.size() && s_[i_] == u':') {
                ++i_;
                if (!sheetLabel(&last))
                    return nullptr;
            }
            if (!take(u'!'))
                return nullptr;
            return reference(true, label, last);
        }
        // A word is tried as a sheet label, as the start of a sheet span, then as a function name,
        // and last as a cell. In B2:B5 the text after the colon reads like a label, but no !
        // follows, so the position goes back and reference reads the range.
        const int start = i_;
        while (i_ < s_.size() && isWordChar(s_[i_]))
            ++i_;
        const QString word = s_.mid(start, i_ - start);
        if (word.isEmpty())
            return nullptr;
        if (i_ < s_.size() && s_[i_] == u'!') {
            ++i_;
            return reference(true, word);
        }
        if (i_ < s_.size() && s_[i_] == u':') {
            // "表1:表3!" opens a span of sheets; anything else after the colon is a range.
            const int back = i_++;
            QString last;
            if (sheetLabel(&last) && i_ < s_.size() && s_[i_] == u'!') {
                ++i_;
                return reference(true, word, last);
            }
            i_ = back;
        }
        skip();
        if (i_ < s_.size() && s_[i_] == u'(') {
            // SUM is the one function known; another name makes the whole formula unreadable.
            if (word.compare(QLatin1String("SUM"), Qt::CaseInsensitive) != 0)
                return nullptr;
            ++i_;
            auto n = std::make_shared<Node>();
            n->kind = Node::Sum;
            if (take(u')'))
                return n;
            do {
                NodePtr arg = expr();
                if (!arg)
                    return nullptr;
                n->kids.push_back(arg);
            } while (take(u','));
            return take(u')') ? n : nullptr;
        }
        // Back to the word's start, because reference scans the cell itself and takes ASCII
        // letters and digits alone.
        i_ = start;
        return reference(false, QString());
    }

    NodePtr number()
    {
        const int start = i_;
        while (i_ < s_.size() && (s_[i_].isDigit() || s_[i_] == u'.'))
            ++i_;
        // The exponent is taken only when a digit follows, so 1.5e3 is read whole, while 2e stops
        // at 2 and the e is left to fail the parse.
        if (i_ < s_.size() && (s_[i_] == u'e' || s_[i_] == u'E')) {
            int j = i_ + 1;
            if (j < s_.size() && (s_[j] == u'+' || s_[j] == u'-'))
                ++j;
            if (j < s_.size() && s_[j].isDigit()) {
                i_ = j;
                while (i_ < s_.size() && s_[i_].isDigit())
                    ++i_;
            }
        }
        bool ok = false;
        const QString text = s_.mid(start, i_ - start);
        const double v = text.toDouble(&ok);
        if (!ok)
            return nullptr;
        auto n = std::make_shared<Node>();
        n->kind = Node::Number;
        n->number = v;
        n->numberText = text;
        return n;
    }

    bool cell(int* col, int* row)
    {
        skip();
        const int start = i_;
        while (i_ < s_.size() && s_[i_].unicode() < 128 && s_[i_].isLetterOrNumber())
            ++i_;
        return ParseCellRef(s_.mid(start, i_ - start), col, row);
    }

    // A label between quotes, a quote inside it doubled.
    bool quotedLabel(QString* label)
    {
        ++i_;
        for (;;) {
            if (i_ >= s_.size())
                return false;
            if (s_[i_] == u'\'') {
                if (i_ + 1 < s_.size() && s_[i_ + 1] == u'\'') {
                    *label += u'\'';
                    i_ += 2;
                    continue;
                }
                ++i_;
                return true;
            }
            *label += s_[i_++];
        }
    }

    // The last sheet of a span: quoted or plain, never empty.
    bool sheetLabel(QString* label)
    {
        if (i_ < s_.size() && s_[i_] == u'\'')
            return quotedLabel(label) && !label->isEmpty();
        const int from = i_;
        while (i_ < s_.size() && isWordChar(s_[i_]))
            ++i_;
        *label = s_.mid(from, i_ - from);
        return !label->isEmpty();
    }

    NodePtr reference(bool hasSheet, const QString& sheet, const QString& lastSheet = QString())
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Ref;
        n->hasSheet = hasSheet;
        n->sheet = sheet;
        n->lastSheet = lastSheet;
        if (!cell(&n->c1, &n->r1))
            return nullptr;
        n->c2 = n->c1;
        n->r2 = n->r1;
        if (take(u':')) {
            if (!cell(&n->c2, &n->r2))
                return nullptr;
            n->kind = Node::Range;
            // Corners are put in order, so D4:B2 is kept, and written back, as B2:D4. moved relies
            // on this order when it shrinks a range.
            if (n->c2 < n->c1)
                std::swap(n->c1, n->c2);
            if (n->r2 < n->r1)
                std::swap(n->r1, n->r2);
        }
        return n;
    }

    const QString& s_;
    int i_ = 0;
    int depth_ = 0;
};

// A sheet label as a formula names it: quoted unless it reads as one word.
QString labelText(const QString& sheet)
{
    // A label starting with a digit is quoted, since operand would take it for a number: 1月
    // becomes '1月'.
    bool plain = !sheet.isEmpty() && !sheet[0].isDigit();
    for (QChar c : sheet)
        plain = plain && (c.isLetterOrNumber() || c == u'_');
    if (plain)
        return sheet;
    return u'\'' + QString(sheet).replace(u'\'', QLatin1String("''")) + u'\'';
}

QString sheetPrefix(const Node& n)
{
    if (!n.hasSheet)
        return QString();
    if (!n.lastSheet.isEmpty())
        return labelText(n.sheet) + u':' + labelText(n.lastSheet) + u'!';
    return labelText(n.sheet) + u'!';
}

QString write(const Node& n)
{
    switch (n.kind) {
    case Node::Number:
        return n.numberText.isEmpty() ? QString::number(n.number, 'g', 15) : n.numberText;
    case Node::Ref:
        return sheetPrefix(n) + CellRefText(n.c1, n.r1);
    case Node::Range:
        return sheetPrefix(n) + CellRefText(n.c1, n.r1) + u':' + CellRefText(n.c2, n.r2);
    case Node::BadRef:
        return QStringLiteral("#REF!");
    case Node::Neg:
        return u'-' + write(*n.kids[0]);
    case Node::Paren:
        return u'(' + write(*n.kids[0]) + u')';
    case Node::Chain: {
        QString out = write(*n.kids[0]);
        for (size_t i = 1; i < n.kids.size(); ++i)
            out += n.ops[qsizetype(i - 1)] + write(*n.kids[i]);
        return out;
    }
    case Node::Sum: {
        QStringList args;
        for (const auto& k : n.kids)
            args << write(*k);
        return QStringLiteral("SUM(") + args.join(u',') + u')';
    }
    }
    return QString();
}

using Value = CellFormula::Value;

Value combine(QChar op, Value a, Value b)
{
    if (a.error)
        return a;
    if (b.error)
        return b;
    switch (op.unicode()) {
    case u'+': return {a.number + b.number};
    case u'-': return {a.number - b.number};
    case u'*': return {a.number * b.number};
    default:
        if (b.number == 0)
            return {0, CellFormula::DivError};
        return {a.number / b.number};
    }
}

// Null means that the reference names no sheet. The pointer leads into the node, so it holds as
// long as the tree does.
const QString* sheetOf(const Node& n) { return n.hasSheet ? &n.sheet : nullptr; }

Value evaluate(const Node& n, const CellFormula::Cells& cells)
{
    switch (n.kind) {
    case Node::Number:
        return {n.number};
    case Node::Ref:
        if (!n.lastSheet.isEmpty())
            return {0, CellFormula::RefError};   // a span means something only inside SUM
        return cells.cell(sheetOf(n), n.c1, n.r1);
    // An area has no single value; SUM handles its ranges itself and does not send them here.
    case Node::Range:
    case Node::BadRef:
        return {0, CellFormula::RefError};
    case Node::Neg: {
        Value v = evaluate(*n.kids[0], cells);
        v.number = -v.number;
        return v;
    }
    case Node::Paren:
        return evaluate(*n.kids[0], cells);
    case Node::Chain: {
        Value v = evaluate(*n.kids[0], cells);
        // Operators apply left to right, so 8/4/2 is 1. An error in v passes unchanged through the
        // remaining ones.
        for (size_t i = 1; i < n.kids.size(); ++i)
            v = combine(n.ops[qsizetype(i - 1)], v, evaluate(*n.kids[i], cells));
        return v;
    }
    case Node::Sum: {
        Value total;
        for (const auto& k : n.kids) {
            // area is tested first because a BadRef copied from a sheet span still has lastSheet
            // set, and it must give RefError. For an argument that is no area, a is filled but not
            // used.
            const bool area = k->kind == Node::Range || k->kind == Node::Ref;
            const CellFormula::Area a{k->c1, k->r1, k->c2, k->r2};
            const Value v = area && !k->lastSheet.isEmpty() ? cells.sumAcross(k->sheet, k->lastSheet, a)
                            : k->kind == Node::Range        ? cells.sum(sheetOf(*k), a)
                                                            : evaluate(*k, cells);
            if (v.error)
                return v;
            total.number += v.number;
        }
        return total;
    }
    }
    return {0, CellFormula::NameError};
}

void forEachReference(const Node& n, const std::function<void(const QString*, const CellFormula::Area&)>& visit)
{
    if (n.kind == Node::Ref || n.kind == Node::Range)
        visit(sheetOf(n), {n.c1, n.r1, n.c2, n.r2});
    for (const auto& k : n.kids)
        forEachReference(*k, visit);
}

// One end of a reference on the moved axis; false when it was deleted.
bool moveIndex(int& index, int first, int count, int last)
{
    // Insertion of count lines before first: with first 3 and count 2, index 2 stays and 3 becomes
    // 5. The sum is checked in 64 bits before the int is changed.
    if (count > 0) {
        if (index >= first) {
            if (qint64(index) + count > last)
                throw std::overflow_error("reference moved past the sheet's end");
            index += count;
        }
        return true;
    }
    // Deletion, count being negative: first 3 and count -2 remove 3 and 4, so 5 becomes 3.
    const int lastDeleted = first - count - 1;
    if (index < first)
        return true;
    if (index > lastDeleted) {
        index += count;
        return true;
    }
    return false;
}

// A copy of the tree with its references moved; `changed` tells whether any did.
NodePtr moved(const NodePtr& n, const CellFormula::SheetTest& onSheet, bool rows, int first, int count,
              bool& changed)
{
    if (n->kind == Node::Ref || n->kind == Node::Range) {
        if (!onSheet(n->hasSheet ? &n->sheet : nullptr) && (n->lastSheet.isEmpty() || !onSheet(&n->lastSheet)))
            return n;
        // Changed on a copy, since other formulas may share the node; an exception from moveIndex
        // thus leaves the old formula whole.
        auto m = std::make_shared<Node>(*n);
        int& lo = rows ? m->r1 : m->c1;
        int& hi = rows ? m->r2 : m->c2;
        const int end = rows ? CellFormula::MaxRow : CellFormula::MaxCol;
        if (n->kind == Node::Ref) {
            if (!moveIndex(lo, first, count, end)) {
                m->kind = Node::BadRef;
            } else {
                hi = lo;
            }
        } else if (count > 0) {
            moveIndex(lo, first, count, end);
            moveIndex(hi, first, count, end);
        } else {
            // A range shrinks to what is left of it. Deleting rows 5 to 8 (first 5, count -4)
            // turns rows 2 to 6 into 2 to 4, and 6 to 9 into 5 to 5. Rows 5 to 7 give 5 to 4, an
            // empty range, which becomes BadRef.
            const int last = first - count - 1;
            const int newLo = lo < first ? lo : (lo > last ? lo + count : first);
            const int newHi = hi < first ? hi : (hi > last ? hi + count : first - 1);
            lo = newLo;
            hi = newHi;
            if (hi < lo)
                m->kind = Node::BadRef;
        }
        const bool same = m->kind == n->kind && m->c1 == n->c1 && m->r1 == n->r1 && m->c2 == n->c2 &&
                          m->r2 == n->r2;
        changed = changed || !same;
        return same ? n : m;
    }
    if (n->kids.empty())
        return n;
    // Kept apart from changed, which an earlier sibling may already have set; otherwise this
    // subtree would be copied for no reason.
    bool any = false;
    std::vector<NodePtr> kids;
    for (const auto& k : n->kids)
        kids.push_back(moved(k, onSheet, rows, first, count, any));
    if (!any)
        return n;
    changed = true;
    auto m = std::make_shared<Node>(*n);
    m->kids = std::move(kids);
    return m;
}

NodePtr relabelled(const NodePtr& n, const QString& from, const QString& to, bool& changed)
{
    // Labels are compared exactly, case included, and a reference without a sheet is left alone.
    // Either end of a span may be renamed.
    if ((n->kind == Node::Ref || n->kind == Node::Range) && n->hasSheet &&
        (n->sheet == from || n->lastSheet == from)) {
        auto m = std::make_shared<Node>(*n);
        if (m->sheet == from)
            m->sheet = to;
        if (m->lastSheet == from)
            m->lastSheet = to;
        changed = true;
        return m;
    }
    if (n->kids.empty())
        return n;
    bool any = false;
    std::vector<NodePtr> kids;
    for (const auto& k : n->kids)
        kids.push_back(relabelled(k, from, to, any));
    if (!any)
        return n;
    changed = true;
    auto m = std::make_shared<Node>(*n);
    m->kids = std::move(kids);
    return m;
}

}  // namespace

CellFormula::CellFormula(std::shared_ptr<Node> root, QString text) : root_(std::move(root)), text_(std::move(text)) {}
CellFormula::~CellFormula() = default;

// The result is never null. "= 1 + 2" is stored as 1+2; the unreadable "=FOO(1)" keeps the text
// FOO(1) without a tree.
std::shared_ptr<const CellFormula> CellFormula::Parse(const QString& text)
{
    NodePtr root = Parser(text).parse();
    QString stored = text.trimmed();
    if (stored.startsWith(u'='))
        stored = stored.mid(1).trimmed();
    return std::make_shared<CellFormula>(root, root ? write(*root) : stored);
}

CellFormula::Value CellFormula::Evaluate(const Cells& cells) const
{
    if (!root_)
        return {0, NameError};
    return evaluate(*root_, cells);
}

void CellFormula::ForEachReference(const std::function<void(const QString*, const Area&)>& visit) const
{
    if (root_)
        forEachReference(*root_, visit);
}

// A positive count inserts at first, a negative one deletes from it. Null means that no reference
// changed and the caller can keep this formula; an insertion that pushes a reference past the
// sheet's end throws std::overflow_error.
std::shared_ptr<const CellFormula> CellFormula::Moved(const SheetTest& onSheet, bool rows, int first, int count) const
{
    if (!root_ || count == 0)
        return nullptr;
    bool changed = false;
    NodePtr root = moved(root_, onSheet, rows, first, count, changed);
    if (!changed)
        return nullptr;
    return std::make_shared<CellFormula>(root, write(*root));
}

std::shared_ptr<const CellFormula> CellFormula::Relabelled(const QString& from, const QString& to) const
{
    if (!root_)
        return nullptr;
    bool changed = false;
    NodePtr root = relabelled(root_, from, to, changed);
    if (!changed)
        return nullptr;
    return std::make_shared<CellFormula>(root, write(*root));
}

QString CellFormula::ErrorText(Error error)
{
    switch (error) {
    case RefError: return QStringLiteral("#REF!");
    case DivError: return QStringLiteral("#DIV/0!");
    case NameError: return QStringLiteral("#NAME?");
    case CircularError: return QStringLiteral("#CIRC!");
    case NoError: break;
    }
    return QString();
}

// Letters are digits from 1 to 26 with no zero, hence the col - 1: 28 gives B, then 27 / 26 = 1
// gives A, so AB. A column below 1 gives an empty name.
QString CellColumnName(int col)
{
    QString name;
    while (col > 0) {
        const int d = (col - 1) % 26;
        name.prepend(QChar(u'A' + d));
        col = (col - 1) / 26;
    }
    return name;
}

int CellColumnNumber(const QString& letters)
{
    // Four letters reach 475254 at most, which keeps col far from int overflow; 0 marks text that
    // is no column.
    if (letters.isEmpty() || letters.size() > 4)
        return 0;
    int col = 0;
    for (QChar c : letters) {
        const QChar u = c.toUpper();
        if (u < u'A' || u > u'Z')
            return 0;
        col = col * 26 + (u.unicode() - u'A' + 1);
    }
    return col;
}

QString CellRefText(int col, int row) { return CellColumnName(col) + QString::number(row); }

bool ParseCellRef(const QString& text, int* col, int* row)
{
    int i = 0;
    while (i < text.size() && text[i].isLetter() && text[i].unicode() < 128)
        ++i;
    const int c = CellColumnNumber(text.left(i));
    bool ok = false;
    const QString digits = text.mid(i);
    // The first character must be a digit because toInt would accept a sign, as in A+5. Trailing
    // letters or too large a number leave ok false, and the outputs are then untouched.
    const int r = digits.isEmpty() || !digits[0].isDigit() ? 0 : digits.toInt(&ok);
    if (c <= 0 || !ok || r <= 0)
        return false;
    *col = c;
    *row = r;
    return true;
}

}  // namespace zcgl

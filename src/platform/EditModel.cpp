/*
 * Keeps track, by field name, of what the user changed. Signals from edit boxes pass through
 * EditWatch into a FieldEdits that it refers to but does not own, so that object must outlive the
 * watch. Grid edits pass through GridLines, which holds a separate FieldEdits for each line and
 * finds it by a token in the row's data. Only direct edits are stored as marks; ties between
 * fields are followed when someone asks, so they may be added before or after the marks.
 */
#include "platform/EditModel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/FlexGrid.h"

namespace zcgl {

void FieldEdits::derive(const QString& field, const QStringList& sources)
{
    QStringList& to = sources_[field];
    for (const QString& s : sources)
        if (!to.contains(s))
            to << s;
}

bool FieldEdits::edited(const QString& field) const
{
    if (marked_.isEmpty())
        return false;
    // Breadth first over the ties, each field once: ties may run in a circle.
    QStringList todo{field};
    // Without this set a circle would never end. With A tied to B, B tied to A and only C marked,
    // the list stops at A, B and the answer is false.
    QSet<QString> seen{field};
    for (qsizetype i = 0; i < todo.size(); ++i) {
        if (marked_.contains(todo[i]))
            return true;
        for (const QString& s : sources_.value(todo[i]))
            if (!seen.contains(s)) {
                seen.insert(s);
                todo << s;
            }
    }
    return false;
}

EditWatch::EditWatch(FieldEdits& edits, QObject* parent) : QObject(parent), edits_(edits) {}

void EditWatch::note(const QString& field)
{
    // Marked before the signal, so a slot that asks edits() already finds the field edited.
    edits_.mark(field);
    emit edited(field);
}

void EditWatch::watch(QLineEdit* box, const QString& field)
{
    connect(box, &QLineEdit::textEdited, this, [this, field] { note(field); });
}

void EditWatch::watch(QComboBox* box, const QString& field)
{
    connect(box, &QComboBox::activated, this, [this, field] { note(field); });
    // Only an editable combo box has a line edit, so make the box editable before watching it.
    if (box->lineEdit())
        watch(box->lineEdit(), field);
}

void EditWatch::watch(QAbstractButton* box, const QString& field)
{
    connect(box, &QAbstractButton::clicked, this, [this, field] { note(field); });
}

void EditWatch::watch(QPlainTextEdit* box, const QString& field)
{
    // A text area tells no typing apart from the program's text but by where the focus is.
    connect(box, &QPlainTextEdit::textChanged, this, [this, box, field] {
        if (box->hasFocus())
            note(field);
    });
}

GridLines::GridLines(FlexGrid* grid, const QStringList& fieldsByColumn, QObject* parent)
    : QObject(parent ? parent : grid), grid_(grid), fields_(fieldsByColumn)
{
    connect(grid, &FlexGrid::CellEdited, this, [this](int row, int col) {
        mark(row, col);
        emit cellEdited(row, col);
    });
}

void GridLines::derive(const QString& field, const QStringList& sources)
{
    // Kept for lines made later, which lineFor ties in the same way; the loop below serves those
    // that already exist.
    derived_[field] << sources;
    for (const auto& l : lines_)
        l->edits.derive(field, sources);
}

void GridLines::clear()
{
    // Tokens must go together with the lines: a token 0 left behind would point at the first line
    // made afterwards.
    for (int row = 0; row < grid_->Rows(); ++row)
        grid_->setRowData(row, QVariant());
    lines_.clear();
}

void GridLines::loaded(int row, const QVariant& key)
{
    Line& l = lineFor(row);
    l.key = key;
    l.edits.clear();
}

void GridLines::stored(const QHash<int, QVariant>& keys)
{
    clear();
    for (auto k = keys.cbegin(); k != keys.cend(); ++k)
        loaded(k.key(), k.value());
}

GridLines::Line* GridLines::line(int row) const
{
    const QVariant token = grid_->RowData(row);
    if (!token.isValid())
        return nullptr;
    const qsizetype at = token.toLongLong();
    return at >= 0 && at < qsizetype(lines_.size()) ? lines_[size_t(at)].get() : nullptr;
}

GridLines::Line& GridLines::lineFor(int row)
{
    if (Line* l = line(row))
        return *l;
    auto made = std::make_unique<Line>();
    for (auto d = derived_.cbegin(); d != derived_.cend(); ++d)
        made->edits.derive(d.key(), d.value());
    // The token is the index the new line is about to take: with two lines held, the row gets 2
    // and push_back fills that place. Lines are therefore never erased singly, which would shift
    // the later indexes.
    grid_->setRowData(row, qlonglong(lines_.size()));
    lines_.push_back(std::move(made));
    return *lines_.back();
}

QVariant GridLines::key(int row) const
{
    const Line* l = line(row);
    return l ? l->key : QVariant();
}

bool GridLines::edited(int row, const QString& field) const
{
    const Line* l = line(row);
    return l && l->edits.edited(field);
}

bool GridLines::edited(int row) const
{
    const Line* l = line(row);
    return l && l->edits.any();
}

const FieldEdits* GridLines::edits(int row) const
{
    const Line* l = line(row);
    return l ? &l->edits : nullptr;
}

QVariantList GridLines::storedKeys() const
{
    QVariantList out;
    // Goes by the rows, since the line of a removed row stays in lines_ until clear().
    for (int row = 0; row < grid_->Rows(); ++row)
        if (const Line* l = line(row); l && l->key.isValid())
            out << l->key;
    return out;
}

void GridLines::mark(int row, int col)
{
    const QString f = field(col);
    if (row >= 0 && !f.isEmpty())
        lineFor(row).edits.mark(f);
}

}  // namespace zcgl

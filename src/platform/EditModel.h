#pragma once
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zcgl {

class FlexGrid;

// What the user changed of one stored record, field by field. A field is edited by the
// user's own edit of its box (typed, pasted, dropped, composed, picked) and by nothing else:
// a text the program sets, focus, leaving a box, Enter without a change edit nothing. A field
// derived from others is edited whenever one of its sources is. A save writes the edited
// fields and keeps every other value as it is stored.
class FieldEdits {
public:
    // `field` is computed from `sources`: it counts as edited whenever one of them does.
    // Ties may form cycles (a ratio from its salvage and the salvage from its ratio).
    void derive(const QString& field, const QStringList& sources);
    void mark(const QString& field) { marked_.insert(field); }
    bool marked(const QString& field) const { return marked_.contains(field); }
    bool edited(const QString& field) const;
    bool any() const { return !marked_.isEmpty(); }
    // The record was loaded or saved: nothing of it is edited.
    void clear() { marked_.clear(); }

private:
    QSet<QString> marked_;
    QHash<QString, QStringList> sources_;
};

// Marks a record's fields as the user edits their boxes, and reports each such edit, so that
// the steps derived from a field run on its edit and on nothing else.
class EditWatch : public QObject {
    Q_OBJECT
public:
    EditWatch(FieldEdits& edits, QObject* parent);

    // Typing, pasting, dropping and composing (textEdited; never setText).
    void watch(QLineEdit* box, const QString& field);
    // A pick from the list (activated), or the text typed into an editable one.
    void watch(QComboBox* box, const QString& field);
    // A click that toggles it.
    void watch(QAbstractButton* box, const QString& field);
    // Typing into a text area: only a change of its text while it has the focus.
    void watch(QPlainTextEdit* box, const QString& field);

    FieldEdits& edits() { return edits_; }

signals:
    void edited(const QString& field);

private:
    void note(const QString& field);
    FieldEdits& edits_;
};

// The lines of an entry grid, each known by the identity its row carries (FlexGrid::RowData),
// never by a cell a key can reach: a stored line by the key it was loaded with, a line the
// user added by none. What the user edited of each line moves with its row, so lines taken
// off or put in above it leave it its own. Cells are fields by their column's name; a column
// without a name is no field.
class GridLines : public QObject {
    Q_OBJECT
public:
    GridLines(FlexGrid* grid, const QStringList& fieldsByColumn, QObject* parent = nullptr);

    // Every line derives `field` from `sources` (see FieldEdits::derive).
    void derive(const QString& field, const QStringList& sources);

    // The grid shows no stored line: every row is new, nothing edited.
    void clear();
    // The program shows the stored line `key` in `row`, nothing of it edited.
    void loaded(int row, const QVariant& key);
    // Saved: the rows shown now are the lines stored, under these keys by row; nothing edited.
    // A row not in `keys` (an empty one) keeps no line.
    void stored(const QHash<int, QVariant>& keys);

    // The key of the stored line the row shows; invalid for a new line or an empty row.
    QVariant key(int row) const;
    bool isStored(int row) const { return key(row).isValid(); }
    bool edited(int row, const QString& field) const;
    bool edited(int row) const;   // any field of the line
    // What the user edited of the row's line; nullptr for a row that holds none.
    const FieldEdits* edits(int row) const;
    // The keys of the stored lines the grid still shows, in row order: a stored line whose key
    // is not among them was taken off.
    QVariantList storedKeys() const;

    // A user's edit the grid cannot see itself (a cell emptied by a key, a line's value
    // picked in another window): marks the cell's field of the row's line.
    void mark(int row, int col);

    FlexGrid* grid() const { return grid_; }
    QString field(int col) const { return fields_.value(col); }

signals:
    // The user's own edit changed the cell's text (reported after it is marked).
    void cellEdited(int row, int col);

private:
    struct Line {
        QVariant key;
        FieldEdits edits;
    };
    Line* line(int row) const;
    Line& lineFor(int row);

    FlexGrid* grid_;
    QStringList fields_;
    QHash<QString, QStringList> derived_;
    std::vector<std::unique_ptr<Line>> lines_;   // by the token a row's data carries
};

}  // namespace zcgl

#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QVariantList>

class QWidget;

namespace zcgl {

// What an item of the picture menu opens, by its tag: the right it needs, its
// preconditions and how its window opens.
struct EntryRow {
    enum class Rule { Read, None, DeprReadWrite, DeprRead };
    enum class Open { Modal, Modeless, Start, FilterThenStart, InitialCards, CensusImport, DeprRun, DeprList };

    QString tag;
    QString funId;
    Rule rule;
    Open open;
    QString form;      // the window, or the filter dialog
    QString starter;   // "Form.Method" for Start and FilterThenStart
    QVariantList args;
};

const QList<EntryRow>& EntryRows();
const EntryRow* FindEntry(const QString& tag);

// Runs the item with that tag; an unknown tag does nothing. Modeless windows are kept in
// `open`, so a second click brings the same window back.
void RunEntry(const QString& tag, QHash<QString, QPointer<QWidget>>& open);

}  // namespace zcgl

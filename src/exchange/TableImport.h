#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zcgl {

// The accounting suite's local currency code; this program never sets it.
extern QString LocalCurrency;

// A box of an import, kept while the import runs inside a write transaction.
struct ImportBox {
    QString text;
    bool question = false;   // Yes passes the row over, No ends the import
};
// Shows the kept boxes in order; false at the first question answered No.
bool ShowImportBoxes(const std::vector<ImportBox>& boxes);

// Reads one table transfer file into a table of the data file, in the caller's
// transaction: the whole file is checked first (a malformed file is refused naming its
// line, and nothing is written); then each row is tested against its columns and
// inserted. A row that fails is reported with a question (Yes passes it over, No ends the
// import with false so that the caller rolls everything back) or, when format errors are
// ignored, passed over silently. Rows of check-item lists are also registered in
// check_items; chart-of-accounts rows are checked against the account-code structure.
class TableImport {
public:
    // The transfer window's state that the import reads and sets.
    QString tname;              // the window's table (decides the check_type line rule)
    QString P_table2;           // a second table in the same file
    QString tempstr;            // the table's display name, first in the closing message
    bool ShowFormatErrors = true;
    int ImportedRows = 0;       // rows of the first table when a second one follows
    // When set, every box is kept here instead of shown and every question taken as Yes.
    std::vector<ImportBox>* kept = nullptr;

    bool inputtbl(const QString& Rfilename, const QString& Rtablename, const QString& indexstr1,
                  const QString& indexstr2, const QString& check_type, const QString& check_type1);

    // The table's columns that the file's fields name, in the table's order, with the
    // place (from 1) of each in the file's list. false when a check-item import lacks its
    // key or name column.
    bool is_valid(const QString& Rtablename, const QStringList& tablefield, std::vector<int>& datanum,
                  QStringList& datafield, const QString& indexstr1, const QString& indexstr2,
                  const QString& check_type) const;
    // Where the key value(s) stand in a row; false when the table's key is not matched.
    static bool getpidx(const QString& Rtablename, const QStringList& datafield, const std::vector<int>& datanum,
                        int& pidx1, int& pidx2);

    static bool CheckItemValid(const QString& check_type, const QString& check_item);
    static bool CheckIdLen(const QString& acc_id);
    static bool CheckAccParent(const QString& acc_id);
    static bool check_acc(const QString& acc_id);

private:
    enum class RowOutcome { Written, Skipped, Stop };
    struct Column {
        QString name;
        QString declType;
        int place;   // in the row line, from 1
    };
    RowOutcome importRow(const QString& table, const std::vector<Column>& columns, const QStringList& line,
                         int pidx1, int pidx2, const QString& indexstr1, const QString& indexstr2,
                         const QString& check_type);
    // A row the user may pass over: false when the import must stop.
    bool passOver(const QString& question, bool always = false) const;
    void tell(const QString& text) const;
};

}  // namespace zcgl

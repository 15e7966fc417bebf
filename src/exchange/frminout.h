#pragma once
#include <QDialog>

#include "exchange/TableImport.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zcgl {

// Set by the window's two options, read by the import: report a bad row with a question,
// or pass it over silently.
extern bool ShowFormatErrors;

// "数据引入引出": writes every row of one table to a transfer text file ("数据引出") or
// brings such a file back into the table ("数据引入"). The caller sets the public
// variables, then shows the window modally; it closes itself when the transfer ends.
class frminout : public QDialog {
    Q_OBJECT
public:
    explicit frminout(QWidget* parent = nullptr);

    // Set by the caller before the window is shown.
    QString tname;
    QString ctype1;     // check type of an exported or imported check-item list
    QString ctype2;     // check type under which imported rows are registered
    QString indexs1;    // key column
    QString indexs2;    // name column
    QString namestr;    // "out" or "in"
    bool canceled = true;
    QString Inoutmonth;
    QString tempstr;
    QString newpath1;
    QString P_table2;

    QLabel* Label1;
    QGroupBox* Frame1;
    QRadioButton* op1;
    QRadioButton* op2;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

    // Runs the window for the caller's variables: set, shown modally, closed.
    static void Transfer(const QString& namestr, const QString& tname, const QString& ctype1, const QString& ctype2,
                         const QString& indexs1, const QString& indexs2, QWidget* parent = nullptr);

    void gettempstr();
    void InoutOk();
    // Export: the save dialog, then the file; refused (and no file) when a value cannot
    // be written in the format.
    void outset(const QString& Rtablename, const QString& check_type);
    // Writes the file; the rows written, or -1 when it was refused.
    int outputtbl(const QString& Rfilename, const QString& Rtablename, const QString& check_type);
    // Import: the open dialog, then the table (and the second one) in one transaction.
    void inset(const QString& Rtablename, const QString& indexstr1, const QString& indexstr2,
               const QString& check_type, const QString& check_type1);
    bool inputtbl(const QString& Rfilename, const QString& Rtablename, const QString& indexstr1,
                  const QString& indexstr2, const QString& check_type, const QString& check_type1);

    int exec() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void cmdHelp_Click();

    TableImport import_;
};

}  // namespace zcgl

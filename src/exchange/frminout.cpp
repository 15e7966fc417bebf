/*
 * Moves a table between the data file and a text file the user picks, one window serving both
 * directions by namestr. An export reads its rows into blocks, tests them and writes them out. An
 * import runs import_ twice: a trial that is rolled back and collects its questions, then, once
 * these are answered Yes, a run that can be committed. P_table2 adds a second table to a transfer
 * and is cleared once the export has read its rows or the import has run. The choice to report or
 * ignore format errors lives in a global that Form_Load sets back to reporting.
 */
#include "exchange/frminout.h"

#include <algorithm>
#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <new>

#include "common/Lookups.h"
#include "common/SqlText.h"
#include "exchange/InoutText.h"
#include "platform/Dialogs.h"
#include "platform/FaultTexts.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/DataAccess.h"
#include "shell/Help.h"

namespace zcgl {

bool ShowFormatErrors = true;

namespace {

const QString Notice = QStringLiteral("提示信息");
const QString TextFilter = QStringLiteral("Text (*.txt)|*.txt");

// The rows of one table as the file carries them; the number (from 1) of the first row
// holding a value the format cannot carry, 0 when there is none.
int readBlock(const QString& sql, const Params& params, InoutBlock& block)
{
    Recordset& rs = DataOpenRs(sql, params);
    // Taken before the loop, so a table without rows still gives a block with its fields.
    for (int i = 0; i < rs.FieldCount(); ++i)
        block.fields << rs.FieldName(i);
    int badRow = 0;
    for (int n = 1; !rs.Eof(); rs.MoveNext(), ++n) {
        InoutBlock::Row row;
        for (int i = 0; i < rs.FieldCount(); ++i)
            row.values << InoutValueText(rs.Fields(i).value());
        // Reading goes on after a bad row but only the first is remembered: with faults in rows 3
        // and 7 the result is 3.
        if (!badRow && !std::all_of(row.values.begin(), row.values.end(), InoutValueWritable))
            badRow = n;
        block.rows.push_back(std::move(row));
    }
    rs.Close();
    return badRow;
}

}  // namespace

frminout::frminout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frminout"));
    setWindowTitle(QStringLiteral("数据引入引出"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(4455) - 8, Px(2550));
    Label1 = new QLabel(QStringLiteral("数据引入引出是将表中的数据存为文本文件，或者将文本文件的数据转到相应的表中。"));
    Label1->setWordWrap(true);
    Label1->setForegroundRole(QPalette::Highlight);
    PlaceControl(Label1, this, QStringLiteral("Label1"), 255, 195, 3960, 435);
    Frame1 = new QGroupBox(QStringLiteral("选项"));
    PlaceControl(Frame1, this, QStringLiteral("Frame1"), 225, 705, 4005, 1080);
    op1 = new QRadioButton(QStringLiteral("出现数据格式错误时，显示错误信息"));
    PlaceControl(op1, Frame1, QStringLiteral("op1"), 420, 345, 3330, 240);
    op2 = new QRadioButton(QStringLiteral("忽略数据格式错误"));
    PlaceControl(op2, Frame1, QStringLiteral("op2"), 420, 705, 2325, 240);
    cmdOK = new QPushButton(QStringLiteral("确定(&O)"));
    PlaceControl(cmdOK, this, QStringLiteral("cmdOK"), 405, 1980, 975, 375);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"));
    PlaceControl(cmdCancel, this, QStringLiteral("cmdCancel"), 1725, 1980, 975, 375);
    cmdHelp = new QPushButton(QStringLiteral("帮助(&H)"));
    PlaceControl(cmdHelp, this, QStringLiteral("cmdHelp"), 3045, 1980, 975, 375);
    // With the button hidden, the help is reached by F1 in keyPressEvent.
    cmdHelp->hide();
    cmdOK->setDefault(true);
    op1->setChecked(true);

    // Changing the choice makes both buttons emit toggled, one of them with false, so the handlers
    // act on true alone.
    connect(op1, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            ShowFormatErrors = true;
    });
    connect(op2, &QRadioButton::toggled, this, [](bool on) {
        if (on)
            ShowFormatErrors = false;
    });
    connect(cmdOK, &QPushButton::clicked, this, &frminout::InoutOk);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &frminout::cmdHelp_Click);
}

// Form_Load picks the title from namestr, so the direction has to be set before this is called.
int frminout::exec()
{
    Form_Load();
    return QDialog::exec();
}

void frminout::Form_Load()
{
    canceled = true;
    op1->setChecked(true);
    // Set outright, because setChecked emits nothing when op1 is checked already, while the global
    // may still hold the choice made in an earlier window.
    ShowFormatErrors = true;
    setWindowTitle(namestr == u"out" ? QStringLiteral("数据引出") : QStringLiteral("数据引入"));
    import_.ImportedRows = 0;
}

void frminout::Transfer(const QString& namestr, const QString& tname, const QString& ctype1, const QString& ctype2,
                        const QString& indexs1, const QString& indexs2, QWidget* parent)
{
    frminout window(parent);
    window.namestr = namestr;
    window.tname = tname;
    window.ctype1 = ctype1;
    window.ctype2 = ctype2;
    window.indexs1 = indexs1;
    window.indexs2 = indexs2;
    ShowModal(&window);
}

// The member hides the free function of the same name, hence the zcgl:: prefix.
void frminout::gettempstr() { tempstr = zcgl::gettempstr(tname); }

void frminout::InoutOk()
{
    // Comes first because messages in both directions start with tempstr.
    gettempstr();
    try {
        if (namestr == u"out") {
            // A check list is one type's share of check_items. Its test for rows needs the same
            // condition as outputtbl, or the rows of other types would hide an empty list.
            const bool checkList = !ctype1.isEmpty();
            const QString sql = checkList ? QStringLiteral("select * from check_items where check_type = ?")
                                          : QStringLiteral("select * from ") + SqlName(tname);
            Recordset& rs = DataOpenRs(sql, checkList ? Params{ctype1} : Params{});
            const bool empty = rs.Eof();
            rs.Close();
            if (empty) {
                MsgBox(tempstr + QStringLiteral("没有可转出的数据！"), vbExclamation, Notice);
                reject();
                return;
            }
            outset(tname, ctype1);
        } else if (namestr == u"in") {
            // The types change places here: ctype2 is the one rows are registered under, ctype1
            // the one the file's "check_type=" line is compared with.
            inset(tname, indexs1, indexs2, ctype2, ctype1);
        }
        // Form_Load set this to true, and it stays so when the table had no rows or a database
        // error arrives here.
        canceled = false;
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    }
}

void frminout::outset(const QString& Rtablename, const QString& check_type)
{
    auto path = GetSaveFileName({QStringLiteral("数据引出"), TextFilter, QString()});
    if (!path) {
        reject();
        return;
    }
    // "dept" becomes "dept.txt", while a name that already has a suffix is left as typed.
    if (QFileInfo(*path).suffix().isEmpty())
        *path += QStringLiteral(".txt");
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int written = outputtbl(*path, Rtablename, check_type);
    ResetMousePointer();
    // A result of -1 gets no message here, because outputtbl has already shown one.
    if (written == 0)
        MsgBox(tempstr + QStringLiteral("没有可转出的数据!"), vbExclamation, Notice);
    else if (written > 0)
        MsgBox(tempstr + QStringLiteral("共转出") + QString::number(written) + QStringLiteral("条数据!"), vbExclamation,
               Notice);
    accept();
}

// Returns the rows of both tables together, or -1 after its own message. All rows are read and
// tested before WriteInoutFile is called, so a value the format cannot hold leaves an existing
// file as it was.
int frminout::outputtbl(const QString& Rfilename, const QString& Rtablename, const QString& check_type)
{
    std::vector<InoutBlock> blocks(1);
    InoutBlock& first = blocks[0];
    first.table = Rtablename;
    int badRow = 0;
    if (!check_type.isEmpty()) {
        first.checkType = check_type;
        badRow = readBlock(QStringLiteral("select * from check_items where check_type = ?"), {check_type}, first);
    } else if (Rtablename == u"acc_chart") {
        // The order matters to the import, where CheckAccParent wants a parent in the table before
        // its children: "1002" sorts ahead of "100201".
        badRow = readBlock(QStringLiteral("select * from acc_chart order by acc_id"), {}, first);
    } else if (Rtablename == u"vouchs" || Rtablename == u"vouch_info") {
        // The name is one of the two literals just compared, so it can be joined in without
        // SqlName.
        badRow = readBlock(QStringLiteral("select * from ") + Rtablename + QStringLiteral(" where copy_month = ?"),
                           {Inoutmonth}, first);
    } else {
        badRow = readBlock(QStringLiteral("select * from ") + SqlName(Rtablename), {}, first);
    }
    const InoutBlock* refused = badRow ? &first : nullptr;
    if (!badRow && !P_table2.isEmpty()) {
        // push_back may move the blocks, so first must not be used from here on. refused is still
        // null at this point and is set anew from blocks[1].
        blocks.push_back({});
        blocks[1].table = P_table2;
        badRow = readBlock(QStringLiteral("select * from ") + SqlName(P_table2), {}, blocks[1]);
        refused = badRow ? &blocks[1] : nullptr;
    }
    // Cleared before the early returns below, so that a refused export does not pass its second
    // table on to the next transfer.
    P_table2.clear();
    // The format has no escape: such a value would break the file's lines.
    if (refused) {
        const InoutBlock::Row& row = refused->rows[size_t(badRow - 1)];
        const QStringList keys = KeyFieldsOf(refused->table);
        // A key column missing from the fields gives index -1, for which value returns an empty
        // text.
        auto keyValue = [&](int k) {
            // The key itself may hold what the format cannot carry.
            return k < keys.size() ? PlainParticular(row.values.value(int(refused->fields.indexOf(keys[k])))) : QString();
        };
        MsgBox(tempstr + QStringLiteral("第%1条数据").arg(badRow) + getmsg(refused->table, keyValue(0), keyValue(1))
                   + QStringLiteral("含有双引号或换行符，不能引出！"),
               vbExclamation, Notice);
        return -1;
    }
    QString error;
    if (!WriteInoutFile(Rfilename, blocks, &error)) {
        QApplication::beep();
        MsgBox(QStringLiteral("源文件正在使用或目标盘写保护!") + QStringLiteral("\r\n") + error, vbExclamation, Notice);
        return -1;
    }
    int count = 0;
    for (const InoutBlock& b : blocks)
        count += int(b.rows.size());
    return count;
}

void frminout::inset(const QString& Rtablename, const QString& indexstr1, const QString& indexstr2,
                     const QString& check_type, const QString& check_type1)
{
    const auto path = GetOpenFileName({QStringLiteral("数据引入"), TextFilter, QString()});
    if (!path) {
        reject();
        return;
    }
    if (!FileExists(*path)) {
        MsgBox(tempstr + QStringLiteral("没有引出数据，不能引入！"), vbExclamation, Notice);
        accept();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString second = P_table2;
    // No box waits while the write lock is held: a trial import, rolled back, keeps its boxes;
    // they are shown and its questions asked; all answered Yes, the import runs for good and
    // its closing count is told after the commit.
    const auto importOnce = [&](std::vector<ImportBox>& boxes, const std::vector<ImportBox>* asked) {
        // asked is null for the trial and holds the trial's questions for the run that may be
        // committed. Both runs start from an empty list and a count of 0, so their boxes can be
        // compared.
        import_.kept = &boxes;
        import_.ImportedRows = 0;
        DataConn->BeginTrans();
        try {
            bool ok = inputtbl(*path, Rtablename, indexstr1, indexstr2, check_type, check_type1);
            // The second table comes after the first, whose count its closing message adds, and is
            // not tried once the first has failed.
            if (ok && !second.isEmpty())
                ok = inputtbl(*path, second, indexstr1, indexstr2, check_type, check_type1);
            // The same rows as in the trial, or another user changed the table meanwhile.
            const bool same = asked && ok && std::equal(boxes.begin(), boxes.end() - 1, asked->begin(), asked->end(),
                                                        [](const ImportBox& a, const ImportBox& b) { return a.text == b.text; });
            // Without asked, same is false, so the trial is rolled back even when it succeeded.
            if (same)
                DataConn->CommitTrans();
            else
                DataConn->RollbackTrans();
            import_.kept = nullptr;
            return asked ? same : ok;
        } catch (...) {
            // A failed commit comes here too. The error travels on after the rollback, to the
            // handlers below that tell the user.
            import_.kept = nullptr;
            DataConn->RollbackTrans();
            throw;
        }
    };
    try {
        std::vector<ImportBox> trial, done;
        const bool ok = importOnce(trial, nullptr);
        if (ok)
            trial.pop_back();   // the closing count, told once written
        // The boxes are shown before ok is looked at, so a trial that failed still tells its
        // reason. After a failure or a No the second run does not start, and the trial has already
        // been undone.
        if (ShowImportBoxes(trial) && ok) {
            // A true result means the data is committed, so the closing count can now be told as
            // fact. False means that the run failed or its questions differed, and it has been
            // rolled back.
            if (importOnce(done, &trial))
                ShowImportBoxes({done.back()});
            else
                MsgBox(QStringLiteral("数据已被其他用户修改，没有引入任何数据！"), vbExclamation, Notice);
        }
    } catch (const DbError& e) {
        ShowFallbackError(e.number(), e.description());
    } catch (const std::bad_alloc&) {
        MsgBox(QStringLiteral("内存不足，引入失败，没有引入任何数据！"), vbExclamation, Notice);
    }
    // Reached after handled errors as well, so the second table's name and the wait cursor do not
    // outlast the import.
    P_table2.clear();
    ResetMousePointer();
    accept();
}

bool frminout::inputtbl(const QString& Rfilename, const QString& Rtablename, const QString& indexstr1,
                        const QString& indexstr2, const QString& check_type, const QString& check_type1)
{
    // import_ outlives the call, so the window's state is copied in afresh each time. ImportedRows
    // is left alone here: resetting it would lose the first table's count before the second table
    // is reported.
    import_.tname = tname;
    import_.P_table2 = P_table2;
    import_.tempstr = tempstr;
    import_.ShowFormatErrors = ShowFormatErrors;
    return import_.inputtbl(Rfilename, Rtablename, indexstr1, indexstr2, check_type, check_type1);
}

void frminout::cmdHelp_Click()
{
    HelpShowPage(namestr == u"out" ? QStringLiteral("数据引出.htm") : QStringLiteral("数据引入.htm"));
}

void frminout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        cmdHelp_Click();
        return;
    }
    // Other keys go on to QDialog, which gives Escape and Enter their usual effect.
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl

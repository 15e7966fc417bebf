/*
 * Drives the four bill windows as a user would and checks which stored values a save changes. The
 * fixture stores one bill per window with values that a careless rewrite would alter, and
 * editAndSave opens a window on it, runs an edit, saves and unloads. Several tests take
 * StoredBillValues before and after and require ValueChanges to equal the expected map exactly, so
 * a column changed by accident fails as much as one not written. Cases in a table share one
 * database and start from what the earlier ones stored.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "bills/BillFixture.h"
#include "bills/FrmBAddB.h"
#include "bills/FrmBConsB.h"
#include "bills/FrmBDecB.h"
#include "bills/FrmBSelfB.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"
#include "support/BillValues.h"

using namespace zcgl;

namespace {

// Each bill window's save of a stored bill: a column the user did not edit keeps what it
// holds (places past the shown ones, a code's own spelling, Null, a text past its box's
// limit), a typed value is stored as typed, and a line is known by its number or card.
class BillEdits : public test::BillFixture {
protected:
    void SetUp() override
    {
        BillFixture::SetUp();
        // The lookup tables spell their codes X1, Buy, D9 and K2, while the bills below hold x1,
        // bUY, d9 and k2. A save that wrote back the lookup's spelling would show up as a change.
        exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('X1', '汽车', 0)");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('7', 'Buy', 'a')");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('D9', '仓库')");
        exec("INSERT INTO fix_card (card, code, e_name, Dept_Id, numb, fix_dj, value) VALUES "
             "('K1', '02', '车床', 'D9', 1, 10, 10), ('K2', '02', '电脑', 'D9', 1, 30, 30)");
        exec("INSERT INTO BAddB (BillCode, ADDate, Attis, AssetPer) VALUES ('RK200700001', '2007-05-10', 2, '张三')");
        // Lines are numbered 3 and 7 instead of 1 and 2, so a save that took the grid row for the
        // line number would be noticed. The three-place price 10.005 and the Null unit would
        // betray a save that wrote back a rounded or empty text.
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseUnit, Numb, Price, AsseMoney, "
             "AsseSource) VALUES ('RK200700001', 3, '02', ?, '台', 2, 1000.125, 2000.25, '购入'), "
             "('RK200700001', 7, 'x1', '打印机', NULL, 1, 10.005, 10.005, 'bUY')",
             {LongName});
        exec("INSERT INTO BConStru (BillCode, dept_id, TransPer2, JjDate) VALUES ('JJRk200700001', 'd9', '钱', "
             "'2007-05-10')");
        // An amount of 0.005 cannot survive rounding to two places, so it shows whether a save of
        // another column touched it.
        exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, StruArea, GovtM) VALUES "
             "('JJRk200700001', 1, '02', ?, 55.555, 1000.125), ('JJRk200700001', 4, 'x1', '礼堂', 0, 0.005)",
             {LongName});
        // The line break in the notes and the planned price 3.333 must survive a save that edits
        // another box.
        exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetName, AssetType, FactNum, FactPrice, FactM, planPrice, "
             "Notes, planUnit, JjDate) VALUES ('ZJ200700001', 'd9', ?, 'x1', 2, 1000.125, 2000.25, 3.333, '甲\r\n乙', '台', "
             "'2007-05-10')",
             {LongName});
        exec("INSERT INTO BDelB (BillCode, DelDate, dept_id, BillType, UnitPer) VALUES ('CK200700001', '2007-05-10', 'd9', "
             "'减少', '周')");
        // A Null use or note must stay Null, and not turn into an empty text, when it is not
        // edited.
        exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card, AsseUse, AsseNote) VALUES "
             "('CK200700001', 5, 'K1', NULL, ?), ('CK200700001', 9, 'k2', '备用', NULL)",
             {LongName});
    }

    inline static const QString LongName = QString(150, QChar(u'资'));

    // The window on its first stored bill, each edit followed by a save.
    template <typename Window>
    void editAndSave(const QString& funId, const std::function<void(Window&)>& edit, int saves = 1)
    {
        CurFunId = funId;
        Window w;
        w.Prepare(false, QString());
        w.Step(StepFirst);
        // Further passes edit and save in the same open window, so they meet the state the
        // previous save left there and not a fresh load.
        for (int i = 0; i < saves; ++i) {
            edit(w);
            EXPECT_TRUE(w.SaveBill()) << dialogs_.last().text.toStdString();
        }
        w.Unload();
    }
};

TEST_F(BillEdits, ASaveWritesWhatWasTypedAndLeavesTheRestAsStored)
{
    const auto box = [](QWidget& w, const char* name) { return w.findChild<QLineEdit*>(name); };
    const struct {
        const char* what;
        std::function<void()> edit;
        QMap<QString, QString> changed;
    } cases[] = {
        {"increase bill head",
         [&, this] { editAndSave<FrmBAddB>("bd01", [&](FrmBAddB& w) { typeText(w.TxtUnitPer, "李四"); }); },
         {{"BAddB/RK200700001.UnitPer", "'李四'"}}},
        {"increase bill head: a blank typed after a name",
         [&, this] { editAndSave<FrmBAddB>("bd01", [&](FrmBAddB& w) { typeText(w.TxtAssetPer, " "); }); },
         {{"BAddB/RK200700001.AssetPer", "'张三 '"}}},
        {"increase bill line: the price retyped, the amount from it",
         [&, this] { editAndSave<FrmBAddB>("bd01", [&](FrmBAddB& w) { typeCell(w.VfgSJ, 2, 5, "12.34"); }); },
         {{"BAddBInfo/RK200700001/7.Price", "12.34"}, {"BAddBInfo/RK200700001/7.AsseMoney", "12.34"}}},
        {"increase bill: a line taken off, one added",
         [&, this] {
             editAndSave<FrmBAddB>("bd01", [&](FrmBAddB& w) {
                 w.VfgSJ->setCurrentCell(1, 1);
                 w.m_undo_Click();
                 // Columns 0 to 7 run from the class to the source. Column 8, the note, is not set
                 // and is expected as an empty text, not Null.
                 const QString cells[] = {"02", "扫描仪", "", "台", "1", "5", "5", "购入"};
                 for (int col = 0; col < 8; ++col)
                     w.VfgSJ->setTextMatrix(2, col, cells[col]);
             });
         },
         {}},
        {"construction bill head",
         [&, this] { editAndSave<FrmBConsB>("bd03", [&](FrmBConsB& w) { typeText(w.TxtPrincipal[0], "王"); }); },
         {{"BConStru/JJRk200700001.Principal1", "'王'"}}},
        {"construction bill line",
         [&, this] { editAndSave<FrmBConsB>("bd03", [&](FrmBConsB& w) { typeCell(w.VfgSJ, 3, 5, "7.77"); }); },
         {{"BConStruInfo/JJRk200700001/4.GovtM", "7.77"}}},
        {"self-made report",
         [&, this] { editAndSave<FrmBSelfB>("bd04", [&](FrmBSelfB& w) { typeText(box(w, "Text7"), "依据"); }); },
         {{"BSelfAssetIn/ZJ200700001.planMan", "'依据'"}}},
        {"decrease bill head",
         [&, this] { editAndSave<FrmBDecB>("bd02", [&](FrmBDecB& w) { typeText(w.TxtUser, "赵"); }); },
         {{"BDelB/CK200700001.UsePer", "'赵'"}}},
        {"decrease bill line",
         [&, this] { editAndSave<FrmBDecB>("bd02", [&](FrmBDecB& w) { typeCell(w.VfgSJ, 2, 9, "新"); }); },
         {{"BDelBInfo/CK200700001/9.AsseNote", "'新'"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QMap<QString, QString> before = test::StoredBillValues();
        c.edit();
        QMap<QString, QString> expected = c.changed;
        // The map of this case is built here, and the case is picked by words in its name, so a
        // new name must keep them.
        if (QString(c.what).contains("taken off")) {
            // A removed line is expected as gone in each of its columns, so this list must name
            // the same columns that StoredBillValues reports.
            for (const char* column : {"BillCode", "BillNo", "AssetType", "AssetName", "AsseSpec", "AsseUnit", "Numb",
                                       "Price", "AsseMoney", "AsseSource", "AsseNote"})
                expected.insert(QStringLiteral("BAddBInfo/RK200700001/3.") + column, "gone");
            // The values stand in the order of the column list below, and i walks through them in
            // step. The new line gets number 8, one past the highest, 7, and not the freed 3.
            const QStringList added = {"'RK200700001'", "8", "'02'", "'扫描仪'", "''", "'台'", "1.0", "5.0", "5.0",
                                       "'购入'", "''"};
            int i = 0;
            for (const char* column : {"BillCode", "BillNo", "AssetType", "AssetName", "AsseSpec", "AsseUnit", "Numb",
                                       "Price", "AsseMoney", "AsseSource", "AsseNote"})
                expected.insert(QStringLiteral("BAddBInfo/RK200700001/8.") + column, "new " + added[i++]);
        }
        EXPECT_EQ(test::ValueChanges(before, test::StoredBillValues()), expected);
    }
}

// A save compares with what the last save stored, not with what the window first loaded: a
// text typed back to the loaded one after a save is stored again.
TEST_F(BillEdits, TypingBackAfterASaveIsStored)
{
    const struct {
        const char* what;
        const char* box;
        const char* column;   // the stored text, as SQL reads it
        // Runs the given edit twice in one window with a save after each. It hides the window's
        // class, so the loop below can reach the box by its object name alone.
        std::function<void(const std::function<void(QWidget&)>&)> inWindow;
    } cases[] = {
        {"increase bill", "TxtAssetPer", "SELECT AssetPer FROM BAddB",
         [this](const auto& edit) { editAndSave<FrmBAddB>("bd01", [&](QWidget& w) { edit(w); }, 2); }},
        {"construction bill", "TxtTransPer2", "SELECT TransPer2 FROM BConStru",
         [this](const auto& edit) { editAndSave<FrmBConsB>("bd03", [&](QWidget& w) { edit(w); }, 2); }},
        {"self-made report", "Text3", "SELECT planUnit FROM BSelfAssetIn",
         [this](const auto& edit) { editAndSave<FrmBSelfB>("bd04", [&](QWidget& w) { edit(w); }, 2); }},
        {"decrease bill", "TxtUnitPer", "SELECT UnitPer FROM BDelB",
         [this](const auto& edit) { editAndSave<FrmBDecB>("bd02", [&](QWidget& w) { edit(w); }, 2); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString loaded = scalar(c.column).toString();
        // One text is taken per pass, so the list must be as long as the number of saves, 2. The
        // first save stores 另一人 and the second the loaded text. Compared with the first load, the
        // second would look unedited and 另一人 would stay stored.
        QStringList typed = {"另一人", loaded};
        c.inWindow([&](QWidget& w) {
            auto* box = w.findChild<QLineEdit*>(c.box);
            ASSERT_NE(box, nullptr);
            box->selectAll();
            typeText(box, typed.takeFirst());
        });
        EXPECT_EQ(scalar(c.column).toString(), loaded);
    }
}

// Keys that change no value store nothing: a key past the last column stays in a cell the user
// sees, a cell opened and left with Enter derives nothing, and a box left without a key keeps
// its figure; only the head box typed with them is written.
TEST_F(BillEdits, KeysThatChangeNoValueStoreNothing)
{
    exec("UPDATE BAddBInfo SET AsseUnit='套' WHERE BillNo=3");
    // The figures agree with each other: 1000 + 0.125 = 1000.125, and 3 × 1000.125 = 3000.375.
    // Worked out again from 0.125 rounded to 0.13, the total would be 1000.13, so a needless
    // calculation would show in the comparison.
    exec("UPDATE BSelfAssetIn SET MaterM=1000, ManM=0.125, TotalM=1000.125, planPrice=1000.125, planNum=3, "
         "planM=3000.375");
    const auto enter = [](FlexGrid* g, int row, int col) {
        // An editor closed earlier may still wait for its deferred delete, which sendPostedEvents
        // carries out here only because it is asked for by type. Otherwise findChild could return
        // the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g->setCurrentCell(row, col);
        QTest::keyClick(g, Qt::Key_F2);
        QWidget* editor = g->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << row << "," << col;
        // In a cell with a drop-down list the line edit found is the inner part of a QComboBox,
        // and the key has to go to the combo itself.
        if (auto* combo = qobject_cast<QComboBox*>(editor->parentWidget()))
            editor = combo;
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const struct {
        const char* what;
        std::function<void()> keys;
        QMap<QString, QString> changed;
    } cases[] = {
        {"increase bill: two keys right of the note, then a digit, type into the note",
         [&, this] {
             editAndSave<FrmBAddB>("bd01", [&](FrmBAddB& w) {
                 // Column 8, the note, is the last one the user sees, so both right keys must
                 // leave the current cell there.
                 w.VfgSJ->setCurrentCell(1, 8);
                 QTest::keyClick(w.VfgSJ, Qt::Key_Right);
                 QTest::keyClick(w.VfgSJ, Qt::Key_Right);
                 EXPECT_EQ(w.VfgSJ->Col(), 8);
                 QTest::keyClick(w.VfgSJ, Qt::Key_2);
                 auto* editor = w.VfgSJ->findChild<QLineEdit*>();
                 ASSERT_NE(editor, nullptr);
                 QTest::keyClick(editor, Qt::Key_Return);
             });
         },
         {{"BAddBInfo/RK200700001/3.AsseNote", "'2'"}}},
        {"increase bill: the price and the class opened and left with Enter",
         [&, this] {
             editAndSave<FrmBAddB>("bd01", [&](FrmBAddB& w) {
                 EXPECT_EQ(w.VfgSJ->TextMatrix(2, 6), "10.005") << "loading works nothing out";
                 enter(w.VfgSJ, 1, 5);
                 enter(w.VfgSJ, 1, 0);
                 enter(w.VfgSJ, 2, 4);
                 // This edit shows that the save did write, and it must be the one change found.
                 typeText(w.TxtUnitPer, "甲");
             });
         },
         {{"BAddB/RK200700001.UnitPer", "'甲'"}}},
        {"self-made report: the labour and plan quantity boxes left untyped",
         [&, this] {
             editAndSave<FrmBSelfB>("bd04", [&](FrmBSelfB& w) {
                 // FieldLeft is called with the box's name in place of moving the focus, so the
                 // handler runs with no key typed before it.
                 for (const char* left : {"Text13", "Text4", "Text2", "Text12"})
                     w.FieldLeft(left);
                 typeText(w.findChild<QLineEdit*>("TxtPrincipal1"), "甲");
             });
         },
         {{"BSelfAssetIn/ZJ200700001.Principal1", "'甲'"}}},
        {"construction bill: the class and an amount opened and left with Enter",
         [&, this] {
             editAndSave<FrmBConsB>("bd03", [&](FrmBConsB& w) {
                 // Row 2 is the first line of this grid, and its amount of 1000.125 in column 5
                 // would show a rounding.
                 enter(w.VfgSJ, 2, 1);
                 enter(w.VfgSJ, 2, 5);
                 typeText(w.TxtPrincipal[0], "甲");
             });
         },
         {{"BConStru/JJRk200700001.Principal1", "'甲'"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QMap<QString, QString> before = test::StoredBillValues();
        c.keys();
        EXPECT_EQ(test::ValueChanges(before, test::StoredBillValues()), c.changed);
    }
}

// The decrease bill knows a line by its number: lines sharing a card (as a file made elsewhere
// may hold) stay each its own through saves, a line taken off goes, and a card added takes the
// number past the bill's highest.
TEST_F(BillEdits, DecreaseLinesAreKnownByTheirNumbers)
{
    exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card, AsseUse, AsseNote) VALUES ('CK200700001', 7, 'K1', '二', '另')");
    exec("INSERT INTO fix_card (card, code, e_name, Dept_Id, numb, fix_dj, value) VALUES ('K3', '02', '车', 'D9', 1, 5, 5)");
    const QString line5 = "BDelBInfo/CK200700001/5.", line7 = "BDelBInfo/CK200700001/7.";
    const QMap<QString, QString> before = test::StoredBillValues();
    // The counter gives each pass its own edit: the first changes the use in row 2, the second
    // only the head. The second save must then leave the line's new text alone.
    int save = 0;
    editAndSave<FrmBDecB>("bd02", [&](FrmBDecB& w) {
        if (save++ == 0)
            typeCell(w.VfgSJ, 2, 8, "改");
        else
            typeText(w.TxtUser, "赵");
    }, 2);
    EXPECT_EQ(test::ValueChanges(before, test::StoredBillValues()),
              (QMap<QString, QString>{{line7 + "AsseUse", "'改'"}, {"BDelB/CK200700001.UsePer", "'赵'"}}))
        << "the second line of card K1 was typed";

    // A new snapshot is needed because the first window's saves are already stored and would be
    // mixed into the next comparison.
    const QMap<QString, QString> shown = test::StoredBillValues();
    editAndSave<FrmBDecB>("bd02", [&](FrmBDecB& w) {
        w.VfgSJ->setCurrentCell(1, 8);
        w.m_undo_Click();
        w.AddCards({"K3"}, QString());
    });
    QMap<QString, QString> expected;
    for (const char* column : {"BillCode", "BillNo", "Card", "AsseUse", "AsseNote"})
        expected.insert(line5 + column, "gone");
    // The highest number is 9, so the added card takes 10 and not the freed 5. Its use and note
    // are stored as empty texts, not Null.
    const QString added = "BDelBInfo/CK200700001/10.";
    const QStringList values = {"'CK200700001'", "10", "'K3'", "''", "''"};
    int i = 0;
    for (const char* column : {"BillCode", "BillNo", "Card", "AsseUse", "AsseNote"})
        expected.insert(added + column, "new " + values[i++]);
    EXPECT_EQ(test::ValueChanges(shown, test::StoredBillValues()), expected);
}

// A bill's person box counts a Chinese character as two bytes of its 20.
TEST_F(BillEdits, PersonBoxesTakeTwentyBytes)
{
    // Of the 40 characters typed the box keeps 10, since 10 × 2 = 20 bytes. The rest is dropped in
    // the box itself, so the save finds a text that already fits.
    editAndSave<FrmBAddB>("bd01", [&](FrmBAddB& w) {
        w.TxtUnitPer->clear();
        typeText(w.TxtUnitPer, QString(40, QChar(u'资')));
        EXPECT_EQ(w.TxtUnitPer->text(), QString(10, QChar(u'资')));
    });
    EXPECT_EQ(scalar("SELECT UnitPer FROM BAddB").toString(), QString(10, QChar(u'资')));
}

}  // namespace

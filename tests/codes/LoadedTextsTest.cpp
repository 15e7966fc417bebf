/*
 * Checks that a code window does not cut a stored text longer than its boxes allow when the row is
 * loaded and saved again. A table of cases gives the insert, the boxes to look at and the query
 * that reads their columns back. The loop clears UnitInfo, inserts the row, sets the right where a
 * function id is given, opens and saves the window, then compares boxes and columns with the long
 * text.
 */
#include <functional>
#include <memory>
#include <gtest/gtest.h>

#include "CodeEditorFixture.h"
#include "codes/frmBm_ChanType.h"
#include "codes/frmBm_Gb.h"
#include "codes/frmBm_Type.h"
#include "codes/frmBm_Unit.h"
#include "codes/frmBm_UnitOther.h"
#include "codes/frmBm_Used.h"
#include "codes/frmBm_dept.h"
#include "platform/TypingLimit.h"

using namespace zcgl;

namespace {

// A stored text longer than any box's limit, in characters and in bytes.
const QString Long = QString(70, u'长') + QStringLiteral("-end");

class LoadedTexts : public test::CodeEditorFixture {
protected:
    // The right is looked up by function id, so both are set together, before the window is built.
    void allow(const QString& funId)
    {
        CurFunId = funId;
        setRight("wang", funId, -1, -1);
    }
};

// Each editor shows a stored row, its limited boxes holding texts longer than their limits; a
// save through the window leaves every one of them whole.
TEST_F(LoadedTexts, AStoredTextIsSavedBackWhole)
{
    struct Case {
        const char* window;
        const char* funId;
        QString rows;
        std::function<QList<QLineEdit*>()> openAndSave;   // the limited boxes it showed
        QString stored;                                  // their columns, "|" between them
    };
    // The window lives until the case is checked.
    std::unique_ptr<QWidget> window;
    // The window is handed to the outer pointer first, so the boxes returned from here stay valid
    // after the lambda ends. No row is selected: these lists save the one they open on.
    auto list = [&window]<class W>(W* w, auto boxes) {
        window.reset(w);
        const QList<QLineEdit*> shown = boxes(*w);
        EXPECT_TRUE(w->SaveCommand());
        return shown;
    };
    // A tree editor gets its row selected by code before the boxes are taken and the save is
    // clicked.
    auto tree = [&window, this]<class W>(W* w, const QString& code, auto boxes) {
        window.reset(w);
        select(*w, code);
        const QList<QLineEdit*> shown = boxes(*w);
        w->cmdSave_Click();
        return shown;
    };
    const Case cases[] = {
        {"frmBm_dept", "co02", "INSERT INTO dept_info VALUES ('01', :l, :l)",
         [&] { return list(new frmBm_dept, [](frmBm_dept& w) { return QList<QLineEdit*>{w.txtName, w.txtManager}; }); },
         "SELECT dept_name || '|' || manager FROM dept_info"},
        {"frmBm_Used", "co03", "INSERT INTO fix_used VALUES ('01', :l)",
         [&] { return list(new frmBm_Used, [](frmBm_Used& w) { return QList<QLineEdit*>{w.txtName}; }); },
         "SELECT used_type FROM fix_used"},
        {"frmBm_ChanType", "co04", "INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('01', :l, 'a')",
         [&] { return list(new frmBm_ChanType, [](frmBm_ChanType& w) { return QList<QLineEdit*>{w.txtType}; }); },
         "SELECT chan_type FROM fix_chan_type"},
        {"frmBm_UnitOther", "bp01",
         "INSERT INTO UnitInfo (UnitCode, Unitname, Manager, IfOther) VALUES ('900000001', :l, :l, 1)",
         [&] {
             return list(new frmBm_UnitOther,
                         [](frmBm_UnitOther& w) { return QList<QLineEdit*>{w.txtName, w.txtManager}; });
         },
         "SELECT Unitname || '|' || Manager FROM UnitInfo WHERE IfOther = 1"},
        {"frmBm_Unit", "", "INSERT INTO UnitInfo (UnitCode, Unitname, Manager) VALUES ('11', :l, :l)",
         [&] {
             return tree(new frmBm_Unit, "11", [](frmBm_Unit& w) { return QList<QLineEdit*>{w.txtName, w.Txtunit}; });
         },
         "SELECT Unitname || '|' || Manager FROM UnitInfo WHERE UnitCode = '11'"},
        {"frmBm_Gb", "", "INSERT INTO fix_gb_code (code, name, unit, Comment) VALUES ('01', :l, :l, :l)",
         [&] {
             return tree(new frmBm_Gb, "01",
                         [](frmBm_Gb& w) { return QList<QLineEdit*>{w.txtName, w.Txtunit, w.txtcomment}; });
         },
         "SELECT name || '|' || unit || '|' || Comment FROM fix_gb_code"},
        {"frmBm_Type", "", "INSERT INTO fix_code (code, name, unit, dec_method) VALUES ('101', :l, :l, '平均年限法')",
         [&] {
             return tree(new frmBm_Type, "101", [](frmBm_Type& w) { return QList<QLineEdit*>{w.txtName, w.Txtunit}; });
         },
         "SELECT name || '|' || unit FROM fix_code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Two cases store their unit in this table, so the row of the first must not be there when
        // the second opens.
        exec("DELETE FROM UnitInfo");
        // Each ":l" turns into a "?" with one Long bound to it; the fix_gb_code row has three, so
        // three values go in.
        exec(QString(c.rows).replace(":l", "?"), Params(c.rows.count(":l"), Long));
        // Cases without an id leave CurFunId as the case before them set it.
        if (*c.funId)
            allow(c.funId);
        const QList<QLineEdit*> boxes = c.openAndSave();
        QStringList whole;
        for (QLineEdit* box : boxes) {
            // The box is one the user types into under a limit the stored text passes.
            const TypingLimit* limit = TypingLimit::of(box);
            // Stops here on a box without a limit, since the next line goes through the pointer.
            ASSERT_NE(limit, nullptr) << box->objectName().toStdString();
            // Long has 74 characters and more bytes than that. The limit measures it in its own
            // unit and must find it too long, or the case would prove nothing.
            EXPECT_GT(limit->measure(Long), limit->limit()) << box->objectName().toStdString();
            EXPECT_EQ(box->text(), Long) << box->objectName().toStdString();
            whole << Long;
        }
        // One Long per box, joined as the query joins the columns, so a text cut in any of them
        // shows up as a difference.
        EXPECT_EQ(scalar(c.stored).toString(), whole.join('|'));
        // The window goes before the next case changes the tables; its box pointers end with it.
        window.reset();
    }
}

}  // namespace

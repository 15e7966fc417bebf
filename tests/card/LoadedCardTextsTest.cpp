#include <functional>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "card/frmDXL.h"
#include "card/frmFSSB.h"
#include "card/frmKVEL.h"
#include "platform/DataTable.h"
#include "platform/TypingLimit.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl::test {

namespace {

// A stored text longer than any box's limit, in characters and in bytes.
const QString Long = QString(70, u'长') + QStringLiteral("-end");

class LoadedCardTexts : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        prepareCardEditor();
        BizDate = QDate(2007, 4, 20);
    }

    // The card editor on the first stored card, shown while the body runs.
    static void onFirstCard(const std::function<void(frmKVEL&)>& body)
    {
        frmKVEL w;
        bool ran = false;
        QTimer::singleShot(0, &w, [&] {
            w.FindCard(1);
            body(w);
            ran = true;
            w.close();
            if (w.isVisible())
                w.done(0);
        });
        w.StartWindow(false, "A", {}, {});
        EXPECT_TRUE(ran);
    }

    // The grid's first row, its cells joined by '|'.
    static QString firstRow(const DataTable& grid)
    {
        QStringList row;
        for (int c = 0; c < grid.Cols(); ++c)
            row << grid.CellText(0, c);
        return row.join('|');
    }

    // Each box showed the stored text whole, though it is longer than what may be typed there.
    static void expectWhole(const QList<QLineEdit*>& boxes)
    {
        for (const QLineEdit* box : boxes) {
            ASSERT_NE(box, nullptr);
            const TypingLimit* limit = TypingLimit::of(box);
            ASSERT_NE(limit, nullptr) << box->objectName().toStdString();
            EXPECT_GT(limit->measure(Long), limit->limit()) << box->objectName().toStdString();
            EXPECT_EQ(box->text(), Long) << box->objectName().toStdString();
        }
    }

    static void addCard(const QString& card)
    {
        exec("INSERT INTO fix_card (card, code, CardCode, fix_state, add_date, e_name, Dept_Id, used_type, add_type, "
             "Value0, value, dec_method, year_total, numb, fix_dj, sal_ratio) VALUES "
             "(?, '01001', 'NO.KPZ07-00001', '1', '2007-05-03', '打印机', '01', '在用', '购入', 1200, 1200, "
             "'平均年限法', 65, 1, 1200, 5)",
             {card});
    }
};

// Each window shows a stored row whose texts are longer than their boxes' limits; another box
// of the row is typed and the row saved through the window, and the long texts stay whole.
TEST_F(LoadedCardTexts, AStoredTextIsSavedBackWhole)
{
    struct Case {
        const char* window;
        std::function<QString()> showSaveRead;   // the stored row's columns, "|" between them
        QString saved;
    };
    const Case cases[] = {
        {"frmKVEL",
         [&] {
             addCard(Long);
             exec("UPDATE fix_card SET e_place = ?", {Long});
             onFirstCard([](frmKVEL& w) {
                 expectWhole({w.findChild<QLineEdit*>("txtCode1"), w.findChild<QLineEdit*>("txtPlace")});
                 w.findChild<QLineEdit*>("txtName1")->setText("电脑");
                 w.m_save_Click();
                 EXPECT_FALSE(w.HasPendingChanges());
             });
             return scalar("SELECT card || '|' || e_place || '|' || e_name FROM fix_card").toString();
         },
         Long + "|" + Long + "|电脑"},
        {"frmFJXX",
         [&] {
             onlyTextItems({"fa", "fb"});   // 60 bytes each
             addCard("A1");
             exec("UPDATE fix_card SET fa = ?", {Long});
             onFirstCard([](frmKVEL& w) {
                 expectWhole({w.findChild<QLineEdit*>("txtfield(0)")});
                 w.findChild<QLineEdit*>("txtfield(1)")->setText("乙");
                 w.m_save_Click();
                 EXPECT_FALSE(w.HasPendingChanges());
             });
             return scalar("SELECT fa || '|' || fb FROM fix_card").toString();
         },
         Long + "|乙"},
        // The repair and equipment windows keep their rows in their grids.
        {"frmDXL",
         [&] {
             frmDXL w;
             w.Form_Load();
             w.dt1->AddRow({"2007-04-01", "12.50", Long});
             w.dt1_Click(0);
             expectWhole({w.txtXLSM});
             w.txtXLFY->setText("13");
             w.cmdSave_Click();
             return firstRow(*w.dt1);
         },
         "2007-04-01|13.00|" + Long},
        {"frmFSSB",
         [&] {
             frmFSSB w;
             w.Form_Load();
             w.dt1->AddRow({Long, Long, Long, "1", "2.00", "2.00", Long});
             w.dt1_Click(0);
             expectWhole({w.txtMC, w.txtGG, w.txtDW, w.TxtLY});
             w.txtSL->setText("3");
             w.cmdSave_Click();
             return firstRow(*w.dt1);
         },
         QStringList{Long, Long, Long, "3", "2.00", "6", Long}.join('|')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        exec("DELETE FROM fix_card");
        EXPECT_EQ(c.showSaveRead(), c.saved);
    }
}

}  // namespace

}  // namespace zcgl::test

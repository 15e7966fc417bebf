#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "platform/FlexGrid.h"
#include "print/frmCell.h"
#include "shell/Rights.h"
#include "support/QtPrinters.h"

namespace zcgl::test {

// Account set 2007 signed in as wang with every right on both approval bills; own unit
// 110000 "演示单位", two more units of its level, a summarising unit, an outside buyer and a
// subordinate unit; a few classes; the templates in a folder of the test's own.
class ApprovalFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        setRight("wang", "bp03", -1, -1);
        setRight("wang", "bp01", -1, -1);
        CurFunId = QStringLiteral("bp03");
        OwnUnitName = QStringLiteral("演示单位");
        OwnIsTraUnit = false;
        ContinuousAdd = 0;
        MoneyFormat = QStringLiteral("#,##0.00");
        PriceFormat = QStringLiteral("#,##0.00");
        QtyFormat = QStringLiteral("#,##0");
        exec("UPDATE UnitInfo SET IfTraUnit=0 WHERE IfSelf=1");
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, UnitLevel, IfTraUnit, IfOther) VALUES "
             "('110100', '一分厂', 0, 0, 0), ('110200', '二分厂', 0, 0, 0), ('119000', '汇总站', 0, 1, 0), "
             "('900001', '买家甲', 0, 0, 1), ('110101', '下属所', 1, 0, 0)");
        exec("INSERT INTO fix_code (code, name, unit, sub_id_flag) VALUES ('01', '房屋', NULL, 1), "
             "('0101', '办公楼', '栋', 0), ('02', '设备', '台', 0)");
        const QString from = qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/resources/templates/模板");
        for (const QString& name : QDir(from).entryList({QStringLiteral("*.cll")}))
            QFile::copy(from + u'/' + name, templates_.filePath(name));
        for (const QString& name : QDir(templates_.path()).entryList(QDir::Files))
            QFile(templates_.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        SetCellTemplateFolder(templates_.path());
    }

    void TearDown() override
    {
        SetCellTemplateFolder(QString());
        frmCell::DropDefault();
        OwnIsTraUnit = false;
        AccountSetFixture::TearDown();
    }

    // A stored scrap bill: its head with the asset department's date, and lines of (name, amount).
    static void storeScrap(const QString& unit, const QString& code, const QString& date4,
                           const QList<std::pair<QString, double>>& lines)
    {
        exec("INSERT INTO BBpBfBs (BpUnit, BillCode, Date4, Principal4) VALUES (?, ?, ?, '赵六')",
             {unit, code, date4.isEmpty() ? QVariant() : QVariant(date4)});
        int no = 2;
        for (const auto& [name, amount] : lines)
            exec("INSERT INTO BBpBfBsInfo (BillCode, BpUnit, BillNo, AssetType, AssetName, AsseNum, price, AsseM) "
                 "VALUES (?, ?, ?, '02', ?, 1, ?, ?)",
                 {code, unit, no++, name, amount, amount});
    }

    static void closeMonth(const QString& month)
    {
        exec("UPDATE acc_periods SET fix_flag=-1 WHERE copyyear='2007' AND copy_month=?", {month});
    }

    // Types the text as key presses carrying it, one character at a time (also Chinese).
    static void typeText(QWidget* w, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &press);
        }
    }

    // The cell's editor, opened as a user opens it; nullptr when the cell takes no typing.
    static QLineEdit* openCell(FlexGrid* g, int row, int col)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g->setCurrentCell(row, col);
        g->edit(g->currentIndex());
        return g->findChild<QLineEdit*>();
    }

    // Enter in a box or a cell's editor, the editor gone after it.
    static void pressEnter(QLineEdit* box)
    {
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();   // a grid without Enter-moves-on commits later
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Types into a cell as a user does: the editor, the keys, Enter. The editor's text is
    // returned as it stood before Enter.
    static QString typeCell(FlexGrid* g, int row, int col, const QString& text)
    {
        QLineEdit* editor = openCell(g, row, col);
        if (!editor)
            return QStringLiteral("<no editor>");
        editor->selectAll();
        typeText(editor, text);
        const QString typed = editor->text();
        pressEnter(editor);
        return typed;
    }

    QTemporaryDir templates_;
};

}  // namespace zcgl::test

#pragma once
#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "platform/FlexGrid.h"
#include "print/frmCell.h"
#include "shell/Rights.h"

namespace zcgl::test {

// Account set 2007 signed in as wang with every right on the bills, a few classes, change
// ways and departments, and the program's templates in a folder of the test's own.
class BillFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        CurFunId = QStringLiteral("bd01");
        ContinuousAdd = 0;
        MoneyFormat = QStringLiteral("#,##0.00");
        PriceFormat = QStringLiteral("#,##0.00");
        QtyFormat = QStringLiteral("#,##0.0000");
        exec("INSERT INTO fix_code (code, name, unit, sub_id_flag) VALUES ('01', '房屋', NULL, 1), "
             "('0101', '办公楼', '栋', 0), ('02', '设备', '台', 0)");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1', '购入', 'a'), ('2', '捐赠', 'a'), "
             "('3', '出售', 'd')");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '办公室'), ('02', '车间')");
        const QString from = qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/resources/templates/模板");
        for (const QString& name : QDir(from).entryList({QStringLiteral("*.cll")}))
            QFile::copy(from + u'/' + name, templates_.filePath(name));
        SetCellTemplateFolder(templates_.path());
    }

    void TearDown() override
    {
        SetCellTemplateFolder(QString());
        frmCell::DropDefault();
        AccountSetFixture::TearDown();
    }

    // Closes the asset books of a month of 2007.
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
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(w, &release);
        }
    }

    // Types the text over the box's whole text, as a user selecting it first.
    static void retype(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        typeText(box, text);
    }

    // Types into a cell as a user does: the editor, the keys, Enter.
    static void typeCell(FlexGrid* g, int row, int col, const QString& text)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g->setCurrentCell(row, col);
        g->edit(g->currentIndex());
        auto* editor = g->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << row << "," << col;
        editor->selectAll();
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir templates_;
};

}  // namespace zcgl::test

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "support/ScriptedDialogs.h"

using namespace zcgl;

TEST(Dialogs, FallbackTextWritesTheNumberAsBasicDoes)
{
    EXPECT_EQ(FallbackErrorText(3024, "x"), QStringLiteral("在程序中\n发生类型 3024错误。\nx"));
    EXPECT_EQ(FallbackErrorText(-2147467259, "y"), QStringLiteral("在程序中\n发生类型-2147467259错误。\ny"));
}

TEST(Dialogs, ScriptAnswersAndRecordsEachBox)
{
    test::ScriptedDialogs script;
    script.answer(vbNo).answerInput(QStringLiteral("12")).answerFile(std::nullopt);
    EXPECT_EQ(MsgBox("是否保存？", vbYesNoCancel + vbQuestion + vbDefaultButton2, "提示信息"), vbNo);
    EXPECT_EQ(InputBox("数量"), QStringLiteral("12"));
    EXPECT_FALSE(GetOpenFileName({"打开", "文本文件|*.txt", {}}));
    ASSERT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(script.last().text, "是否保存？");
    EXPECT_EQ(script.last().title, "提示信息");
    EXPECT_EQ(script.last().buttons, vbYesNoCancel);
    EXPECT_EQ(script.last().icon, vbQuestion);
    EXPECT_EQ(script.last().defaultButton, 1);
}

namespace {

class Failing : public QObject {
protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw DbError(DbErr::Locked, "locked");
        return QObject::event(e);
    }
};

}  // namespace

TEST(Dialogs, AnErrorNoWindowHandledIsShownAndTheProgramGoesOn)
{
    test::ScriptedDialogs script;
    script.answer(vbOK);
    Failing target;
    QEvent event(QEvent::User);
    QCoreApplication::sendEvent(&target, &event);
    EXPECT_EQ(script.last().text, FallbackErrorText(DbErr::Locked, "locked"));
    EXPECT_EQ(script.last().title, "错误信息");
}

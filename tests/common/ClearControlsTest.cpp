/*
 * Fills one window with entry controls and with controls that hold no entry, clears it, and checks
 * that the first are emptied and the others keep their content.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

#include "common/ClearControls.h"
#include "platform/DateW.h"

using namespace zcgl;

TEST(ClearControls, EmptiesEntryControlsOnly)
{
    QWidget window;
    auto* text = new QLineEdit("资产", &window);
    auto* frame = new QWidget(&window);
    // Sits one level deeper, so looking only at the window's direct children would miss it.
    auto* nested = new QLineEdit("内层", frame);
    auto* memo = new QTextEdit("说明", &window);
    auto* list = new QComboBox(&window);
    list->addItems({"01 办公室", "02 后勤"});
    list->setCurrentIndex(1);
    auto* typed = new QComboBox(&window);
    // Typed text need not match an item, so the selection and the edit text are both checked
    // afterwards.
    typed->setEditable(true);
    typed->addItems({"a", "b"});
    typed->setEditText("自填");
    auto* date = new DateW(&window);
    date->setDateText("2007-05-03");
    auto* check = new QCheckBox("计提", &window);
    check->setChecked(true);
    auto* label = new QLabel("标签", &window);
    auto* button = new QPushButton("确定", &window);
    auto* spin = new QSpinBox(&window);
    spin->setValue(7);

    ClearControls(&window);

    EXPECT_EQ(text->text(), "");
    EXPECT_EQ(nested->text(), "");
    EXPECT_EQ(memo->toPlainText(), "");
    EXPECT_EQ(list->currentIndex(), -1);
    // Only the selection goes; the list of choices must survive.
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(typed->currentIndex(), -1);
    EXPECT_EQ(typed->currentText(), "");
    EXPECT_TRUE(date->isEmpty());
    // An empty date still shows the separators of its input mask.
    EXPECT_EQ(date->displayText(), "    -  -  ");
    EXPECT_FALSE(check->isChecked());
    EXPECT_EQ(label->text(), "标签");
    EXPECT_EQ(button->text(), "确定");
    EXPECT_EQ(spin->value(), 7);
}

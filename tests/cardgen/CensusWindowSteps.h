#pragma once
#include <functional>

#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "cardgen/frmZcpcIn.h"
#include "cardgen/frmZcpcInEdit.h"
#include "cardgen/frmZcpcInProc.h"
#include "platform/DateW.h"
#include "platform/FlexGrid.h"

namespace zcgl::test {

// What a user does before a run over the rows of a fresh fetch: Ctrl+A in the grid, then
// 批量修改 with the class, department, card date and source of CardGenFixture. False when
// the dialog did not open.
inline bool ReadyAllRows(frmZcpcIn& w)
{
    QTest::keyClick(w.VfgSj, Qt::Key_A, Qt::ControlModifier);
    bool opened = false;
    QTimer answer;   // gone with this call, should the dialog never open
    answer.setSingleShot(true);
    QObject::connect(&answer, &QTimer::timeout, &w, [&] {
        auto* edit = w.findChild<frmZcpcInEdit*>();
        if (!edit || !edit->isVisible())
            return;
        opened = true;
        const auto pick = [](QComboBox* box, const QString& start) {
            box->setCurrentIndex(box->findText(start, Qt::MatchStartsWith));
        };
        pick(edit->cboZcLb, QStringLiteral("02 "));
        pick(edit->CmbDept, QStringLiteral("01 "));
        pick(edit->cboType, QStringLiteral("购入"));
        edit->DateW3->setDateText(QStringLiteral("2007-04-01"));
        edit->Command1->click();
    });
    answer.start(0);
    w.Command2_Click();
    return opened;
}

// Calls `step` with the run's progress window once its overall bar reaches `row`.
inline void AtRunRow(frmZcpcIn& w, int row, std::function<void(frmZcpcInProc*)> step)
{
    QTimer::singleShot(0, &w, [&w, row, step] {
        auto* proc = w.findChild<frmZcpcInProc*>();
        if (!proc)
            return;
        QObject::connect(proc->ProgressBar1, &QProgressBar::valueChanged, proc, [proc, row, step](int value) {
            if (value == row)
                step(proc);
        });
    });
}

}  // namespace zcgl::test

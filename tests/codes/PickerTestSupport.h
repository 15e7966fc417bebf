#pragma once
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>

#include "common/AccountSetFixture.h"
#include "codes/PickerFrame.h"
#include "common/PickerResult.h"
#include "platform/DataTable.h"
#include "shell/FormRegistry.h"

namespace zcgl::test {

// An account set with the pickers' globals cleared; every picker left loaded goes at the end.
class PickerTest : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        PickedCode = QStringLiteral("old code");
        PickedName = QStringLiteral("old name");
    }

    void TearDown() override
    {
        flushDeletes();
        QList<QPointer<PickerFrame>> pickers;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PickerFrame*>(w))
                pickers << p;
        for (const QPointer<PickerFrame>& p : pickers)
            delete p.data();
        for (const QString& form : registered_)
            FormRegistry::AddForm(form, {});
        AccountSetFixture::TearDown();
    }

    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // Shows the picker modally and runs `inside` once it is up; the run ends when the
    // picker is hidden or closed (a stuck run is hidden after five seconds).
    static void runModal(PickerFrame& picker, const std::function<void()>& inside)
    {
        QPointer<PickerFrame> guard(&picker);
        QTimer::singleShot(0, &picker, inside);
        QTimer::singleShot(5000, &picker, [guard] {
            if (guard)
                guard->hide();
        });
        picker.exec();
    }

    // An editor that the pickers open by name: it runs `work` when it shows, then closes.
    void registerEditor(const QString& form, std::function<void()> work)
    {
        registered_ << form;
        FormRegistry::AddForm(form, [work] {
            auto* d = new QDialog;
            QTimer::singleShot(0, d, [d, work] {
                work();
                d->close();
            });
            return d;
        });
    }

    static void doubleClickList(PickerFrame& p)
    {
        QTest::mouseDClick(p.List->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    }

    static QStringList column(const DataTable* list, int col)
    {
        QStringList out;
        for (int row = 0; row < list->Rows(); ++row)
            out << list->CellText(row, col);
        return out;
    }

private:
    QStringList registered_;
};

}  // namespace zcgl::test

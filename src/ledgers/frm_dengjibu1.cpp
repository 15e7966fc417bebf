/*
 * Builds an eleven-column register grid under a two-level heading and hands printing, help and the
 * settings dialog on to shared routines. The constructor registers the window in `loaded`, sizes
 * the columns and sets the headings, and each activation sets the headings again. No rows are
 * loaded here.
 */
#include "ledgers/frm_dengjibu1.h"

#include <QPointer>

#include "codes/GridReport.h"
#include "ledgers/frm_dengjibu.h"
#include "platform/DataTable.h"
#include "platform/Dialogs.h"
#include "print/TableTitle.h"
#include "shell/Help.h"

namespace zcgl {

namespace {
QPointer<frm_dengjibu1> loaded;
const QString Topic = QStringLiteral("KVELHELP\\登记簿.htm");
}

frm_dengjibu1::frm_dengjibu1()
    : LedgerWindow({QStringLiteral("固定资产登记簿"), Topic, QStringLiteral("gd03"), false, 43,
                    QStringLiteral("m_print"), false})
{
    loaded = this;
    const int widths[] = {600, 500, 500, 1200, 1200, 1800, 1400, 1600, 1500, 1500, 1500};
    dt1->setCols(11);
    for (int c = 0; c < 11; ++c) dt1->setColWidth(c, widths[c]);
    SetTitle();
}

// The QPointer turns null when the window is destroyed, so the next call builds a new one; the
// constructor does the registering.
frm_dengjibu1* frm_dengjibu1::Instance() { return loaded ? loaded.data() : new frm_dengjibu1; }

frm_dengjibu1* frm_dengjibu1::Loaded() { return loaded.data(); }

void frm_dengjibu1::SetTitle()
{
    dt1->setUpdatesEnabled(false);
    dt1->setCols(11);
    title->Clear();
    title->ThreeD = false;
    const char* heads[] = {"年", "月", "日", "分类代码", "资产编号", "资产名称", "使用部门", "变动方式"};
    for (int c = 0; c < 8; ++c) title->add(QString::fromUtf8(heads[c]), c, c);
    // One heading spans columns 8 to 10, with a sub-heading over each, which completes the eleven
    // columns.
    title->add(QStringLiteral("原值"), 8, 10,
               {QStringLiteral("借方金额"), QStringLiteral("贷方金额"), QStringLiteral("余额")});
    for (int c = 0; c < 11; ++c) {
        dt1->setColAlignment(c, c < 3 ? 1 : c < 8 ? 0 : 2);
        dt1->setColFormat(c, c < 3 ? QStringLiteral("##b") : c < 8 ? QString() : QStringLiteral("##,##b.00"));
    }
    dt1->setUpdatesEnabled(true);
    title->RedrawTitle(2);
}

void frm_dengjibu1::Doprint()
{
    PrintGridReport(dt1, windowTitle(), title, this);
    ResetMousePointer();
}

void frm_dengjibu1::ShowHelpTopic()
{
    HelpShowIndex();
    HelpShowTopic(Topic);
}

void frm_dengjibu1::Query() { ShowSettingsAgain(frm_dengjibu::Instance()); }

void frm_dengjibu1::UnloadDialog()
{
    // Loaded, unlike Instance, does not create a dialog merely to close it.
    if (frm_dengjibu* dialog = frm_dengjibu::Loaded())
        dialog->close();
}

}  // namespace zcgl

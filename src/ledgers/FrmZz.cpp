/*
 * Settings dialog of the general ledger: one loaded copy is shared through a self-clearing
 * pointer, and Accept passes the trimmed class and department with their names to the ledger
 * window.
 */
#include "ledgers/FrmZz.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "ledgers/frmZz1.h"

namespace zcgl {

namespace {
QPointer<FrmZz> loaded;
}

FrmZz::FrmZz() : ClassDeptDialog(QStringLiteral("固定资产总帐设置"), 2085) { loaded = this; }

FrmZz* FrmZz::Instance() { return loaded ? loaded.data() : new FrmZz; }

FrmZz* FrmZz::Loaded() { return loaded.data(); }

void FrmZz::Accept()
{
    frmZz1::Instance()->FrmInit(txtcode->text().trimmed(), txtId->text().trimmed(), lblName->text().trimmed(),
                                LblDname->text().trimmed());
}

}  // namespace zcgl

/*
 * Shows the text held in the static FrmSendBb::strMesge in a fixed-size, read-only window that
 * stays modal until it is closed.
 */
#include "unitreports/Frm_TjZcqkbMesge.h"

#include <QPlainTextEdit>

#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "unitreports/FrmSendBb.h"

namespace zcgl {

Frm_TjZcqkbMesge::Frm_TjZcqkbMesge(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_TjZcqkbMesge"));
    setWindowTitle(QStringLiteral("提示信息"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setFixedSize(Px(6090), Px(3375));
    txtMes_ = new QPlainTextEdit(this);
    PlaceControl(txtMes_, this, QStringLiteral("TxtMes"), 0, 0, 6120, 3360);
    txtMes_->setReadOnly(true);
    txtMes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text is copied once, at construction, so strMesge must be filled before the dialog is
    // made; later changes to it do not appear.
    txtMes_->setPlainText(FrmSendBb::strMesge);
}

void Frm_TjZcqkbMesge::ShowMessages(const QString& caption, QWidget* parent)
{
    Frm_TjZcqkbMesge box(parent);
    box.setWindowTitle(caption);
    ShowModal(&box);
}

}  // namespace zcgl

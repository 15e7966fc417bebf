/*
 * Holds one print template on the shared report cell and prints, previews or sets up its first
 * sheet. Open comes first; Ready then guards each output, and the caller's fill runs only after it
 * agrees, so fill can rely on Book() not being null.
 */
#include "print/BillTemplate.h"

#include <QFileInfo>

#include "platform/CellView.h"
#include "platform/Dialogs.h"
#include "print/PrnEngine.h"
#include "print/frmCell.h"

namespace zcgl {

void BillTemplate::Open(const QString& file, int minRows, const QString& from)
{
    cell_ = frmCell::Default();
    path_ = CellTemplatePath(file);
    minRows_ = minRows;
    // path_ stays the templates folder path even when the content is read from another file, so
    // the messages of Ready name the template and not the copy.
    const QString read = from.isEmpty() ? path_ : from;
    open_ = QFileInfo::exists(read) && cell_->Cell->Book().Open(read) == 1;
}

void BillTemplate::Release(bool reset)
{
    if (open_ && reset)
        cell_->Cell->Book().Reset();
    open_ = false;
    cell_.reset();
}

CellWorkbook* BillTemplate::Book() const { return open_ ? &cell_->Cell->Book() : nullptr; }

void BillTemplate::Redraw()
{
    if (open_)
        cell_->Cell->Redraw();
}

bool BillTemplate::Ready() const
{
    const QString notice = QStringLiteral("提示信息");
    if (!open_) {
        MsgBox(QStringLiteral("找不到打印模板“") + path_ + QStringLiteral("”，不能打印！"), vbOKOnly + vbExclamation, notice);
        return false;
    }
    // With minRows_ left at 0 this test passes for every template that opened.
    if (cell_->Cell->Book().GetRows(0) < minRows_) {
        MsgBox(QStringLiteral("打印模板“") + path_ + QStringLiteral("”的格式不正确，不能打印！"), vbOKOnly + vbExclamation,
               notice);
        return false;
    }
    return true;
}

void BillTemplate::Print(const std::function<void()>& fill)
{
    if (!PrnHasPrinter() || !Ready())
        return;
    fill();
    cell_->Cell->PrintSheet(0);
}

void BillTemplate::Preview(const std::function<void()>& fill)
{
    if (!Ready())
        return;
    fill();
    cell_->Cell->PrintPreview(0);
}

void BillTemplate::PageSetup()
{
    if (Ready())
        cell_->Cell->PrintPageSetup(0);
}

}  // namespace zcgl

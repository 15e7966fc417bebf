/*
 * Builds the shared send and receive windows for report packages and runs the steps around packing
 * and unpacking, while derived classes supply the default targets and what OK does. When sending,
 * a radio button or the browse button fills the path box, and the derived OK handler has ChkFlo,
 * clearTarget and packAndClose to call on. When receiving, OK runs receivePackage under a guard
 * for exhausted memory, and unpackAside brings the package into a work folder. Both directions
 * report through barOf, which keeps the window painted while the work holds the calling thread.
 */
#include "unitreports/PackageDialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <memory>
#include <new>

#include "platform/Dialogs.h"
#include "platform/Twips.h"
#include "platform/WorkFolder.h"
#include "platform/FolderFault.h"

namespace zcgl {

namespace {

void fixedDialog(QDialog* d, int width, int height)
{
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    d->setFixedSize(Px(width), Px(height));
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top, int w, int h)
{
    auto* b = new QPushButton(caption, parent);
    PlaceControl(b, parent, name, left, top, w, h);
    return b;
}

// The window is repainted a few times a second, not once per block of the archive.
PackProgress barOf(QProgressBar* bar)
{
    // The timer is shared because copying a std::function copies the lambda in it, and each copy
    // must measure from the same last repaint.
    auto shown = std::make_shared<QElapsedTimer>();
    return [bar, shown](int percent) {
        bar->setValue(percent);
        // The timer is invalid until its first start, so the first call paints at once. After that
        // 50 ms must pass, except that 100 percent is painted regardless.
        if (!shown->isValid() || shown->hasExpired(50) || percent >= 100) {
            // User input stays queued during the repaint, so a click on a button cannot re-enter
            // the dialog in the middle of the work.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            shown->start();
        }
    };
}

}  // namespace

// The kind is kept by reference and must outlive the dialog.
PackageSendDialog::PackageSendDialog(const PackageKind& kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setWindowTitle(kind.sendCaption);
    fixedDialog(this, 6150, 2280);
    auto* frame = new QGroupBox(QStringLiteral("上报方式"), this);
    PlaceControl(frame, this, QStringLiteral("fraSend"), 120, 60, 4500, 1500);
    optFlo_ = new QRadioButton(QStringLiteral("软盘"), frame);
    PlaceControl(optFlo_, frame, QStringLiteral("optFlo"), 240, 300, 1000, 300);
    optDir_ = new QRadioButton(QStringLiteral("目录"), frame);
    PlaceControl(optDir_, frame, QStringLiteral("optDir"), 1500, 300, 1000, 300);
    txtDir_ = new QLineEdit(frame);
    PlaceControl(txtDir_, frame, QStringLiteral("txtDir"), 240, 800, 3600, 330);
    cmdDir_ = button(frame, QStringLiteral("cmdDir"), QStringLiteral("..."), 3900, 800, 450, 330);
    cmdOK_ = button(this, QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"), 4800, 200, 1150, 400);
    cmdCancel_ = button(this, QStringLiteral("cmdCancel"), QStringLiteral("取消(&C)"), 4800, 750, 1150, 400);
    // QDialog makes its push buttons auto-default; turning that off keeps Enter from pressing
    // Cancel.
    cmdCancel_->setAutoDefault(false);
    pgbReport_ = new QProgressBar(this);
    PlaceControl(pgbReport_, this, QStringLiteral("pgbReport"), 120, 1700, 5850, 250);
    pgbReport_->setRange(0, 100);
    pgbReport_->hide();
    // setChecked does not emit clicked, so checking optFlo_ at the end leaves the path box empty.
    // floppyTarget is pure virtual in this class and cannot be called before the derived
    // constructor runs.
    connect(optFlo_, &QRadioButton::clicked, this, [this] { txtDir_->setText(floppyTarget()); });
    connect(optDir_, &QRadioButton::clicked, this, [this] { txtDir_->setText(folderTarget()); });
    connect(cmdDir_, &QPushButton::clicked, this, [this] { browse(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
    optFlo_->setChecked(true);
}

void PackageSendDialog::browse()
{
    QString start = txtDir_->text();
    // A bare folder is completed with defaultName() so that the file dialog starts from a file
    // name. Cancelling the dialog leaves the path box as it was.
    if (start.endsWith(u'\\') || start.endsWith(u'/'))
        start += defaultName();
    FileDialogRequest request;
    request.filter = kind_.filter;
    request.fileName = start;
    if (const std::optional<QString> path = GetOpenFileName(request))
        txtDir_->setText(*path);
}

bool PackageSendDialog::ChkFlo()
{
    // The drive is tested anew after each Yes, so the question repeats until a disk is there or
    // another answer ends it.
    while (!FloppyReady())
        if (MsgBox(QStringLiteral("请将软盘插入软驱。"), vbYesNo + vbQuestion, QStringLiteral("驱动器检测")) != vbYes)
            return false;
    return true;
}

bool PackageSendDialog::pack(const QString& target, const QString& folder, bool* tooLarge, bool withSubfolders)
{
    pgbReport_->setValue(0);
    pgbReport_->show();
    const PackResult r = PackReport(target, folder, barOf(pgbReport_), withSubfolders);
    pgbReport_->hide();
    *tooLarge = r.tooLarge;
    if (!r.ok)
        MsgBox(r.message, vbOKOnly + (r.tooLarge ? 0 : vbExclamation), QStringLiteral("报表发送"));
    return r.ok;
}

bool PackageSendDialog::clearTarget(const QString& archive)
{
    if (!QFileInfo::exists(archive))
        return true;
    if (MsgBox(QStringLiteral("上报目标文件已经存在，是否删除"), vbYesNo + vbQuestion, QStringLiteral("报表文件检测")) != vbYes)
        return false;
    // Windows refuses to delete a read-only file, so write permission is set first. If that fails,
    // the remove below reports it.
    QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
    if (QFile::remove(archive))
        return true;
    MsgBox(QStringLiteral("不能删除文件") + archive, vbOKOnly + vbExclamation, QStringLiteral("报表文件检测"));
    return false;
}

void PackageSendDialog::packAndClose(const QString& target, const QString& folder, const QString& success,
                                     const QString& title, bool withSubfolders)
{
    bool tooLarge = false;
    if (!pack(target, folder, &tooLarge, withSubfolders)) {
        // pack has already shown the reason, so no second message follows. Rejecting tells the
        // caller that nothing was sent, while a dialog left open lets the user correct the target
        // and try again.
        if (tooLarge)
            reject();
        return;
    }
    MsgBox(success, vbOKOnly, title);
    accept();
}

// The progress bar is not touched here, because pack shows and hides it itself.
void PackageSendDialog::setInputsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK_, cmdCancel_, txtDir_, cmdDir_, optFlo_, optDir_})
        w->setEnabled(on);
}

PackageReceiveDialog::PackageReceiveDialog(const PackageKind& kind, QWidget* parent) : QDialog(parent), kind_(kind)
{
    setWindowTitle(kind.receiveCaption);
    fixedDialog(this, 6330, 2505);
    auto* frame = new QGroupBox(QStringLiteral("报表文件"), this);
    PlaceControl(frame, this, QStringLiteral("fraSend"), 120, 60, 4600, 1800);
    txtFileName_ = new QPlainTextEdit(frame);
    PlaceControl(txtFileName_, frame, QStringLiteral("txtFileName"), 200, 300, 3700, 700);
    cmdDir_ = button(frame, QStringLiteral("cmdDir"), QStringLiteral("..."), 4000, 300, 450, 330);
    auto* info = new QLabel(QStringLiteral("报表单位名称："), frame);
    PlaceControl(info, frame, QStringLiteral("lblInfo"), 200, 1200, 4000, 300);
    cmdOK_ = button(this, QStringLiteral("cmdOK"), QStringLiteral("确定(&O)"), 4950, 200, 1150, 400);
    cmdCancel_ = button(this, QStringLiteral("cmdCancel"), QStringLiteral("取消(&C)"), 4950, 750, 1150, 400);
    pgbReport_ = new QProgressBar(this);
    PlaceControl(pgbReport_, this, QStringLiteral("pgbReport"), 120, 2000, 6000, 250);
    pgbReport_->setRange(0, 100);
    pgbReport_->hide();
    connect(cmdDir_, &QPushButton::clicked, this, [this] {
        FileDialogRequest request;
        request.filter = kind_.filter;
        if (const std::optional<QString> path = GetOpenFileName(request))
            txtFileName_->setPlainText(*path);
    });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void PackageReceiveDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog's handler turns Escape into reject, so the key is dropped here instead of being
    // passed on; Enter and the rest keep their usual effect.
    if (event->key() != Qt::Key_Escape)   // Esc does not cancel here
        QDialog::keyPressEvent(event);
}

void PackageReceiveDialog::setInputsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cmdOK_, cmdCancel_, txtFileName_, cmdDir_})
        w->setEnabled(on);
    // An exception thrown during unpacking skips the hide in unpackAside, so the bar is taken down
    // here as well.
    if (on)
        pgbReport_->hide();
}

void PackageReceiveDialog::cmdOK_Click()
{
    try {
        receivePackage();
    } catch (const std::bad_alloc&) {
        MsgBox(ReceiveOutOfMemoryText, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
        // receivePackage may have disabled the inputs before memory ran out, and without this the
        // dialog would stay locked.
        setInputsEnabled(true);
    }
}

// The work folder belongs to the caller. An invalid one is answered with its fault text before the
// package is read.
QString PackageReceiveDialog::unpackAside(const QString& package, const WorkFolder& work)
{
    if (!work.isValid())
        return WorkFolderFaultText(WorkRoot());
    pgbReport_->setValue(0);
    pgbReport_->show();
    const QString failure = UnpackReport(package, work.path(), kind_.limits, barOf(pgbReport_));
    pgbReport_->hide();
    return failure;
}

}  // namespace zcgl

/*
 * Shows the picture files of one card one at a time and lets them be added, replaced or deleted.
 * Prepare stores the card's identity, sets up the buttons and lists the files into VfgNo; after
 * that pos_ marks the picture on show, and the buttons change the list or pos_ and then call
 * ShowImage. The value -1 in pos_ means there is no picture, and the handlers rely on it being a
 * valid index otherwise. The picture is either stretched to the space placeImage gives it or shown
 * in its own size, and it can be dragged with the left button.
 */
#include "card/FrmImage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include "card/CardPictures.h"
#include "platform/Dialogs.h"
#include "platform/ModalWindow.h"
#include "platform/Twips.h"
#include "shell/LoginState.h"

namespace zcgl {

namespace {
// Both are in twips. The left margin is also kept free on the right, which is why placeImage
// subtracts it twice.
constexpr int ImageLeft = 1300;
constexpr int ToolbarHeight = 600;
}  // namespace

FrmImage::FrmImage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmImage"));
    setWindowTitle(QStringLiteral("卡片说明文件"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    Toolbar1 = new QWidget(this);
    NameControl(Toolbar1, QStringLiteral("Toolbar1"));
    auto* bar = new QHBoxLayout(Toolbar1);
    bar->setContentsMargins(4, 2, 4, 2);
    const auto button = [&](QPushButton*& b, const char* name, const char* text) {
        b = new QPushButton(QString::fromUtf8(text), Toolbar1);
        NameControl(b, QString::fromLatin1(name));
        // Keeps Enter from pressing a toolbar button that does not have the focus.
        b->setAutoDefault(false);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        bar->addWidget(b);
    };
    button(cmdAddImage, "cmdAddImage", "添加图片");
    button(Command2, "Command2", "修改图片");
    button(Command1, "Command1", "删除图片");
    button(Command3, "Command3", "退   出");
    bar->addSpacing(12);
    button(CmdHome, "CmdHome", "|<");
    button(CmdUp, "CmdUp", "<");
    button(CmdDown, "CmdDown", ">");
    button(CmdEnd, "CmdEnd", ">|");
    auto* frame = new QGroupBox(Toolbar1);
    auto* frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(6, 0, 6, 0);
    Check1 = new QCheckBox(QStringLiteral("原始图像大小"), frame);
    NameControl(Check1, QStringLiteral("Check1"));
    LblNo = new QLabel(QStringLiteral("序号：1/1"), frame);
    NameControl(LblNo, QStringLiteral("LblNo"));
    frameRow->addWidget(Check1);
    frameRow->addWidget(LblNo);
    frame->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    bar->addWidget(frame);
    for (QPushButton* b : {CmdHome, CmdUp, CmdDown, CmdEnd})
        b->setFixedWidth(Px(540));
    bar->addStretch();

    Image1 = new QLabel(this);
    NameControl(Image1, QStringLiteral("Image1"));
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    Image1->setCursor(Qt::PointingHandCursor);
    // The label has no handlers for dragging of its own; its mouse events are caught in
    // eventFilter.
    Image1->installEventFilter(this);
    resize(Px(11000), Px(8000));

    connect(cmdAddImage, &QPushButton::clicked, this, &FrmImage::cmdAddImage_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmImage::Command2_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmImage::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &QDialog::close);
    connect(CmdHome, &QPushButton::clicked, this, &FrmImage::CmdHome_Click);
    connect(CmdUp, &QPushButton::clicked, this, &FrmImage::CmdUp_Click);
    connect(CmdDown, &QPushButton::clicked, this, &FrmImage::CmdDown_Click);
    connect(CmdEnd, &QPushButton::clicked, this, &FrmImage::CmdEnd_Click);
    connect(Check1, &QCheckBox::toggled, this, &FrmImage::Check1_Click);
}

void FrmImage::Start(const QVariantList& args)
{
    // The window lives on the stack, so StartWin has to show it modally and return only when it is
    // closed. Arguments left out read as false or empty text.
    FrmImage w;
    // Must be set before StartWin, because Prepare enables the editing buttons by it.
    w.IsReadOnly = args.value(3).toBool();
    w.StartWin(args.value(0).toBool(), args.value(1).toString(), args.value(2).toString());
}

void FrmImage::Prepare(bool ifCard, const QString& unitCode, const QString& cardId)
{
    IfCard = ifCard;
    UnitCode = unitCode;
    CardId = cardId;
    for (QPushButton* b : {cmdAddImage, Command2, Command1}) {
        b->setEnabled(!IsReadOnly);
        b->setVisible(IfCard);   // received cards are only shown
    }
    // The own unit's cards are in the account set, so a longer number's pictures are known.
    if (IfCard && CardId.startsWith(UnitCode))
        otherIds_ = LongerCardIds(UnitCode, CardId.mid(UnitCode.size()));
    VfgNo = ListPictures(PictureFolder(IfCard, UnitCode), CardId, otherIds_);
    // Starts at the first picture, or at -1 for an empty list, in which case ShowImage does
    // nothing.
    pos_ = VfgNo.isEmpty() ? -1 : 0;
    if (!VfgNo.isEmpty())
        LblNo->setText(QStringLiteral("序号：1/") + QString::number(VfgNo.size()));
    ShowImage();
}

void FrmImage::StartWin(bool ifCard, const QString& unitCode, const QString& cardId)
{
    Prepare(ifCard, unitCode, cardId);
    ShowModal(this);
}

void FrmImage::ShowImage()
{
    if (pos_ < 0)
        return;
    LblNo->setText(QStringLiteral("序号：") + QString::number(pos_ + 1) + "/" + QString::number(VfgNo.size()));
    // By content: a BMP picture keeps its content under the ".jpg" name.
    QImageReader reader(VfgNo.at(pos_));
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    // A file that cannot be read as an image leaves the label's present pixmap alone.
    if (image.isNull())
        return;
    Image1->setPixmap(QPixmap::fromImage(image));
    // In original size the label has to follow each picture's dimensions; otherwise it keeps its
    // size and the picture is stretched to fit.
    if (Check1->isChecked())
        Image1->resize(image.size());
    unsetCursor();
}

std::optional<QString> FrmImage::choosePicture()
{
    FileDialogRequest request;
    request.filter = QStringLiteral("文件bmp|*.bmp|文件JPG|*.JPG;*.JPEG;*.JPE");
    // The dialog is given the pictures folder as its starting name.
    request.fileName = PicturesFolder();
    const auto file = GetOpenFileName(request);
    if (!file || file->isEmpty())
        return std::nullopt;
    return file;
}

void FrmImage::cmdAddImage_Click()
{
    const auto file = choosePicture();
    if (!file)
        return;
    // The new file's path comes back, and an empty one means nothing was added, so list and
    // position stay as they were.
    const QString target = AddPicture(PictureFolder(true, UnitCode), CardId, *file, otherIds_);
    if (target.isEmpty())
        return;
    // Appending the path avoids listing the folder again; the new picture becomes the last one and
    // is shown at once.
    VfgNo << target;
    pos_ = int(VfgNo.size()) - 1;
    ShowImage();
}

void FrmImage::Command2_Click()
{
    if (pos_ < 0)   // nothing to replace: an addition
        return cmdAddImage_Click();
    const auto file = choosePicture();
    // The replaced picture keeps its path and its place in the list, so reading the file again is
    // enough.
    if (file && ReplacePicture(VfgNo.at(pos_), *file))
        ShowImage();
}

void FrmImage::Command1_Click()
{
    if (pos_ < 0 || !DeletePicture(VfgNo.at(pos_)))
        return;
    VfgNo.removeAt(pos_);
    if (VfgNo.isEmpty()) {
        pos_ = -1;
        Image1->clear();
        return;
    }
    // The next picture moves into the freed place, so pos_ usually stays. After deleting the last
    // of three, pos_ is 2 and two are left, so it becomes 1.
    pos_ = std::min(pos_, int(VfgNo.size()) - 1);
    ShowImage();
}

void FrmImage::CmdHome_Click()
{
    // With an empty list pos_ has to remain -1, or ShowImage would index into nothing.
    if (!VfgNo.isEmpty())
        pos_ = 0;
    ShowImage();
}

void FrmImage::CmdUp_Click()
{
    if (!VfgNo.isEmpty() && pos_ > 0)
        --pos_;
    ShowImage();
}

void FrmImage::CmdDown_Click()
{
    // Stops at the last picture and does not wrap round; CmdUp_Click does the same at the first.
    if (!VfgNo.isEmpty() && pos_ < VfgNo.size() - 1)
        ++pos_;
    ShowImage();
}

void FrmImage::CmdEnd_Click()
{
    if (!VfgNo.isEmpty())
        pos_ = int(VfgNo.size()) - 1;
    ShowImage();
}

// Lays the picture out below the toolbar, in twips. A window 11000 wide with a right gap of 200
// leaves 11000 - 2600 - 200 = 8200 for the picture. If a side comes out at zero or less, the label
// keeps its present one.
void FrmImage::placeImage(int rightGap)
{
    const int top = TwipsOf(Toolbar1->sizeHint().height());
    const int width = TwipsOf(this->width()) - 2 * ImageLeft - rightGap;
    const int height = TwipsOf(this->height()) - top - 500;
    PlaceTwips(Image1, ImageLeft, top, width > 0 ? width : TwipsOf(Image1->width()),
               height > 0 ? height : TwipsOf(Image1->height()));
}

void FrmImage::Check1_Click()
{
    // Stretching is turned off before the resize, so the pixmap is drawn pixel for pixel.
    // Unticking the box returns the label to the space computed from the window.
    Image1->setScaledContents(!Check1->isChecked());
    if (Check1->isChecked()) {
        if (!Image1->pixmap().isNull())
            Image1->resize(Image1->pixmap().size());
    } else {
        placeImage(500);
    }
}

void FrmImage::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Toolbar1->setGeometry(0, 0, width(), std::max(Toolbar1->sizeHint().height(), Px(ToolbarHeight)));
    // Below a height of 1000 twips there is no useful room left, and the picture is not laid out
    // again.
    if (TwipsOf(height()) >= 1000)
        placeImage(200);
}

bool FrmImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton) {
                // Screen coordinates do not depend on where the label stands, so the difference
                // taken at release is the pure mouse movement.
                dragFrom_ = e->globalPosition().toPoint();
                dragging_ = true;
            }
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() == Qt::LeftButton && dragging_) {
                // The picture moves once, at release: pressed at (100, 100) and released at (130,
                // 90), it goes 30 right and 10 up.
                Image1->move(Image1->pos() + e->globalPosition().toPoint() - dragFrom_);
                dragging_ = false;
            }
        }
    }
    // The event is passed on in any case, so the label still gets its own mouse handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace zcgl

/*
 * Builds the About box and paints its side picture. ShowAbout creates a new box for each call, so
 * the edition caption is read from the configuration again every time. The constructor places the
 * controls from top to bottom, sizing most labels to their content before moving them. Clicking
 * the address label opens the download page in the user's browser.
 */
#include "app/frmabt_w.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QUrl>

#include "platform/Twips.h"
#include "shell/Artwork.h"
#include "shell/ConfigIni.h"
#include "shell/StartUp.h"
#include "shell/frmlogo.h"
#include "platform/ModalWindow.h"

namespace zcgl {

namespace {

// The page opened by a click. It is separate from the address shown on the label, so a change of
// site has to be made in both places.
const QString DownloadUrl = QStringLiteral("https://www.example.com/zcgl/download");
constexpr int AboutBufferChars = 60;

// The edition caption, read as a profile reader with a 60-character buffer would.
QString editionCaption()
{
    // A configuration that cannot be read only leaves the caption empty; the box still opens.
    try {
        const QString file = ConfigFilePath(QCoreApplication::applicationDirPath());
        return ReadConfigValue(file, QStringLiteral("dz"), QStringLiteral("VerInfo"), AboutBufferChars);
    } catch (const ConfigError&) {
        return QString();
    }
}

class LinkOpener : public QObject {
public:
    using QObject::QObject;
    // Reacts to the release of any mouse button and returns false, so the label still handles the
    // event itself.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease)
            QDesktopServices::openUrl(QUrl(DownloadUrl));
        return false;
    }
};

}  // namespace

frmabt_w::frmabt_w(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      Image1(new QLabel(this)),
      Picture1(new QLabel(this)),
      Label1(new QLabel(this)),
      Label2(new QLabel(QStringLiteral("澄岫资产管理软件"), this)),
      Label3(new QLabel(QStringLiteral("https://"), this)),
      Label4(new QLabel(QStringLiteral("澄岫软件服务中心 出品"), this)),
      LblIntnet(new QLabel(QStringLiteral("www.example.com/zcgl"), this)),
      Command1(new QPushButton(QStringLiteral("确  定"), this))
{
    setObjectName(QStringLiteral("frmabt_w"));
    setWindowTitle(QStringLiteral("关于澄岫财务软件"));
    setFixedSize(Px(5520), Px(3870));
    const struct {
        QWidget* w;
        const char* name;
    } names[] = {{Image1, "Image1"}, {Picture1, "Picture1"}, {Label1, "Label1"}, {Label2, "Label2"},
                 {Label3, "Label3"}, {Label4, "Label4"}, {LblIntnet, "LblIntnet"}, {Command1, "Command1"}};
    for (const auto& n : names)
        NameControl(n.w, QString::fromUtf8(n.name));

    PlaceTwips(Image1, 45, 30, 2040, 3840 - 60);
    Image1->setFrameShape(QFrame::Box);
    Image1->setScaledContents(true);
    // Has to follow PlaceTwips: the picture is painted at the label's size, which is not final
    // before that.
    Image1->setPixmap(SidePicture(Image1->size()));
    // The logo is fitted into 2880 by 780 twips without distortion, so one side may come out
    // shorter. adjustSize() then shrinks the label to what was really produced.
    Picture1->setPixmap(frmlogo::Picture().scaled(Px(2880), Px(780), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    Picture1->adjustSize();
    Picture1->move(Px(2430), Px(180));

    QFont title(QStringLiteral("隶书"));
    title.setPointSizeF(14.25);
    title.setBold(true);
    Label2->setFont(title);
    Label2->adjustSize();
    Label2->move(Px(2475), Px(1065));
    const QFont body(QStringLiteral("宋体"), 9);
    for (QLabel* l : {Label1, Label3, Label4, LblIntnet})
        l->setFont(body);
    Label1->setText(editionCaption());
    // Each label gets its font and text before adjustSize(), which measures them; a later change
    // of either would need another call.
    Label1->adjustSize();
    Label1->move(Px(2460), Px(1530));

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    PlaceTwips(rule, 2355, 2130, 2925, 60);

    Label4->adjustSize();
    Label4->move(Px(2490), Px(2505));
    for (QLabel* link : {Label3, LblIntnet}) {
        link->setStyleSheet(QStringLiteral("color: #0000C0; text-decoration: underline"));
        link->adjustSize();
    }
    Label3->move(Px(2460), Px(2880));
    LblIntnet->move(Label3->geometry().right() + 1, Px(2850) + (Label3->height() - LblIntnet->height()) / 2 + 2);
    LblIntnet->setCursor(Qt::PointingHandCursor);
    // The label owns the filter, so the two are deleted together.
    LblIntnet->installEventFilter(new LinkOpener(LblIntnet));

    PlaceTwips(Command1, 3990, 3345, 1245, 345);
    Command1->setDefault(true);
    connect(Command1, &QPushButton::clicked, this, &QDialog::accept);
}

// Paints the brand gradient, five translucent bars and the title over them, scaled to the given
// size.
QPixmap frmabt_w::SidePicture(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(pm.rect(), BrandGradient(QPointF(0, 0), QPointF(0, size.height())));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 45));
    for (int i = 0; i < 5; ++i) {
        const int w = size.width() / 6;
        // The heights repeat in steps of three. At a picture height of 240 they are 48, 78, 108,
        // 48 and 78, and each bar ends at y = 216, a tenth above the bottom.
        const int h = size.height() / 5 + (i % 3) * size.height() / 8;
        p.drawRect(QRect(size.width() / 10 + i * (w + 4), size.height() - h - size.height() / 10, w, h));
    }
    p.setPen(Qt::white);
    // A fifth of the width, but never below 12, so the title stays readable on a narrow picture.
    p.setFont(TitleFont(std::max(12, size.width() / 5)));
    p.drawText(QRect(0, size.height() / 8, size.width(), size.height() / 2), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               QStringLiteral("资产\n管理"));
    return pm;
}

void ShowAbout()
{
    // With no active window the parent is null and the box stands alone. It lives on the stack, so
    // it is gone once ShowModal returns.
    frmabt_w box(QApplication::activeWindow());
    ShowModal(&box);
}

}  // namespace zcgl

/*
 * Paints the splash window and reads the version caption. The picture is drawn once, in the
 * constructor, and paintEvent just copies it to the window. Timer1 is set up here but neither
 * started nor connected; a typing key stops it and closes the window, while a click only shortens
 * its interval.
 */
#include "shell/frmlogo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include "shell/Artwork.h"
#include "shell/ConfigIni.h"
#include "shell/StartUp.h"

namespace zcgl {

frmlogo::frmlogo(const QString& configFile, QWidget* parent)
    // Not kept on top: the sign-in window opens over it and must stay in front.
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      LblVerNo(new QLabel(this)),
      Timer1(new QTimer(this)),
      picture_(Picture())
{
    setObjectName(QStringLiteral("frmlogo"));
    LblVerNo->setObjectName(QStringLiteral("LblVerNo"));
    // Hidden, so the label carries the version text without covering the picture.
    LblVerNo->hide();
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    LblVerNo->setText(QStringLiteral("Version") + ReadConfigValue(configFile, QStringLiteral("dz"), QStringLiteral("Verno")));
    AppVerName = LblVerNo->text();

    setFixedSize(picture_.size());
    // Needs the fixed size set above, as rect() enters the sum. On a free area of 1920 by 1040 at
    // the origin, (959, 519) less (239, 149) puts the corner at (720, 370).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    // A plain widget takes no keyboard focus by default, and without it keyPressEvent would not be
    // called.
    setFocusPolicy(Qt::StrongFocus);
}

void frmlogo::keyPressEvent(QKeyEvent* event)
{
    if (event->text().isEmpty()) {   // function and arrow keys type nothing
        QWidget::keyPressEvent(event);
        return;
    }
    // Stopped first, so a running timer cannot fire for a window already closed.
    Timer1->stop();
    close();
}

// A running timer fires at the next turn of the event loop; a stopped one stays stopped.
void frmlogo::mousePressEvent(QMouseEvent*) { Timer1->setInterval(0); }

void frmlogo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, picture_);
}

QPixmap frmlogo::Picture()
{
    QPixmap pm(480, 300);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);

    p.fillRect(pm.rect(), BrandGradient(QPointF(0, 0), QPointF(0, pm.height())));

    // A row of buildings and a ledger: the assets the books keep.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    const int base = 250;
    // Left edge, width and height, standing on base: {40, 70, 60} spans x 40 to 110 and y 190 to
    // 250.
    const int blocks[][3] = {{40, 70, 60}, {110, 45, 110}, {165, 60, 80}, {235, 40, 130}, {285, 55, 70}};
    for (const auto& b : blocks)
        p.drawRect(b[0], base - b[2], b[1], b[2]);
    p.setBrush(QColor(255, 255, 255, 70));
    for (const auto& b : blocks)
        for (int y = base - b[2] + 10; y < base - 10; y += 18)
            for (int x = b[0] + 8; x < b[0] + b[1] - 10; x += 16)
                p.drawRect(x, y, 7, 9);
    p.setBrush(QColor(255, 255, 255, 55));
    p.drawRect(0, base, pm.width(), pm.height() - base);

    QPainterPath book;
    book.addRoundedRect(360, 150, 80, 100, 6, 6);
    p.setBrush(QColor(0xf4, 0xc4, 0x30));
    p.drawPath(book);
    p.setPen(QPen(QColor(0x1d, 0x4e, 0x89), 3));
    for (int y = 175; y < 240; y += 15)
        p.drawLine(375, y, 425, y);

    p.setPen(Qt::white);
    p.setFont(TitleFont(52));
    p.drawText(QRect(40, 40, 400, 70), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("资产管理"));
    p.setFont(TitleFont(18, false));
    p.drawText(QRect(44, 108, 400, 30), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("固定资产  ·  折旧  ·  台帐  ·  统计"));
    // Painting must be finished before the pixmap is handed out.
    p.end();
    return pm;
}

}  // namespace zcgl

/*
 * Draws a card panel's controls on a print surface, shows the result as a preview and prints it.
 * The first show runs Form_Load, which has DrawCard record the panel on the preview's surface.
 * Print sends that same surface to the printer, so later changes to the panel do not appear on
 * paper. DrawCard keeps no state and works with any PrintSurface it is given.
 */
#include "card/frmGDprnview.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QToolBar>

#include "platform/Dialogs.h"
#include "platform/RecordingSurface.h"
#include "platform/SurfacePreview.h"
#include "platform/Twips.h"
#include "platform/TwipsGeometry.h"

namespace zcgl {

namespace {

constexpr int Band = 567;   // the content starts one band below the frame's top

// A null widget and a widget without the property both give an invalid QVariant, and two invalid
// ones compare equal. If the card panel has no Tag, controls in other containers without one
// therefore match it.
QVariant TagOf(const QWidget* w) { return w ? w->property("Tag") : QVariant(); }

// If the surface does not accept the font name, the font set for an earlier control stays in use.
void UseFont(PrintSurface& surface, const QWidget* w)
{
    const QString name = w->font().family();
    if (surface.AcceptsFontName(name))
        surface.SetFontName(name);
}

void PrintAt(PrintSurface& surface, double x, double y, const QString& text)
{
    surface.SetCurrentX(x);
    surface.SetCurrentY(y);
    surface.PrintText(text);
}

}  // namespace

frmGDprnview::frmGDprnview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGDprnview"));
    setWindowTitle(QStringLiteral("固定资产卡片打印预览"));
    Toolbar1 = new QToolBar(this);
    NameControl(Toolbar1, QStringLiteral("Toolbar1"));
    for (const auto& [key, caption] : {std::pair{"Print", "打印"}, {"Exit", "退出"}}) {
        QAction* a = Toolbar1->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        const QString k = QString::fromLatin1(key);
        connect(a, &QAction::triggered, this, [this, k] { Toolbar1_ButtonClick(k); });
    }
    PlaceTwips(Toolbar1, 0, 0, 8745, 615);
    vsPrinter = new SurfacePreview(this);
    PlaceControl(vsPrinter, this, QStringLiteral("vsPrinter"), 240, 480 + 615, 10335, 6375);
    resize(Px(8745), Px(6975));
    setWindowState(Qt::WindowMaximized);
}

// The frame is one Band taller than the panel. With offsets 1134 and 567 and a panel of 8000 by
// 5000, it runs to 9134 across and 567 + 567 + 5000 = 6134 down. A null panel draws nothing.
void frmGDprnview::DrawCard(QWidget* PicCard, PrintSurface& vsPrinter, qint16 iOffsetX, qint16 iOffsetY,
                            const QString& strTitle, bool bUnderLine)
{
    Q_UNUSED(strTitle);
    if (!PicCard)
        return;
    const QRect card = TwipsGeometry(PicCard);
    double x0 = iOffsetX, y0 = iOffsetY;
    const double right = x0 + card.width();
    const double bottom = std::floor(y0 + Band + card.height());
    vsPrinter.DrawLine(x0, y0, right, y0);
    vsPrinter.DrawLine(x0, bottom, right, bottom);
    vsPrinter.DrawLine(x0, y0, x0, bottom);
    vsPrinter.DrawLine(right, y0, right, bottom);
    // From here on y0 is the origin of the contents, no longer the top of the frame.
    y0 += Band;

    const QVariant tag = TagOf(PicCard);
    const QString nulTag(QChar(0));
    QWidget* form = PicCard->parentWidget() ? PicCard->parentWidget() : PicCard;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        // The test looks at the container's Tag, not the control's own, so several panels with the
        // same Tag are drawn onto one card.
        if (w == PicCard || TagOf(w->parentWidget()) != tag)
            continue;
        const QRect g = TwipsGeometry(w);
        const auto textOf = [&](const QString& text) {
            UseFont(vsPrinter, w);
            PrintAt(vsPrinter, g.x() + x0 + 80, g.y() + y0 + 60, text);
            // The underline spans the width of the control, not of its text.
            if (bUnderLine)
                vsPrinter.DrawLine(g.x() + x0, g.y() + y0 + g.height(), g.x() + x0 + g.width(), g.y() + y0 + g.height());
        };
        // QLabel derives from QFrame, so this test has to come before the QFrame one; otherwise
        // labels would be taken for frames and dropped for having no line shape.
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A Tag of one NUL character keeps a label or a line off the print. An empty Tag does
            // not count, as its length is 0, not 1.
            if (TagOf(w).toString() == nulTag)
                continue;
            UseFont(vsPrinter, w);
            PrintAt(vsPrinter, g.x() + x0, g.y() + y0, label->text());
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            textOf(box->text());
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            textOf(combo->currentText());
        } else if (auto* line = qobject_cast<QFrame*>(w)) {
            const QFrame::Shape shape = line->frameShape();
            if ((shape != QFrame::HLine && shape != QFrame::VLine) || TagOf(w).toString() == nulTag)
                continue;
            if (shape == QFrame::HLine) {
                // The line runs through the middle of the widget, halved in whole twips: a height
                // of 45 puts it 22 below the top.
                const double y = g.y() + g.height() / 2 + y0;
                vsPrinter.DrawLine(g.x() + x0, y, g.x() + g.width() + x0, y);
            } else {
                const double x = g.x() + g.width() / 2 + x0;
                vsPrinter.DrawLine(x, g.y() + y0, x, g.y() + g.height() + y0);
            }
        }
    }
}

void frmGDprnview::Form_Load()
{
    RecordingSurface& surface = vsPrinter->Surface();
    surface.StartDoc();
    // PicCard is a QPointer and turns null if the panel has been destroyed; DrawCard then returns
    // at once and the document holds no drawing.
    DrawCard(PicCard, surface, 1134, 567, QString(), false);
    surface.EndDoc();
    vsPrinter->SetPreviewPage(1);
    loaded_ = true;
}

void frmGDprnview::Toolbar1_ButtonClick(const QString& key)
{
    if (key == QLatin1String("Print")) {
        QPrinter printer;
        vsPrinter->Surface().ConfigurePrinter(printer);
        if (!vsPrinter->Surface().PrintTo(printer))
            MsgBox(QStringLiteral("打印失败！"), vbExclamation, QStringLiteral("提示信息"));
    } else if (key == QLatin1String("Exit")) {
        close();
    }
}

void frmGDprnview::showEvent(QShowEvent* event)
{
    // Showing the window again keeps the first recording instead of reading the panel anew.
    if (!loaded_)
        Form_Load();
    QDialog::showEvent(event);
}

void frmGDprnview::resizeEvent(QResizeEvent* event)
{
    const QRect g = vsPrinter->geometry();
    // Leaves the same margin right and below as left and above: at x 16 and a window width of 800
    // the preview is 768 wide. The lower bound of 0 covers windows smaller than the two margins.
    vsPrinter->resize(std::max(0, width() - 2 * g.x()), std::max(0, height() - 2 * g.y()));
    QDialog::resizeEvent(event);
}

void frmGDprnview::keyPressEvent(QKeyEvent* event)
{
    // Caught before QDialog, which would answer Escape with reject(), so Escape and the Exit
    // button leave by the same route.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace zcgl

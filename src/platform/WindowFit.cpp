#include "platform/WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTextDocumentFragment>
#include <QTimer>
#include <algorithm>

namespace zcgl {

namespace {

QPointer<QWidget> mainWindow;

// The text as drawn: an "&" marks the next character, "&&" stands for one.
QString WithoutMnemonics(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

int WidestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

bool InLayout(const QLayout* layout, const QWidget* w)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w || InLayout(item->layout(), w))
            return true;
    }
    return false;
}

QStyleOptionButton ButtonOption(const QAbstractButton* b)
{
    QStyleOptionButton option;
    option.initFrom(b);
    option.text = b->text();
    option.icon = b->icon();
    option.iconSize = b->iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(b)) {
        if (push->autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat())
            option.features |= QStyleOptionButton::Flat;
    }
    return option;
}

// The room a label's text has and the text as shown; room < 0 when the label shows no text
// in one piece per line.
std::pair<int, QString> LabelRoom(const QLabel* label)
{
    if (label->text().isEmpty() || label->wordWrap())
        return {-1, {}};
    QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    else if (label->buddy())
        text = WithoutMnemonics(text);
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    return {label->contentsRect().width() - 2 * label->margin() - indent, text};
}

std::pair<int, QString> ButtonRoom(const QAbstractButton* b)
{
    if (b->text().isEmpty())
        return {-1, {}};
    const QStyleOptionButton option = ButtonOption(b);
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(b))
        contents = QStyle::SE_RadioButtonContents;
    QStyleOptionButton placed = option;
    placed.rect = b->rect();
    int room = b->style()->subElementRect(contents, &placed, b).width();
    if (!b->icon().isNull())
        room -= b->iconSize().width() + 4;
    return {room, WithoutMnemonics(b->text())};
}

// A frame's caption has the room from where the style sets it to the frame's other side, less
// as much as it keeps on its own side and the style's padding round the text.
std::pair<int, QString> FrameCaptionRoom(const QGroupBox* box)
{
    if (box->title().isEmpty())
        return {-1, {}};
    const QString shown = WithoutMnemonics(box->title());
    const int text = box->fontMetrics().horizontalAdvance(shown);
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.textAlignment = Qt::AlignLeft;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    // Wide enough that the style sets the caption as it would in a frame where it fits.
    option.rect = QRect(0, 0, box->width() + text + 100, box->height());
    const QStyle* style = box->style();
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const int start = box->isCheckable()
                          ? style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, box).left()
                          : label.left();
    return {box->width() - label.left() - std::max(0, start) - std::max(0, label.width() - text), shown};
}

bool Fittable(const QWidget* w)
{
    return qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)
           || qobject_cast<const QPushButton*>(w) || qobject_cast<const QGroupBox*>(w);
}

// Grows a control by `lack` pixels into the room beside it.
void Widen(QWidget* w, int lack)
{
    const QWidget* parent = w->parentWidget();
    if (!parent)
        return;
    const QRect g = w->geometry();
    const QRect inside = parent->contentsRect();
    int leftEdge = inside.left(), rightEdge = inside.right();
    for (const QObject* o : parent->children()) {
        const auto* s = qobject_cast<const QWidget*>(o);
        if (!s || s == w || s->isWindow() || s->isHidden())
            continue;
        const QRect n = s->geometry();
        if (n.bottom() < g.top() || n.top() > g.bottom())
            continue;   // not beside it
        if (n.left() > g.right())
            rightEdge = std::min(rightEdge, n.left() - 1);
        else if (n.right() < g.left())
            leftEdge = std::max(leftEdge, n.right() + 1);
    }
    const int roomRight = std::max(0, rightEdge - g.right()), roomLeft = std::max(0, g.left() - leftEdge);
    Qt::Alignment align = Qt::AlignLeft;
    if (const auto* label = qobject_cast<const QLabel*>(w))
        align = QStyle::visualAlignment(w->layoutDirection(), label->alignment()) & Qt::AlignHorizontal_Mask;
    else if (qobject_cast<const QPushButton*>(w))
        align = Qt::AlignHCenter;
    int left = 0, right = 0;
    if (align & Qt::AlignRight) {
        left = std::min(lack, roomLeft);
        right = std::min(lack - left, roomRight);
    } else if (align & Qt::AlignHCenter) {
        left = std::min(lack / 2, roomLeft);
        right = std::min(lack - left, roomRight);
        left = std::min(lack - right, roomLeft);
    } else {
        right = std::min(lack, roomRight);
        left = std::min(lack - right, roomLeft);
    }
    if (left > 0 || right > 0)
        w->setGeometry(g.adjusted(-left, 0, right, 0));
}

bool Framed(const QWidget* w) { return w->frameGeometry() != w->geometry(); }

// The frame a window has or, not framed yet, will get: as the main window's, from the same
// window manager; before that, about a title bar high above and a few pixels on the other
// sides.
QRect FrameOf(const QWidget* w)
{
    if (Framed(w))
        return w->frameGeometry();
    if (mainWindow && mainWindow != w && Framed(mainWindow)) {
        const QRect main = mainWindow->frameGeometry(), inner = mainWindow->geometry();
        return w->geometry().adjusted(main.left() - inner.left(), main.top() - inner.top(),
                                      main.right() - inner.right(), main.bottom() - inner.bottom());
    }
    const int title = w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 8, side = 4;
    return w->geometry().adjusted(-side, -title, side, side);
}

bool ExitCaption(const QString& text)
{
    QString t = WithoutMnemonics(text);
    t.remove(u' ');
    t.remove(u'\u3000');
    if (const qsizetype paren = t.indexOf(u'('); paren > 0)
        t.truncate(paren);
    return t == QStringLiteral("退出") || t == QStringLiteral("关闭");
}

// Presses the window's 退出 or 关闭 button or toolbar item; false when it has none enabled.
bool PressExit(QWidget* window)
{
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && ExitCaption(b->text())) {
            b->click();
            return true;
        }
    for (QAction* a : window->findChildren<QAction*>())
        if (a->isEnabled() && a->isVisible() && ExitCaption(a->text()) && !a->associatedObjects().isEmpty()) {
            a->trigger();
            return true;
        }
    return false;
}

class WindowFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Move && type != QEvent::Paint) || !object->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(object);
        if (!w->isWindow())
            return false;
        if (type != QEvent::Show) {
            // Its frame, once a window manager has put it round, may be larger than the one
            // it was placed by: placed again, once, by the frame it got, when the window
            // manager has done with it.
            if (w->property("zcglPlaced").toBool() && !w->property("zcglFramed").toBool() && Framed(w)) {
                w->setProperty("zcglFramed", true);
                QTimer::singleShot(100, w, [w] {
                    if (w->isVisible())
                        FitOnScreen(w);
                });
            }
            return false;
        }
        const Qt::WindowType kind = w->windowType();
        if (kind == Qt::Popup || kind == Qt::ToolTip || kind == Qt::SplashScreen || kind == Qt::Desktop)
            return false;
        FitCaptions(w);
        // Shown again, a window keeps its place while that is still inside the screen and the
        // main window, which may have moved meanwhile.
        w->setProperty("zcglPlaced", true);
        FitOnScreen(w);
        // Once more after the window's own show handling, which may set texts, and its
        // layout's, which may make it larger than it was placed.
        QTimer::singleShot(0, w, [w] {
            FitCaptions(w);
            FitOnScreen(w);
        });
        return false;
    }
};

}  // namespace

void SetMainWindow(QWidget* main) { mainWindow = main; }
QWidget* MainWindow() { return mainWindow; }

void InstallWindowFit(QApplication& app) { app.installEventFilter(new WindowFitFilter(&app)); }

bool CloseOnEscape(QObject* receiver, const QEvent* event)
{
    if (event->type() != QEvent::KeyPress || event->isAccepted() || !receiver->isWidgetType())
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier)
        return false;
    QWidget* window = static_cast<QWidget*>(receiver)->window();
    return window != mainWindow && PressExit(window);
}

int TextShortfall(const QWidget* control)
{
    std::pair<int, QString> room{-1, {}};
    if (const auto* label = qobject_cast<const QLabel*>(control))
        room = LabelRoom(label);
    else if (const auto* button = qobject_cast<const QAbstractButton*>(control); button && Fittable(button))
        room = ButtonRoom(button);
    else if (const auto* frame = qobject_cast<const QGroupBox*>(control))
        room = FrameCaptionRoom(frame);
    if (room.first < 0)
        return 0;
    return std::max(0, WidestLine(control->fontMetrics(), room.second) - room.first);
}

void FitCaptions(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!Fittable(w) || w->isWindow() || InLayout(w->parentWidget()->layout(), w))
            continue;
        if (const int lack = TextShortfall(w); lack > 0)
            Widen(w, lack + 2);
    }
}

QPoint FittedPlace(QSize size, const QRect& screen, const QRect& area, const QRect& over, bool givenPlace,
                   QPoint placed)
{
    QPoint at = givenPlace ? placed : over.center() - QPoint(size.width() / 2, size.height() / 2);
    const QRect bounds = size.width() <= area.width() && size.height() <= area.height() ? area : screen;
    at.setX(std::max(bounds.left(), std::min(at.x(), bounds.right() + 1 - size.width())));
    at.setY(std::max(bounds.top(), std::min(at.y(), bounds.bottom() + 1 - size.height())));
    return at;
}

void FitOnScreen(QWidget* window)
{
    if (window == mainWindow || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QWidget* main = mainWindow && mainWindow->isVisible() ? mainWindow.data() : nullptr;
    QScreen* screen = main ? main->screen() : window->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QRect area = main ? FrameOf(main).intersected(available) : available;
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    const QRect over = parent && parent->isVisible() ? FrameOf(parent) : area;
    const QRect frame = FrameOf(window);
    const bool given = window->testAttribute(Qt::WA_Moved);
    const QPoint at = FittedPlace(frame.size(), available, area, over, given, frame.topLeft());
    if (at == frame.topLeft() && given)
        return;
    // Not framed yet, a window is moved by its inside, and the frame comes round it; framed as
    // the main window is where the window manager is known.
    const bool known = Framed(window) || !main || !Framed(main);
    window->move(known ? at : at + (window->geometry().topLeft() - frame.topLeft()));
}

}  // namespace zcgl

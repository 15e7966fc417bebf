/*
 * Draws a focusable caption box, lets the arrow keys resize it or ask for a move, and saves and
 * restores its settings by name. A setter stores its value and calls Changed, which tells
 * listeners and may schedule a repaint; paintEvent later draws from the stored fields. The widget
 * holds its size in pixels while limits are compared in twips, and resizeEvent applies the maxima
 * again whatever caused the resize. WatchHost keeps an event filter on the parent, so changes of
 * its palette reach the colour setters. ReadProperties goes through the setters too, so loading
 * has the same effects as setting by hand.
 */
#include "print/CustomCell.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include "platform/Twips.h"

namespace zcgl {

namespace {

// Pixels for a size in twips that must not fall below, or not exceed, the twips.
int PixelsAtLeast(int twips) { return (twips + TwipsPerPixel - 1) / TwipsPerPixel; }
int PixelsAtMost(int twips) { return twips / TwipsPerPixel; }

QColor Highlight() { return QApplication::palette().color(QPalette::Highlight); }
QColor WindowText() { return QApplication::palette().color(QPalette::WindowText); }

}  // namespace

void PropertyBag::WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue)
{
    // Removing the name also drops a value stored earlier, so a bag can be written again. Without
    // a default the value is stored whatever it is.
    if (defaultValue.isValid() && value == defaultValue)
        values_.remove(name);
    else
        values_.insert(name, value);
}

// The caller must pass the default used for writing, since a value left out can only be recovered
// from it.
QVariant PropertyBag::ReadProperty(const QString& name, const QVariant& defaultValue) const
{
    return values_.value(name, defaultValue);
}

CustomCell::CustomCell(QWidget* parent)
    : QWidget(parent),
      fill_(Qt::black),
      back_(QApplication::palette().color(QPalette::Button)),
      fore_(QApplication::palette().color(QPalette::ButtonText)),
      selFore_(Qt::black),
      captionColour_(Qt::black)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(Px(3450), Px(1905));
    // Needed here because a parent given to the base constructor cannot reach this class's event()
    // override while the base is still being built.
    WatchHost();
}

void CustomCell::Changed(const char* name, bool repaint)
{
    // The setters assign the field first, so a listener reading the property back gets the new
    // value. The signal also goes out when the value is unchanged.
    emit PropertyChanged(QString::fromLatin1(name));
    if (repaint) update();
}

void CustomCell::setCaption(const QString& caption)
{
    caption_ = caption;
    Changed("Caption", true);
}

void CustomCell::setTextHorzAlign(int align)
{
    horzAlign_ = align;
    Changed("TextHorzAlign", true);
}

void CustomCell::setTextVertAlign(int align)
{
    vertAlign_ = align;
    Changed("TextVertAlign", true);
}

void CustomCell::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    Changed("WordWrap", true);
}

void CustomCell::setCanMove(bool can)
{
    canMove_ = can;
    Changed("CanMove", false);
}

void CustomCell::setCanResize(bool can)
{
    canResize_ = can;
    Changed("CanResize", false);
}

void CustomCell::setMinWidth(int twips)
{
    // A negative limit keeps the old one, but the signal and the size check below still follow;
    // the maximum setters return at once instead.
    if (twips >= 0) minWidth_ = twips;
    Changed("MinWidth", false);
    if (WidthTwips() < minWidth_) resize(PixelsAtLeast(minWidth_), height());
}

void CustomCell::setMinHeight(int twips)
{
    if (twips >= 0) minHeight_ = twips;
    Changed("MinHeight", false);
    if (HeightTwips() < minHeight_) resize(width(), PixelsAtLeast(minHeight_));
}

void CustomCell::setMaxWidth(int twips)
{
    if (twips < 0) return;
    maxWidth_ = twips;
    Changed("MaxWidth", false);
    // A new limit causes no resize event by itself, so a cell already too wide is shrunk here.
    if (maxWidth_ > 0 && WidthTwips() > maxWidth_) resize(PixelsAtMost(maxWidth_), height());
}

void CustomCell::setMaxHeight(int twips)
{
    if (twips < 0) return;
    maxHeight_ = twips;
    Changed("MaxHeight", false);
    if (maxHeight_ > 0 && HeightTwips() > maxHeight_) resize(width(), PixelsAtMost(maxHeight_));
}

void CustomCell::setFillColor(const QColor& colour)
{
    fill_ = colour;
    Changed("FillColor", true);
}

void CustomCell::setBackColor(const QColor& colour)
{
    back_ = colour;
    Changed("BackColor", true);
}

void CustomCell::setForeColor(const QColor& colour)
{
    fore_ = colour;
    Changed("ForeColor", true);
}

void CustomCell::setSelForeColor(const QColor& colour)
{
    selFore_ = colour;
    Changed("SelForeColor", true);
}

void CustomCell::setCaptionColor(const QColor& colour)
{
    captionColour_ = colour;
    Changed("CaptionColor", true);
}

int CustomCell::WidthTwips() const { return TwipsOf(width()); }
int CustomCell::HeightTwips() const { return TwipsOf(height()); }

// Alignment values other than 1 and 2 count as left or top. Centred both ways without wrapping
// gives 1 + 4 + 32 = 37.
int CustomCell::TextFormat() const
{
    const int horz = horzAlign_ == 1 ? 1 : horzAlign_ == 2 ? 2 : 0;
    const int vert = vertAlign_ == 1 ? 4 : vertAlign_ == 2 ? 8 : 0;
    return horz + vert + (wordWrap_ ? 16 : 32);
}

void CustomCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), back_);
    p.setPen(QPen(focused_ ? selFore_ : fore_, 0));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, hence the -
    // 1 to keep the right and bottom edges visible.
    p.drawRect(0, 0, width() - 1, height() - 1);
    if (caption_.isEmpty()) return;

    const int format = TextFormat();
    int flags = format & 1 ? Qt::AlignHCenter : format & 2 ? Qt::AlignRight : Qt::AlignLeft;
    if (format & 16) {
        // Wrapped text starts at the top, whatever the vertical alignment.
        flags |= Qt::AlignTop | Qt::TextWordWrap;
    } else {
        flags |= (format & 4 ? Qt::AlignVCenter : format & 8 ? Qt::AlignBottom : Qt::AlignTop) | Qt::TextSingleLine;
    }
    p.setPen(captionColour_);
    // Inset by one pixel on each side to keep the caption's area off the border.
    p.drawText(QRect(1, 1, width() - 2, height() - 2), flags, caption_);
}

void CustomCell::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) {
        // Other keys go to the base class, which lets them travel on to the parent; arrow keys are
        // accepted below even when they change nothing.
        QWidget::keyPressEvent(event);
        return;
    }
    const int step = TwipsPerPixel;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Shift is tested first: with Shift and Ctrl together the cell resizes if CanResize is set,
    // and otherwise may still move.
    if (mods.testFlag(Qt::ShiftModifier) && canResize_) {
        int dw = 0, dh = 0;
        switch (key) {
        case Qt::Key_Up:
            // A step that would pass a limit is dropped whole, not shortened to reach it.
            if (HeightTwips() - step >= minHeight_) dh = -step;
            break;
        case Qt::Key_Down:
            if (maxHeight_ < 1 || HeightTwips() + step <= maxHeight_) dh = step;
            break;
        case Qt::Key_Left:
            if (WidthTwips() - step >= minWidth_) dw = -step;
            break;
        default:
            if (maxWidth_ < 1 || WidthTwips() + step <= maxWidth_) dw = step;
            break;
        }
        if (dw != 0 || dh != 0) {
            // The offsets are in twips, so dividing by the step gives one pixel up or down. The
            // size changes before OnResized, so its listeners read the new one.
            resize(width() + dw / step, height() + dh / step);
            emit OnResized(dw, dh);
            update();
        }
    } else if (mods.testFlag(Qt::ControlModifier) && canMove_) {
        switch (key) {
        // The cell does not change its own position; the host has to apply the offset, given in
        // twips.
        case Qt::Key_Up: emit OnMove(0, -step); break;
        case Qt::Key_Down: emit OnMove(0, step); break;
        case Qt::Key_Left: emit OnMove(-step, 0); break;
        default: emit OnMove(step, 0); break;
        }
    }
    event->accept();
}

void CustomCell::GotFocus()
{
    // Brings the cell above overlapping siblings so that its focus border is not hidden.
    raise();
    focused_ = true;
    update();
}

void CustomCell::LostFocus()
{
    focused_ = false;
    update();
}

void CustomCell::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    GotFocus();
}

void CustomCell::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    LostFocus();
}

void CustomCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = maxWidth_ > 0 && WidthTwips() > maxWidth_ ? PixelsAtMost(maxWidth_) : width();
    const int h = maxHeight_ > 0 && HeightTwips() > maxHeight_ ? PixelsAtMost(maxHeight_) : height();
    // This resize can bring a second resize event, which ends there because the rounded-down size
    // is within the maximum. A maximum below the minimum therefore wins.
    if (w != width() || h != height()) resize(w, h);
    update();
}

void CustomCell::AmbientChanged(const QString& name)
{
    if (!host_) return;
    if (name == QLatin1String("BackColor")) setBackColor(host_->palette().color(host_->backgroundRole()));
    if (name == QLatin1String("ForeColor")) setForeColor(host_->palette().color(host_->foregroundRole()));
}

bool CustomCell::event(QEvent* event)
{
    // ParentChange arrives after the new parent is in place, so WatchHost already sees it.
    if (event->type() == QEvent::ParentChange) WatchHost();
    return QWidget::event(event);
}

void CustomCell::WatchHost()
{
    // The old host must lose the filter first, or its palette changes would still be sent here.
    if (host_) host_->removeEventFilter(this);
    host_ = parentWidget();
    if (!host_) return;
    host_->installEventFilter(this);
    // Remembered only for comparison in eventFilter; the cell's own colours stay as they are when
    // it gets a new host.
    hostBack_ = host_->palette().color(host_->backgroundRole());
    hostFore_ = host_->palette().color(host_->foregroundRole());
}

bool CustomCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host_ && event->type() == QEvent::PaletteChange) {
        const QColor back = host_->palette().color(host_->backgroundRole());
        const QColor fore = host_->palette().color(host_->foregroundRole());
        // A palette change may concern other roles. Comparing first keeps a BackColor set on the
        // cell itself from being overwritten when the host's background stayed the same.
        if (back != hostBack_) {
            hostBack_ = back;
            AmbientChanged(QStringLiteral("BackColor"));
        }
        if (fore != hostFore_) {
            hostFore_ = fore;
            AmbientChanged(QStringLiteral("ForeColor"));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CustomCell::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("SelForeColor"), selFore_, Highlight());
    bag.WriteProperty(QStringLiteral("CaptionColor"), captionColour_, WindowText());
    // These three are written without a default, because ReadProperties falls back on the cell's
    // current colours, which may differ from one cell to another.
    bag.WriteProperty(QStringLiteral("ForeColor"), fore_);
    bag.WriteProperty(QStringLiteral("FillColor"), fill_);
    bag.WriteProperty(QStringLiteral("BackColor"), back_);
    bag.WriteProperty(QStringLiteral("MinWidth"), minWidth_, 0);
    bag.WriteProperty(QStringLiteral("MinHeight"), minHeight_, 0);
    bag.WriteProperty(QStringLiteral("MaxWidth"), maxWidth_, 0);
    bag.WriteProperty(QStringLiteral("MaxHeight"), maxHeight_, 0);
    bag.WriteProperty(QStringLiteral("CanMove"), canMove_, false);
    bag.WriteProperty(QStringLiteral("CanResize"), canResize_, false);
    bag.WriteProperty(QStringLiteral("Caption"), caption_, QString());
    bag.WriteProperty(QStringLiteral("TextHorzAlign"), horzAlign_, 0);
    bag.WriteProperty(QStringLiteral("TextVertAlign"), vertAlign_, 0);
    bag.WriteProperty(QStringLiteral("WordWrap"), wordWrap_, false);
}

void CustomCell::ReadProperties(const PropertyBag& bag)
{
    // A value that does not read as its kind is passed over.
    const auto colour = [&](const char* name, const QColor& missing, void (CustomCell::*set)(const QColor&)) {
        const QVariant v = bag.ReadProperty(QString::fromLatin1(name), missing);
        const QColor c = v.value<QColor>();
        if (c.isValid()) (this->*set)(c);
    };
    // A missing name reads as 0 and so lifts a limit or resets an alignment, while text that is no
    // number leaves the current value.
    const auto number = [&](const char* name, void (CustomCell::*set)(int)) {
        bool ok = false;
        const int n = bag.ReadProperty(QString::fromLatin1(name), 0).toInt(&ok);
        if (ok) (this->*set)(n);
    };
    const auto flag = [&](const char* name, void (CustomCell::*set)(bool)) {
        const QVariant v = bag.ReadProperty(QString::fromLatin1(name), false);
        // Text converts as well: empty, "0" and "false" give false, other text gives true.
        if (v.canConvert<bool>()) (this->*set)(v.toBool());
    };
    colour("SelForeColor", Highlight(), &CustomCell::setSelForeColor);
    colour("CaptionColor", WindowText(), &CustomCell::setCaptionColor);
    colour("ForeColor", fore_, &CustomCell::setForeColor);
    colour("FillColor", fill_, &CustomCell::setFillColor);
    colour("BackColor", back_, &CustomCell::setBackColor);
    // Minimum before maximum: if the stored minimum is the larger, the cell grows first and is
    // then cut back to the maximum.
    number("MinHeight", &CustomCell::setMinHeight);
    number("MinWidth", &CustomCell::setMinWidth);
    number("MaxHeight", &CustomCell::setMaxHeight);
    number("MaxWidth", &CustomCell::setMaxWidth);
    flag("CanMove", &CustomCell::setCanMove);
    flag("CanResize", &CustomCell::setCanResize);
    setCaption(bag.ReadProperty(QStringLiteral("Caption"), QString()).toString());
    number("TextHorzAlign", &CustomCell::setTextHorzAlign);
    number("TextVertAlign", &CustomCell::setTextVertAlign);
    flag("WordWrap", &CustomCell::setWordWrap);
}

}  // namespace zcgl

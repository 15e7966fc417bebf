#pragma once
#include <QColor>
#include <QVariantMap>
#include <QWidget>

namespace zcgl {

// The stored properties of a control on its host form, by name. A value equal to its
// default is left out, so a missing name reads as the default.
class PropertyBag {
public:
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;
    bool Contains(const QString& name) const { return values_.contains(name); }

private:
    QVariantMap values_;
};

// A caption cell: a rectangle with a caption aligned and wrapped inside it, its border in
// SelForeColor while it has the focus and in ForeColor otherwise. Shift with an arrow key
// resizes it one pixel at a time within its limits (OnResized); Ctrl with an arrow key asks
// the host to move it (OnMove). Sizes and limits are twips; a limit of 0 is none.
class CustomCell : public QWidget {
    Q_OBJECT
public:
    explicit CustomCell(QWidget* parent = nullptr);

    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    int TextHorzAlign() const { return horzAlign_; }   // 0 left, 1 centred, 2 right
    void setTextHorzAlign(int align);
    int TextVertAlign() const { return vertAlign_; }   // 0 top, 1 centred, 2 bottom
    void setTextVertAlign(int align);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool wrap);
    bool CanMove() const { return canMove_; }
    void setCanMove(bool can);
    bool CanResize() const { return canResize_; }
    void setCanResize(bool can);
    int MinWidth() const { return minWidth_; }
    void setMinWidth(int twips);
    int MaxWidth() const { return maxWidth_; }
    void setMaxWidth(int twips);
    int MinHeight() const { return minHeight_; }
    void setMinHeight(int twips);
    int MaxHeight() const { return maxHeight_; }
    void setMaxHeight(int twips);
    QColor FillColor() const { return fill_; }
    void setFillColor(const QColor& colour);
    QColor BackColor() const { return back_; }
    void setBackColor(const QColor& colour);
    QColor ForeColor() const { return fore_; }
    void setForeColor(const QColor& colour);
    QColor SelForeColor() const { return selFore_; }
    void setSelForeColor(const QColor& colour);
    QColor CaptionColor() const { return captionColour_; }
    void setCaptionColor(const QColor& colour);

    int WidthTwips() const;
    int HeightTwips() const;
    bool Focused() const { return focused_; }
    // The text drawing flags: 1 centred, 2 right, 4 centred vertically, 8 bottom, 16 word
    // breaks, 32 one line.
    int TextFormat() const;

    void GotFocus();
    void LostFocus();
    // A colour of the host changed: "BackColor" or "ForeColor".
    void AmbientChanged(const QString& name);
    void WriteProperties(PropertyBag& bag) const;
    void ReadProperties(const PropertyBag& bag);

signals:
    void OnResized(int WidOffset, int HeiOffset);
    void OnMove(int XOffset, int YOffset);
    // A property was written; the host keeps its stored properties up to date.
    void PropertyChanged(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchHost();
    void Changed(const char* name, bool repaint);

    QString caption_;
    int horzAlign_ = 0, vertAlign_ = 0;
    bool wordWrap_ = false, canMove_ = false, canResize_ = false;
    int minWidth_ = 0, maxWidth_ = 0, minHeight_ = 0, maxHeight_ = 0;
    QColor fill_, back_, fore_, selFore_, captionColour_;
    bool focused_ = false;
    QWidget* host_ = nullptr;
    QColor hostBack_, hostFore_;
};

}  // namespace zcgl

#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;

namespace zcgl {

// Length in bytes of the Chinese ANSI code page: 1 for an ASCII character, 2 for others.
int ByteLen(const QString& text);

enum class LimitUnit { Characters, Bytes };

// A box's limit on what the user types, pastes or composes into it. A text the program sets
// is never cut, however long (a stored value shows and saves whole), signals blocked or not;
// an over-long text still takes deletions, replacements and undo, but never grows longer than
// it was set; once emptied or replaced whole, the box takes its limit again. A paste or an
// input method's text that does not fit puts in as much of its beginning as fits.
class TypingLimit : public QValidator {
    Q_OBJECT
public:
    TypingLimit(QLineEdit* box, int limit, LimitUnit unit);

    State validate(QString& input, int& pos) const override;
    int limit() const { return limit_; }
    LimitUnit unit() const { return unit_; }
    int measure(const QString& text) const;

    // The limit put on a box, nullptr when it has none.
    static const TypingLimit* of(const QLineEdit* box);

private:
    void noteCaret();
    void noteSelection();
    bool fit(QString& input, int& pos, int room) const;

    QLineEdit* box_;
    int limit_;
    LimitUnit unit_;
    // Every text the box takes passes validate(), whoever sets it and whatever blocks the
    // box's signals, so validate() keeps what the box holds.
    mutable QString shown_;
    mutable int set_ = 0;   // the measure of the text the program last set, 0 once emptied
    // The caret and selection as they stood before the edit validate() is shown.
    mutable int anchor_ = 0;
    mutable int selected_ = 0;
};

// Limits what is typed into the box to `limit` characters or bytes (a Chinese character two);
// replaces any limit the box had.
void LimitTyping(QLineEdit* box, int limit, LimitUnit unit = LimitUnit::Characters);

}  // namespace zcgl

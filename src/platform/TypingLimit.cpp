#include "platform/TypingLimit.h"

#include <QLineEdit>
#include <algorithm>
#include <limits>

namespace zcgl {

int ByteLen(const QString& text)
{
    int bytes = 0;
    for (char32_t c : QStringView(text).toUcs4())
        bytes += c < 0x80 ? 1 : 2;
    return bytes;
}

TypingLimit::TypingLimit(QLineEdit* box, int limit, LimitUnit unit)
    : QValidator(box), box_(box), limit_(limit), unit_(unit), shown_(box->text()), set_(measure(shown_))
{
    noteCaret();
    noteSelection();
    connect(box, &QLineEdit::cursorPositionChanged, this, &TypingLimit::noteCaret);
    connect(box, &QLineEdit::selectionChanged, this, &TypingLimit::noteSelection);
}

int TypingLimit::measure(const QString& text) const
{
    return unit_ == LimitUnit::Bytes ? ByteLen(text) : int(text.size());
}

// An input method moves the caret before its text is validated: a caret in a text not yet
// validated belongs to the edit, not to the box before it.
void TypingLimit::noteCaret()
{
    if (box_->text() == shown_)
        anchor_ = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
}

void TypingLimit::noteSelection()
{
    if (box_->text() != shown_)
        return;
    noteCaret();
    selected_ = int(box_->selectedText().size());
}

QValidator::State TypingLimit::validate(QString& input, int& pos) const
{
    if (input == shown_)   // what the box holds, asked whether it may leave
        return Acceptable;
    // Neither the program's own text (it comes with the undo history cleared) nor an undo is
    // typing. Refusing them would not stop them, only leave the box unable to refuse the next
    // keystroke.
    const bool undo = box_->isRedoAvailable();
    if (undo || !box_->isUndoAvailable()) {
        set_ = input.isEmpty() ? 0 : undo ? std::max(set_, measure(input)) : measure(input);
        shown_ = input;
        anchor_ = pos;
        selected_ = 0;
        return Acceptable;
    }
    const bool wholeReplaced = selected_ > 0 && selected_ == shown_.size();
    const int room = wholeReplaced ? limit_ : std::max(limit_, set_);
    if (measure(input) > room && !fit(input, pos, room))
        return Invalid;
    if (wholeReplaced || input.isEmpty())
        set_ = 0;
    shown_ = input;
    return Acceptable;
}

// Cuts what the edit put in to the beginning that fits, as a box's maximum length does.
bool TypingLimit::fit(QString& input, int& pos, int room) const
{
    // The edit replaced the selection, or put text in at the caret; what it kept of the text
    // before it lies outside.
    qsizetype head = 0;
    const qsizetype headMax = std::min<qsizetype>({anchor_, shown_.size(), input.size()});
    while (head < headMax && shown_[head] == input[head])
        ++head;
    qsizetype tail = 0;
    const qsizetype tailMax =
        std::min(std::max<qsizetype>(shown_.size() - anchor_ - selected_, 0), input.size() - head);
    while (tail < tailMax && shown_[shown_.size() - 1 - tail] == input[input.size() - 1 - tail])
        ++tail;
    const QString kept = input.left(head) + input.right(tail);
    int used = measure(kept);
    QString put;
    for (char32_t c : QStringView(input).mid(head, input.size() - head - tail).toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        used += measure(one);
        if (used > room)
            break;
        put += one;
    }
    if (put.isEmpty())
        return false;
    input = input.left(head) + put + input.right(tail);
    pos = int(head + put.size());
    return true;
}

const TypingLimit* TypingLimit::of(const QLineEdit* box)
{
    return qobject_cast<const TypingLimit*>(box->validator());
}

void LimitTyping(QLineEdit* box, int limit, LimitUnit unit)
{
    // Qt's own maximum length cuts what the program sets; the validator takes its place.
    box->setMaxLength(std::numeric_limits<int>::max());
    delete TypingLimit::of(box);
    box->setValidator(new TypingLimit(box, limit, unit));
}

}  // namespace zcgl

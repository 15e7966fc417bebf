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
    : QValidator(box), box_(box), limit_(limit), unit_(unit), set_(measure(box->text()))
{
    // A text set by the program comes with the undo history cleared; an undo leaves a redo.
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            set_ = 0;
        else if (!box_->isUndoAvailable())
            set_ = measure(text);
        else if (box_->isRedoAvailable())
            set_ = std::max(set_, measure(text));
    });
}

int TypingLimit::measure(const QString& text) const
{
    return unit_ == LimitUnit::Bytes ? ByteLen(text) : int(text.size());
}

QValidator::State TypingLimit::validate(QString& input, int&) const
{
    // Neither the program's own text nor an undo is typing. Refusing them would not stop
    // them, only leave the box unable to refuse the next keystroke.
    if (!box_->isUndoAvailable() || box_->isRedoAvailable())
        return Acceptable;
    return measure(input) <= std::max(limit_, set_) ? Acceptable : Invalid;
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

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <cmath>

#include "FuzzSupport.h"
#include "platform/AmountEntry.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"

using namespace zcgl;

namespace {

// The text as an input method in full-width mode types it: digits, point, comma, plus and
// minus as their full-width forms, the minus every other time as U+2212.
QString FullWidth(const QString& text)
{
    QString wide = text;
    bool sign = false;
    for (QChar& c : wide) {
        const char16_t u = c.unicode();
        if (u >= u'0' && u <= u'9')
            c = QChar(char16_t(u'\uFF10' + (u - u'0')));
        else if (u == u'.')
            c = QChar(u'\uFF0E');
        else if (u == u',')
            c = QChar(u'\uFF0C');
        else if (u == u'+')
            c = QChar(u'\uFF0B');
        else if (u == u'-')
            c = QChar((sign = !sign) ? u'\u2212' : u'\uFF0D');
    }
    return wide;
}

}  // namespace

// Any text typed or pasted into an amount box: what is kept has at most 2 decimals, stays
// below the box's limit, and reads back as itself; its full-width form reads the same. As a
// stored amount, the text reads as Val reads it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const qint64 limit : {Money::EntryLimit, LineLimit}) {
        const EnteredAmount read = ReadEntry(text, limit);
        const EnteredAmount wide = ReadEntry(FullWidth(text), limit);
        if (wide.has_value() != read.has_value() || (read && *wide != *read) || wide.tooLarge() != read.tooLarge()
            || wide.hasRest() != read.hasRest())
            std::abort();
        if (!read)
            continue;
        const Money kept = *read;
        if (kept.units() % 100 != 0 || ReachesLimit(kept, limit))
            std::abort();
        const EnteredAmount again = ReadEntry(kept.toText(2), limit);
        if (!again || *again != kept)
            std::abort();
    }
    // Stored as text, it reads as Val reads it, exactly: where a double of Val tells the same
    // (fifteen characters at most, below 10^11), the two agree.
    const ParsedMoney stored = Money::fromLeadingText(text);
    QString packed = text;
    packed.remove(u' ').remove(u'\t').remove(u'\n');
    if (packed.size() <= 15 && !stored.tooLarge()) {
        const double val = Val(text);
        if (std::fabs(val) < 1e11 && Money::unitsOfDouble(val) != stored.value_or(Money()).units())
            std::abort();
    }
    (void)EntryTotal({text, text}, LineLimit);
    (void)EntryProduct(text, text, LineLimit);
    return 0;
}

#include <QDateTime>
#include <QVariant>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "FuzzSupport.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"

using namespace zcgl;

// Byte 0 picks the value: 0 a number from bytes 1-8, 1 a number from a table of awkward
// ones by byte 1, 2 a text (up to the first NUL), 3 a date and time from bytes 1-8. The
// rest is the pattern.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    const char* rest = reinterpret_cast<const char*>(data) + 9;
    QByteArray pattern(rest, qsizetype(size - 9));
    double number = 0;
    std::memcpy(&number, data + 1, sizeof number);
    qint64 msecs = 0;
    std::memcpy(&msecs, data + 1, sizeof msecs);
    static const double awkward[] = {
        0, -0.0, 0.5, -0.5, 1e307, -1e307, 1.7976931348623157e308, 4.9e-324, 1e15, 123456789.125,
        std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), 2958465.99999, -657434, 1e-300,
    };
    QVariant value;
    switch (data[0] % 4) {
    case 0: value = number; break;
    case 1: value = awkward[data[1] % std::size(awkward)]; break;
    case 2: {
        const qsizetype nul = pattern.indexOf('\0');
        value = QString::fromUtf8(nul < 0 ? pattern : pattern.left(nul));
        pattern = nul < 0 ? QByteArray() : pattern.mid(nul + 1);
        break;
    }
    default:
        // Years 100 to 9999, as dates of the program's dialect can be.
        value = QDateTime(QDate(100, 1, 1), QTime(0, 0)).addMSecs(qint64(quint64(msecs) % 311'000'000'000'000ULL));
        break;
    }
    const QString shownPattern = QString::fromUtf8(pattern);
    VbFormat(value, shownPattern);
    // An amount whose fifteen digits are all it has shows alike as itself and as its double.
    if (value.typeId() == QMetaType::QString)
        if (const std::optional<Money> exact = Money::fromExactText(value.toString());
            exact && Money::fromExactText(CStr(exact->toDouble())) == exact
            && VbFormat(*exact, shownPattern) != VbFormat(exact->toDouble(), shownPattern))
            std::abort();
    return 0;
}

// The desktop-database dialect's functions (left, right and isnull under the names the
// statement rewrite in Database.cpp gives them), registered on every connection so the
// program's SQL keeps their meaning (val("12ab") = 12, ccur rounding half away from zero).
// A function's own fault is reported as "[number] text", which the error mapping turns
// back into that number.
#include <QDate>
#include <QRegularExpression>
#include <sqlite3.h>

#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/VbConvert.h"
#include "platform/VbFormat.h"
#include "platform/FaultTexts.h"

namespace zcgl {

namespace {

bool isNullArg(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

bool isNumberArg(sqlite3_value* v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

void resultError(sqlite3_context* ctx, int number, const QString& text)
{
    const QByteArray u = QStringLiteral("[%1] %2").arg(number).arg(text).toUtf8();
    sqlite3_result_error(ctx, u.constData(), int(u.size()));
}

void typeMismatch(sqlite3_context* ctx) { resultError(ctx, DbErr::TypeMismatch, QStringLiteral("类型不匹配。")); }

// A text argument as SQLite holds it, without a copy; valid until the argument changes.
QStringView textView(sqlite3_value* v)
{
    const void* text = sqlite3_value_text16(v);
    if (!text)
        return {};
    return QStringView(static_cast<const char16_t*>(text), sqlite3_value_bytes16(v) / 2);
}

QString textOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return CStr(sqlite3_value_double(v));
    return VariantOf(v).toString();
}

// Strict conversion of an argument to a number, as CDbl and its kin; nullopt is a mismatch.
std::optional<double> numberOf(sqlite3_value* v)
{
    if (isNumberArg(v))
        return sqlite3_value_double(v);
    return ParseNumber(textOf(v));
}

// The functions below take Null to Null, as the dialect's conversions do inside queries.
#define NULL_IN_NULL_OUT(i)               \
    if (isNullArg(argv[i])) {             \
        sqlite3_result_null(ctx);         \
        return;                           \
    }

void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    if (isNumberArg(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else
        sqlite3_result_double(ctx, Val(textOf(argv[0])));
}

void fnCcur(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    // A text on its decimal value, as CurOf reads it; the result is the double a stored amount
    // holds for it, as a number's is.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const ParsedMoney m = Money::fromText(textView(argv[0]).toString());
        if (m.tooLarge())
            return resultError(ctx, 6, QStringLiteral("溢出。"));
        if (!m)
            return typeMismatch(ctx);
        return sqlite3_result_double(ctx, m->toStored());
    }
    const auto d = numberOf(argv[0]);
    if (!d)
        return typeMismatch(ctx);
    try {
        sqlite3_result_double(ctx, Money::fromDouble(*d).toDouble());
    } catch (const DbError& e) {
        resultError(ctx, e.number(), e.description());
    }
}

void fnCdbl(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    const auto d = numberOf(argv[0]);
    if (!d)
        return typeMismatch(ctx);
    sqlite3_result_double(ctx, *d);
}

template <qint64 Min, qint64 Max>
void fnCint(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    const auto d = numberOf(argv[0]);
    if (!d)
        return typeMismatch(ctx);
    const auto n = CIntRound(*d, Min, Max);
    if (!n)
        return resultError(ctx, 6, QStringLiteral("溢出。"));
    sqlite3_result_int64(ctx, *n);
}

void fnCstr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, textOf(argv[0]));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

bool countArg(sqlite3_context* ctx, sqlite3_value* v, qint64& n)
{
    const auto d = numberOf(v);
    if (!d || *d < 0) {
        resultError(ctx, 5, ProgramFaultText(QStringLiteral("无效的过程调用或参数。")));
        return false;
    }
    n = qint64(*d);
    return true;
}

void fnLeft(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    qint64 n;
    if (countArg(ctx, argv[1], n))
        resultText(ctx, textOf(argv[0]).left(n));
}

void fnRight(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    qint64 n;
    if (countArg(ctx, argv[1], n))
        resultText(ctx, textOf(argv[0]).right(n));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    qint64 start;
    qint64 n = -1;
    if (!countArg(ctx, argv[1], start) || (argc > 2 && !countArg(ctx, argv[2], n)))
        return;
    if (start < 1)
        return resultError(ctx, 5, ProgramFaultText(QStringLiteral("无效的过程调用或参数。")));
    resultText(ctx, textOf(argv[0]).mid(start - 1, n));
}

void fnLcase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, textOf(argv[0]).toLower());
}

void fnUcase(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    resultText(ctx, textOf(argv[0]).toUpper());
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    const QString pattern = argc > 1 && !isNullArg(argv[1]) ? textOf(argv[1]) : QString();
    resultText(ctx, VbFormat(VariantOf(argv[0]), pattern));
}

std::optional<QDate> dateOf(sqlite3_value* v)
{
    static const QRegularExpression re(QStringLiteral(R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2}))"));
    const auto m = re.match(textOf(v));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

template <int Part>
void fnDatePart(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    const auto d = dateOf(argv[0]);
    if (!d)
        return typeMismatch(ctx);
    sqlite3_result_int(ctx, Part == 0 ? d->year() : Part == 1 ? d->month() : d->day());
}

void fnIsNull(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, isNullArg(argv[0]) ? -1 : 0);
}

void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (!isNullArg(argv[0]))
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        resultText(ctx, QString());
}

// A stored amount in ten-thousandths, read as C++ reads it (Money::fromVariant): a number as
// Money::fromDouble reads it, a text as Money::fromLeadingText does.
void fnMoneyUnits(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    std::optional<qint64> units;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const ParsedMoney m = Money::fromLeadingText(textView(argv[0]));
        if (!m.tooLarge())
            units = m.value_or(Money()).units();
    } else {
        units = Money::unitsOfDouble(sqlite3_value_double(argv[0]));
    }
    if (units)
        sqlite3_result_int64(ctx, *units);
    else
        resultError(ctx, 6, QStringLiteral("溢出。"));
}

// Ten-thousandths as an amount column stores them (Money::toStored).
void fnMoneyStored(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    NULL_IN_NULL_OUT(0)
    sqlite3_result_double(ctx, Money::fromUnits(sqlite3_value_int64(argv[0])).toStored());
}

#undef NULL_IN_NULL_OUT

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

}  // namespace

void RegisterDialectFunctions(sqlite3* db)
{
    struct Entry {
        const char* name;
        int args;
        Fn fn;
    };
    static const Entry entries[] = {
        {"val", 1, fnVal},           {"ccur", 1, fnCcur},
        {"cdbl", 1, fnCdbl},         {"cint", 1, fnCint<-32768, 32767>},
        {"clng", 1, fnCint<-2147483648LL, 2147483647LL>},
        {"cstr", 1, fnCstr},         {"len", 1, fnLen},
        {"vbleft", 2, fnLeft},       {"vbright", 2, fnRight},   // left( and right( are renamed
        {"mid", 2, fnMid},           {"mid", 3, fnMid},
        {"lcase", 1, fnLcase},       {"ucase", 1, fnUcase},
        {"format", 1, fnFormat},     {"format", 2, fnFormat},
        {"year", 1, fnDatePart<0>},  {"month", 1, fnDatePart<1>},
        {"day", 1, fnDatePart<2>},   {"vbisnull", 1, fnIsNull},
        {"nz", 1, fnNz},             {"nz", 2, fnNz},
        {"money_units", 1, fnMoneyUnits}, {"money_stored", 1, fnMoneyStored},
    };
    for (const auto& e : entries)
        sqlite3_create_function_v2(db, e.name, e.args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, e.fn,
                                   nullptr, nullptr, nullptr);
}

}  // namespace zcgl

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <tuple>
#include <vector>
#include <gtest/gtest.h>

#include "platform/CellWorkbook.h"
#include "platform/JsonText.h"
#include "support/QtPrinters.h"

using namespace zcgl;

namespace {

QByteArray qtCompact(const QJsonValue& v)
{
    const QByteArray a = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

// Two sheets; the second holds a number, a text number, a plain text, a formula and a cell
// outside the first sheet's size.
CellWorkbook& sample(CellWorkbook& book)
{
    book.SetCols(4, 0);
    book.SetRows(4, 0);
    book.SetCellString(1, 1, 0, "封面");
    book.SetCellDouble(2, 2, 0, 1234.5);
    book.SetCellNumberFormat(2, 2, 0, "#,##0.00");
    book.InsertSheet(1, "表1");
    book.SetCols(6, 1);
    book.SetRows(9, 1);
    book.SetCellDouble(2, 3, 1, 0.1);
    book.SetCellString(3, 3, 1, " 12.5 ");
    book.SetCellString(4, 3, 1, "合计");
    book.SetFormula(5, 3, 1, "B3*2");
    book.SetCellDouble(5, 8, 1, -7);
    return book;
}

// The lines a memo keeps, as a read of the file alone leaves them.
bool sameLines(const CellLineMemo& a, const CellLineMemo& b)
{
    const auto same = [](const CellLineMemo::Line& x, const CellLineMemo::Line& y) {
        return x.from == y.from && x.size == y.size && x.kept == y.kept && x.value == y.value &&
               x.numberAt == y.numberAt && x.numberEnd == y.numberEnd;
    };
    const std::vector<CellLineMemo::Line> none;
    for (size_t k = 0; k < std::max(a.sheets.size(), b.sheets.size()); ++k) {
        const auto& x = k < a.sheets.size() ? a.sheets[k] : none;
        const auto& y = k < b.sheets.size() ? b.sheets[k] : none;
        if (!std::equal(x.begin(), x.end(), y.begin(), y.end(), same))
            return false;
    }
    const std::vector<CellLineMemo::Span> noHead;
    for (size_t k = 0; k < std::max(a.heads.size(), b.heads.size()); ++k)
        if ((k < a.heads.size() ? a.heads[k] : noHead) != (k < b.heads.size() ? b.heads[k] : noHead))
            return false;
    return true;
}

int openBytes(const QByteArray& bytes)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("x.cll"));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    CellWorkbook book;
    return book.Open(f.fileName());
}

}  // namespace

TEST(CellValues, WriterGivesQtsOwnBytes)
{
    const QString surrogates = QString(QChar(0xD83D)) + QChar(0xDE00);
    for (const QString& s : {QString(), QStringLiteral("plain/text"), QStringLiteral("q\"b\\s"),
                             QStringLiteral("\b\f\n\r\t"), QString(QChar(0x01)) + QChar(0x1F) + QChar(0x7F),
                             QStringLiteral("资产情况表"), surrogates, QString(QChar(0xD800)) + u'x',
                             QString(QChar(0xDC00))}) {
        QByteArray out;
        json::AppendString(out, s);
        EXPECT_EQ(out, qtCompact(s)) << s.toStdString();
    }
    // From UTF-8 bytes, well formed or not, as from the text they decode to.
    for (const QByteArray& b : {QByteArray(), QByteArray("q\"b\\s\b\f\n\r\t\x01\x1f\x7f"), QByteArray("a\0b", 3),
                                QByteArray("资产😀"), QByteArray("\xEF\xBB\xBF\xEF\xBF\xBF\xEF\xBF\xBE\xF4\x8F\xBF\xBF"),
                                QByteArray("a\xEF\xBB\xBF"), QByteArray("x\xC0\xAF"),
                                QByteArray("\xE0\x9F\x80"), QByteArray("\xED\xA0\x80"),
                                QByteArray("\xF0\x8F\xBF\xBF"), QByteArray("\xF4\x90\x80\x80"), QByteArray("\xF8\x88\x80\x80\x80"),
                                QByteArray("\xFF\"a"), QByteArray("资\xE4\xB8"), QByteArray("\x80")}) {
        QByteArray out = "[";
        json::AppendUtf8String(out, b);
        EXPECT_EQ(out, "[" + qtCompact(QString::fromUtf8(b))) << b.toHex().toStdString();
    }
    // Whole numbers up to where a double holds them exactly, where the plain and exponent forms
    // tie or turn (0.001, 1e-04), figures of cents and ten-thousandths, and numbers of every
    // size and sign from their bits.
    std::vector<double> numbers{0.0, -0.0, 1.0, 12.5, 0.1 + 0.2, 1e20, 1e-7, 123456789012.34, 5e-324,
                                std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::nan(""), 10000, 100000, 120000,
                                -100000, 2.5e6, 0.001, 0.0001, 0.00012, 1e15, 1e16, 9007199254740992.0,
                                -9007199254740992.0, 9007199254740994.0, 123456789012345678.0, 1e5 + 0.5};
    quint64 bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 3000; ++i) {
        bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        numbers.push_back(d);
        numbers.push_back(double(qint64(bits % 2000000000000)) / (i % 2 ? 100 : 10000));
    }
    for (double d : numbers) {
        char text[json::NumberRoom];
        ASSERT_EQ(QByteArray(text, json::WriteNumber(text, d) - text), qtCompact(d)) << d;
    }

    // A cell with everything set is one line in the order Qt's writer sorts the keys.
    CellWorkbook book;
    book.SetCellString(3, 3, 0, "a\"b");
    book.SetCellAlign(3, 3, 0, 36);
    book.SetCellBorder(3, 3, 0, CellWorkbook::BottomEdge, 2);
    book.SetCellFont(3, 3, 0, {"黑体", 10.5, true, true, true});
    book.SetCellNumberFormat(3, 3, 0, "0.00");
    book.SetCellInputStyle(3, 3, 0, CellWorkbook::InputLocked);
    book.SetValueMark(3, 3, 0, "m");
    book.SetCellTextStyle(3, 3, 0, 2);
    QJsonObject o{{"align", 36},
                  {"borders", QJsonArray{0, 0, 0, 2}},
                  {"font", QJsonObject{{"name", "黑体"}, {"size", 10.5}, {"bold", true}, {"italic", true}, {"underline", true}}},
                  {"format", "0.00"},
                  {"input", book.GetCellInputStyle(3, 3, 0)},
                  {"mark", "m"},
                  {"text", "a\"b"},
                  {"textStyle", 2}};
    const QByteArray inner = QJsonDocument(o).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(book.ToCll().contains("{\"at\":\"C3\"," + inner.mid(1))) << book.ToCll().toStdString();

    // A sheet's page settings, as they stand at first and with every one changed.
    CellWorkbook::Page odd;
    odd.paper = 256;
    odd.orientation = 1;
    odd.centre = true;
    odd.marginLeft = 12.5, odd.marginTop = 0, odd.marginRight = 1e-7, odd.marginBottom = -3;
    odd.scale = 55;
    odd.topFirst = 1, odd.topLast = 2, odd.bottomFirst = 30, odd.bottomLast = 31, odd.leftFirst = 3, odd.leftLast = 4;
    CellWorkbook::Page chosen = odd;
    chosen.centre = false;
    chosen.orientationChosen = true;
    for (const CellWorkbook::Page& p : {CellWorkbook::Page(), odd, chosen}) {
        book.SetPage(0, p);
        const QJsonObject page{{"paper", p.paper},
                               {"orientation", p.orientation},
                               {"orientationChosen", p.orientationChosen},
                               {"margins", QJsonArray{p.marginLeft, p.marginTop, p.marginRight, p.marginBottom}},
                               {"centre", p.centre},
                               {"scale", p.scale},
                               {"topRows", QJsonArray{p.topFirst, p.topLast}},
                               {"bottomRows", QJsonArray{p.bottomFirst, p.bottomLast}},
                               {"leftCols", QJsonArray{p.leftFirst, p.leftLast}}};
        EXPECT_TRUE(book.ToCll().contains("\"page\": " + qtCompact(page) + ",\n")) << book.ToCll().toStdString();
        CellWorkbook back;
        QString error;
        ASSERT_TRUE(back.FromCll(book.ToCll(), &error)) << error.toStdString();
        EXPECT_TRUE(back.GetPage(0) == p);
    }
}

TEST(CellValues, ReadsWhatTheWorkbookReads)
{
    CellWorkbook book;
    std::vector<CellValueSheet> sheets;
    ASSERT_TRUE(ReadCellValues(sample(book).ToCll(), &sheets, 0));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[1].cols, book.GetCols(1));
    EXPECT_EQ(sheets[1].rows, book.GetRows(1));
    int formulas = 0;
    for (int k = 0; k < 2; ++k)
        for (const CellValue& v : sheets[size_t(k)].cells) {
            formulas += v.formula;
            if (v.formula)
                continue;
            EXPECT_EQ(v.type, book.GetCellType(v.col, v.row, k)) << v.col << "," << v.row;
            EXPECT_EQ(v.Value(), book.GetCellDouble(v.col, v.row, k)) << v.col << "," << v.row;
            EXPECT_EQ(v.Shown(), k == 0 ? book.GetCellString(v.col, v.row, k) : QString());
        }
    EXPECT_EQ(formulas, 1);
    EXPECT_EQ(sheets[0].cells[1].Shown(), QStringLiteral("1,234.50"));
    EXPECT_EQ(sheets[1].cells[1].Value(), 12.5);   // the text " 12.5 "
}

// Whatever the lean reader takes, the workbook opens too: a damaged or doubtful file is
// refused and left to the full reader.
TEST(CellValues, RefusesWhatItIsNotSureOf)
{
    CellWorkbook book;
    const QByteArray good = sample(book).ToCll();
    std::vector<CellValueSheet> sheets;
    ASSERT_TRUE(ReadCellValues(good, &sheets));
    const auto cellLine = good.indexOf("{\"at\":\"B3\"");
    ASSERT_GT(cellLine, 0);
    const auto withCell = [&](const QByteArray& extra) {
        QByteArray b = good;
        return b.insert(cellLine, extra + ",\n        ");
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not json", "\xD0\xCF\x11\xE0 binary"},
        {"other format", QByteArray(good).replace("zcgl-cll", "zcgl-xls")},
        {"newer version", QByteArray(good).replace("\"version\": 1", "\"version\": 2")},
        {"truncated", good.left(good.size() / 2)},
        {"trailing garbage", good + "x"},
        {"byte-order mark", "\xEF\xBB\xBF" + good},
        {"trailing comma", QByteArray(good).replace("\n      ]\n    }", ",\n      ]\n    }")},
        {"control character", withCell("{\"at\":\"F1\",\"text\":\"a\x01z\"}")},
        {"bad UTF-8", withCell("{\"at\":\"F1\",\"text\":\"\xC0\xAF\"}")},
        {"bad escape", withCell("{\"at\":\"F1\",\"text\":\"\\x41\"}")},
        {"lone surrogate", withCell("{\"at\":\"F1\",\"text\":\"\\ud800\"}")},
        {"leading zero", withCell("{\"at\":\"F1\",\"number\":01}")},
        {"bare point", withCell("{\"at\":\"F1\",\"number\":1.}")},
        {"out of range", withCell("{\"at\":\"F1\",\"number\":1e999}")},
        {"number as text", withCell("{\"at\":\"F1\",\"number\":\"5\"}")},
        {"escaped key", withCell("{\"\\u0061t\":\"F1\",\"number\":5}")},
        {"key twice", withCell("{\"at\":\"F1\",\"number\":5,\"number\":6}")},
        {"cell twice", withCell("{\"at\":\"B3\",\"number\":5}")},
        {"cell twice, apart", withCell("{\"at\":\"E8\",\"number\":5}")},
        {"deep nesting", withCell("{\"at\":\"F1\",\"x\":" + QByteArray(2000, '[') + QByteArray(2000, ']') + "}")},
        {"rows out of range", QByteArray(good).replace("\"rows\": 8", "\"rows\": 99999999999")},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ReadCellValues(c.bytes, &sheets)) << c.what;
        EXPECT_TRUE(sheets.empty()) << c.what;
    }
    // Blanks, key order and cell order of a hand-written file are fine; its cells come back
    // rows first, without those the workbook leaves out, before its first column or row.
    const QByteArray hand = "{\"sheets\":[{\"cells\":[{\"number\":2,\"at\":\"B2\"},{\"at\":\"@1,2\",\"number\":3},"
                            "{\"at\":\"@-2,2\",\"number\":5},{\"at\":\"@1,-1\",\"text\":\"x\"},"
                            "{\"at\":\"A1\",\"number\":1},{\"at\":\"C1\",\"number\":4}],\"rows\":3,\"cols\":3}],"
                            "\"format\":\"zcgl-cll\"}\r\n";
    ASSERT_TRUE(ReadCellValues(hand, &sheets));
    EXPECT_EQ(openBytes(hand), 1);
    std::vector<std::tuple<int, int, double>> cells;
    for (const CellValue& v : sheets[0].cells)
        cells.emplace_back(v.row, v.col, v.number);
    EXPECT_EQ(cells, (std::vector<std::tuple<int, int, double>>{{1, 1, 1}, {1, 3, 4}, {2, 1, 3}, {2, 2, 2}}));
}

// The scanner's quick roads (strings read eight bytes at a time, Chinese runs, lists of small
// numbers) take exactly what Qt's reader takes, wherever the odd byte falls.
TEST(CellValues, ScannerAgreesWithQtOnQuickRoads)
{
    const auto scanned = [](const QByteArray& doc) {
        json::Scanner in(doc);
        return in.skip() && in.finish();
    };
    const auto qtTakes = [](const QByteArray& doc) {
        QJsonParseError error;
        QJsonDocument::fromJson(doc, &error);
        return error.error == QJsonParseError::NoError;
    };
    QList<QByteArray> docs;
    // Controls and unknown escapes, which Qt lets through, are refused (see above).
    const QByteArray odd[] = {"\"",       "\\\"",        "\\n",         "\\u4e2d", "\x7f",
                              "中",       "\xE0\x80\x80", "\xE0\xA0\x80", "\xED\xA0\x80", "\xED\x9F\xBF",
                              "\xE1\x80", "\xEC\xBF\xBF", "\xC3\xA9",     "\xF0\x9F\x98\x80", "\xFF"};
    for (int length = 0; length <= 17; ++length)
        for (int at = 0; at <= length; ++at)
            for (const QByteArray& o : odd)
                for (const char* tail : {"]", ",1]", ",\"abcdefgh\"]"})
                    docs << "[\"" + QByteArray(at, 'a') + o + QByteArray(length - at, 'b') + "\"" + tail;
    for (const char* list : {"[0]", "[05]", "[1,]", "[]", "[1 ,2]", "[123,4567]", "[-1]", "[1.5]", "[1e2]", "[0,0,0]",
                             "[12,345,6]", "[1,2", "[[1,2],[3]]", "[9,{}]", "[1,2] ", "[00]", "[7,8,9,10,11,12]"})
        docs << list << QByteArray("{\"b\":") + list + "}" << QByteArray("[") + list + ",1]";
    for (const QByteArray& doc : docs)
        EXPECT_EQ(scanned(doc), qtTakes(doc)) << doc.toHex().constData();
}

// A number reads as the nearest double, bit for bit what the standard library's reader gives,
// whether it is short enough for the quick road or not.
TEST(CellValues, ScannerReadsNumbersAsTheStandardReaderDoes)
{
    QList<QByteArray> texts{"0", "-0", "-0.0", "0.1", "0.3", "4.35", "-12.25", "999999999999999", "123456789012345",
                            "0.000000000000001", "99999999999999.99", "1234567890123456", "9007199254740993",
                            "0.30000000000000004", "1.7976931348623157", "1e5", "2.5E-3", "100000"};
    quint64 bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13, bits ^= bits >> 7, bits ^= bits << 17;
        const int digits = 1 + int(bits % 17);
        QByteArray text = QByteArray::number(bits >> 8).right(digits);
        while (text.size() > 1 && text[0] == '0')
            text.remove(0, 1);
        const int point = int((bits >> 40) % (text.size() + 1));
        if (point < text.size())
            text.insert(point, point == 0 ? "0." : ".");
        if (bits & 0x100)
            text.prepend('-');
        texts << text;
    }
    for (const QByteArray& text : texts) {
        const QByteArray doc = "[" + text + "]";
        json::Scanner in(doc);
        double read = 0, expected = 0;
        ASSERT_TRUE(in.array([&] { return in.number(&read); }) && in.finish()) << text.constData();
        std::from_chars(text.constData(), text.constData() + text.size(), expected);
        EXPECT_EQ(std::bit_cast<quint64>(read), std::bit_cast<quint64>(expected)) << text.constData();
    }
}

// Reading with the lines of the file before gives what reading alone gives, whatever changed
// between the two: values, a damaged line, cells added or taken away. The lines kept for the
// next file are the file's own.
TEST(CellValues, RepeatedLinesReadTheSame)
{
    CellWorkbook book, shorter;
    const QByteArray first = sample(book).ToCll();
    sample(shorter).SetCellString(5, 8, 1, QString());   // the sheet's last cell taken away
    const QByteArray trimmed = shorter.ToCll();
    EXPECT_TRUE(first.contains("\"at\":\"E8\"") && !trimmed.contains("\"at\":\"E8\""));
    book.SetCellDouble(2, 3, 1, 0.5);
    book.SetCellString(2, 4, 1, "新");
    const QByteArray changed = book.ToCll();
    book.SetCellString(1, 2, 1, "A2");   // one line more before the rest
    const QByteArray shifted = book.ToCll();
    CellWorkbook wider;
    sample(wider).SetColWidth(120, 2, 1);
    wider.MergeCells(1, 1, 2, 1, 1);
    const QByteArray widened = wider.ToCll();
    EXPECT_EQ(widened.mid(widened.lastIndexOf("\"cells\"")), first.mid(first.lastIndexOf("\"cells\"")));
    // A head's value that runs on past the one before, or is followed by what is not JSON.
    const auto head = [&](const char* to) {
        EXPECT_EQ(first.count("\"label\": \"表1\""), 1);
        return QByteArray(first).replace("\"label\": \"表1\"", to);
    };
    const QByteArray damaged = QByteArray(first).replace("\"text\":\"合计\"", "\"text\":\"合计\x01");
    const QByteArray broken = QByteArray(first).replace("\"at\":\"C3\"", "\"at\":\"C3\"}");
    // A number that changes alone, in length, or into what is not one number.
    const auto number = [&](const char* to) {
        EXPECT_EQ(first.count("\"number\":0.1}"), 1);
        EXPECT_EQ(first.count("\"at\":\"B3\""), 1);
        return QByteArray(first).replace("\"number\":0.1", to);
    };
    const QByteArray files[] = {first,
                                changed,
                                shifted,
                                damaged,
                                broken,
                                number("\"number\":123456.25"),
                                number("\"number\":0.1,\"number\":2"),
                                number("\"number\":1e999"),
                                number("\"number\":01"),
                                number("\"number\":0.1 "),
                                QByteArray(first).replace("\"at\":\"B3\"", "\"at\":\"B5\""),   // same number elsewhere
                                trimmed,
                                widened,
                                head("\"label\": \"表1\", \"odd\": 12"),
                                head("\"label\": \"表1\", \"odd\": 123"),
                                head("\"label\": \"表1\", \"odd\": [12]"),
                                head("\"label\": \"表1\", \"odd\": [12]]"),
                                head("\"label\": \"表1\", \"odd\": \"[12]\""),
                                first};
    for (int shown : {-1, 0, 1}) {
        CellLineMemo memo;
        for (const QByteArray& before : files)
            for (const QByteArray& now : files) {
                std::vector<CellValueSheet> alone, remembered;
                // Copies of their own, which the reader may keep.
                QByteArray priming(before.constData(), before.size()), reading(now.constData(), now.size());
                ReadCellValues(priming, &remembered, shown, &memo);
                const bool took = ReadCellValues(reading, &remembered, shown, &memo);
                priming.fill('x');   // the lines read must not point into the file before
                CellLineMemo own;
                EXPECT_EQ(took, ReadCellValues(reading, &alone, shown, &own)) << shown;
                EXPECT_TRUE(alone == remembered) << shown;
                EXPECT_TRUE(sameLines(memo, own)) << shown;
            }
    }
}

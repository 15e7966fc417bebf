#include <QByteArray>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "cardgen/CensusFrames.h"
#include "cardgen/CensusSource.h"
#include "platform/DbError.h"

using namespace zcgl;

namespace {

class NamedFile : public CensusSource {
public:
    std::vector<CensusRecord> Rows(const QString&, const CensusColumns&, const CensusRowFilter&) override { return {}; }
    QString FileName() const override { return QStringLiteral("QzVor2004.mdb"); }
};

// What one way of feeding the frames came to: each row, then the refusal or the end and what
// came past it.
struct Outcome {
    QByteArray seen;
    bool operator==(const Outcome&) const = default;
};

QByteArray rowText(const CensusRecord& r)
{
    QByteArray line;
    QStringList keys = r.keys();
    keys.sort();
    for (const QString& k : keys) {
        const QVariant& v = r.value(k);
        line += k.toUtf8() + '=' + (IsUnreadable(v) ? QByteArray("?") + char('0' + v.value<CensusUnreadable>().notText)
                                    : v.isValid() ? v.toString().toUtf8() + '/' + v.typeName()
                                                  : QByteArray("null"))
                + ';';
    }
    return line + '\n';
}

// The frames fed to the window's reading of one table in the given pieces, as a read feeds them.
Outcome window(const QString& table, const CensusColumns& columns, const QByteArray& bytes, const std::vector<int>& cuts)
{
    const NamedFile file;
    CensusBounds bounds;
    bounds.textBytes = 64;
    bounds.rowsPerTable = 50;
    CensusBudget budget{30, 2000};
    Outcome out;
    CensusFrameRows rows(file, table, columns, bounds, budget, [&](CensusRecord&& r) { out.seen += rowText(r); });
    QByteArray rest;
    try {
        int from = 0;
        for (const int cut : cuts) {
            const QByteArray piece = bytes.mid(from, cut - from);
            from = cut;
            if (rows.Done())
                rest += piece;
            else
                rest += rows.Feed(piece);
        }
        rows.Finish();
        out.seen += "end, past it: " + rest.toHex();
    } catch (const DbError& e) {
        out.seen += "refused " + QByteArray::number(e.number()) + ' ' + e.description().toUtf8();
    }
    if (budget.rows < -1 || budget.textBytes < -64)
        fuzz::fail("the read took in more than its budget");
    return out;
}

// The frames fed to the frame reader alone in the given pieces.
Outcome frames(int columns, const QByteArray& bytes, const std::vector<int>& cuts)
{
    census::FrameReader reader(columns, 50, 64);
    Outcome out;
    int from = 0;
    bool sound = true;
    for (const int cut : cuts) {
        sound = reader.feed(bytes.mid(from, cut - from), [&](std::vector<census::ReadValue>& values) {
            for (const census::ReadValue& v : values)
                out.seen += char(v.tag) + v.bytes.toHex() + ',';
            out.seen += '\n';
        });
        from = cut;
        if (!sound)
            break;
    }
    if (!sound)
        out.seen += "broken " + reader.Broken().toUtf8();
    else if (reader.Done())
        out.seen += "done " + reader.TakeRest().toHex();
    if (const auto& fault = reader.ReaderFault())
        out.seen += " fault " + QByteArray::number(fault->first) + fault->second.toUtf8();
    return out;
}

}  // namespace

// The input is what a reader sends for one ask, after a first byte that chooses the ask: the
// file's opening, a table's columns named, or every column. Fed whole, in pieces and byte by
// byte, the frame reader and the window's reading of the table come to the same rows and the
// same end or refusal, and the window's reading refuses with a DbError alone.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    const int n = int(bytes.size());
    QString table = QStringLiteral("Pc_SbQc");
    CensusColumns columns{{"AssetCode", CensusKind::Text}, {"Price", CensusKind::Number}};
    int expected = 2;
    if (data[0] % 3 == 1) {
        table.clear();
        columns.clear();
        expected = 0;
    } else if (data[0] % 3 == 2) {
        columns.clear();
        expected = -1;
    }
    std::vector<int> whole{n}, pieces, bytewise;
    for (int at = 0, step = 1 + data[0] % 7; at < n; at += step, step = step % 13 + 3)
        pieces.push_back(std::min(at + step, n));
    for (int at = 1; at <= n; ++at)
        bytewise.push_back(at);
    if (pieces.empty())
        pieces = whole;
    const Outcome w = window(table, columns, bytes, whole);
    if (!(window(table, columns, bytes, pieces) == w) || !(window(table, columns, bytes, bytewise) == w))
        fuzz::fail("the window reads the frames otherwise in pieces:", w.seen);
    const Outcome f = frames(expected, bytes, whole);
    if (!(frames(expected, bytes, pieces) == f) || !(frames(expected, bytes, bytewise) == f))
        fuzz::fail("the frame reader reads the frames otherwise in pieces:", f.seen);
    return 0;
}

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "unitreports/BbPackage.h"
#include "unitreports/CardPackage.h"
#include "unitreports/ZcqkbUnits.h"

using namespace zcgl;

// A received package's info file and unit-list lines, as bytes of any kind: the info reader
// gives values of at most 254 GB18030 bytes, the workbook info by position never fails, and
// a unit-list line that parses has a code and reads back from its own fields; so does a
// line of a card package's "UpUnit.txt", whose code is digits and whose level is 0 to 3.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("UpConfig.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fuzz::fail("cannot write the input file");
    f.write(reinterpret_cast<const char*>(data), qint64(size));
    f.close();
    for (const char* key : {"报表类型", "单位编码", "单位名称", "报送日期"}) {
        const QString value = ReadKey(path, QString::fromUtf8(key));
        if (QByteArray(QStringEncoder("GB18030").encode(value)).size() > 254)
            fuzz::fail("an info value longer than 254 bytes:", value.toUtf8());
    }
    const BbInfo info = ReadBbInfo(path);
    if (!info.present)
        fuzz::fail("an info file present reads as missing");
    for (const QString& line : ReadAnsiLines(path)) {
        UnitListLine u;
        if (!ParseUnitListLine(line, &u))
            continue;
        if (u.code.isEmpty())
            fuzz::fail("a unit-list line parsed without a code:", line.toUtf8());
        UnitListLine again;
        const QString rebuilt = QStringList{u.year, u.code, u.name, QString::number(u.level)}.join(u',');
        if (!ParseUnitListLine(rebuilt, &again) || again.code != u.code || again.name != u.name ||
            again.level != u.level)
            fuzz::fail("a unit-list line does not read back:", (line + u'\n' + rebuilt).toUtf8());
    }
    for (const QString& line : ReadAnsiLines(path)) {
        const std::vector<UpUnitRow> rows = ParseUpUnitLines({line});
        if (rows.size() > 1)
            fuzz::fail("one UpUnit.txt line gave several units:", line.toUtf8());
        for (const UpUnitRow& u : rows) {
            bool digits = !u.code.isEmpty();
            for (QChar c : u.code)
                digits = digits && c >= u'0' && c <= u'9';
            if (!digits || u.level < 0 || u.level > 3)
                fuzz::fail("an UpUnit.txt line parsed into a unit it must not:", line.toUtf8());
            const QString rebuilt = QStringList{u.code, u.name, QString::number(u.level)}.join(u',');
            const std::vector<UpUnitRow> again = ParseUpUnitLines({rebuilt});
            if (again.size() != 1 || again[0].code != u.code || again[0].name != u.name || again[0].level != u.level)
                fuzz::fail("an UpUnit.txt line does not read back:", (line + u'\n' + rebuilt).toUtf8());
        }
    }
    return 0;
}

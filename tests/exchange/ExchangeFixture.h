#pragma once
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/AccountSetFixture.h"
#include "exchange/ClsSendGet.h"
#include "exchange/ExchangeText.h"
#include "platform/AnsiText.h"
#include "platform/Zip.h"

namespace zcgl::test {

// Exchange folders under the test folder of an account-set fixture, "floppy" the removable
// one, and the helpers that send, receive and read packages.
template <class Base>
class ExchangeFolders : public Base {
protected:
    using Base::folder;
    using Base::dialogs_;

    void SetUp() override
    {
        Base::SetUp();
        places_ = ExchangeSettings();
        ExchangeSettings().programFolder = folder() + QStringLiteral("/prog");
        ExchangeSettings().removableFolder = folder() + QStringLiteral("/floppy");
        ExchangeSettings().removableCapacity = 1400000;
        QDir().mkpath(folder() + QStringLiteral("/floppy"));
        QDir().mkpath(folder() + QStringLiteral("/out"));
    }
    void TearDown() override
    {
        ExchangeSettings() = places_;
        Base::TearDown();
    }

    QString out(const QString& name) const { return folder() + QStringLiteral("/out/") + name; }

    // Sends to `target` (a .Dbt path) and answers the closing box.
    void send(ClsSendGet& s, const QString& target, bool expectBox = true)
    {
        dialogs_.answerFile(target);
        if (expectBox)
            dialogs_.answer(vbOK);
        s.outputtbl();
    }

    // The one entry of an archive, as bytes.
    static QByteArray textOf(const QString& archive)
    {
        std::vector<ZipEntry> entries;
        EXPECT_TRUE(ZipList(archive, entries).ok());
        EXPECT_EQ(entries.size(), 1u);
        if (entries.size() != 1)
            return {};
        QTemporaryDir d;
        const QString f = d.filePath(QStringLiteral("t"));
        EXPECT_TRUE(ZipUnpackEntry(archive, entries[0].name, f, QStringLiteral("karsiwe"), {}).ok());
        QFile file(f);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // A package made by hand from text lines.
    QString craft(const QStringList& lines, const QString& entry = QStringLiteral("p.ini"))
    {
        return craftBytes(AnsiLinesBytes(lines), entry);
    }
    QString craftBytes(const QByteArray& bytes, const QString& entry = QStringLiteral("p.ini"))
    {
        const QString dir = folder() + QStringLiteral("/craft");
        QDir().mkpath(dir);
        const QString text = dir + QStringLiteral("/text");
        QFile f(text);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        const QString archive = dir + QStringLiteral("/p%1.Dbt").arg(++crafted_);
        EXPECT_TRUE(ZipPack(archive, {{text, entry}}, QStringLiteral("karsiwe")).ok());
        return archive;
    }

    void receive(ClsSendGet& r, const std::optional<QString>& archive)
    {
        dialogs_.answerFile(archive);
        r.inputtbl();
    }

    QByteArray dataFileHash() const
    {
        QFile f(DataConn->path());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    QStringList boxTexts() const
    {
        QStringList t;
        for (const auto& b : dialogs_.boxes())
            t << b.text;
        return t;
    }

    // Every row of a table, ordered, as text, for comparing data files.
    static QStringList rowsOf(const QString& table)
    {
        QStringList out;
        Recordset rs;
        DataOpenRsVar(rs, QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY 1, 2, 3"));
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.FieldCount(); ++c) {
                const QVariant v = rs.Fields(c).value();
                cells << (v.isNull() ? QStringLiteral("<null>") : QStringLiteral("%1:%2").arg(v.typeName(), v.toString()));
            }
            out << cells.join(u'|');
        }
        return out;
    }

private:
    ExchangePlaces places_;
    int crafted_ = 0;
};

// Account set "001" of the member unit 11 单位 (its name carries the star mark the
// descriptor drops).
class ExchangeFixture : public ExchangeFolders<AccountSetFixture> {
protected:
    void SetUp() override
    {
        ExchangeFolders::SetUp();
        exec(QStringLiteral("UPDATE UnitInfo SET UnitCode = '11', Unitname = '单位（*）' WHERE IfSelf = 1"));
        OwnUnitCode = QStringLiteral("11");
    }
};

}  // namespace zcgl::test

/*
 * Holds an INI file in memory as an ordered list of sections, each with its ordered entries. load
 * fills the list, the two find overloads serve every lookup by name, and setValue changes memory
 * only, so save must follow for a change to reach the disk. Comments and blank lines are not
 * stored, so loading and saving a file drops them.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QStringConverter>
#include <QStringDecoder>
#include <QStringEncoder>

namespace zcgl {

namespace {

const char* codecName(IniFile::Encoding e) { return e == IniFile::Encoding::Gb18030 ? "GB18030" : "UTF-8"; }

}  // namespace

IniFile IniFile::load(const QString& path, Encoding encoding)
{
    IniFile ini;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ini;
    QStringDecoder decode(codecName(encoding));
    QString content = decode(f.readAll());
    // A byte-order mark left in the text would keep the first line from starting with '[', and
    // that section would be lost.
    if (content.startsWith(QChar(0xfeff)))
        content.remove(0, 1);
    Section* current = nullptr;
    for (QString line : content.split('\n')) {
        // Trimming also takes off the '\r' that splitting a CRLF file at '\n' leaves.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            ini.sections_.push_back(Section{line.mid(1, line.size() - 2).trimmed(), {}});
            // Taken anew after each push_back, which may move the sections and leave an older
            // pointer dangling.
            current = &ini.sections_.back();
            continue;
        }
        // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || !current)
            continue;
        current->entries.push_back(Entry{line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return ini;
}

bool IniFile::save(const QString& path, Encoding encoding, bool crlf) const
{
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (const auto& s : sections_) {
        out += '[' + s.name + ']' + eol;
        for (const auto& e : s.entries)
            out += e.key + '=' + e.value + eol;
    }
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QStringEncoder encode(codecName(encoding));
    const QByteArray bytes = encode(out);
    return f.write(bytes) == bytes.size();
}

const IniFile::Section* IniFile::find(const QString& section) const
{
    const QString wanted = section.trimmed();
    // The first match wins: when a section name occurs twice, keys in the later one are not found,
    // though sections() lists both.
    for (const auto& s : sections_)
        if (s.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const
{
    const QString wanted = key.trimmed();
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.key.compare(wanted, Qt::CaseInsensitive) == 0)
                return &e;
    return nullptr;
}

bool IniFile::contains(const QString& section, const QString& key) const { return find(section, key) != nullptr; }

QString IniFile::value(const QString& section, const QString& key, const QString& fallback) const
{
    const Entry* e = find(section, key);
    return e ? e->value : fallback;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (Entry* e = const_cast<Entry*>(find(section, key))) {
        e->value = value;
        return;
    }
    Section* s = const_cast<Section*>(find(section));
    if (!s) {
        sections_.push_back(Section{section.trimmed(), {}});
        s = &sections_.back();
    }
    // The value is kept with its blanks: " x " reads back unchanged until a save and load trim it
    // to "x".
    s->entries.push_back(Entry{key.trimmed(), value});
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const auto& s : sections_)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            out << e.key;
    return out;
}

}  // namespace zcgl

#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace zcgl {

// An INI file read and written as the classic profile routines do: sections and keys
// found without regard to case or surrounding blanks, values trimmed, order kept.
class IniFile {
public:
    enum class Encoding { Utf8, Gb18030 };

    IniFile() = default;
    // A missing file reads as empty.
    static IniFile load(const QString& path, Encoding encoding = Encoding::Utf8);
    bool save(const QString& path, Encoding encoding = Encoding::Utf8, bool crlf = false) const;

    bool contains(const QString& section, const QString& key) const;
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Section* find(const QString& section) const;
    const Entry* find(const QString& section, const QString& key) const;
    std::vector<Section> sections_;
};

}  // namespace zcgl

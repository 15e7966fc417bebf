/*
 * GoogleTest finds these overloads by argument-dependent lookup, so they must stay in the global
 * namespace, where the Qt types themselves are declared.
 */
#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

// Lets test failures show Qt values as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(", ").toStdString() << ']'; }
inline void PrintTo(const QVariant& v, std::ostream* os)
{
    *os << (v.isNull() ? std::string("Null") : v.toString().toStdString());
}

/*
 * Folds and compares keys by ASCII letter case alone, one UTF-16 unit at a time through
 * FoldKeyUnit.
 */
#include "platform/KeyFold.h"

namespace zcgl {

QString FoldKey(QStringView key)
{
    QString out = key.toString();
    FoldKeyInPlace(out.data(), out.size());
    return out;
}

QString FoldKey(const QString& key)
{
    for (qsizetype i = 0; i < key.size(); ++i)
        if (FoldKeyUnit(key[i]) != key[i]) {
            QString out = key;
            // The units before i need no folding, so "12aB" is copied at i = 3 and only its B is
            // rewritten.
            FoldKeyInPlace(out.data() + i, out.size() - i);
            return out;
        }
    return key;
}

bool SameKey(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldKeyUnit(a[i]) != FoldKeyUnit(b[i]))
            return false;
    return true;
}

bool KeyStartsWith(QStringView key, QStringView prefix)
{
    return key.size() >= prefix.size() && SameKey(key.first(prefix.size()), prefix);
}

}  // namespace zcgl

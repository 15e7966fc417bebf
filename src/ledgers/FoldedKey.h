#pragma once
// A code's folded UTF-8 bytes in a buffer reused row after row: the key of a hash that a
// row's code finds without a text made for it.
#include <QByteArrayView>
#include <string>

#include "ledgers/DetailLedgerFold.h"
#include "platform/KeyFold.h"

namespace zcgl {

class FoldedKey {
public:
    const std::string& of(QByteArrayView code)
    {
        key_.assign(code.data(), size_t(code.size()));
        FoldKeyInPlace(key_.data(), qsizetype(key_.size()));
        return key_;
    }
    // A row's column, Null as no bytes.
    const std::string& of(const RowReader& r, int column) { return of(detail_ledger::Utf8Of(r, column, spare_)); }

private:
    std::string key_;
    QByteArray spare_;
};

}  // namespace zcgl

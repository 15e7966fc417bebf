#pragma once
#include <QString>

#include "platform/Money.h"

namespace zcgl {

// Draft vouchers of the card changes, written into vouchs_temp and vouch_info_temp for the
// accounting ledger of the same data file. A change row counts as without voucher while its
// v_type is empty; nothing here sets it.
class CardVouchers {
public:
    // mode: the card editor's mode ("A" increases, "S" decreases, any other value changes);
    // voucherDate: the date of every voucher of the run.
    CardVouchers(QString mode, QString voucherDate);

    // Empties both draft tables and writes one voucher per change row, in one transaction.
    // False, after a message, on a missing setting, a change way without account (nothing
    // is kept then) or a database fault.
    bool MakeCardVouchers();

    struct Line {
        int d_no = 0;
        QString accId;
        Money debit, credit;
        QString kind;   // "a", "d", "ea", "ed"
        QString dept;   // department id, or "dept" for none
    };

    QString fDeprAccId, fAssetAccId, fVouchType;
    qint64 fVouchSno = 0;
    Line fVouchLine;

    void WriteVoucherHead(int v_no);
    void WriteVoucherLine(int v_no);

private:
    bool readSettings();
    void increases(int& v_no);
    void decreases(int& v_no);
    void valueChanges(int& v_no);
    void addLine(int v_no, int d_no, const QString& accId, Money debit, Money credit, const QString& kind,
                 const QString& dept);

    QString mode_, date_;
};

// The asset number of the card of the first change row of the current month and year
// (value changes: of cards in `fixState`) of the mode's kind that has no voucher yet;
// empty when there is none.
QString FirstCardWithoutVoucher(const QString& mode, const QString& fixState);

}  // namespace zcgl

#pragma once
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zcgl {

// Where exchange files go: the program folder (its "Send" folder is the default place of
// archives) and the folder of removable media that stands for the floppy drive, with the
// room a package may take there. Read from the per-user settings ("Exchange") at first
// use; tests set them.
struct ExchangePlaces {
    QString programFolder;
    QString removableFolder;  // empty: no removable route
    qint64 removableCapacity = 1400000;
};
ExchangePlaces& ExchangeSettings();

// One transfer of table rows between two units' installations: a sender fills in the
// tables, rows, kind and units and calls outputtbl; a receiver names the kind it accepts
// and calls inputtbl. Dialogs and boxes go through the dialog service.
class ClsSendGet {
public:
    ClsSendGet();

    bool FrmShowFlag = false;

    QString GetReleWhere() const { return releWhere_.trimmed(); }
    // The key columns and values of the last head row received, as received.
    const QList<QPair<QString, QVariant>>& ReceivedKeys() const { return receivedKeys_; }
    // Head rows written by the last receive.
    int ReceivedCount() const { return receivedCount_; }

    QString StdUnitCode() const { return stdUnitCode_.trimmed(); }
    void setStdUnitCode(const QString& v) { stdUnitCode_ = v; }
    qint16 count() const { return count_; }
    void setCount(qint16 v) { count_ = v; }
    QString GetSysVer() const { return sysVer_; }
    void setGetSysVer(const QString& v) { sysVer_ = v; }
    QString getUnit() const { return unit_; }
    void SetUnit(const QString& v) { unit_ = v; }
    QString Check() const { return check_; }
    void setCheck(const QString& v) { check_ = v; }
    QString RelevaField() const { return relevaField_; }
    void setRelevaField(const QString& v) { relevaField_ = v; }
    QString RelevaTable() const { return relevaTable_; }
    void setRelevaTable(const QString& v) { relevaTable_ = v; }
    int GTranType() const { return tranType_; }
    void setGTranType(int v) { tranType_ = v; }
    QString FileList() const { return fileList_; }
    void setFileList(const QString& v) { fileList_ = v; }
    QString Identity() const { return identity_; }
    void setIdentity(const QString& v) { identity_ = v; }
    QString SqlHdStr() const { return sqlHd_; }
    void setSqlHdStr(const QString& v) { sqlHd_ = v; }
    QString SqlDtlStr() const { return sqlDtl_; }
    void setSqlDtlStr(const QString& v) { sqlDtl_ = v; }
    QString TableHdName() const { return tableHd_; }
    void setTableHdName(const QString& v);
    QString TableDtlName() const { return tableDtl_; }
    void setTableDtlName(const QString& v);
    QString CyName() const { return cyName_; }
    void setCyName(const QString& v) { cyName_ = v; }
    QString GetBillCode() const { return billCode_; }
    void SetBillCode(const QString& v) { billCode_ = v; }
    QString Rfilename() const { return rfilename_; }
    void setRfilename(const QString& v) { rfilename_ = v; }

    // The own unit's name as written after "UnitCode=".
    QString OwnName() const { return ownName_; }
    int TableCount() const { return tableCount_; }
    bool HasDetail() const { return hasDetail_; }

    // The name the save dialog offers (without extension).
    QString DefaultFileName() const;
    // Save dialog (send) or open dialog (receive); empty when cancelled. A send returns the
    // chosen name with its extension replaced by ".ini".
    QString GetFileName();
    void outputtbl();
    void inputtbl();

    // The exchange text of the descriptor's rows, as the file's bytes; empty with `fault` set
    // when the lists are short, a section has over 32 767 rows or a value holds "," or a line
    // break. `headRows` counts the head rows written.
    QByteArray ExchangeBytes(QString& fault, int& headRows) const;

private:
    bool PackSendFile(const QString& textPath);
    // The exchange text unpacked into `folder`: its path, the folder with "/" when the archive
    // holds no file, or empty (with `refusal` set when the archive holds too much or two files).
    QString UnpackGetFile(const QString& archive, const QString& folder, QString* refusal);
    void receive();
    // Nothing received: what the last receive told its caller is forgotten.
    void forgetReceived();

    QString releWhere_;
    QList<QPair<QString, QVariant>> receivedKeys_;
    int receivedCount_ = 0;
    QString stdUnitCode_;
    qint16 count_ = 0;
    QString sysVer_;
    QString unit_;
    QString check_;
    QString relevaField_;
    QString relevaTable_;
    int tranType_ = 0;
    QString fileList_;
    QString identity_;
    QString sqlHd_;
    QString sqlDtl_;
    QString tableHd_;
    QString tableDtl_;
    QString cyName_;
    QString billCode_;
    QString rfilename_;
    QString ownName_;
    int tableCount_ = 0;
    bool hasDetail_ = false;
    qint16 sysVerNumber_ = 0;
};

}  // namespace zcgl

#pragma once
#include <QDialog>

#include "unitreports/PackageTransport.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace zcgl {

class WorkFolder;

// The send dialog every package kind shares: floppy or folder target, path box with its
// browse button, OK and cancel, and the progress bar. A kind plugs in its default targets
// and what OK sends.
class PackageSendDialog : public QDialog {
    Q_OBJECT
public:
    PackageSendDialog(const PackageKind& kind, QWidget* parent);

    QLineEdit* txtDir() const { return txtDir_; }
    QRadioButton* optFlo() const { return optFlo_; }
    QRadioButton* optDir() const { return optDir_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    QProgressBar* pgbReport() const { return pgbReport_; }
    virtual void cmdOK_Click() = 0;

    // While drive A: is not ready asks for a disk; false when the user gives up.
    static bool ChkFlo();

protected:
    virtual QString floppyTarget() const = 0;
    virtual QString folderTarget() const = 0;
    virtual QString defaultName() const = 0;
    // Packs the folder into the target with the progress bar; shows a failure and answers
    // false (`tooLarge` tells the floppy refusal).
    bool pack(const QString& target, const QString& folder, bool* tooLarge, bool withSubfolders = false);
    // An existing target is deleted once the user agrees; false when declined or not deleted.
    bool clearTarget(const QString& archive);
    // Packs, then shows the success and closes; a package too large for the floppies closes
    // the dialog without it, another failure leaves it open.
    void packAndClose(const QString& target, const QString& folder, const QString& success, const QString& title,
                      bool withSubfolders = false);
    void setInputsEnabled(bool on);

    const PackageKind& kind_;

private:
    void browse();

    QRadioButton* optFlo_;
    QRadioButton* optDir_;
    QLineEdit* txtDir_;
    QPushButton* cmdDir_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
    QProgressBar* pgbReport_;
};

// The receive dialog every package kind shares: the package file, its browse button, OK,
// cancel and the progress bar.
class PackageReceiveDialog : public QDialog {
    Q_OBJECT
public:
    PackageReceiveDialog(const PackageKind& kind, QWidget* parent);

    QPlainTextEdit* txtFileName() const { return txtFileName_; }
    QPushButton* cmdOK() const { return cmdOK_; }
    // Receives the package of the path box; memory running out ends it as a failed receive.
    void cmdOK_Click();

protected:
    // What OK does for the kind.
    virtual void receivePackage() = 0;
    void setInputsEnabled(bool on);
    // Unpacks into the private work folder within the kind's limits; the failure's text,
    // empty on success.
    QString unpackAside(const QString& package, const WorkFolder& work);
    void keyPressEvent(QKeyEvent* event) override;

    const PackageKind& kind_;
    QProgressBar* pgbReport_;

private:
    QPlainTextEdit* txtFileName_;
    QPushButton* cmdDir_;
    QPushButton* cmdOK_;
    QPushButton* cmdCancel_;
};

}  // namespace zcgl

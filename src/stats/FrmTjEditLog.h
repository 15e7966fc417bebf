#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;

namespace zcgl {

// "修改日志": the lines of one edit log, shown modally.
class FrmTjEditLog : public QDialog {
    Q_OBJECT
public:
    explicit FrmTjEditLog(QWidget* parent = nullptr);
    // Fills a fresh viewer from the file (created empty when missing) and shows it modally.
    static void StarWin(const QString& filename);
    void LoadLogFile(const QString& path);
    QListWidget* List1() const { return list1_; }

private:
    QPushButton* command1_;
    QListWidget* list1_;
};

}  // namespace zcgl

#pragma once
#include <QDialog>
#include <array>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace zcgl {

// The settings dialog of a month table: year and month of the account set's periods, three
// ways of grouping and a class level. OK hands the choice to the result window, shows it
// and hides the dialog; Cancel unloads the dialog while FirstFlag is true (opened from the
// main window), else only hides it. Enter moves to the next control.
class TableSettingsDialog : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        QString caption;
        std::array<const char*, 3> optionNames;   // by the result window's grouping code
        std::array<QString, 3> options;
        QString levelName, levelLabel;
        QString helpTopic;
        int height = 3180;
    };
    explicit TableSettingsDialog(const Texts& texts);

    bool FirstFlag = true;

    // The grouping code of the selected option.
    int Flag() const;
    // The chosen class level (1 for none) and whether it is the deepest.
    int Level() const;
    bool Deepest() const;
    QString Year() const;
    QString Month() const;

    void cmbYear_Click();
    void cmdOk_Click();
    void cmdCancel_Click();

    QLabel* Label2;
    QComboBox* cmbYear;
    QComboBox* cmbMonth;
    QGroupBox* Frame1;
    std::array<QRadioButton*, 3> Options{};
    QLabel* Label1;
    QComboBox* Level1;   // cmb_ji or cmb_leibie
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

protected:
    // Builds and shows the result window.
    virtual void Accept(int flag, const QString& year, const QString& month) = 0;
    template <class Window>
    void ShowTable(int flag, const QString& year, const QString& month)
    {
        Window* window = Window::Instance();
        window->SetData(flag, year, month, Level(), Deepest());
        window->showMaximized();
        window->raise();
    }
    void reject() override { cmdCancel_Click(); }
    void keyPressEvent(QKeyEvent* e) override;
};

}  // namespace zcgl

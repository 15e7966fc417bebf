#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

namespace zcgl {

// The About box, with the edition caption read from config.ini each time it loads.
class frmabt_w : public QDialog {
    Q_OBJECT
public:
    explicit frmabt_w(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Picture1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* LblIntnet;
    QPushButton* Command1;

    static QPixmap SidePicture(const QSize& size);
};

// Shows a fresh About box modally.
void ShowAbout();

}  // namespace zcgl

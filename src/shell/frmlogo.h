#pragma once
#include <QWidget>

class QLabel;
class QTimer;

namespace zcgl {

// The splash: its picture alone, without a frame, centred. A key that types a character
// closes it; a click does not.
class frmlogo : public QWidget {
    Q_OBJECT
public:
    // Reads the version caption from config.ini into LblVerNo and AppVerName (throws
    // ConfigError for a value that does not decode).
    explicit frmlogo(const QString& configFile, QWidget* parent = nullptr);

    static QPixmap Picture();

    QLabel* LblVerNo;
    QTimer* Timer1;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

}  // namespace zcgl

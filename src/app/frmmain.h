#pragma once
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>

class QAction;
class QFrame;
class QLabel;
class QStatusBar;

namespace zcgl {

// The main window: group buttons down the left, the chosen group's picture items four to a
// row, the status bar with account set, period and operator.
class frmmain : public QMainWindow {
    Q_OBJECT
public:
    static const QStringList GroupCaptions;   // the eleven buttons, "退    出" last

    struct Item {
        QString caption;
        QString tag;
        QString picture;
    };
    static QList<Item> ItemsOf(const QString& groupCaption);

    explicit frmmain(QWidget* parent = nullptr);

    // Where the window opens: centred, a little above the middle, on a screen wider than
    // 800 pixels; at the top left corner otherwise; never at a negative position.
    static QPoint Placement(const QSize& screen, const QSize& window);

    // Load: placement, group buttons, the first group, fixload, the warning of a business
    // date outside the open period, the first-start offer.
    void Form_Load();
    void fixload();
    void WarnOutsideOpenPeriod();

    void GroupClick(int index);
    void ItemClick(int position);
    void ShowGroup(const QString& caption);
    void Relogin();
    void ShowHelpTopic();

    // What the window shows, for tests and for the user.
    QString CurrentGroup() const;
    int ItemCount() const { return ImgItem.size() - 1; }
    QString StatusPanel(const QString& key) const;
    QHash<QString, QPointer<QWidget>>& OpenWindows() { return openWindows_; }

    QVector<QLabel*> Image1, Image3, LblButton, ImgItem, LblItem;
    QLabel* Label1;
    QFrame* Line1;
    QLabel* LblTitle;
    QLabel* Label2;
    QLabel* LblIntnet;
    QAction* m1_02;
    QAction* m_relog;
    QAction* m_chanp;
    QAction* mquit;
    QAction* m_topic;
    QAction* m_index;
    QAction* m_about;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildMenus();
    void AddGroupButton(int index, const QString& caption);
    void AddMenuItem(int position, const QString& tag, const QString& caption, const QString& picture);
    void ClearMenuItems();
    void ArrangeMenuItems();
    void Form_Activate();
    void hoverGroup(int index);
    void hoverItem(int position);
    void hoverNothing();
    void closeOtherWindows();

    QWidget* canvas_;
    QHash<QString, QLabel*> panels_;
    QString shownCopyId_, shownCopyName_;
    QHash<QString, QPointer<QWidget>> openWindows_;
    bool appWasInactive_ = false;
};

}  // namespace zcgl

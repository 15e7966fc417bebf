#pragma once
#include <QUrl>
#include <QWidget>

class QListWidget;
class QTextBrowser;

namespace zcgl {

// The help window "Main": a contents list of the help pages beside the page shown. It
// opens centred over the window it helps with and closes with Esc.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    // `folder` is the resource folder of the pages, `contentsPage` the page that lists them.
    HelpWindow(const QString& folder, const QString& contentsPage);

    QListWidget* Contents;
    QTextBrowser* Page;

    void showPage(const QString& path);
    // Shows the window, centred over `owner` (or the screen) unless it is already open.
    void open(QWidget* owner);

private:
    void pageChanged(const QUrl& url);
};

}  // namespace zcgl

/*
 * Shows help pages from a resource folder in a text browser beside a list of their captions. The
 * constructor fills the list from the contents page and the folder, and each item carries its
 * page's URL, which ties the two sides together. Choosing an item sets the browser's source; a
 * source change selects the matching item, so links and Back move the list too.
 */
#include "shell/HelpWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

namespace zcgl {

namespace {

QString htmlOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString titleOf(const QString& path)
{
    // The page is parsed for its title; one without a title, or one that cannot be read, goes by
    // its file name without the extension.
    QTextDocument doc;
    doc.setHtml(htmlOf(path));
    const QString title = doc.metaInformation(QTextDocument::DocumentTitle);
    return title.isEmpty() ? QFileInfo(path).completeBaseName() : title;
}

// The contents page first, then the pages it links to in its order and with its
// captions, then any page of the folder it does not name.
QList<std::pair<QString, QString>> contentsOf(const QString& folder, const QString& contentsPage)
{
    QList<std::pair<QString, QString>> entries{{contentsPage, titleOf(contentsPage)}};
    // Paths already taken, the contents page among them, so a page linked twice or found again in
    // the folder is listed once.
    QStringList listed{contentsPage};
    QTextDocument doc;
    doc.setHtml(htmlOf(contentsPage));
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor())
                continue;
            // The link is resolved inside the folder, so a web address names no file there and
            // drops out at the exists test.
            const QString path = QDir(folder).filePath(fragment.charFormat().anchorHref());
            if (QFile::exists(path) && !listed.contains(path)) {
                entries.append({path, fragment.text().trimmed()});
                listed << path;
            }
        }
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name)) {
        // Paths are compared as text, which works because both loops build them with the same QDir
        // call; contentsPage must be spelled the same way.
        const QString path = QDir(folder).filePath(name);
        if (!listed.contains(path))
            entries.append({path, titleOf(path)});
    }
    return entries;
}

// Resource paths start with a colon, so :/help/a.htm becomes qrc:/help/a.htm.
QUrl urlOf(const QString& path) { return QUrl(QStringLiteral("qrc") + path); }

}  // namespace

HelpWindow::HelpWindow(const QString& folder, const QString& contentsPage)
    : QWidget(nullptr, Qt::Window), Contents(new QListWidget), Page(new QTextBrowser)
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("帮助"));
    Contents->setObjectName(QStringLiteral("Contents"));
    Page->setObjectName(QStringLiteral("Page"));
    Page->setSearchPaths({folder});
    Page->setOpenExternalLinks(true);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(Contents);
    splitter->addWidget(Page);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 570});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(760, 520);

    for (const auto& [path, caption] : contentsOf(folder, contentsPage)) {
        auto* item = new QListWidgetItem(caption, Contents);
        item->setData(Qt::UserRole, urlOf(path));
    }
    // The item is null when the selection is cleared. Comparing sources keeps a page already shown
    // from being loaded again.
    connect(Contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item && Page->source() != item->data(Qt::UserRole).toUrl())
            Page->setSource(item->data(Qt::UserRole).toUrl());
    });
    connect(Page, &QTextBrowser::sourceChanged, this, &HelpWindow::pageChanged);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

void HelpWindow::showPage(const QString& path) { Page->setSource(urlOf(path)); }

// The list follows the page, also when a link or Back changed it.
void HelpWindow::pageChanged(const QUrl& url)
{
    // Without this, selecting the row would run the handler that sets the page from within the
    // page change.
    const QSignalBlocker quiet(Contents);
    // Cleared first, so a page that is not in the list leaves nothing selected.
    Contents->setCurrentItem(nullptr);
    for (int i = 0; i < Contents->count(); ++i)
        if (Contents->item(i)->data(Qt::UserRole).toUrl() == url)
            Contents->setCurrentRow(i);
}

void HelpWindow::open(QWidget* owner)
{
    // A window already open stays where the user put it.
    if (!isVisible()) {
        const QRect over = owner ? owner->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
        QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        QRect frame(QPoint(), frameGeometry().size());
        frame.moveCenter(over.center());
        // Kept on the owner's screen.
        frame.moveLeft(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())));
        // bottom() is the last row inside the area, hence the + 1: with rows 0 to 1039 and a frame
        // 560 high, the lowest top is 480. The outer max wins for a frame taller than the area,
        // which keeps its top edge visible.
        frame.moveTop(std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
        move(frame.topLeft());
    }
    show();
    raise();
    activateWindow();
}

}  // namespace zcgl

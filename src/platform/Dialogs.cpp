#include "platform/Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include "platform/Application.h"
#include "platform/ModalWindow.h"
#include "platform/UserSettings.h"
#include "platform/WindowFit.h"

namespace zcgl {

namespace {

// "文本文件(*.txt)|*.txt|所有文件|*.*" becomes Qt's "文本文件(*.txt) (*.txt);;所有文件 (*.*)".
QString qtFilter(const QString& filter)
{
    if (!filter.contains('|'))
        return filter;
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(';', ' '));
    return out.join(QStringLiteral(";;"));
}

bool IsBox(const QWidget* w)
{
    return qobject_cast<const QMessageBox*>(w) || qobject_cast<const QInputDialog*>(w)
           || qobject_cast<const QFileDialog*>(w) || qobject_cast<const QFontDialog*>(w)
           || qobject_cast<const QColorDialog*>(w);
}

// Gives the keys back to a window when a job's progress window goes. A window manager may
// hand them to another window on its own just after, stamped later than the request, which
// then loses: until the user presses a key or a button in the program, or for a second, such
// a move is taken back, a few times at most.
class KeysKept : public QObject {
public:
    static void giveTo(QWidget* window)
    {
        static QPointer<KeysKept> current;
        delete current.data();
        current = new KeysKept(window);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::MouseButtonPress) && event->spontaneous())
            over();
        return false;
    }

private:
    explicit KeysKept(QWidget* window) : QObject(window), window_(window)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeysKept::moved);
        QTimer::singleShot(1000, this, &KeysKept::over);
        activate();
    }
    void activate()
    {
        window_->raise();
        window_->activateWindow();
    }
    void over()
    {
        done_ = true;
        deleteLater();
    }
    void moved(QWindow* now)
    {
        if (done_ || !now || QApplication::activeModalWidget() || !window_->isVisible()
            || now == window_->windowHandle())
            return;
        if (++takenBack_ > 3)
            return over();
        activate();
    }

    QWidget* window_;
    int takenBack_ = 0;
    bool done_ = false;
};

// A job's progress window and the window that started the job, for as long as the progress
// window lives.
class ProgressLink : public QObject {
public:
    ProgressLink(QWidget* progress, QWidget* starter)
        : QObject(progress), progress_(progress), starter_(starter->window())
    {
        progress->installEventFilter(this);
        links().push_back(this);
    }
    ~ProgressLink() override
    {
        std::erase(links(), this);
        giveFocusBack();
    }

    // The window that started the job whose progress shows in `modal` (or, with no modal
    // window up, in any live progress window, though a cancel hid it); null otherwise.
    static QWidget* starterFor(QWidget* modal)
    {
        for (auto it = links().rbegin(); it != links().rend(); ++it) {
            QWidget* starter = (*it)->starter_;
            if (starter && starter->isVisible() && (!modal || modal == (*it)->progress_))
                return starter;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == progress_ && event->type() == QEvent::Hide)
            giveFocusBack();
        return false;
    }

private:
    static std::vector<ProgressLink*>& links()
    {
        static std::vector<ProgressLink*> all;
        return all;
    }
    void giveFocusBack()
    {
        if (!starter_ || !starter_->isVisible())
            return;
        KeysKept::giveTo(starter_);
    }

    QWidget* progress_;
    QPointer<QWidget> starter_;
};

// Which window asks a box. The boxes of a job that shows its progress in a window of its own
// belong to the window that started the job, which has the focus back when they close. A box
// that follows another one (a refusal after a question, with no press of the user's and no new
// window between) belongs to the window the first belonged to: right after a box closed, the
// window manager may have made no window active yet, or the main window. Otherwise the topmost
// modal window asks, else the active one.
class AskingWindows : public QObject {
public:
    QWidget* asking()
    {
        QWidget* window = QApplication::activeModalWidget();
        if (QWidget* starter = ProgressLink::starterFor(window))
            window = starter;
        if (!window && followsBox_ && last_ && last_->isVisible())
            window = last_;
        if (!window)
            window = QApplication::activeWindow();
        if (!window && last_ && last_->isVisible())
            window = last_;
        if (!window)
            window = MainWindow();
        if (window) {
            last_ = window;
            if (!watching_) {
                qApp->installEventFilter(this);
                watching_ = true;
            }
        }
        followsBox_ = false;
        return window;
    }
    void boxClosed() { followsBox_ = true; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::KeyPress || type == QEvent::Show) && followsBox_
            && object->isWidgetType()) {
            const QWidget* w = static_cast<QWidget*>(object);
            const bool newWindow = w->isWindow() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup;
            if (!IsBox(w->window()) && (type != QEvent::Show || newWindow))
                followsBox_ = false;
        }
        return false;
    }

private:
    QPointer<QWidget> last_;
    bool followsBox_ = false;
    bool watching_ = false;
};

AskingWindows& askingWindows()
{
    static AskingWindows* instance = new AskingWindows;   // lives as long as the application
    return *instance;
}

// A box or dialog is shown over the window that asked, which has the focus back when it
// closes: window managers tend to hand it to the main window instead, where Esc then asks
// to quit.
class ShownOver {
public:
    ShownOver() : window_(askingWindows().asking()) {}
    ~ShownOver()
    {
        askingWindows().boxClosed();
        if (!window_ || !window_->isVisible())
            return;
        window_->raise();
        window_->activateWindow();
    }
    ShownOver(const ShownOver&) = delete;
    ShownOver& operator=(const ShownOver&) = delete;

    QWidget* window() const { return window_; }

private:
    QPointer<QWidget> window_;
};

QString homeFolder;
const QString DialogSection = QStringLiteral("Dialogs");
const QString LastFolderKey = QStringLiteral("LastFolder");

// The folder of a chosen file (or the chosen folder) is where the next dialog opens.
std::optional<QString> remembered(const QString& chosen, bool isFolder)
{
    if (chosen.isEmpty())
        return std::nullopt;
    SaveSetting(ProgramSettingsName(), DialogSection, LastFolderKey,
                isFolder ? QDir(chosen).absolutePath() : QFileInfo(chosen).absolutePath());
    return chosen;
}

// Qt's translations leave the kinds of entries of the file list in English ("Folder").
class ChineseFileKinds : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return QStringLiteral("驱动器");
        if (info.isDir())
            return QStringLiteral("文件夹");
        return QFileIconProvider::type(info);
    }
};

// Qt's own file dialog, which speaks Chinese with Qt's translations, whatever dialog the
// desktop would offer.
QString fileDialog(QFileDialog::FileMode mode, const QString& title, const QString& start, const QString& filter)
{
    const ShownOver owner;
    ChineseFileKinds kinds;
    QFileDialog dialog(owner.window(), title, DialogStartPath(start), filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&kinds);
    dialog.setFileMode(mode);
    if (mode == QFileDialog::Directory)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (mode == QFileDialog::AnyFile)
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (ShowModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

class ScreenDialogs : public DialogHandler {
public:
    int messageBox(const MsgRecord& box) override
    {
        const ShownOver owner;
        QMessageBox mb(owner.window());
        mb.setWindowTitle(box.title.isEmpty() ? ProgramTitle : box.title);
        // A box's text may carry what came from a file: shown as written, never as markup.
        mb.setTextFormat(Qt::PlainText);
        mb.setText(box.text);
        switch (box.icon) {
        case vbCritical: mb.setIcon(QMessageBox::Critical); break;
        case vbQuestion: mb.setIcon(QMessageBox::Question); break;
        case vbExclamation: mb.setIcon(QMessageBox::Warning); break;
        case vbInformation: mb.setIcon(QMessageBox::Information); break;
        default: break;
        }
        struct B { const char* text; int answer; QMessageBox::ButtonRole role; };
        std::vector<B> buttons;
        switch (box.buttons) {
        case vbOKCancel: buttons = {{"确定", vbOK, QMessageBox::AcceptRole}, {"取消", vbCancel, QMessageBox::RejectRole}}; break;
        case vbAbortRetryIgnore: buttons = {{"终止(&A)", vbAbort, QMessageBox::RejectRole}, {"重试(&R)", vbRetry, QMessageBox::AcceptRole}, {"忽略(&I)", vbIgnore, QMessageBox::AcceptRole}}; break;
        case vbYesNoCancel: buttons = {{"是(&Y)", vbYes, QMessageBox::YesRole}, {"否(&N)", vbNo, QMessageBox::NoRole}, {"取消", vbCancel, QMessageBox::RejectRole}}; break;
        case vbYesNo: buttons = {{"是(&Y)", vbYes, QMessageBox::YesRole}, {"否(&N)", vbNo, QMessageBox::NoRole}}; break;
        case vbRetryCancel: buttons = {{"重试(&R)", vbRetry, QMessageBox::AcceptRole}, {"取消", vbCancel, QMessageBox::RejectRole}}; break;
        default: buttons = {{"确定", vbOK, QMessageBox::AcceptRole}}; break;
        }
        std::vector<QPushButton*> made;
        for (const auto& b : buttons)
            made.push_back(mb.addButton(QString::fromUtf8(b.text), b.role));
        // The box sizes itself to its text; a short text would leave the title cut.
        if (auto* grid = qobject_cast<QGridLayout*>(mb.layout()))
            grid->addItem(new QSpacerItem(TitleBarWidth(mb.windowTitle()), 0), grid->rowCount(), 0, 1,
                          grid->columnCount());
        mb.setDefaultButton(made[std::min<size_t>(box.defaultButton, made.size() - 1)]);
        if (made.size() > 1 && box.buttons != vbAbortRetryIgnore)
            mb.setEscapeButton(made.back());
        ShowModal(&mb);
        for (size_t i = 0; i < made.size(); ++i)
            if (mb.clickedButton() == made[i])
                return buttons[i].answer;
        return buttons.back().answer;
    }

    std::optional<QString> inputBox(const QString& prompt, const QString& title, const QString& initial) override
    {
        const ShownOver owner;
        bool ok = false;
        const QString s = QInputDialog::getText(owner.window(), title, prompt, QLineEdit::Normal, initial, &ok);
        return ok ? std::optional<QString>(s) : std::nullopt;
    }

    std::optional<QString> openFile(const FileDialogRequest& r) override
    {
        return remembered(fileDialog(QFileDialog::ExistingFile, r.title, r.fileName, qtFilter(r.filter)), false);
    }

    std::optional<QString> saveFile(const FileDialogRequest& r) override
    {
        return remembered(fileDialog(QFileDialog::AnyFile, r.title, r.fileName, qtFilter(r.filter)), false);
    }

    std::optional<QString> chooseFolder(const QString& title, const QString& initial) override
    {
        return remembered(fileDialog(QFileDialog::Directory, title, initial, {}), true);
    }

    std::optional<QFont> chooseFont(const QFont& initial) override
    {
        const ShownOver owner;
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, initial, owner.window());
        return ok ? std::optional<QFont>(f) : std::nullopt;
    }

    std::optional<QColor> chooseColor(const QColor& initial) override
    {
        const ShownOver owner;
        const QColor c = QColorDialog::getColor(initial, owner.window());
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
};

ScreenDialogs& screenDialogs()
{
    static ScreenDialogs instance;
    return instance;
}

DialogHandler* current = nullptr;

DialogHandler& handler() { return current ? *current : screenDialogs(); }

}  // namespace

int TitleBarWidth(const QString& title)
{
    // Window managers draw titles bold and a little larger, beside an icon and up to
    // three buttons.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    const int button = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(font).horizontalAdvance(title) + 5 * button;
}

void SetProgressStarter(QWidget* progress, QWidget* starter)
{
    if (progress && starter)
        new ProgressLink(progress, starter);
}

DialogHandler* SetDialogHandler(DialogHandler* h) { return std::exchange(current, h); }

void SetDialogHomeFolder(const QString& folder) { homeFolder = folder; }

QString DialogStartPath(const QString& requested)
{
    if (QFileInfo(requested).isAbsolute())
        return requested;
    QString folder = GetSetting(ProgramSettingsName(), DialogSection, LastFolderKey);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = homeFolder;
    if (folder.isEmpty())
        return requested;
    return requested.isEmpty() ? folder : QDir(folder).filePath(requested);
}

int MsgBox(const QString& text, int style, const QString& title)
{
    return handler().messageBox(MsgRecord{text, title, style & 7, style & 0x70, (style >> 8) & 3});
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& initial)
{
    return handler().inputBox(prompt, title, initial);
}

std::optional<QString> GetOpenFileName(const FileDialogRequest& r) { return handler().openFile(r); }
std::optional<QString> GetSaveFileName(const FileDialogRequest& r) { return handler().saveFile(r); }
std::optional<QString> BrowseForFolder(const QString& title, const QString& initial)
{
    return handler().chooseFolder(title, initial);
}
std::optional<QFont> ChooseFont(const QFont& initial) { return handler().chooseFont(initial); }
std::optional<QColor> ChooseColor(const QColor& initial) { return handler().chooseColor(initial); }

void ResetMousePointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

QString FallbackErrorText(int number, const QString& description)
{
    // The number as BASIC's Str writes it: a blank stands in for the plus sign.
    const QString n = number >= 0 ? QStringLiteral(" %1").arg(number) : QString::number(number);
    return QStringLiteral("在程序中\n发生类型%1错误。\n%2").arg(n, description);
}

void ShowFallbackError(int number, const QString& description)
{
    MsgBox(FallbackErrorText(number, description), vbOKOnly + vbCritical, QStringLiteral("错误信息"));
}

}  // namespace zcgl

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/EntryTable.h"
#include "app/Main.h"
#include "app/frmLog.h"
#include "app/frmmain.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"
#include "shell/UsageLog.h"
#include "support/ChildTask.h"
#include "support/FileDigests.h"
#include "support/TestDataFolder.h"

using namespace zcgl;

namespace {

// The program as another workstation starts it from its program folder: signs in as li, opens
// the table of changes, prints where it signed in and what it found there, and runs the check
// that the README gives while the table is open. Every box it shows is printed.
const test::ChildTask anotherWorkstation("another-workstation", [](const QString& argument) {
    const QStringList given = argument.split(u'\n');   // the program folder, the check
    qputenv("USER", "zcgl-test-" + QByteArray::number(QCoreApplication::applicationPid()));
    test::PrintedBoxes boxes;
    const auto print = [](const QString& line) {
        std::fputs((line + u'\n').toUtf8().constData(), stdout);
        std::fflush(stdout);
    };
    QHash<QString, QPointer<QWidget>> open;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (auto* login = qobject_cast<frmLog*>(w)) {
                print(QStringLiteral("shown: ") + login->windowTitle());
                login->cboUserId->setEditText(QStringLiteral("li"));
                login->txtPassword->setText(QStringLiteral("pw"));
                login->cboCopy->setCurrentIndex(0);
                login->Command1->click();
                return;
            }
            if (qobject_cast<frmmain*>(w)) {
                poll.stop();
                print(QStringLiteral("signed in as %1 to %2 in %3").arg(CurUserId, CurCopyId, DataFolder));
                print(QStringLiteral("department: ") + DataConn->Scalar(QStringLiteral("SELECT dept_name FROM dept_info")).toString());
                RunEntry(QStringLiteral("IO_DVouch"), open);
                QProcess check;
                check.start(QStringLiteral("sh"), {QStringLiteral("-c"), given.value(1)});
                check.waitForFinished(-1);
                print(QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError()));
                QCoreApplication::exit(0);
                return;
            }
        }
    });
    poll.start(50);
    return Main(given.value(0));
});

// The fenced code blocks of a README section, each as its lines.
QList<QStringList> readmeBlocks(const QString& heading)
{
    QFile file(qEnvironmentVariable("ZCGL_SOURCE_DIR") + QStringLiteral("/README.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("\n### ") + heading + u'\n');
    EXPECT_GE(start, 0) << heading.toStdString();
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("\n##+ ")), start + 1);
    QList<QStringList> blocks;
    QStringList* block = nullptr;
    for (const QString& line : text.mid(start, end - start).split(u'\n')) {
        if (line.trimmed() == QStringLiteral("```")) {
            block = block ? nullptr : &blocks.emplace_back();
            continue;
        }
        if (block)
            block->append(line.trimmed());
    }
    return blocks;
}

class AnotherWorkstation : public test::TestDataFolder {
protected:
    void TearDown() override
    {
        qunsetenv("ZCGL_REGISTRY");
        TestDataFolder::TearDown();
    }
};

// The README's steps for another workstation, run as written on a machine that has nothing but
// the copied program folder: the folder the one command prepared starts, signs in on the shared
// data folder, finds the first workstation's books and names both workstations' users at work.
TEST_F(AnotherWorkstation, TheReadmeStepsPrepareAProgramFolderThatSignsInOnTheSharedBooks)
{
    // The first workstation: the account set set up, a department entered, wang at work in it;
    // li may sign in.
    signIn();
    DataConn->Execute(QStringLiteral("UPDATE copys SET iffirstgd = 0"));
    DataConn->Execute(QStringLiteral("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01', '财务科')"));
    LogFunctionIn(QStringLiteral("bd01"), QStringLiteral("001"), QDate::currentDate().toString(QStringLiteral("yyyy")));
    addUser(QStringLiteral("li"), QStringLiteral("李会计"), QStringLiteral("pw"));

    const QTemporaryDir machine;
    const QString programFolder = machine.filePath(QStringLiteral("opt/zcgl"));
    QDir().mkpath(machine.filePath(QStringLiteral("opt")));
    qputenv("ZCGL_REGISTRY", QFile::encodeName(machine.filePath(QStringLiteral("etc/zcgl/registry.ini"))));
    const auto asHere = [&](QString line) {
        return line.replace(QStringLiteral("build/bin"), QFileInfo(QStringLiteral(ZCGL_PROGRAM_FILE)).absolutePath())
            .replace(QStringLiteral("/opt/zcgl"), programFolder)
            .replace(QStringLiteral("/srv/books/zcgl"), folder());
    };
    const QList<QStringList> blocks = readmeBlocks(QStringLiteral("Another workstation"));
    ASSERT_EQ(blocks.size(), 2) << "the steps, and the check";

    const auto before = test::FileDigests({folder()});
    for (const QString& line : blocks[0]) {
        QProcess step;
        step.start(QStringLiteral("sh"), {QStringLiteral("-c"), asHere(line)});
        ASSERT_TRUE(step.waitForFinished(-1)) << line.toStdString();
        EXPECT_EQ(step.exitCode(), 0) << line.toStdString() << step.readAllStandardError().toStdString();
    }
    EXPECT_EQ(test::FileDigests({folder()}), before) << "nothing written into the data folder";
    EXPECT_FALSE(QFileInfo::exists(QDir(programFolder).filePath(QStringLiteral("data"))));

    ASSERT_EQ(blocks[1].size(), 1);
    auto started = test::ChildTask::Start(QStringLiteral("another-workstation"),
                                          programFolder + u'\n' + asHere(blocks[1][0]));
    const bool ended = started->waitForFinished(-1);
    const QString said = QString::fromUtf8(started->readAllStandardOutput());
    ASSERT_TRUE(ended) << said.toStdString() << started->readAllStandardError().toStdString();
    EXPECT_EQ(started->exitCode(), 0) << said.toStdString() << started->readAllStandardError().toStdString();
    const QStringList expected{
        QStringLiteral("shown: 用户登录"),
        QStringLiteral("signed in as li to 001 in ") + folder(),
        QStringLiteral("department: 财务科"),
        QStringLiteral("  li (李会计) in account set 001 since "),
        QStringLiteral("  wang (王会计) in account set 001 since "),
    };
    qsizetype at = 0;
    for (const QString& line : expected) {
        const qsizetype found = said.indexOf(line, at);
        EXPECT_GE(found, 0) << line.toStdString() << " in:\n" << said.toStdString();
        at = std::max(found, at);
    }
}

}  // namespace

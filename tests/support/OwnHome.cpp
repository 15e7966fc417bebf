/*
 * Makes a temporary folder, points the home variables into it and records its path in one more
 * variable. A process that finds that variable naming an existing folder uses it as it is, and
 * leaves its removal to the maker.
 */
#include "support/OwnHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

#include "platform/FileMoves.h"

namespace zcgl::test {

namespace {

const char* HomeVariable = "ZCGL_TEST_HOME";

}  // namespace

OwnHome::OwnHome()
{
    path_ = qEnvironmentVariable(HomeVariable);
    if (!path_.isEmpty() && QFileInfo(path_).isDir())
        return;   // a child task keeps its parent's
    // mkdtemp writes the chosen name over the six X's in place, so the name is held in a byte
    // array of its own.
    QByteArray name = QFile::encodeName(QDir::tempPath() + QStringLiteral("/zcgl-test-XXXXXX"));
    if (!mkdtemp(name.data())) {
        std::perror("zcgl-test home");
        std::abort();
    }
    path_ = QFile::decodeName(name);
    made_ = true;
    const auto set = [&](const char* variable, const QString& folder) {
        const QString path = path_ + u'/' + folder;
        QDir().mkpath(path);
        // The runtime folder is the user's alone, or Qt will not use it.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(variable, QFile::encodeName(path));
    };
    set("HOME", QStringLiteral("home"));
    set("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    set("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    set("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    set("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    // Set last, for child processes; they inherit the other variables already pointing into the
    // folder.
    qputenv(HomeVariable, name);
}

OwnHome::~OwnHome()
{
    if (made_)
        RemoveTree(path_);
}

}  // namespace zcgl::test

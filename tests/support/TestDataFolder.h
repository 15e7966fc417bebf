#pragma once
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "DataFolderSetup.h"
#include "shell/DataAccess.h"
#include "support/ScriptedDialogs.h"

namespace zcgl::test {

// A fresh data folder per test: a system database and account set "001" made from the
// schema, both connections open on them, the registry, the per-user settings and the
// user's own templates redirected into the folder, the program's temporary folders kept under it (and found
// empty at the end), and the dialogs scripted.
class TestDataFolder : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return dir_.path(); }
    // The root of the program's temporary folders while the test runs.
    QString workRoot() const;
    QString sysDbPath() const;
    QString dataFilePath(const QString& copyId = QStringLiteral("001")) const;

    // The account set put back as the copy `start` holds it, and opened again.
    void reopenFrom(const QString& start);

    void addUser(const QString& id, const QString& name = {}, const QString& password = {},
                 const QStringList& copies = {QStringLiteral("001")});
    // Sets one right row directly: -1 grants, anything else does not.
    void setRight(const QString& user, const QString& funId, int isRead, int isWrite,
                  const QString& copyId = QStringLiteral("001"));
    void addCopy(const QString& id, const QString& name);
    // Adds user "wang" (王会计) and signs him in to account set "001".
    void signIn();

    setup::CopySpec copy_;
    ScriptedDialogs dialogs_;

private:
    QTemporaryDir dir_;
};

}  // namespace zcgl::test

#pragma once
#include <QLineEdit>
#include <QTreeWidget>

#include "codes/CodeTreeEditor.h"
#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "common/CodeLevels.h"
#include "platform/DataTable.h"
#include "shell/Rights.h"

namespace zcgl::test {

// User "wang" with every right signed in to account set 001; the class rule 3-2-2-2-2-2
// and the unit rule 2-2-2.
class CodeEditorFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        CurFunId.clear();
        DeprOn = true;
        ClassCodeLens = {6, 3, 2, 2, 2, 2, 2};
        UnitCodeLens = {3, 2, 2, 2, 0};
    }

    // One text of a column's values in key order, "|" between them.
    static QString values(const QString& sql) { return scalar("SELECT group_concat(v, '|') FROM (" + sql + ")").toString(); }

    // The tree as text: each node "code:image", its children in brackets.
    static QString tree(const CodeTreeEditor& w)
    {
        QString out;
        for (int i = 0; i < w.Treview->topLevelItemCount(); ++i)
            out += (out.isEmpty() ? "" : " ") + node(w.Treview->topLevelItem(i));
        return out;
    }
    static QString node(const QTreeWidgetItem* n)
    {
        QString out = n->text(0).section(' ', 0, 0) + ":" + QString::number(CodeTreeEditor::NodeImage(n));
        if (n->childCount() == 0)
            return out;
        QStringList children;
        for (int i = 0; i < n->childCount(); ++i)
            children << node(n->child(i));
        return out + "(" + children.join(' ') + ")";
    }
    static QString gridCodes(const CodeTreeEditor& w)
    {
        QStringList codes;
        for (int row = 0; row < w.dt1->Rows(); ++row)
            codes << w.dt1->CellText(row, 0);
        return codes.join('|');
    }

    // Adds a code through the window as a user does: Add, type, Save.
    void add(CodeTreeEditor& w, const QString& code, const QString& name)
    {
        w.m_add_Click();
        w.txtCode->setText(code);
        w.txtName->setText(name);
        w.cmdSave_Click();
    }
    void select(CodeTreeEditor& w, const QString& code)
    {
        const int row = w.GridRow(code);
        ASSERT_GE(row, 0) << code.toStdString();
        w.dt1->setCurrentRow(row);
    }
};

}  // namespace zcgl::test

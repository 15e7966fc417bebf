#pragma once
#include <QFile>
#include <gtest/gtest.h>

#include "card/CardForm.h"
#include "common/AssetSettings.h"
#include "common/AccountSetFixture.h"
#include "common/BooksWrite.h"
#include "common/NewCard.h"
#include "common/SqlText.h"
#include "shell/DataAccess.h"
#include "shell/DataFileRules.h"
#include "shell/LoginState.h"
#include "shell/Rights.h"

namespace zcgl::test {

// An account set in May 2007 with a leaf class, a parent class, a department, a usage
// state and the change ways the card needs.
class CardFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        FixStartDate = QStringLiteral("2007-05-01");
        exec("INSERT INTO fix_code (code, name, unit, dec_method, salvage_ratio, sub_id_flag) VALUES "
             "('01','房屋','栋','平均年限法',5,-1), ('01001','办公楼','栋','平均年限法',5,0)");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室'), ('02','财务科')");
        exec("INSERT INTO fix_used (code, used_type) VALUES ('1','在用')");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1','购入','a'), ('2','报废','d')");
    }

    // Signed in with the card editor's rights, its numbers given by the program.
    void prepareCardEditor()
    {
        signIn();
        for (const char* fun : {"cs01", "bd05", "bd06"})
            setRight("wang", fun, -1, -1);
        CurFunId = "bd05";
        CardManualNo = false;
        CardNoType = 0;
        CardNoLen = 10;
        ContinuousAdd = 0;
        ReadOnlyForm = false;
    }

    // The card items as the item window writes them, each change in one write of the books: a
    // row of fix_card_items with its column of fix_card.
    static void addItem(const QString& code, const QString& name, bool text)
    {
        WriteBooks([&] {
            DataExecute("INSERT INTO fix_card_items (card_code, card_name, card_datatype, card_datalen, card_type, "
                        "card_table) VALUES (?, ?, ?, 60, '1', 'fix_card')",
                        {code, name, text ? "文字" : "数字"});
            DataConn->AddColumn("fix_card", SqlName(code) + (text ? " VARCHAR(60)" : " REAL DEFAULT 0"));
        });
    }
    static void dropItem(const QString& code)
    {
        WriteBooks([&] {
            DropItemColumn(*DataConn, "fix_card", code);
            DataExecute("DELETE FROM fix_card_items WHERE card_code = ?", {code});
        });
    }
    static void renameItem(const QString& code, const QString& name)
    {
        DataExecute("UPDATE fix_card_items SET card_name = ? WHERE card_code = ?", {name, code});
    }
    // The text items of the codes alone, named after them ("sa" is "sa项").
    static void onlyTextItems(const QStringList& codes)
    {
        for (const QString& code : DataConn->Scalar("SELECT group_concat(card_code) FROM fix_card_items WHERE card_type = '1'")
                                       .toString()
                                       .split(',', Qt::SkipEmptyParts))
            dropItem(code);
        for (const QString& code : codes)
            addItem(code, code + "项", true);
    }
};

}  // namespace zcgl::test

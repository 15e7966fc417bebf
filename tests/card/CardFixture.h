#pragma once
#include <QFile>
#include <gtest/gtest.h>

#include "card/CardForm.h"
#include "common/AssetSettings.h"
#include "common/AccountSetFixture.h"
#include "shell/DataAccess.h"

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

    // A new card as a user fills it in mode "A".
    static CardForm newCard(const QString& card = QStringLiteral("0000000001"),
                            const QString& cardCode = QStringLiteral("NO.KPZ07-00001"))
    {
        CardForm f;
        f.card = card;
        f.cardCode = cardCode;
        f.classCode = QStringLiteral("01001");
        f.className = QStringLiteral("办公楼");
        f.name = QStringLiteral("电脑");
        f.num = QStringLiteral("1");
        f.dj = QStringLiteral("1000.00");
        f.je = f.value0 = f.monthValue = QStringLiteral("1000.00");
        f.addType = QStringLiteral("购入");
        f.dept = QStringLiteral("01 办公室");
        f.used = QStringLiteral("在用");
        f.jkDate = f.rzDate = f.qyDate = QStringLiteral("2007-05-10");
        f.dec0 = QStringLiteral("0.00");
        f.ljDec = QStringLiteral("0.00");
        f.zjValue = QStringLiteral("1000.00");
        f.czl = QStringLiteral("5.00");
        f.cz = QStringLiteral("50.00");
        f.year = QStringLiteral("5");
        f.month = QStringLiteral("0");
        f.lnum = QStringLiteral("0");
        f.operatorName = QStringLiteral("张三");
        return f;
    }
};

}  // namespace zcgl::test

#pragma once
#include <QFile>
#include <gtest/gtest.h>

#include "card/CardForm.h"
#include "common/AssetSettings.h"
#include "common/AccountSetFixture.h"
#include "common/NewCard.h"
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
};

}  // namespace zcgl::test

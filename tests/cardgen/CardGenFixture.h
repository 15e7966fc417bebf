#pragma once
#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"

namespace zcgl::test {

// May 2007 with a parent and two leaf classes, two departments, a usage state, the
// addition ways and five-digit serial asset numbers.
class CardGenFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        FixStartDate = QStringLiteral("2007-05-01");
        CardManualNo = false;
        CardNoType = 0;
        CardNoLen = 5;
        exec("INSERT INTO fix_code (code, name, dec_method, salvage_ratio, sub_id_flag) VALUES "
             "('01','房屋','平均年限法',5,-1), ('01001','办公楼','平均年限法',5,0), ('02','电脑','工作量法',3,0)");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室'), ('02','财务科')");
        exec("INSERT INTO fix_used (code, used_type) VALUES ('1','使用中')");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1','购入','a'), ('2','自制自建','a'), "
             "('3','报废','d')");
        exec("INSERT INTO fix_deprlist (iyear, iperiod, ifdec) VALUES (2007,4,0), (2007,5,0), (2007,6,0)");
    }
    static int count(const QString& sql, const Params& params = {}) { return scalar(sql, params).toInt(); }
};

}  // namespace zcgl::test

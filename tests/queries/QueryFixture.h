#pragma once
#include "common/AccountSetFixture.h"

namespace zcgl::test {

// Classes, departments, use states and change ways, and four cards:
//  K1 in the books with two value increases and a depreciation row,
//  K2 decreased by 报废 with a depreciation row in March,
//  K3 of a department without a department row, K4 of value 0.
class QueryFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('01','房屋',-1), ('01001','办公楼',0), ('02','设备',0)");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室'), ('02','财务科')");
        exec("INSERT INTO fix_used (code, used_type) VALUES ('1','在用'), ('2','停用')");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1','购入','a'), ('2','报废','d'),"
             " ('3','捐赠','a')");
        exec("INSERT INTO fix_card (card, CardCode, code, e_name, Dept_Id, used_type, add_type, add_date, acc_date,"
             " start_date, Value0, value, sal_ratio, dec, dec0, year_total, dec_method, fix_state, dec_date, dec_type)"
             " VALUES"
             " ('K1','NO.1','01001','办公楼','01','在用','购入','2007-05-10','2007-05-10','2007-05-10',12345.6,0,5,100,20.5,0,"
             "  '平均年限法','1',NULL,NULL),"
             " ('K2','NO.2','02','车床','02','停用','购入','2007-01-03','2007-01-03','2007-01-03',100,100,0,0,0,60,"
             "  '平均年限法','1','2007-03-15','报废'),"
             " ('K3','NO.3','02','电脑','99','在用','购入','2007-02-01','2007-02-01','2007-02-01',50,50,0,0,0,18,"
             "  '平均年限法','1',NULL,NULL),"
             " ('K4','NO.4','02','桌子','01','在用','捐赠','2007-02-01','2007-02-01','2007-02-01',0,0,0,0,0,18,"
             "  '不计提折旧','1',NULL,NULL)");
        exec("INSERT INTO fix_change (card, chan_date, add_flag, chan_type) VALUES"
             " ('K1','2007-05-20','e','原值调增'), ('K1','2007-05-25','e','原值调增'), ('K1','2007-05-31','g',NULL),"
             " ('K2','2007-03-31','g',NULL)");
    }
};

}  // namespace zcgl::test

#pragma once
#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "platform/DataTable.h"
#include "shell/Rights.h"

namespace zcgl::test {

// The cells of a grid row, and of a grid column, as texts.
inline QStringList row(const DataTable* grid, int r)
{
    QStringList cells;
    for (int c = 0; c < grid->Cols(); ++c)
        cells << grid->CellText(r, c);
    return cells;
}
inline QStringList column(const DataTable* grid, int c)
{
    QStringList cells;
    for (int r = 0; r < grid->Rows(); ++r)
        cells << grid->CellText(r, c);
    return cells;
}

// Bills of the four entry kinds, each with rows that the lists leave out:
//  increase RK1 (three lines), RK2 (a line of an unknown class), RK3 (no lines);
//  construction JG1 (two lines), JG2 (an unknown department), JG3 (no lines);
//  decrease JS1 (cards C1 and C2, C2 of quantity 0), JS2 (a card that is gone), JS3 (a card
//  of an unknown class);
//  self-made ZZ1, ZZ2 (an unknown department).
class BillQueryFixture : public AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        signIn();
        CurFunId = QStringLiteral("ld01");
        MoneyFormat = QStringLiteral("#,##0.00");
        PriceFormat = QStringLiteral("#,##0.00");
        QtyFormat = QStringLiteral("#,##0.0000");
        exec("INSERT INTO fix_code (code, name, sub_id_flag) VALUES ('01','房屋',1), ('0101','办公楼',0), ('02','设备',0)");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('01','办公室'), ('02','车间')");
        exec("INSERT INTO fix_chan_type (code, chan_type, add_flag) VALUES ('1','购入','a'), ('2','捐赠','a')");
        exec("INSERT INTO BAddB (BillCode, ADDate) VALUES ('RK1','2007-05-10'), ('RK2','2006-12-01'), ('RK3','2007-05-11')");
        exec("INSERT INTO BAddBInfo (BillCode, BillNo, AssetType, AssetName, AsseSpec, AsseUnit, Numb, Price, AsseMoney,"
             " AsseSource, AsseNote) VALUES"
             " ('RK1',1,'0101','办公楼','砖混','栋',1,500000,500000,'购入',NULL),"
             " ('RK1',2,'02','车床','C6140','台',2,1234.5,2469,'购入','旧'),"
             " ('RK1',3,'02','电脑',NULL,'台',3,5000,15000,'捐赠',NULL),"
             " ('RK2',1,'99','无类',NULL,NULL,1,1,1,'购入',NULL)");
        exec("INSERT INTO BConStru (BillCode, dept_id) VALUES ('JG1','01'), ('JG2','99'), ('JG3','01')");
        exec("INSERT INTO BConStruInfo (BillCode, BillNo, AssetType, AssetName, AsseUnit, StruArea, GovtM, UnionM, SelfM,"
             " OthM, SoilNo, HouseNo, Used) VALUES"
             " ('JG1',1,'0101','办公楼','栋',1200.5,100,20,30,0,'11','21','办公'),"
             " ('JG1',2,'0101','车库','座',80,50,0,0,0,'12','22','停车'),"
             " ('JG2',1,'0101','仓库','座',60,10,0,0,0,'','','存储')");
        exec("INSERT INTO fix_card (card, code, e_name, E_Type, E_Unit, numb, fix_dj, value) VALUES"
             " ('C1','02','车床','C6140','台',3,400,1000), ('C2','02','钻床','Z5','台',0,0,300),"
             " ('C3','77','无类','','台',1,5,5)");
        exec("INSERT INTO BDelB (BillCode, DelDate, dept_id, BillType) VALUES ('JS1','2007-05-20','01','减少'),"
             " ('JS2','2007-05-21','01','领用'), ('JS3','2007-05-22','02','领用')");
        exec("INSERT INTO BDelBInfo (BillCode, BillNo, Card, AsseUse, AsseNote) VALUES ('JS1',1,'C1','生产',NULL),"
             " ('JS1',2,'C2',NULL,'备注'), ('JS2',1,'CX',NULL,NULL), ('JS3',1,'C3',NULL,NULL)");
        exec("INSERT INTO BSelfAssetIn (BillCode, dept_id, AssetType, AssetName, AsseSpec, planDate, planUnit, planNum,"
             " planPrice, planM, planMan, FactDate, FactUnit, FactNum, FactPrice, FactM, MaterM, ManM, OthM, TotalM)"
             " VALUES ('ZZ1','02','02','机床','M1','2007-03-01 00:00:00','台',2,100,200,'李',NULL,'台',2,110,220,"
             " 150,50,20,220),"
             " ('ZZ2','99','02','刨床',NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL,NULL)");
    }
};

}  // namespace zcgl::test

/*
 * Runs the unit lookups and the file check against the fixture's account set, with three more
 * units added for each test. Blanks around the name or code asked for do not count, and one that
 * is not found reads as empty or false.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "AccountSetFixture.h"
#include "common/Lookups.h"

using namespace zcgl;

namespace {

class Lookups : public test::AccountSetFixture {
protected:
    void SetUp() override
    {
        AccountSetFixture::SetUp();
        exec("INSERT INTO UnitInfo (UnitCode, Unitname, IfOther) VALUES ('110000002', ' 外单位 ', -1), "
             "('110000003', '下级''单位', 0), ('110000004', NULL, 1)");
    }
};

TEST_F(Lookups, UnitsByNameAndCode)
{
    EXPECT_EQ(UnitCodeOf(copy_.unitName), copy_.unitCode);
    EXPECT_EQ(UnitCodeOf(" 下级'单位 "), "110000003");
    EXPECT_EQ(UnitCodeOf("没有"), "");
    EXPECT_EQ(UnitNameOf(" 110000002"), "外单位");
    EXPECT_EQ(UnitNameOf("110000004"), "");
    EXPECT_EQ(UnitNameOf("999"), "");

    EXPECT_FALSE(UnitIsOther("没有"));
    EXPECT_FALSE(UnitIsOther("下级'单位"));
    EXPECT_FALSE(UnitIsOther(copy_.unitName));
    EXPECT_TRUE(UnitExists("下级'单位"));
    EXPECT_FALSE(UnitExists("没有"));
    // The name with blanks around it was not asked for by name above; here it is stored without
    // them, and its flag of -1 counts as true.
    exec("UPDATE UnitInfo SET Unitname = '外单位' WHERE UnitCode = '110000002'");
    EXPECT_TRUE(UnitIsOther("外单位"));
}

TEST_F(Lookups, FileExistsOnlyForFiles)
{
    const QString file = QDir(folder()).filePath("部门.txt");
    QFile held(file);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));   // held open, as by another program
    EXPECT_TRUE(FileExists(file));
    // A blank in front and a closing slash of either kind are dropped before the check.
    EXPECT_TRUE(FileExists(" " + file + "\\"));
    EXPECT_TRUE(FileExists(file + "/"));
    EXPECT_FALSE(FileExists(file + ".bak"));
    EXPECT_FALSE(FileExists(folder()));
    EXPECT_FALSE(FileExists(folder() + "/missing/部门.txt"));
    EXPECT_FALSE(FileExists(""));
}

}  // namespace

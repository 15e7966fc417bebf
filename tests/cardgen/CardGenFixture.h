#pragma once
#include "common/AccountSetFixture.h"
#include "common/AssetSettings.h"
#include "shell/Rights.h"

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

    // Signed in with the right to the census window, as its tests open it.
    void signInForCensus()
    {
        signIn();
        setRight(CurUserId, "cs01", -1, -1);
        CurFunId = "cs01";
    }

    // Classes and departments whose codes the data file tells apart only where they differ in
    // more than the case of ASCII letters; cards numbered after their class.
    static void addLetterCodes()
    {
        exec("INSERT INTO fix_code (code, name, dec_method, salvage_ratio, sub_id_flag) VALUES "
             "('Ä','甲','平均年限法',5,0), ('AB','乙','工作量法',3,0), ('ＡＢ','丙','平均年限法',4,0), "
             "('ａｂ','丁','平均年限法',6,0)");
        exec("INSERT INTO dept_info (dept_id, dept_name) VALUES ('Ａ1','一部'), ('D1','二部')");
        CardNoType = 1;
    }
    // Lines (class, department) of one run after addLetterCodes, and what the run makes of
    // them: refused naming a code, or the cards (number|class|department|salvage ratio).
    struct LetterCase {
        const char* name;
        std::vector<std::pair<QString, QString>> lines;
        QString refused;
        QStringList cards;
    };
    static std::vector<LetterCase> letterCases()
    {
        return {
            {"a class held only in another case beyond ASCII", {{"ä", "01"}}, "ä", {}},
            {"a department held only in full-width capitals", {{"01001", "ａ1"}}, "ａ1", {}},
            {"ASCII letters fold, to the lists' spelling", {{"ab", "d1"}}, {}, {"AB00001|AB|D1|3"}},
            {"full-width letters do not", {{"ＡＢ", "Ａ1"}, {"ａｂ", "Ａ1"}}, {},
             {"ＡＢ00001|ＡＢ|Ａ1|4", "ａｂ00001|ａｂ|Ａ1|6"}},
        };
    }
    // The cards made of the letter case's lines, whose numbers begin with a line's class, found
    // as the data file finds a class.
    static QStringList letterCards(const LetterCase& c)
    {
        QStringList out;
        for (const auto& [code, dept] : c.lines)
            for (const QStringList& r : DataConn->ColumnTexts(
                     "SELECT card || '|' || code || '|' || Dept_Id || '|' || CAST(sal_ratio AS INTEGER) FROM fix_card "
                     "WHERE code = ? ORDER BY card", {0}, {code}))
                out << r[0];
        return out;
    }
};

}  // namespace zcgl::test

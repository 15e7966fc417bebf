/*
 * Holds what card creation from a grid shares: cell checks and conversions, card numbering, the
 * insert into fix_card and the messages. The checks run before the write, show a message and
 * return the offending cell. Inside the write, CardInsert tests class and department again on
 * tables it has just read, and reports trouble by throwing DbError, which the caller can pass to
 * ShowCardRunError. A CardInsert is therefore to be built within the write, and one
 * CardNumberCache should serve all cards of a run.
 */
#include "cardgen/CardWriter.h"

#include "common/BooksWrite.h"
#include "common/CodeLevels.h"
#include "common/Fillers.h"
#include "platform/DbError.h"
#include "platform/Dialogs.h"
#include "platform/FlexGrid.h"
#include "platform/KeyFold.h"
#include "platform/VbConvert.h"
#include "shell/DataAccess.h"

namespace zcgl {

namespace {

// Relies on Scalar giving an invalid QVariant when no row matches; the selected 1 itself carries
// no meaning.
bool classExists(const QString& code)
{
    return DataConn->Scalar(QStringLiteral("SELECT 1 FROM fix_code WHERE code = ?"), {code}).isValid();
}

bool deptExists(const QString& code)
{
    return DataConn->Scalar(QStringLiteral("SELECT 1 FROM dept_info WHERE dept_id = ?"), {code}).isValid();
}

QString missingClassText(const QString& code) { return QStringLiteral("资产类别") + code + QStringLiteral("不存在！"); }

}  // namespace

// Keeps one run per folded prefix. Class and department pairs that lead to the same prefix share a
// run and so draw from one sequence; separate runs could hand out the same number twice. An empty
// result has to be handled by the caller.
QString CardNumberCache::NextCardNo(const QString& classCode, const QString& deptCode)
{
    const QString prefix = FoldKey(CardNoPrefix(classCode, deptCode));
    auto it = runs_.find(prefix);
    if (it == runs_.end())
        it = runs_.emplace(prefix, CardNumberRun(classCode, deptCode)).first;
    return it->second.NextCardNo();
}

// Card codes come from a single run for all classes and departments, created at the first request.
QString CardNumberCache::NextCardCode()
{
    if (!codes_)
        codes_.emplace(QString(), QString());
    return codes_->NextCardCode();
}

// The statement is prepared once and reused for each card. Its numb is fixed at 1, so a quantity
// above 1 has to be written as several cards.
CardInsert::CardInsert()
    : insert_(DataConn->Prepare(QStringLiteral(
          "INSERT INTO fix_card (card, code, CardCode, acc_date, start_date, add_date, add_type, e_name, E_Type, "
          "E_Unit, used_type, Dept_Id, Value0, b_reg_month, year_total, sal_ratio, dec0, dec_flag, dec_method, numb, "
          "fix_dj, value, fix_state) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,0,60,?,?,-1,?,1,?,?,?)")))
{
    InBooksWrite();
    // Read inside the write: another workstation may have deleted a department or given a
    // class sub-classes since the rows were listed and checked.
    Recordset rs;
    // A null sub_id_flag counts as 0, a class without sub-classes. The maps are keyed by the
    // folded code but keep the table's own spelling for Spell.
    DataOpenRsVar(rs, QStringLiteral("SELECT code, salvage_ratio, dec_method, ifnull(sub_id_flag, 0) AS parent FROM fix_code"));
    for (; !rs.Eof(); rs.MoveNext())
        classes_.insert(FoldKey(rs["code"].toString()), ClassInfo{rs["code"].toString(), rs["salvage_ratio"].toDouble(),
                                                                  rs["dec_method"].toString(), rs["parent"].toLongLong() != 0});
    DataOpenRsVar(rs, QStringLiteral("SELECT dept_id FROM dept_info"));
    for (; !rs.Eof(); rs.MoveNext())
        depts_.insert(FoldKey(rs["dept_id"].toString()), rs["dept_id"].toString());
}

// Tests the codes before inserting, so a vanished class or department ends in a message that names
// it. The same value goes into Value0, fix_dj and value, while salvage ratio and depreciation
// method come from the class, not from the caller.
void CardInsert::Add(const QString& card, const QString& cardCode, const CardFields& f)
{
    const auto cls = classes_.constFind(FoldKey(f.classCode));
    if (cls == classes_.constEnd())
        throw DbError(DbErr::NoCurrentRecord, missingClassText(f.classCode));
    if (cls->parent)
        throw DbError(DbErr::NoCurrentRecord, QStringLiteral("资产类别") + f.classCode + QStringLiteral("：资产分类代码应为明细代码！"));
    if (!depts_.contains(FoldKey(f.deptCode)))
        throw DbError(DbErr::NoCurrentRecord, QStringLiteral("使用部门") + f.deptCode + QStringLiteral("已不存在，请重新选择！"));
    // Empty dates are stored as null, not as empty text.
    auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    CardFields g = f;
    Spell(g);
    const QVariant value = g.value.toVariant();
    insert_.execute({card, g.classCode, cardCode, orNull(g.accDate), orNull(g.startDate), orNull(g.addDate), g.source,
                     g.name, g.spec, g.unit, g.used, g.deptCode, value, cls->salvageRatio, g.dec0.toVariant(),
                     cls->deprMethod, value, value, f.state});
}

// Replaces codes with the spelling held in the tables, matched by folded key. An unknown code is
// left as it is, so calling this before Add is harmless and Add can still name the code in its
// error.
void CardInsert::Spell(CardFields& f) const
{
    if (const auto listed = classes_.constFind(FoldKey(f.classCode)); listed != classes_.constEnd())
        f.classCode = listed->code;
    f.deptCode = depts_.value(FoldKey(f.deptCode), f.deptCode);
    f.source = ways_(f.source);
    f.used = used_(f.used);
}

// Shows the message and hands back the cell in one step, so a check can return the result
// directly.
std::optional<CellRef> RefuseCell(const QString& where, int row, int col, const QString& text)
{
    MsgBox(where + text, vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
    return CellRef{row, col};
}

namespace {

bool blank(const CardCell& c)
{
    return c.text.trimmed().isEmpty();
}

}  // namespace

// Entry and start dates may be blank but must be readable if given; the card date is required.
std::optional<CellRef> CheckCardDates(const QString& where, int row, const CardCell& accDate,
                                      const CardCell& startDate, const CardCell& cardDate)
{
    const auto refuse = [&](int col, const QString& text) { return RefuseCell(where, row, col, text); };
    if (!blank(accDate) && !CellDate(accDate.text).isValid())
        return refuse(accDate.col, QStringLiteral("入账日期错误！"));
    if (!blank(startDate) && !CellDate(startDate.text).isValid())
        return refuse(startDate.col, QStringLiteral("启用日期错误！"));
    if (blank(cardDate))
        return refuse(cardDate.col, QStringLiteral("建卡日期不能为空！"));
    if (!CellDate(cardDate.text).isValid())
        return refuse(cardDate.col, QStringLiteral("建卡日期错误！"));
    return std::nullopt;
}

// Goes from source to class, department and use, and stops at the first failure, so the user sees
// one message at a time. Blank cells are refused before the database is asked about their codes.
std::optional<CellRef> CheckCardCells(const QString& where, int row, const CardCell& source, const CardCell& cls,
                                      const CardCell& dept, const CardCell& used)
{
    const auto refuse = [&](int col, const QString& text) { return RefuseCell(where, row, col, text); };
    if (blank(source))
        return refuse(source.col, QStringLiteral("资产来源不能为空！"));
    if (blank(cls))
        return refuse(cls.col, QStringLiteral("资产类别不能为空！"));
    const QString classCode = CodeOfItem(cls.text);
    if (!classExists(classCode))
        return refuse(cls.col, missingClassText(classCode));
    bool hasSub = false;
    QString method;
    double salvage = 0;
    // Only hasSub matters here; a class with sub-classes can't carry a card. Method and ratio are
    // filled because the call returns them together.
    GetClassInfo(classCode, hasSub, method, salvage);
    if (hasSub)
        return refuse(cls.col, QStringLiteral("资产分类代码应为明细代码！"));
    if (blank(dept))
        return refuse(dept.col, QStringLiteral("请选择使用部门！"));
    const QString deptCode = CodeOfItem(dept.text);
    if (!deptExists(deptCode))
        return refuse(dept.col, QStringLiteral("使用部门") + deptCode + QStringLiteral("不存在！"));
    if (blank(used))
        return refuse(used.col, QStringLiteral("请选择使用情况！"));
    return std::nullopt;
}

// The first ten characters are tried strictly, so "2024-03-05 00:00:00" gives its date. The second
// form accepts "2024-3-5" but takes the whole text, so a time after a short date makes it invalid.
QDate CellDate(const QString& text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-M-d"));
    return d;
}

// An empty cell counts as 0, while text that is no number throws, so a typing error can't slip
// through as zero.
double CellNumber(const QString& text)
{
    if (text.trimmed().isEmpty())
        return 0;
    const std::optional<double> d = ParseNumber(text);
    if (!d)
        throw DbError(13, QStringLiteral("类型不匹配"));
    return *d;
}

// Bounded to the 16-bit range: "40000" throws the overflow error instead of being cut. Line
// numbers are read through this too and share the limit.
int CellQuantity(const QString& text)
{
    const std::optional<qint64> n = CIntRound(CellNumber(text), -32768, 32767);
    if (!n)
        throw DbError(6, QStringLiteral("溢出"));
    return int(*n);
}

// Several error numbers lead to the one message about an existing card number. The tail is used
// only for numbers without a message of their own, after the number and description.
void ShowCardRunError(int number, const QString& description, const QString& tail)
{
    QString text;
    if (number == 3399 || number == DbErr::DuplicateKey || number == DbErr::DuplicateKeyJet || number == DbErr::Locked
        || number == DbErr::StatementFault)
        text = QStringLiteral("该资产编号已存在，请修改资产编号后再保存！");
    else if (number == 3421)
        text = QStringLiteral("数据转换错误！请仔细检查是否有过大的数据。");
    else
        text = QString::number(number) + description + tail;
    MsgBox(text, vbOKOnly + vbExclamation, QString());
}

void TellCardedByOthers(const QStringList& names)
{
    if (names.isEmpty())
        return;
    // Keeps the message box short: of 12 names the first ten are listed, followed by the total of
    // 12, not by the two left out.
    constexpr int listed = 10;
    QString text = names.mid(0, listed).join(QStringLiteral("、"));
    if (names.size() > listed)
        text += QStringLiteral("等%1条明细").arg(names.size());
    MsgBox(text + QStringLiteral("已由其他用户生成卡片，本次未再生成。"), vbOKOnly + vbInformation,
           QStringLiteral("提示信息"));
}

bool CellTicked(const QString& text)
{
    return FlexGrid::CellChecked(text);
}

}  // namespace zcgl

/*
 * Fills a card form whose figures and dates agree with one another, so that a test need change
 * just the field it is about.
 */
#pragma once
#include "card/CardForm.h"

namespace zcgl::test {

// A new card of May as a user fills it in mode "A": class 01001, department 01, 1000.
inline CardForm newCard(const QString& card = QStringLiteral("0000000001"),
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
    // Code and name share this one field, parted by a blank, while the class above has a field for
    // each.
    f.dept = QStringLiteral("01 办公室");
    f.used = QStringLiteral("在用");
    f.jkDate = f.rzDate = f.qyDate = QStringLiteral("2007-05-10");
    f.dec0 = QStringLiteral("0.00");
    f.ljDec = QStringLiteral("0.00");
    f.zjValue = QStringLiteral("1000.00");
    f.czl = QStringLiteral("5.00");
    // 5.00 percent of the 1000.00 in je; change it along with je or czl.
    f.cz = QStringLiteral("50.00");
    f.year = QStringLiteral("5");
    f.month = QStringLiteral("0");
    f.lnum = QStringLiteral("0");
    f.operatorName = QStringLiteral("张三");
    return f;
}

}  // namespace zcgl::test

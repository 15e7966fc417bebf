/*
 * Supplies fault message texts and turns characters that would break, hide or reorder a line of
 * text into visible escapes.
 */
#include "platform/FaultTexts.h"

namespace zcgl {

QString ProgramFaultText(const QString& detail)
{
    return QStringLiteral("本次操作没有完成。这是程序的错误，请把以下内容报告给维护人员：\n") + detail;
}

const QString DataBusyText = QStringLiteral("其他工作站正在保存，数据文件暂时被占用。本次操作没有保存，请稍候再试。");

namespace {

bool needsEscape(char16_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:          // C0, DEL and C1, NUL among them
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        // Direction marks, embeddings, overrides and isolates: their category is none of those
        // above, yet unseen they change the order in which the text is displayed.
        return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    }
}

}  // namespace

QString PlainParticular(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!needsEscape(c.unicode())) {
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
        }
    }
    return out;
}

}  // namespace zcgl

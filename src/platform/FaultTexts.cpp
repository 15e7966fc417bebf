#include "platform/FaultTexts.h"

namespace zcgl {

QString ProgramFaultText(const QString& detail)
{
    return QStringLiteral("本次操作没有完成。这是程序的错误，请把以下内容报告给维护人员：\n") + detail;
}

const QString DataBusyText = QStringLiteral("其他工作站正在保存，数据文件暂时被占用。本次操作没有保存，请稍候再试。");

}  // namespace zcgl

/*
 * Reads one registry value as text and turns failures into a false result: RegCheck makes a
 * DbError of a result code, and GetRegValue catches it itself.
 */
#include "shell/RegValue.h"

#include "platform/DbError.h"
#include "platform/Registry.h"
#include "platform/FaultTexts.h"

namespace zcgl {

namespace {

constexpr int ErrorFileNotFound = 2;
constexpr int ErrorMoreData = 234;

}  // namespace

void RegCheck(int resultCode)
{
    if (resultCode != 0)
        throw DbError(5, ProgramFaultText(QStringLiteral("无效的过程调用或参数 (注册表 %1)").arg(resultCode)));
}

bool IsValidKeyPath(const QString& keyPath)
{
    return !keyPath.startsWith('\\') && !keyPath.endsWith('\\') && !keyPath.contains(QStringLiteral("\\\\"));
}

bool GetRegValue(RegRoot, const QString& keyPath, const QString& valueName, QString& out)
{
    if (!IsValidKeyPath(keyPath))
        return false;
    try {
        const auto value = ReadRegistryValue(keyPath, valueName);
        RegCheck(value ? 0 : ErrorFileNotFound);
        QString text = value->text;
        // Measured before the cut at the first NUL: 1024 characters with a NUL at place 5 are
        // still refused.
        RegCheck(text.size() > RegValueMaxChars ? ErrorMoreData : 0);
        if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
            text.truncate(nul);
        // Assigned only after the checks have passed, which keeps the caller's text on failure.
        out = text;
        return true;
    } catch (const DbError&) {
        return false;
    }
}

}  // namespace zcgl

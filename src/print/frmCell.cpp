/*
 * Finds the template folders and keeps the shared form that carries a report-cell control. Both
 * folder overrides and the shared instance live in function-local statics, made on first use; an
 * empty override means the standard place.
 */
#include "print/frmCell.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/Twips.h"

namespace zcgl {

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString& userFolderOverride()
{
    static QString folder;
    return folder;
}

std::shared_ptr<frmCell>& defaultInstance()
{
    static std::shared_ptr<frmCell> instance;
    return instance;
}

}  // namespace

QString CellTemplateFolder()
{
    const QString folder = folderOverride().isEmpty()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/模板")
                               : folderOverride();
    // mkpath also succeeds when the folder is already there, so it can run on each call.
    QDir().mkpath(folder);
    return folder;
}

void SetCellTemplateFolder(const QString& folder) { folderOverride() = folder; }

// Unlike CellTemplateFolder this creates nothing; it just gives the path.
QString UserTemplateFolder()
{
    return userFolderOverride().isEmpty()
               ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/模板")
               : userFolderOverride();
}

void SetUserTemplateFolder(const QString& folder) { userFolderOverride() = folder; }

QString CellTemplatePath(const QString& fileName)
{
    return CellTemplateFolder() + u'/' + fileName.trimmed();
}

frmCell::frmCell() : Cell(new CellView(this))
{
    NameControl(this, "frmCell");
    NameControl(Cell, "Cell");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Cell);
}

frmCell::~frmCell() = default;

std::shared_ptr<frmCell> frmCell::Default()
{
    auto& instance = defaultInstance();
    // The static inside registers the exit routine once, however often the instance is dropped and
    // made again.
    if (!instance) {
        // A form must go before the application object does.
        static const bool routineAdded = (qAddPostRoutine(&frmCell::DropDefault), true);
        Q_UNUSED(routineAdded);
        instance = std::make_shared<frmCell>();
    }
    return instance;
}

// Releases this module's share; the form is destroyed when the last holder lets go.
void frmCell::DropDefault() { defaultInstance().reset(); }

}  // namespace zcgl

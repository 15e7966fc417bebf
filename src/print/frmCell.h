#pragma once
#include <QWidget>
#include <memory>

#include "platform/CellView.h"

namespace zcgl {

// The templates folder: "模板" beside the program file, made when it is missing. Tests
// point it at a folder of their own (an empty text goes back to the program's).
QString CellTemplateFolder();
void SetCellTemplateFolder(const QString& folder);
// The template of that name (blanks trimmed) in the templates folder.
QString CellTemplatePath(const QString& fileName);
// Where the user's own copies of templates are kept when the templates folder cannot be
// written: "模板" in the user's data folder. Tests point it at a folder of their own too.
QString UserTemplateFolder();
void SetUserTemplateFolder(const QString& folder);

// The hidden form carrying one report-cell control, `Cell`. Its default instance is the
// control that the bill windows, the approval bills and the statistics sheets share; a
// caller may also make instances of its own (the card editor's three templates, each
// report-cell printing object). The form is never shown.
class frmCell : public QWidget {
    Q_OBJECT
public:
    frmCell();
    ~frmCell() override;

    CellView* Cell;

    // The shared default instance, loaded at the first call after it was dropped. A holder
    // keeps the instance it took alive after it is dropped.
    static std::shared_ptr<frmCell> Default();
    static void DropDefault();
};

}  // namespace zcgl

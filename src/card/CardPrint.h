#pragma once
#include <QString>
#include <array>
#include <memory>

#include "card/CardForm.h"

namespace zcgl {

class CellWorkbook;
class frmCell;

// The card editor's three print templates, each held open in a hidden report-cell form for
// the editor's life: the card face with its attached equipment, the depreciation figures,
// and the repair records. Printing fills these copies only; PutBackTemplates empties them
// of card data and writes them back, so page settings made meanwhile are kept.
//
// A template that is missing or cannot be read is reported when it is to be printed, and
// nothing is printed from it; it is never written back. When the program's template folder
// cannot be written, the edited copy goes to the user's own data folder and is read from
// there afterwards.
class CardPrintTemplates {
public:
    enum Tab { CardTab = 0, DeprTab = 1, RepairTab = 2 };
    static const std::array<QString, 3> FileNames;

    CardPrintTemplates();
    ~CardPrintTemplates();

    bool Loaded(int tab) const { return loaded_[tab]; }
    CellWorkbook& Book(int tab);
    // Where a template is read from and written back to: the user's own copy once there is
    // one, else the program's template folder.
    static QString TemplatePath(const QString& fileName);

    // The commands of the tab in front: false (after a message) when the template is not
    // there, or, for printing, when there is no printer.
    bool Print(int tab, const CardForm& f);
    bool Preview(int tab, const CardForm& f);
    bool PageSetup(int tab);

    void FillCardTemplate(const CardForm& f);
    void FillDeprTemplate(const CardForm& f);
    void FillRepairTemplate(const CardForm& f);
    void SizeCardRows(int dataRows);
    void SizeRepairRows(int dataRows);
    void ResetCardTemplate();
    void ResetDeprTemplate();
    void ResetRepairTemplate();
    // The resets, then each loaded template saved; a failed save is reported.
    void PutBackTemplates();

private:
    bool ready(int tab);
    void fill(int tab, const CardForm& f);

    std::array<std::unique_ptr<frmCell>, 3> forms_;
    std::array<bool, 3> loaded_{};
    std::array<QString, 3> errors_;
};

}  // namespace zcgl

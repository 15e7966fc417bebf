#pragma once
#include <QString>
#include <functional>
#include <memory>

namespace zcgl {

class CellWorkbook;
class frmCell;

// The print template of a bill window, on the shared report-cell control: opened with the
// window, filled by it before each print or preview, let go when it closes.
class BillTemplate {
public:
    // Opens `file` of the templates folder, read from `from` when given (the user's copy);
    // a template of fewer than minRows rows does not print.
    void Open(const QString& file, int minRows = 0, const QString& from = {});
    // The control let go; the workbook reset first when asked.
    void Release(bool reset = false);
    bool IsOpen() const { return open_; }
    QString Path() const { return path_; }
    CellWorkbook* Book() const;
    void Redraw();

    // Whether it can print; a box says why not: missing, or too few rows.
    bool Ready() const;
    // Each asks Ready and runs `fill` first; printing needs a printer too.
    void Print(const std::function<void()>& fill);
    void Preview(const std::function<void()>& fill);
    void PageSetup();

private:
    std::shared_ptr<frmCell> cell_;
    QString path_;
    int minRows_ = 0;
    bool open_ = false;
};

}  // namespace zcgl

#pragma once
#include <QString>
#include <vector>

namespace zcgl {

class CellWorkbook;
class PrintSurface;

// How a sheet falls onto pages: the visible columns cut into bands that fit the paper's
// width, and the rows into pages that fit its height. Every band after the first starts
// with the sheet's columns repeated at the left, and every page after the first with its
// rows repeated at the top (once the flow has passed them); every page ends with the rows
// repeated at the bottom, which are taken out of the flow. Pages are printed down each
// band, then the next band.
struct CellPageLayout {
    std::vector<std::vector<int>> bands;      // sheet columns of each band
    std::vector<std::vector<int>> rowPages;   // sheet rows of each page, repeats included
};

// Twips of a pixel of the sheet at the sheet's print scale.
double CellTwipsPerPixel(const CellWorkbook& book, int sheet);
CellPageLayout LayoutCellPages(const CellWorkbook& book, int sheet, double pageWidth, double pageHeight);

// One document of the sheet's pages on the surface, in the sheet's paper and orientation;
// a portrait sheet wider than the page lies landscape unless the user chose portrait.
void DrawCellSheet(const CellWorkbook& book, int sheet, PrintSurface& surface);

// The sheet on the program's printer; false when it failed, after a message.
bool PrintCellSheet(const CellWorkbook& book, int sheet);
// The sheet as a PDF file; throws DbError when the file cannot be written.
void PrintCellSheetToPdf(const CellWorkbook& book, int sheet, const QString& path);

}  // namespace zcgl

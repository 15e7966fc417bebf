#pragma once
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zcgl {

class PrintSurface;

// One listed column of the report in page setup: the grid column it stands for, its name,
// whether it prints and its width in centimetres as typed (or as stored).
struct PageColumn {
    int gridCol = 0;
    QString name;
    bool printed = false;
    QString width;
};

// A check that failed: the message box to show and the field to go back to.
struct PageFault {
    enum Field { Distance, TitleEnd, Width, Columns };
    QString text;
    QString title;
    Field field = Distance;
    int index = 0;   // the distance box (0..6) or the column row
};

// What page setup shows and changes, kept apart from its window: paper, orientation,
// scale, margins and centring; the page header and footer choice; the listed columns,
// their printed marks and widths, and the title columns. Loaded from the engine state
// the print dialog filled; nothing outside changes until GetSetup.
class PageSettings {
public:
    // ---- loading, in the window's order -------------------------------------------------
    // The scale and distance texts, the scale's availability, the stored header and footer.
    void Init_text();
    // The papers the printer takes, the surface's paper chosen, its orientation shown.
    void Init_Printer(const PrintSurface& surface);
    // The page as the print dialog's layout left the surface, and the centring.
    void Init_Pic(const PrintSurface& surface);
    // The listed columns with their printed marks and stored widths, and the title columns.
    void Init_WorkTable(QString& reportName);
    // Everything above.
    void Load(PrintSurface& surface);

    // A stored distance as the boxes show it: ".5", "2", "1.25".
    static QString DistanceText(double cm);

    // ---- paper, orientation, margins, centring ------------------------------------------
    std::array<QString, 7> Distances;   // 0 scale %, 1 top, 2 bottom, 3 left, 4 right, 5 header, 6 footer
    bool ScaleAvailable = true;
    std::vector<int> PaperCodes;        // by paper list entry
    int PaperIndex = 0;
    int CurOrient = 0;                  // 0 portrait, 1 landscape
    QSizeF Page;                        // the paper shown, twips, in CurOrient
    bool CentreH = false, CentreV = false;

    // The page of the listed paper in the chosen orientation, measured on the surface,
    // which is left as it was.
    QSizeF MeasurePaper(PrintSurface& surface) const;
    // The first of the distance boxes 1..6 outside 20 cm, given back its opening value;
    // -1 when all are in range.
    int GuardDistances();
    // A paper chosen from the list; vertical centring comes back if it was on at opening.
    void ChoosePaper(int index, PrintSurface& surface);
    // Portrait 0 or landscape 1: the page turns and both centrings go off. false when the
    // orientation is the one shown.
    bool ChooseOrientation(int orient);

    // The miniature of a page W x H in an area areaWidth wide: twips of miniature per twip
    // of paper and the miniature's size.
    struct Miniature {
        double scale = 0;
        int width = 0, height = 0;
    };
    static Miniature Fit(QSizeF page, int areaWidth);
    // Where the line of distance box 1..6 stands on a miniature paper, from its top or left.
    int LinePosition(int box, const Miniature& paper) const;

    // ---- page header and footer ---------------------------------------------------------
    std::array<std::array<QString, 3>, 2> Stored;   // 0 header, 1 footer: the parts loaded
    std::array<int, 2> Choice{1, 1};                // 0 "无", 1 the stored text
    // Entry 1 of list i: the stored parts joined by commas.
    QString StoredText(int list) const;
    // The left, centre and right part list i shows.
    std::array<QString, 3> Parts(int list) const;

    // ---- columns --------------------------------------------------------------------------
    std::vector<PageColumn> Columns;
    std::vector<int> RowColIndex;   // 0..PrnColCount: the grid column of each list row
    bool NoTitleColumns = true;
    QString TitleEnd;               // n: list rows 1..n repeat on every band
    void SetAllPrinted(bool printed);
    // "无" unticked: the stored title columns as a list position, else "1".
    void UntickNoTitle();
    void TickNoTitle();
    void Init_TitleColNumber();
    // Leaving the title-end box: rows 1..n printed, or the fault with the box back at "1".
    std::optional<PageFault> LeaveTitleEnd();

    // ---- OK -------------------------------------------------------------------------------
    // Every check of OK, in order; nothing changes.
    std::optional<PageFault> TestSetup(PrintSurface& surface) const;
    // After TestSetup passed: stores the format row and the column widths in one transaction,
    // then hands everything to the engine state, the program's printer and the surface.
    // A database error leaves all of it as it was and is thrown on.
    void GetSetup(PrintSurface& surface);

private:
    std::optional<PageFault> TitleEndFault() const;
    int TitleColCount() const;

    std::array<QString, 7> opening_;
    bool openingCentreV_ = false;
};

}  // namespace zcgl

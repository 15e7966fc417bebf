#pragma once
#include <QString>
#include <vector>

namespace zcgl {

// Re-coding federation units by region: each picked unit takes a region's code and name,
// and the nine-character codes under its old code take the new code in front of their
// serial.

struct UnitReplacement {
    QString oldCode;
    QString oldName;
    QString newCode;   // empty: the unit stays as it is
    QString newName;
};

// The federation units (IfTraUnit set) by code, with nothing picked.
std::vector<UnitReplacement> LoadReplaceUnits();

struct ReplaceResult {
    bool ok = false;
    QString message;   // why the run was refused or failed; empty on success or when told already
};
// All or nothing, in one write of the books, row by row in the given order: a unit freed by an
// earlier row can be taken by a later one. A new code that any unit then bears, or that a
// re-prefixed unit under it would clash with, refuses the whole run. The units' rows of
// the statistics tables follow their codes; the own unit's card pictures move to its new
// code once it committed (refused when pictures are filed there already), and its code and
// name are read again afterwards.
ReplaceResult ReplaceUnits(const std::vector<UnitReplacement>& rows);
// Finishes the pictures' move of a replacement that was interrupted after its commit, or
// forgets one that did not commit; false when the pictures could not be moved.
bool FinishUnitReplace();

// OwnUnitCode and OwnUnitName from the account set's own unit.
void ReloadOwnUnit();

}  // namespace zcgl

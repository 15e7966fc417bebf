#pragma once
#include <QString>

namespace zcgl {

// A received workbook package is taken into the year's folder whole or not at all. Its
// workbooks are first staged in the hidden folder ".receive" of the year's folder; then, in
// one transaction, the unit list is merged and the workbooks are put in place, the files they
// replace kept aside, and the transaction commits last. A failure before the commit puts every
// file back. A receive cut short (the program ended on the way) is finished when the year lists
// every unit it brings (its merge committed, or had nothing to add) and undone when not, by
// FinishZcqkbReceive.

// Why the unpacked package is refused for a file that is no workbook of the sending unit or
// of a unit under it, or a workbook that does not open as one (named); empty when every file is.
QString ZcqkbPackageRefusal(const QString& unpacked, const QString& sender);
// Takes the unpacked package (a folder, "/" at its end) into the year; a failure's text,
// empty on success.
QString ReceiveZcqkbPackage(const QString& unpacked, const QString& year, const QString& sender);
// Finishes or undoes a receive of the year cut short; false when a file could not be put in
// place (the staging folder then stays for the next try).
bool FinishZcqkbReceive(const QString& year);
// What stands in the way when FinishZcqkbReceive could not finish.
QString UnfinishedZcqkbReceiveText(const QString& year);

}  // namespace zcgl

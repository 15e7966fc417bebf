#pragma once
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "cardgen/CensusSource.h"

namespace zcgl {

// The census units offered for import: IFReive 0 or a code longer than seven characters,
// by code, each "code name".
QStringList CensusUnitItems(CensusSource& source);

// Stages the census assets of one unit that are not staged yet: buildings, vehicles,
// equipment, land. `step` is told each table's step text once the tables are read. The four
// tables are read and their figures checked whole, then staged in one transaction: a failure
// (DbError, naming the table, and the asset and column of a figure) stages nothing.
// Returns the rows added.
int FetchCensusAssets(CensusSource& source, const QString& unitCode,
                      const std::function<void(const QString& stepText)>& step = {});

// Grid columns of the staged rows.
namespace CensusCol {
enum : int {
    Tick = 0, Carded, Class, Name, AccDate, StartDate, AddDate, Spec, Unit, Used, Source, Dept,
    Quantity, Price, Amount, Depr, TypeCode, AssetCode, Count
};
}

// A name or model longer than this, five times the census program's own names, is staged and
// listed by its first characters and "…"; the staging keeps it whole apart, and cards take it
// from there.
constexpr int CensusShownChars = 100;
// The text as staged and listed: itself, or cut so.
QString CensusListedText(const QString& text);
// Whether a listed name or model is one cut so.
bool CutInTheList(const QString& listed);
// Adds the table of whole texts to a data file made without it.
void KeepWholeCensusTexts();
// The whole name and model of a staged row (UnitCode, TypeCode, AssetCode): none when it is
// not staged.
std::optional<std::pair<QString, QString>> WholeCensusTexts(const QVariantList& key);

// The staged rows of a unit by class and asset code, each as the grid's 18 texts (tick
// "False").
std::vector<QStringList> ListCensusRows(const QString& unitCode);

}  // namespace zcgl

#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "card/CardForm.h"
#include "card/ExtraFields.h"
#include "common/BooksWrite.h"

namespace zcgl {

// What a stored card holds besides its fields.
struct CardStatus {
    QString addType, decDate, decType, addDate, fixState;
    QByteArray stamp;           // the card as loaded, for the guard of its save
    QByteArray decreaseStamp;   // its decrease rows as loaded, for the guard of a restore
};

// The card of that card number into the form; false when no row has it.
bool LoadCardForm(const QString& cardCode, CardForm& f, CardStatus& status);
// The card's attachment or repair rows by key order; number cells empty when 0. `lines`,
// when given, takes each row's line: its key, nothing edited.
GridRows LoadAttRows(const QString& card, RowLines* lines = nullptr);
GridRows LoadRepairRows(const QString& card, RowLines* lines = nullptr);
// The card as stored now, as the guard of a save compares it: its row, its attachment and
// repair rows, and its card items' values by code.
QByteArray CardStamp(const QString& card);
// Whether two stamps show the same card: card items added or deleted between them do not
// make it another card, a value changed of an item both know does.
bool SameCardStamp(const QByteArray& stored, const QByteArray& loaded);

// The month a write of cards is for: an initial card belongs to the start month, and once
// that is closed no balance would hold it.
BooksMonth MonthOfCards(bool initial);

struct SaveContext {
    QString kind;          // "A" a new card, anything else a stored one
    QString savedCardNo;   // the number a stored card was loaded or last saved under
    QString mode;          // "I" or "A"
    QString stateText;     // fix_state written: "0" or "1"
    QString classCode;     // fCode
    bool attChanged = false;
    bool repairChanged = false;
    bool extraModified = false;
    std::vector<ExtraItem> extraItems;
    QStringList extraValues;
    QByteArray stamp;      // a stored card's stamp as the form loaded it (CardStatus::stamp)
};
enum class SaveResult { Saved, Duplicate, Failed };
// Stores the card, its 'a' row (mode "A"), extra fields and changed grids in one
// transaction; tells the user what failed. A card names only a department, class, usage and
// way that exist; once a change follows a card's addition, the addition row stays as
// booked and the save may not change the department or the figures it holds. A stored card given a new number carries it
// into every row that names the card. A stored card that another user changed since the
// form loaded it (its stamp differs) is refused with error 3197 and nothing is written.
// `saved`, when given, takes the stamp of the card as saved, for the next save; `goneItems` the
// names of the card items whose typed values were not saved, since another workstation
// deleted the item or made it again of the other kind meanwhile: the window tells them
// (ExtraItemsGoneText).
SaveResult SaveCardData(const CardForm& f, const SaveContext& ctx, QByteArray* saved = nullptr,
                        QStringList* goneItems = nullptr);

// The rows of every table that names the card by its number follow a new number. Joins
// the caller's transaction; the picture files are renamed after the commit.
void RenumberCardRows(const QString& oldCard, const QString& newCard);
// The picture files of the card renamed to the new number; the names that failed.
QStringList RenamePictures(const QString& oldCard, const QString& newCard);

enum class DeleteResult { Deleted, Cancelled, Refused, Changed, Failed };
// Asks, then deletes the card with every row that names it in one transaction. A card that
// changed or went since its stamp (CardStamp) was taken is refused with error 3197's
// message (Changed); one whose month another workstation closed meanwhile, or that a
// decrease bill took up, is refused (Refused). Nothing is deleted then.
DeleteResult DeleteCardData(const QString& card, const QByteArray& stamp);
// Where the editor goes after deleting the card of that number: 3 the next card of the
// state, 2 the previous one, 0 none (a new card).
int NeighbourAfterDelete(const QString& stateText, const QString& cardCode);

// The checks of a decrease entered on the card; shows the first fault's message.
std::optional<CheckFailure> CheckDecrease(const QString& card, const QString& decDate, const QString& decWay);
// Records the decrease: dates and way on the card and its 'd' row with the card's department,
// value and depreciation as stored, in one transaction. A card decreased or deleted since
// the checks is error 3197, nothing written.
bool SaveDecData(const QString& card, const QString& decDate, const QString& decWay);
// The card's decrease rows as they stand, as the guard of a restore compares them.
QByteArray DecreaseStamp(const QString& card);
// Undoes the decrease the form showed (shownDecrease, from DecreaseStamp); refused while a
// posted decrease bill holds it or its month is closed, and as changed by another user
// (3197) when the decrease stored is no longer that one. True when restored.
bool RestoreDecrease(const QString& card, const QByteArray& shownDecrease);

// The card (number, card number) that paging finds: position 1 first, 2 previous, 3 next,
// 4 last, among the mode's cards and within the query condition.
std::optional<std::pair<QString, QString>> FindCardRow(int position, const QString& mode,
                                                       const QString& cardCodeText, const QString& where);

}  // namespace zcgl

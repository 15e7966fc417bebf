#pragma once
#include <QString>
#include <QStringList>

namespace zcgl {

// A card's pictures are files named its picture id + a decimal number + ".jpg" in the folder
// of its unit; the number alone tells them apart from the pictures of a longer id.

// The own unit's folder (ownCards) or that of a subordinate unit's received cards.
QString PictureFolder(bool ownCards, const QString& unitCode);
// The number of a file name that belongs to the id; -1 for any other name.
qint64 PictureNumber(const QString& fileName, const QString& cardId);
// Full paths of the id's pictures, by number; a name that is also a picture of one of the
// other ids (those of cards whose numbers extend this card's) is theirs.
QStringList ListPictures(const QString& folder, const QString& cardId, const QStringList& otherIds = {});
// The picture ids of the own unit's cards whose numbers extend the card's.
QStringList LongerCardIds(const QString& unitCode, const QString& card);
// Full paths of the own unit's card's pictures, those of longer numbers left out.
QStringList OwnCardPictures(const QString& card);

// Where the user's own pictures are, where a picture is chosen from: the pictures folder of
// the desktop when there is one, else the home folder.
QString PicturesFolder();

// The file operations tell the user what failed and answer false (empty) then.
// Copies the file as the id's picture of the lowest free number; its path.
QString AddPicture(const QString& folder, const QString& cardId, const QString& source,
                   const QStringList& otherIds = {});
// Puts the file's content in place of the picture; a failed copy keeps the old picture.
bool ReplacePicture(const QString& picture, const QString& source);
bool DeletePicture(const QString& picture);
// Removes every picture of the own unit's card; false when one of them stayed.
bool DeleteCardPictures(const QString& card);

}  // namespace zcgl

/*
 * Finds, adds, replaces and deletes the picture files of cards, using file names as the sole
 * record of which card a picture belongs to. Since one card's number can begin another's, a name
 * may fit both; LongerCardIds supplies the rival ids and ListPictures gives them the doubtful
 * names. Adding and deleting build on that listing, so leaving out the rivals could touch another
 * card's pictures.
 */
#include "card/CardPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <set>

#include "platform/Dialogs.h"
#include "platform/KeyFold.h"
#include "shell/DataAccess.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"

namespace zcgl {

namespace {

bool fail(const QString& text, const QString& path)
{
    MsgBox(text + "\n" + QDir::toNativeSeparators(path), vbOKOnly + vbExclamation, QStringLiteral("提示信息"));
    return false;
}

}  // namespace

QString PicturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QString PictureFolder(bool ownCards, const QString& unitCode)
{
    return ownCards ? OwnPictureFolder(unitCode)
                    : QDir(DataFolder).filePath(CurCopyId + QStringLiteral("/Card/") + unitCode);
}

qint64 PictureNumber(const QString& fileName, const QString& cardId)
{
    // Leading zeros are refused, so a number has one spelling; at most 18 digits keep it within
    // qint64. For id "A01", "A0112.jpg" is number 12 and "A0107.jpg" gives -1.
    static const QRegularExpression digits(QStringLiteral("^(0|[1-9]\\d{0,17})\\.jpg$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!KeyStartsWith(fileName, cardId))
        return -1;
    const auto m = digits.match(fileName.mid(cardId.size()));
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

QStringList ListPictures(const QString& folder, const QString& cardId, const QStringList& otherIds)
{
    // "A0112.jpg" is number 12 of "A01" but also number 2 of "A011"; with "A011" among the other
    // ids it is left out here.
    const auto theirs = [&](const QString& name) {
        return std::any_of(otherIds.begin(), otherIds.end(),
                           [&](const QString& id) { return PictureNumber(name, id) >= 0; });
    };
    const QDir dir(folder);
    std::vector<std::pair<qint64, QString>> found;
    for (const QString& name : dir.entryList({cardId + QStringLiteral("*.jpg")}, QDir::Files))
        if (const qint64 n = PictureNumber(name, cardId); n >= 0 && !theirs(name))
            found.emplace_back(n, dir.filePath(name));
    // Sorted by number, so picture 2 comes before picture 10, which the order of names would
    // reverse.
    std::sort(found.begin(), found.end());
    QStringList out;
    for (const auto& f : found)
        out << f.second;
    return out;
}

QStringList LongerCardIds(const QString& unitCode, const QString& card)
{
    QStringList ids;
    // Compared with substr rather than LIKE, so a % or _ in a card number stands for itself.
    for (const QStringList& row : DataConn->ColumnTexts(
             QStringLiteral("SELECT card FROM fix_card WHERE length(card) > length(?1) "
                            "AND substr(card, 1, length(?1)) = ?1 COLLATE NOCASE"),
             {0}, {card}))
        ids << unitCode + row.value(0);
    return ids;
}

QStringList OwnCardPictures(const QString& card)
{
    return ListPictures(PictureFolder(true, OwnUnitCode), OwnUnitCode + card, LongerCardIds(OwnUnitCode, card));
}

QString AddPicture(const QString& folder, const QString& cardId, const QString& source, const QStringList& otherIds)
{
    if (!QDir().mkpath(folder)) {
        fail(QStringLiteral("无法建立图片文件夹："), folder);
        return QString();
    }
    std::set<qint64> used;
    for (const QString& path : ListPictures(folder, cardId, otherIds))
        used.insert(PictureNumber(QFileInfo(path).fileName(), cardId));
    // A free number whose name another card's picture already holds is passed over too.
    const auto targetOf = [&](qint64 n) {
        return QDir(folder).filePath(cardId + QString::number(n) + QStringLiteral(".jpg"));
    };
    qint64 n = 0;
    // Both tests are needed: a listed name may differ from the target in letter case, and an
    // existing target may be another card's. Numbers 0, 1 and 3 taken give 2.
    while (used.count(n) || QFile::exists(targetOf(n)))
        ++n;
    const QString target = targetOf(n);
    if (!QFile::copy(source, target)) {
        fail(QStringLiteral("无法复制图片文件："), source);
        return QString();
    }
    return target;
}

bool ReplacePicture(const QString& picture, const QString& source)
{
    if (QFileInfo(picture).canonicalFilePath() == QFileInfo(source).canonicalFilePath())
        return true;
    const QString temp = picture + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover temporary file would make the copy fail.
    QFile::remove(temp);
    if (!QFile::copy(source, temp))
        return fail(QStringLiteral("无法复制图片文件："), source);
    // The old picture goes only once the new content is fully copied beside it; it has to go first
    // because QFile::rename won't replace an existing file.
    if (QFile::exists(picture) && !QFile::remove(picture)) {
        QFile::remove(temp);
        return fail(QStringLiteral("无法替换图片文件："), picture);
    }
    if (!QFile::rename(temp, picture))
        return fail(QStringLiteral("无法替换图片文件："), picture);
    return true;
}

bool DeletePicture(const QString& picture)
{
    // A picture that is already gone counts as deleted.
    if (QFile::exists(picture) && !QFile::remove(picture))
        return fail(QStringLiteral("无法删除图片文件："), picture);
    return true;
}

bool DeleteCardPictures(const QString& card)
{
    bool all = true;
    // The deletion stands before "&& all" so that one failure doesn't stop the remaining pictures
    // from being tried.
    for (const QString& picture : OwnCardPictures(card))
        all = DeletePicture(picture) && all;
    return all;
}

}  // namespace zcgl

/*
 * Runs the card picture window against real files in the test's data folder. Prepare selects the
 * unit and card first; the button handlers are then called directly, with the file dialog answered
 * beforehand. Results are read from Pictures(), the position label and the bytes on disk. A
 * picture's file name is the unit code, the card number and a picture number joined without
 * separators, so several tests deal with names that could belong to two cards.
 */
#include "card/FrmImage.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include "CardFixture.h"
#include "card/CardPictures.h"
#include "shell/LoginState.h"
#include "shell/StartUp.h"

namespace zcgl::test {

class FrmImageTest : public CardFixture {
protected:
    void SetUp() override
    {
        CardFixture::SetUp();
        DataFolder = folder();
        CurCopyId = "001";
        // Card 12 begins with the number of card 1, which makes their picture names easy to
        // confuse.
        exec("INSERT INTO fix_card (card, fix_state) VALUES ('1','1'), ('12','1')");
        folder_ = PictureFolder(true, OwnUnitCode);
        bmp_ = QDir(DataFolder).filePath("source.bmp");
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        // A fatal failure in SetUp keeps the test body from running without its source picture.
        ASSERT_TRUE(image.save(bmp_, "BMP"));
    }
    QString picture(const QString& card, int n) const
    {
        // The extension is .jpg whatever the format of the content.
        return QDir(folder_).filePath(OwnUnitCode + card + QString::number(n) + ".jpg");
    }
    QString label(FrmImage& w) { return w.findChild<QLabel*>("LblNo")->text(); }
    void add(FrmImage& w)
    {
        // The file answer is queued first because the click opens the dialog at once.
        dialogs_.answerFile(bmp_);
        w.cmdAddImage_Click();
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, the same as an empty file.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString folder_, bmp_;
};

// Where the picture dialog was asked to open; it picks the source picture.
class PictureDialog : public UnattendedDialogs {
public:
    // Takes over as the dialog handler for its lifetime and puts the previous one back when
    // destroyed, so the fixture's handler works again afterwards.
    explicit PictureDialog(QString picked) : picked_(std::move(picked)), previous_(SetDialogHandler(this)) {}
    ~PictureDialog() override { SetDialogHandler(previous_); }
    // No message is expected while this handler is in place, so any box fails the test.
    int messageBox(const MsgRecord& box) override
    {
        ADD_FAILURE() << box.text.toStdString();
        return vbOK;
    }
    std::optional<QString> openFile(const FileDialogRequest& request) override
    {
        opened << request.fileName;
        return picked_;
    }
    QStringList opened;

private:
    QString picked_;
    DialogHandler* previous_;
};

// A picture is chosen from the user's own folders, not from inside the data folder.
TEST_F(FrmImageTest, ThePictureDialogOpensInTheUsersPicturesElseTheHomeFolder)
{
    FrmImage w;
    w.Prepare(true, OwnUnitCode, OwnUnitCode + "1");
    const QString pictures = QDir::home().filePath("Pictures");
    QDir(pictures).removeRecursively();
    PictureDialog dialog(bmp_);
    w.cmdAddImage_Click();
    ASSERT_TRUE(QDir().mkpath(pictures));
    // Replacing asks for a file just as adding does, and now that the folder exists the dialog
    // starts there.
    w.Command2_Click();
    EXPECT_EQ(dialog.opened, (QStringList{QDir::homePath(), pictures}));
    QDir(pictures).removeRecursively();
}

TEST_F(FrmImageTest, ThreeAdditionsAreNumberedFromNoughtAndADeletedNumberIsReused)
{
    FrmImage w;
    w.Prepare(true, OwnUnitCode, OwnUnitCode + "1");
    // An empty list also shows 1/1, so the label alone does not tell whether there is a picture.
    EXPECT_EQ(label(w), "序号：1/1");
    EXPECT_TRUE(w.Pictures().isEmpty());
    add(w);
    add(w);
    add(w);
    EXPECT_EQ(label(w), "序号：3/3");
    EXPECT_EQ(w.Pictures(), (QStringList{picture("1", 0), picture("1", 1), picture("1", 2)}));
    EXPECT_EQ(bytes(picture("1", 0)), bytes(bmp_));   // a BMP keeps its content
    EXPECT_FALSE(w.findChild<QLabel*>("Image1")->pixmap().isNull());

    // From the third picture this steps back to number 1, which is then deleted. Numbers 0 and 2
    // remain, and the label moves to 2/2.
    w.CmdUp_Click();
    w.Command1_Click();
    EXPECT_FALSE(QFile::exists(picture("1", 1)));
    EXPECT_EQ(label(w), "序号：2/2");
    // Number 1 is the lowest free one, so the new picture takes it instead of 3.
    add(w);
    EXPECT_TRUE(QFile::exists(picture("1", 1)));
    EXPECT_EQ(label(w), "序号：3/3");

    FrmImage again;   // listed by number, whatever the folder's order
    again.Prepare(true, OwnUnitCode, OwnUnitCode + "1");
    EXPECT_EQ(again.Pictures(), (QStringList{picture("1", 0), picture("1", 1), picture("1", 2)}));
    again.CmdDown_Click();
    again.CmdDown_Click();
    // The third step has nowhere to go: with three pictures the position stops at 2, as it stops
    // at 0 going up.
    again.CmdDown_Click();
    EXPECT_EQ(again.Position(), 2);
    again.CmdHome_Click();
    again.CmdUp_Click();
    EXPECT_EQ(again.Position(), 0);
}

TEST_F(FrmImageTest, ACardNeverSeesThePicturesOfALongerNumber)
{
    // QFile::copy does not create missing folders, so the folder must exist first.
    ASSERT_TRUE(QDir().mkpath(folder_));
    for (int n : {0, 1})
        ASSERT_TRUE(QFile::copy(bmp_, picture("12", n)));
    FrmImage w;
    w.Prepare(true, OwnUnitCode, OwnUnitCode + "1");
    EXPECT_TRUE(w.Pictures().isEmpty());
    // "1" + "20" would be card 12's first picture: the addition passes such names over.
    add(w);
    EXPECT_EQ(w.Pictures(), QStringList{picture("1", 0)});
    FrmImage twelve;
    twelve.Prepare(true, OwnUnitCode, OwnUnitCode + "12");
    // Adding to card 1 left both pictures of card 12 in place.
    EXPECT_EQ(twelve.Pictures().size(), 2);

    // What follows the card's number is the picture number, here 7, and the extension matches in
    // either case.
    EXPECT_EQ(PictureNumber(OwnUnitCode + "17.JPG", OwnUnitCode + "1"), 7);
    EXPECT_EQ(PictureNumber(OwnUnitCode + "1007.jpg", OwnUnitCode + "1"), -1);   // no leading zeros
    EXPECT_EQ(PictureNumber(OwnUnitCode + "1a.jpg", OwnUnitCode + "1"), -1);
    // The card's number begins the name as the data file compares numbers.
    EXPECT_EQ(PictureNumber(OwnUnitCode + "k13.jpg", OwnUnitCode + "K1"), 3);
    // Only ASCII letters match across case; the full-width pair counts as different and gives -1.
    EXPECT_EQ(PictureNumber(OwnUnitCode + "ｋ13.jpg", OwnUnitCode + "Ｋ1"), -1);
}

TEST_F(FrmImageTest, AFailedReplacementKeepsTheOldPictureAndDeletingTheLastClearsTheImage)
{
    FrmImage w;
    w.Prepare(true, OwnUnitCode, OwnUnitCode + "1");
    add(w);
    const QByteArray before = bytes(picture("1", 0));

    // The missing file makes the copy fail, and the second answer closes the message that follows.
    dialogs_.answerFile(QDir(DataFolder).filePath("missing.bmp")).answer(vbOK);
    w.Command2_Click();
    EXPECT_TRUE(dialogs_.last().text.startsWith("无法复制图片文件"));
    EXPECT_EQ(bytes(picture("1", 0)), before);

    QImage other(3, 3, QImage::Format_RGB32);
    other.fill(Qt::blue);
    const QString png = QDir(DataFolder).filePath("other.png");
    ASSERT_TRUE(other.save(png, "PNG"));
    dialogs_.answerFile(png);
    w.Command2_Click();
    // The replacement is copied byte for byte under the old name, so PNG content now sits in a
    // .jpg file.
    EXPECT_EQ(bytes(picture("1", 0)), bytes(png));
    EXPECT_EQ(w.Pictures().size(), 1);

    w.Command1_Click();
    EXPECT_TRUE(w.Pictures().isEmpty());
    EXPECT_TRUE(w.findChild<QLabel*>("Image1")->pixmap().isNull());
    EXPECT_EQ(label(w), "序号：1/1");
}

TEST_F(FrmImageTest, ReceivedCardsAreOnlyShownAndReadOnlyDisablesTheChanges)
{
    FrmImage received;
    received.Prepare(false, "U2", "U2" + QString("7"));
    // isVisible is false for children of a window not yet shown, so without this the checks for
    // hidden buttons would prove nothing.
    received.show();
    for (const char* name : {"cmdAddImage", "Command2", "Command1"})
        EXPECT_FALSE(received.findChild<QPushButton*>(name)->isVisible()) << name;
    EXPECT_TRUE(received.findChild<QPushButton*>("Command3")->isVisible());

    FrmImage locked;
    // Set before Prepare, in contrast to the received card: the change buttons stay visible but
    // are disabled.
    locked.IsReadOnly = true;
    locked.Prepare(true, OwnUnitCode, OwnUnitCode + "1");
    locked.show();
    for (const char* name : {"cmdAddImage", "Command2", "Command1"}) {
        EXPECT_TRUE(locked.findChild<QPushButton*>(name)->isVisible()) << name;
        EXPECT_FALSE(locked.findChild<QPushButton*>(name)->isEnabled()) << name;
    }
}

}  // namespace zcgl::test

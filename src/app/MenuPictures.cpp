/*
 * Paints the main window's pictures in code, so no image files are loaded here. An item name is
 * looked up in a fixed table that gives a glyph and a base colour; ItemPicture paints a shaded
 * tile in that colour and drawGlyph puts the white symbol on top. The group button and window
 * backgrounds are painted separately, at whatever size the caller asks for. The table is the only
 * state kept between calls, and it does not change once built.
 */
#include "app/MenuPictures.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "shell/Artwork.h"

namespace zcgl {

namespace {

// Each glyph needs its own case in drawGlyph. The switch there has no default, so a glyph without
// a case would give a coloured tile with no symbol on it.
enum class Glyph {
    Building, People, Gauge, Arrows, Tree, Card, Globe, Gear, Document, Import, Transfer, Scale,
    Plus, Minus, Book, Bars, Pie, Table, Magnifier, Lock, Clock, Ledger, Hammer, Tools, Stack, Stamp,
};

// The colour is only the base tone: ItemPicture derives both ends of the tile's shading from it.
struct Picture {
    Glyph glyph;
    QColor colour;
};

// Built on the first call and then shared. It is returned by reference, so the iterators that
// ItemPicture takes from two separate calls belong to the same table and can be compared.
const QHash<QString, Picture>& pictures()
{
    static const QHash<QString, Picture> table = [] {
        // One colour per menu group, chosen by the middle digit of the name. A glyph may therefore
        // recur in several groups and still look different: Minus serves d-3-2, d-7-2 and d-8-2 in
        // three colours.
        const QColor codes(0x2e, 0x6d, 0xb4), initial(0x2f, 0x9e, 0x6b), moves(0xe0, 0x7a, 0x1f),
            reports(0x7b, 0x4f, 0xb5), closing(0xc2, 0x3b, 0x3b), depr(0x16, 0x8f, 0x9a), other(0x8a, 0x5a, 0x2b),
            queries(0x3d, 0x4f, 0xa8);
        // Keys must be written in lower case, because ItemPicture lowers the name before it
        // searches; a key with a capital D would never be found.
        return QHash<QString, Picture>{
            {"d-1-1", {Glyph::People, codes}},     {"d-1-2", {Glyph::Gauge, codes}},
            {"d-1-3", {Glyph::Arrows, codes}},     {"d-1-4", {Glyph::Tree, codes}},
            {"d-1-5", {Glyph::Card, codes}},       {"d-1-6", {Glyph::Globe, codes}},
            {"d-1-7", {Glyph::Gear, codes}},       {"d-1-8", {Glyph::Building, codes}},
            {"d-2-1", {Glyph::Document, initial}}, {"d-2-2", {Glyph::Import, initial}},
            {"d-3-1", {Glyph::Plus, moves}},       {"d-3-2", {Glyph::Minus, moves}},
            {"d-3-3", {Glyph::Transfer, moves}},   {"d-3-4", {Glyph::Stamp, moves}},
            {"d-3-5", {Glyph::Scale, moves}},      {"d-3-6", {Glyph::Building, moves}},
            {"d-3-7", {Glyph::Hammer, moves}},     {"d-3-8", {Glyph::Card, moves}},
            {"d-3-9", {Glyph::Stack, moves}},      {"d-4-0", {Glyph::Ledger, reports}},
            {"d-4-1", {Glyph::Arrows, reports}},   {"d-4-2", {Glyph::Table, reports}},
            {"d-4-3", {Glyph::Pie, reports}},      {"d-4-4", {Glyph::Book, reports}},
            {"d-4-5", {Glyph::Document, reports}}, {"d-4-6", {Glyph::Ledger, reports}},
            {"d-4-7", {Glyph::Bars, reports}},     {"d-4-8", {Glyph::Clock, reports}},
            {"d-4-9", {Glyph::Book, reports}},     {"d-5-1", {Glyph::Lock, closing}},
            {"d-5-2", {Glyph::Clock, closing}},    {"d-5-3", {Glyph::Stamp, closing}},
            {"d-6-1", {Glyph::Tools, depr}},       {"d-6-2", {Glyph::Gauge, depr}},
            {"d-6-3", {Glyph::Table, depr}},       {"d-6-4", {Glyph::Bars, depr}},
            {"d-7-1", {Glyph::Plus, other}},       {"d-7-2", {Glyph::Minus, other}},
            {"d-7-3", {Glyph::Transfer, other}},   {"d-8-1", {Glyph::Import, queries}},
            {"d-8-2", {Glyph::Minus, queries}},    {"d-8-3", {Glyph::Transfer, queries}},
            {"d-8-4", {Glyph::Scale, queries}},    {"d-8-5", {Glyph::Stamp, queries}},
            {"d-8-6", {Glyph::Building, queries}}, {"d-8-7", {Glyph::Hammer, queries}},
            {"d-8-8", {Glyph::Magnifier, queries}},
        };
    }();
    return table;
}

// Expects a painter whose origin is the tile's top left corner. It replaces the pen and brush and
// does not put them back, so the tile itself has to be painted first.
void drawGlyph(QPainter& p, Glyph g)
{
    // Drawn on a 48 x 48 tile in white strokes and fills.
    const QPen pen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (g) {
    case Glyph::Building:
        p.drawRect(14, 12, 20, 26);
        // Gives three window lines, at y = 17, 24 and 31; the next step, 38, is past the limit.
        for (int y = 17; y < 32; y += 7)
            p.drawLine(19, y, 29, y);
        break;
    case Glyph::People:
        p.drawEllipse(QPoint(18, 18), 5, 5);
        p.drawEllipse(QPoint(31, 18), 5, 5);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. A
        // start of 0 and a span of 180 * 16 is thus the upper half of the ellipse, here a pair of
        // shoulders.
        p.drawArc(QRect(9, 26, 18, 16), 0, 180 * 16);
        p.drawArc(QRect(22, 26, 18, 16), 0, 180 * 16);
        break;
    case Glyph::Gauge:
        p.drawArc(QRect(10, 12, 28, 28), 0, 180 * 16);
        p.drawLine(24, 26, 32, 17);
        p.drawLine(10, 34, 38, 34);
        break;
    case Glyph::Arrows:
        p.drawLine(12, 18, 34, 18);
        p.drawLine(28, 12, 34, 18);
        p.drawLine(28, 24, 34, 18);
        p.drawLine(14, 32, 36, 32);
        p.drawLine(14, 32, 20, 26);
        p.drawLine(14, 32, 20, 38);
        break;
    case Glyph::Tree:
        p.drawRect(19, 10, 10, 7);
        p.drawRect(10, 31, 10, 7);
        p.drawRect(28, 31, 10, 7);
        p.drawLine(24, 17, 24, 24);
        p.drawLine(15, 24, 33, 24);
        p.drawLine(15, 24, 15, 31);
        p.drawLine(33, 24, 33, 31);
        break;
    case Glyph::Card:
        p.drawRoundedRect(10, 14, 28, 20, 3, 3);
        p.drawLine(15, 21, 26, 21);
        p.drawLine(15, 27, 33, 27);
        break;
    case Glyph::Globe:
        p.drawEllipse(QPoint(24, 24), 13, 13);
        // Same centre and height as the circle but only 6 wide to each side, which reads as a
        // meridian.
        p.drawEllipse(QPoint(24, 24), 6, 13);
        p.drawLine(11, 24, 37, 24);
        break;
    case Glyph::Gear: {
        p.drawEllipse(QPoint(24, 24), 7, 7);
        // Eight teeth, 45 degrees apart. Each is the same short line from 10 to 14 units above the
        // centre, clear of the hub's radius of 7. save() and restore() keep the turns from adding
        // up, so tooth 3 stands at 135 degrees.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.translate(24, 24);
            p.rotate(i * 45);
            p.drawLine(0, -10, 0, -14);
            p.restore();
        }
        break;
    }
    case Glyph::Document:
        p.drawRect(14, 10, 20, 28);
        // Three text lines, at y = 17, 23 and 29.
        for (int y = 17; y < 34; y += 6)
            p.drawLine(18, y, 30, y);
        break;
    case Glyph::Import:
        p.drawLine(24, 9, 24, 28);
        p.drawLine(17, 21, 24, 28);
        p.drawLine(31, 21, 24, 28);
        p.drawLine(11, 32, 11, 38);
        p.drawLine(11, 38, 37, 38);
        p.drawLine(37, 38, 37, 32);
        break;
    case Glyph::Transfer:
        p.drawRect(9, 18, 10, 12);
        p.drawRect(29, 18, 10, 12);
        p.drawLine(19, 24, 29, 24);
        p.drawLine(25, 20, 29, 24);
        p.drawLine(25, 28, 29, 24);
        break;
    case Glyph::Scale:
        p.drawLine(24, 10, 24, 36);
        p.drawLine(12, 16, 36, 16);
        p.drawLine(16, 36, 32, 36);
        // Starting at 180 degrees instead of 0 gives the lower half of the ellipse, so the two
        // pans hang open upwards.
        p.drawArc(QRect(8, 18, 12, 10), 180 * 16, 180 * 16);
        p.drawArc(QRect(28, 18, 12, 10), 180 * 16, 180 * 16);
        break;
    case Glyph::Plus:
        p.drawEllipse(QPoint(24, 24), 14, 14);
        p.drawLine(24, 16, 24, 32);
        p.drawLine(16, 24, 32, 24);
        break;
    case Glyph::Minus:
        p.drawEllipse(QPoint(24, 24), 14, 14);
        p.drawLine(16, 24, 32, 24);
        break;
    case Glyph::Book:
        p.drawRect(12, 11, 24, 27);
        p.drawLine(17, 11, 17, 38);
        p.drawLine(21, 19, 31, 19);
        break;
    case Glyph::Bars:
        // The bars are filled, unlike the outlined glyphs. Top plus height is 37 for all three (26
        // + 11, 18 + 19, 12 + 25), which keeps them on one base line.
        p.setBrush(Qt::white);
        p.drawRect(12, 26, 5, 11);
        p.drawRect(21, 18, 5, 19);
        p.drawRect(30, 12, 5, 25);
        break;
    case Glyph::Pie:
        p.drawEllipse(QPoint(24, 24), 14, 14);
        p.setBrush(Qt::white);
        // Starts at twelve o'clock (90 degrees); the negative span runs clockwise, so the filled
        // slice covers 110 degrees to the right.
        p.drawPie(QRect(10, 10, 28, 28), 90 * 16, -110 * 16);
        break;
    case Glyph::Table:
        p.drawRect(10, 12, 28, 24);
        p.drawLine(10, 20, 38, 20);
        p.drawLine(10, 28, 38, 28);
        p.drawLine(20, 12, 20, 36);
        break;
    case Glyph::Magnifier:
        p.drawEllipse(QPoint(21, 21), 9, 9);
        // The handle starts just outside the rim: at 45 degrees the circle of radius 9 around 21
        // reaches about 27.4.
        p.drawLine(28, 28, 37, 37);
        break;
    case Glyph::Lock:
        p.drawRect(13, 22, 22, 16);
        p.drawArc(QRect(17, 10, 14, 18), 0, 180 * 16);
        p.drawLine(24, 28, 24, 32);
        break;
    case Glyph::Clock:
        p.drawEllipse(QPoint(24, 24), 14, 14);
        p.drawLine(24, 24, 24, 15);
        p.drawLine(24, 24, 31, 28);
        break;
    case Glyph::Ledger:
        p.drawRect(11, 11, 26, 26);
        p.drawLine(11, 18, 37, 18);
        p.drawLine(24, 18, 24, 37);
        break;
    case Glyph::Hammer:
        p.drawLine(16, 36, 30, 18);
        p.drawRect(24, 10, 14, 7);
        break;
    case Glyph::Tools:
        p.drawLine(13, 35, 31, 17);
        p.drawEllipse(QPoint(33, 15), 5, 5);
        p.drawLine(13, 15, 35, 37);
        break;
    case Glyph::Stack:
        p.drawRect(12, 12, 20, 14);
        p.drawRect(16, 18, 20, 14);
        p.drawLine(20, 25, 32, 25);
        break;
    case Glyph::Stamp:
        p.drawRect(19, 10, 10, 12);
        p.drawRect(12, 22, 24, 8);
        p.drawLine(12, 36, 36, 36);
        break;
    }
}

}  // namespace

// Works on a fresh pixmap at each call and caches nothing. "D-8-1" is lowered to "d-8-1" and gives
// the Import glyph in the queries colour.
QPixmap ItemPicture(const QString& name)
{
    const auto it = pictures().constFind(name.toLower());
    if (it == pictures().constEnd())
        return {};
    QPixmap pm(ItemPictureSize, ItemPictureSize);
    // A new pixmap has undefined content; without this fill the corners outside the rounded tile
    // could show anything.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, ItemPictureSize);
    shade.setColorAt(0, it->colour.lighter(130));
    shade.setColorAt(1, it->colour.darker(115));
    // No outline for the tile; drawGlyph sets its own white pen afterwards.
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(1, 1, 46, 46), 9, 9);
    drawGlyph(p, it->glyph);
    return pm;
}

QStringList ItemPictureNames()
{
    // A QHash returns its keys in no fixed order, so they are sorted to make the list the same on
    // each run.
    QStringList names = pictures().keys();
    names.sort();
    return names;
}

// Selected buttons are orange, the others blue, both darker towards the bottom.
QPixmap GroupButtonPicture(const QSize& size, bool selected)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, selected ? QColor(0xf0, 0x9a, 0x2a) : QColor(0x3f, 0x7c, 0xc2));
    shade.setColorAt(1, selected ? QColor(0xc8, 0x6d, 0x0c) : QColor(0x1f, 0x4f, 0x8c));
    p.setPen(QPen(QColor(255, 255, 255, 90), 1));
    p.setBrush(shade);
    // The half-pixel inset centres the one-pixel border on whole pixels. At a width of 100 the
    // outline runs from 0.5 to 99.5, so the border stays inside the pixmap and sharp.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    return pm;
}

// Paints from back to front: the base colour, the left bar, then the banner, which covers the top
// 70 rows of the bar. The base fill covers the whole pixmap, so no transparent fill is needed
// first.
QPixmap MainBackground(const QSize& size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(pm.rect(), QColor(0xf4, 0xf6, 0xfa));
    // The left bar of the group buttons.
    QLinearGradient bar(0, 0, 0, size.height());
    bar.setColorAt(0, QColor(0x18, 0x3a, 0x66));
    bar.setColorAt(1, QColor(0x0f, 0x5e, 0x6e));
    // The bar stops 64 pixels above the bottom, where the rule is drawn below. At a height of 600
    // both meet at y = 536, so the two values of 64 must change together.
    p.fillRect(QRect(0, 0, 130, size.height() - 64), bar);
    // The banner across the top.
    p.fillRect(QRect(0, 0, size.width(), 70), BrandGradient(QPointF(0, 0), QPointF(size.width(), 0)));
    p.setPen(Qt::white);
    p.setFont(TitleFont(28));
    p.drawText(QRect(150, 0, 400, 70), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("资产管理"));
    // A faint rule above the address line.
    p.setPen(QPen(QColor(0xd8, 0xde, 0xe8), 1));
    p.drawLine(0, size.height() - 64, size.width(), size.height() - 64);
    return pm;
}

}  // namespace zcgl

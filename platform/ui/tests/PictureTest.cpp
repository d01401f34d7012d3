/*
 * Checks the toolbars, bitmaps, icons and cursors of the resource library against tables of ids,
 * sizes and key colours, and makes sure that the pictures are not blank. A toolbar bitmap is a
 * horizontal strip of 16 x 15 cells, one for each command, and imageIndex() maps a command to its
 * cell. A zero in a button list is a separator. drawnPixels() is the common measure: it counts
 * what is left of an area without the background, and the tests compare the count with a small
 * minimum.
 */
#include "LoadedResources.h"

#include "platform/ui/ResourceIds.h"

#include <QSet>

using pw::Resources;

namespace {

// Pixels that are neither transparent nor the key colour.
int drawnPixels(const QImage& img, const QRect& area, const QColor& key) {
    // QRect's bottom() and right() are the last row and column inside the area, hence the <= in
    // both loops. The area has to lie within the image, since pixel() is valid only there.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = img.pixel(x, y);
            // An alpha below 128 counts as transparent. The masks drop the alpha byte so that only
            // the colour is compared with the key, and an invalid key turns this comparison off
            // for pictures that have none.
            if (qAlpha(p) >= 128 && (!key.isValid() || (p & 0xFFFFFF) != (key.rgb() & 0xFFFFFF)))
                ++n;
        }
    return n;
}

} // namespace

class Pictures : public LoadedResources {};

TEST_F(Pictures, ToolbarsHaveTheirButtonsInOrder) {
    const std::pair<int, QList<int>> expected[] = {
        {111, {57600, 33043, 57603, 57607, 0,     57635, 57634, 57637, 10210, 0,     57643,
               57644, 0,     32871, 32868, 32870, 32869, 0,     33024, 0,     33022, 10660,
               0,     10510, 10520, 0,     57636, 57641, 0,     10370, 33049, 0,     14010}},
        {112, {11010, 11020, 11025, 11030, 11090, 11035, 11040, 11045, 11085, 11050, 11055, 11060, 0, 32874}},
        {113, {57696, 0, 32946, 0, 32947, 32948, 32949, 0, 32950, 32951, 32952, 0, 32953, 0, 33045}},
        {114, {32994, 33002, 33040, 0, 10950, 10930, 10940, 32991}},
        {310,
         {57600, 33043, 57603, 57607, 33008, 0,     57635, 57634, 57637, 10210, 0,     57643, 57644, 0,
          32871, 32868, 32870, 32869, 0,     33024, 0,     33033, 10660, 0,     10510, 10520, 0,     57636,
          57641, 0,     10370, 33049, 0,     14010, 32970, 33006, 33005, 10710, 0,     14030, 10550, 10460}},
    };
    for (const auto& [id, buttons] : expected) {
        SCOPED_TRACE(id);
        const auto tb = Resources::toolbar(id);
        ASSERT_TRUE(tb.has_value());
        EXPECT_EQ(tb->buttons, buttons);
        EXPECT_EQ(tb->buttonSize, QSize(16, 15));
    }
    // Separators take no cell. In bar 113 the command 33045 is at index 14 of the button list, but
    // five separators stand before it, so its image is cell 9.
    const auto fill = Resources::toolbar(113);
    EXPECT_EQ(fill->imageIndex(57696), 0);
    EXPECT_EQ(fill->imageIndex(32947), 2);
    EXPECT_EQ(fill->imageIndex(33045), 9);
    // Zero is in the button list as a separator, but it must be answered like an unknown command
    // and not with a position.
    EXPECT_EQ(fill->imageIndex(0), -1);
    EXPECT_EQ(fill->imageIndex(57600), -1);
}

TEST_F(Pictures, ToolbarBitmapsHoldOneDrawnImagePerButton) {
    const QColor grey(192, 192, 192);
    for (int id : {111, 112, 113, 114, 310}) {
        SCOPED_TRACE(id);
        const auto tb = Resources::toolbar(id);
        const QImage img = Resources::bitmap(id);
        // Bar 113 has ten commands, so its strip must be 160 x 15. The ASSERT keeps the loop below
        // from reading pixels outside a strip that is too small.
        ASSERT_EQ(img.size(), QSize(16 * int(tb->commands().size()), 15));
        // The grey is what a menu image list masks out: it surrounds the drawing.
        EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, grey.rgb() & 0xFFFFFF);
        // More than 8 of the 240 pixels in a cell must differ from the grey, which is enough to
        // catch a cell left empty.
        for (int i = 0; i < tb->commands().size(); ++i)
            EXPECT_GT(drawnPixels(img, QRect(16 * i, 0, 16, 15), grey), 8) << "button " << tb->commands()[i];
    }
    // The same command shows the same image in every bar.
    const QImage main = Resources::bitmap(111), menus = Resources::bitmap(310);
    // Command 57607 is the fourth in both bars, so both indexes are 3 and the cells compared start
    // at x = 48.
    const int inMain = Resources::toolbar(111)->imageIndex(57607),
              inMenus = Resources::toolbar(310)->imageIndex(57607);
    EXPECT_EQ(main.copy(16 * inMain, 0, 16, 15), menus.copy(16 * inMenus, 0, 16, 15));
}

TEST_F(Pictures, BitmapsHaveTheirSizes) {
    struct Bitmap {
        int id;
        QSize size;
        QColor key;
    };
    const QColor green(0, 255, 0), magenta(255, 0, 255);
    // The first five rows are toolbar strips whose width follows the number of commands: bar 111
    // has 24, and 24 * 16 = 384. Adding a button there means changing this table too. An empty key
    // is an invalid QColor, for bitmaps without a key colour.
    const Bitmap expected[] = {
        {111, {384, 15}, QColor(192, 192, 192)},
        {112, {208, 15}, QColor(192, 192, 192)},
        {113, {160, 15}, QColor(192, 192, 192)},
        {114, {112, 15}, QColor(192, 192, 192)},
        {310, {512, 15}, QColor(192, 192, 192)},
        {102, {40, 53}, {}},
        {174, {135, 77}, {}},
        {203, {160, 160}, {}},
        {217, {242, 16}, green},
        {287, {272, 15}, green},
        {300, {48, 15}, magenta},
        {311, {139, 134}, {}},
        {318, {32, 16}, green},
        {320, {98, 98}, {}},
        {365, {112, 16}, green},
        {374, {154, 78}, {}},
        {375, {48, 128}, {}},
    };
    for (const Bitmap& b : expected) {
        SCOPED_TRACE(b.id);
        const QImage img = Resources::bitmap(b.id);
        ASSERT_EQ(img.size(), b.size);
        EXPECT_EQ(Resources::bitmapKeyColor(b.id), b.key);
        // More than a twentieth of the picture has to be drawn: for bitmap 102, with 40 x 53 =
        // 2120 pixels, that is more than 106.
        EXPECT_GT(drawnPixels(img, img.rect(), b.key), img.width() * img.height() / 20);
        if (b.key.isValid()) {
            // Opaque everywhere: the key colour stands for transparency.
            EXPECT_FALSE(img.hasAlphaChannel());
            EXPECT_EQ(img.pixel(0, 0) & 0xFFFFFF, b.key.rgb() & 0xFFFFFF);
        }
    }
}

TEST_F(Pictures, ImageStripsHaveAPictureInEveryCell) {
    // Cells that the sheets and trees use: every one drawn, none spilling into the next.
    const std::tuple<int, int, int> strips[] = {
        {217, 16, 15}, {287, 16, 17}, {300, 16, 3}, {318, 16, 2}, {365, 16, 7}};
    for (const auto& [id, cell, count] : strips) {
        SCOPED_TRACE(id);
        const QImage img = Resources::bitmap(id);
        // The number of cells comes from the table and not from the width. Strip 217 is 242 pixels
        // wide, and its 15 cells of 16 cover 240, so the last two columns belong to no cell.
        for (int i = 0; i < count; ++i)
            EXPECT_GT(drawnPixels(img, QRect(i * cell, 0, cell, img.height()), Resources::bitmapKeyColor(id)),
                      8)
                << "image " << i;
    }
}

TEST_F(Pictures, EveryIconNamedAsUsedExists) {
    QList<int> icons{111, 129, 144, 191, 206, 207, 270, 1025, 249};
    const std::pair<int, int> ranges[] = {{1133, 1138}, {1121, 1132}, {326, 329},  {330, 332},
                                          {1151, 1153}, {1164, 1168}, {1177, 1181}};
    // Both ends belong to a range: 1133 to 1138 adds six ids.
    for (const auto& [first, last] : ranges)
        for (int id = first; id <= last; ++id)
            icons << id;
    for (int id : icons) {
        SCOPED_TRACE(id);
        const QImage img = Resources::iconImage(id);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), img.height());
        // No key colour is passed, so any pixel with enough alpha counts as drawn, whatever its
        // colour.
        EXPECT_GT(drawnPixels(img, img.rect(), {}), 8);
        EXPECT_FALSE(Resources::icon(id).isNull());
    }
    // Window and kind icons are large, the button icons small.
    EXPECT_EQ(Resources::iconImage(111).size(), QSize(32, 32));
    EXPECT_EQ(Resources::iconImage(1133).size(), QSize(16, 16));
}

TEST_F(Pictures, PresetColourIconsShowTheirColour) {
    // One pixel per icon is sampled, at (8, 8). qRgb() sets the alpha to 255, so the sample has to
    // be opaque as well as of the right colour.
    const std::pair<int, QRgb> presets[] = {{1133, qRgb(0, 0, 0)},   {1134, qRgb(255, 255, 255)},
                                            {1135, qRgb(255, 0, 0)}, {1136, qRgb(0, 0, 255)},
                                            {1137, qRgb(0, 255, 0)}, {1138, qRgb(255, 255, 0)}};
    for (const auto& [id, rgb] : presets)
        EXPECT_EQ(Resources::iconImage(id).pixel(8, 8), rgb) << id;
}

TEST_F(Pictures, EveryCursorExistsWithItsHotSpotInside) {
    const int cursors[] = {143, 147, 148, 149, 150, 151, 152, 153, 154, 155,
                           156, 157, 158, 159, 160, 161, 280, 281, 362};
    // The equal count, together with the loads in the loop, means that the library has these
    // cursors and no others. A cursor added there needs an entry here.
    EXPECT_EQ(Resources::cursorIds().size(), std::size(cursors));
    for (int id : cursors) {
        SCOPED_TRACE(id);
        const QImage img = Resources::cursorImage(id);
        ASSERT_EQ(img.size(), QSize(32, 32));
        EXPECT_TRUE(img.rect().contains(Resources::cursorHotSpot(id)));
        EXPECT_GT(drawnPixels(img, img.rect(), {}), 20);
        // A bitmap shape shows that the cursor was made from the picture; a standard cursor would
        // report a shape of its own.
        EXPECT_EQ(Resources::cursor(id).shape(), Qt::BitmapCursor);
    }
    // The insert cursors point with a cross centred on their hot spot.
    const QPoint hot = Resources::cursorHotSpot(pw::cursor::Box);
    EXPECT_EQ(qAlpha(Resources::cursorImage(pw::cursor::Box).pixel(hot)), 255);
}

TEST_F(Pictures, ButtonImagesForMenus) {
    // A menu item shows the image of its command's button in the menu-image bar, else in the object bar.
    const QImage print = Resources::buttonImage(pw::toolbar::MenuImages, pw::cmd::FilePrint);
    ASSERT_EQ(print.size(), QSize(16, 15));
    const int index = Resources::toolbar(pw::toolbar::MenuImages)->imageIndex(pw::cmd::FilePrint);
    const QImage cell = Resources::bitmap(pw::toolbar::MenuImages).copy(16 * index, 0, 16, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) {
            // The expected result is worked out from the raw strip. Pixels of the key grey,
            // 0xC0C0C0 or 192 in each channel, must be fully transparent in the button image, and
            // the others must be the same, alpha included.
            const QRgb strip = cell.pixel(x, y);
            if ((strip & 0xFFFFFF) == 0xC0C0C0)
                EXPECT_EQ(qAlpha(print.pixel(x, y)), 0) << x << "," << y;
            else
                EXPECT_EQ(print.pixel(x, y), strip) << x << "," << y;
        }

    // A null image means that the bar has no button for the command. The line tool is in the
    // object bar only and page insertion is in neither, so a caller can try one bar after the
    // other and must be ready to find nothing. An unknown bar id is answered in the same way.
    EXPECT_TRUE(Resources::buttonImage(pw::toolbar::MenuImages, pw::cmd::ToolLine).isNull());
    EXPECT_FALSE(Resources::buttonImage(pw::toolbar::Objects, pw::cmd::ToolLine).isNull());
    EXPECT_TRUE(Resources::buttonImage(pw::toolbar::MenuImages, pw::cmd::PageInsert).isNull());
    EXPECT_TRUE(Resources::buttonImage(pw::toolbar::Objects, pw::cmd::PageInsert).isNull());
    EXPECT_TRUE(Resources::buttonImage(999, pw::cmd::FilePrint).isNull());
}

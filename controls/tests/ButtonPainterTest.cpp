/*
 * Paints large and small buttons without a window and checks faces, bevels, texts and the dotted
 * frame at single pixels or by the bounds of a colour. Each test sets up a painter, draws one look
 * into a fresh image and reads the result; the caption test instead reads the texts and places
 * that the painter leaves as a property on its owner. The fill, surround, shadow and text colours
 * all differ, so a pixel shows which part was drawn there. Large buttons are tested at 98 pixels a
 * side and small ones at 48.
 */
#include "controls/Button.h"
#include "controls/ButtonDrawStrategy.h"
#include "controls/tests/ControlsTest.h"
#include "foundation/gui/DrawHelpers.h"
#include "platform/texts/PaintedTexts.h"

#include <QVariant>
#include <memory>
#include <vector>

namespace {

constexpr COLORREF kFace = RGB(200, 200, 200);
constexpr COLORREF kSurround = RGB(0, 128, 0);
constexpr COLORREF kShadow = RGB(10, 20, 30);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

enum class Skin { Large, Small };

// The painter has no owner and no picture, and keeps the rounded face until a test calls
// SetFilled.
std::unique_ptr<CLButtonDrawStrategy> MakePainter(Skin skin, int side) {
    std::unique_ptr<CLButtonDrawStrategy> painter;
    if (skin == Skin::Large)
        painter = std::make_unique<CLButtonLarge>(nullptr);
    else
        painter = std::make_unique<CLButtonSmall>(nullptr);
    painter->SetDrawingRect(RECT{0, 0, side, side});
    painter->SetFillColor(kFace);
    painter->SetBorderColor(kSurround);
    painter->SetShadowColor(kShadow);
    painter->SetImageKind(ImageNone);
    return painter;
}

QImage Paint(CLButtonDrawStrategy& painter, int side, int32_t look) {
    // Tests for looks that draw nothing compare with an image of this same colour, so the two must
    // be changed together.
    QImage image = BlankImage(side, side, RGB(1, 2, 3));
    CDC dc(image);
    painter.Draw(dc, look);
    return image;
}

class ButtonPainterTest : public ControlsTest {};

TEST_F(ButtonPainterTest, EachLookHasItsFaceAndReliefInBothSkinsAndFaceStyles) {
    // The rounded relief takes its dark side from the system colour, the flat one from the
    // painter's own shadow colour; the checks below tell the two apart.
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    const struct {
        int32_t look;
        COLORREF face;
        bool raised;
    } looks[] = {
        {LookNormal, kFace, true},
        {LookNormalHover, RGB(211, 180, 180), true},
        {LookChecked, RGB(245, 243, 241), false},
        {LookCheckedHover, RGB(184, 131, 131), false},
        {LookPressed, RGB(184, 131, 131), false},
    };
    for (const Skin skin : {Skin::Large, Skin::Small}) {
        const int side = skin == Skin::Large ? 98 : 48;
        for (const auto& l : looks) {
            SCOPED_TRACE(testing::Message() << "skin " << int(skin) << " look " << l.look);
            auto painter = MakePainter(skin, side);
            const QImage rounded = Paint(*painter, side, l.look);
            EXPECT_EQ(PixelAt(rounded, side / 2, side / 2), l.face);
            // A raised button is light at the top and dark at the bottom, a sunken one the other
            // way round.
            EXPECT_EQ(PixelAt(rounded, side / 2, 0), l.raised ? kWhite : dark);
            EXPECT_EQ(PixelAt(rounded, side / 2, side - 1), l.raised ? dark : kWhite);
            // The rounding leaves the outermost corner outside the button, where the surround
            // colour shows.
            EXPECT_EQ(PixelAt(rounded, side - 1, side - 1), kSurround);

            painter->SetFilled(1);
            const QImage flat = Paint(*painter, side, l.look);
            if (skin == Skin::Large && l.look == LookNormal) {
                EXPECT_EQ(PixelAt(flat, side - 1, side - 1), kSurround)
                    << "the large normal look stays rounded";
                // The flat checks below do not apply to this one combination, which keeps its
                // rounded face.
                continue;
            }
            // The flat face keeps the fill colour in every look; only the bevel tells raised from
            // sunken.
            EXPECT_EQ(PixelAt(flat, side / 2, side / 2), kFace);
            EXPECT_EQ(PixelAt(flat, side / 2, 0), l.raised ? kWhite : kShadow);
            EXPECT_EQ(PixelAt(flat, side - 1, side / 2), l.raised ? kShadow : kWhite);
            EXPECT_EQ(PixelAt(flat, side - 1, side - 1) == kSurround, false);
            // The large skin's bevel is two pixels wide, the small one's one.
            EXPECT_EQ(PixelAt(flat, side - 2, side / 2) == PixelAt(flat, side - 1, side / 2),
                      skin == Skin::Large);
        }
    }
}

TEST_F(ButtonPainterTest, FaceStyleTwoPaintsNothingAndUnknownLooksDrawNothing) {
    auto painter = MakePainter(Skin::Small, 48);
    painter->SetText(L"Text");
    const QImage blank = BlankImage(48, 48, RGB(1, 2, 3));
    // Drawn before the face style is changed, so the empty result comes from the unknown look
    // alone. The text is set to show that it is left out as well.
    EXPECT_EQ(Paint(*painter, 48, 8), blank);
    painter->SetFilled(2);
    for (const int32_t look : {1, 2, 4, 16, 257, 258})
        EXPECT_EQ(Paint(*painter, 48, look), blank) << look;
}

TEST_F(ButtonPainterTest, TextsArePlacedByTheirAnchor) {
    for (const Skin skin : {Skin::Large, Skin::Small}) {
        const int side = skin == Skin::Large ? 98 : 48;
        const LogFont font{L"Arial", -12, 700};
        auto painter = MakePainter(skin, side);
        painter->SetFont(&font, 1);
        painter->SetText(L"Wq");
        // The checked look writes the second text, not the first. With the same words in both, one
        // measured extent serves all looks.
        painter->SetSubText(L"Wq");
        painter->SetTextColor(kRed);
        painter->SetSubTextColor(kRed);
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC measure(probe);
        measure.SelectFont(font);
        const SIZE extent = measure.GetTextExtent(L"Wq");

        painter->SetTextFormat(0);
        // The bounds are those of the coloured pixels, which may be smaller than the measured
        // extent; hence the test for containment and, separately, for nearness to the edge.
        const QRect atOrigin = BoundsOf(Paint(*painter, side, LookNormal), IsReddish);
        ASSERT_FALSE(atOrigin.isEmpty());
        EXPECT_TRUE(QRect(0, 0, extent.cx, extent.cy).contains(atOrigin));
        EXPECT_LE(atOrigin.left(), 2);

        // Format 3 puts the text at the lower right, 2 pixels from both edges: on the small button
        // its cell ends at 46.
        painter->SetTextFormat(3);
        for (const int32_t look : {LookNormal, LookChecked, LookPressed}) {
            const QRect corner = BoundsOf(Paint(*painter, side, look), IsReddish);
            ASSERT_FALSE(corner.isEmpty()) << look;
            EXPECT_TRUE(
                QRect(side - 2 - extent.cx, side - 2 - extent.cy, extent.cx, extent.cy).contains(corner))
                << look;
            EXPECT_GE(corner.right(), side - 2 - 3) << look;
        }

        // Format 5 centres the text both ways; the middle may be off by 2 pixels, as the letters
        // need not fill their cell evenly.
        painter->SetTextFormat(5);
        const QRect centred = BoundsOf(Paint(*painter, side, LookNormal), IsReddish);
        const QRect cell((side - extent.cx) / 2, (side - extent.cy) / 2, extent.cx, extent.cy);
        EXPECT_TRUE(cell.contains(centred));
        EXPECT_LE(std::abs(centred.center().x() - side / 2), 2);
    }
}

// A caption wider than the small button goes on lines at its spaces in the button's font, right-aligned
// above its lower edge, where they keep off its picture; else, or for one word, it is written smaller.
TEST_F(ButtonPainterTest, AWideCaptionGoesOnLinesInItsFontOrElseSmaller) {
    const LogFont font{L"Arial", -12, 700};
    QImage probe(1, 1, QImage::Format_RGB32);
    CDC measure(probe);
    measure.SelectFont(font);
    // Serves for all captions, as the height of the extent belongs to the font and not to the
    // letters.
    const LONG lineHeight = measure.GetTextExtent(L"Frame").cy;
    QImage picture(25, 25, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const struct {
        const wchar_t* caption;
        bool withPicture;
        std::vector<QString> lines;
        bool inItsFont;
    } cases[] = {
        {L"IPS", false, {"IPS"}, true},
        {L"Frame Avg", false, {"Frame", "Avg"}, true},
        {L"Frame Avg", true, {"Frame Avg"}, false},
        {L"Averages", false, {"Averages"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << QString::fromWCharArray(c.caption).toStdString() << " picture " << c.withPicture);
        // The painter records its texts on an owner, so this test needs a real button; it is
        // declared first and so outlives the painter that points to it.
        CLButton owner;
        CLButtonSmall painter(&owner);
        painter.SetDrawingRect(RECT{0, 0, 48, 48});
        painter.SetFont(&font, 1);
        painter.SetText(c.caption);
        painter.SetTextFormat(3);
        painter.SetTextColor(kRed);
        painter.SetImageKind(ImageBitmap);
        // The rectangle at 3, 3 is drawn 2 pixels further on, so the picture covers 5..29 both
        // ways, the area the text is checked against below.
        painter.SetBitmap(c.withPicture ? picture : QImage(), RECT{3, 3, 28, 28});
        // The image itself is not needed; drawing is what fills the property read next.
        Paint(painter, 48, LookNormal);
        const QVariantList records = owner.property(platform::kPaintedTextsProperty).toList();
        // Stops here on a wrong count, since the loop and the last check index the records.
        ASSERT_EQ(size_t(records.size()), c.lines.size());
        // Each line below the one before with a pixel between them.
        int above = -2;
        for (size_t i = 0; i < c.lines.size(); ++i) {
            const QVariantList fields = records[qsizetype(i)].toList();
            const QRect place = fields.value(1).toRect();
            EXPECT_EQ(fields.value(0).toString(), c.lines[i]);
            EXPECT_TRUE(QRect(0, 0, 48, 48).contains(place)) << place.x() << "," << place.width();
            // QRect::right() is the last column inside, so 45 leaves columns 46 and 47 free, the
            // same 2 pixels as in the anchor test.
            EXPECT_EQ(place.right(), 48 - 3);
            // A caption written smaller shows by a height that differs from the font's line
            // height.
            EXPECT_EQ(place.height() == lineHeight, c.inItsFont) << place.height();
            EXPECT_GT(place.top(), above + 1);
            EXPECT_FALSE(c.withPicture && place.intersects(QRect(5, 5, 25, 25)));
            above = place.bottom();
        }
        EXPECT_EQ(records.back().toList().value(1).toRect().bottom(), 48 - 3);
    }
}

TEST_F(ButtonPainterTest, DisabledPainterDrawsHoverLooksAsNormalWithGreyTexts) {
    auto painter = MakePainter(Skin::Large, 98);
    painter->SetText(L"Text");
    painter->SetSubText(L"Sub");
    painter->SetTextColor(kRed);
    painter->SetTextFormat(5);
    painter->SetEnabled(false);
    const QImage normal = Paint(*painter, 98, LookNormal);
    // Whole images are compared: while disabled, even the checked hover look falls back to the
    // normal one, face and relief included.
    EXPECT_EQ(Paint(*painter, 98, LookNormalHover), normal);
    EXPECT_EQ(Paint(*painter, 98, LookCheckedHover), normal);
    EXPECT_TRUE(BoundsOf(normal, IsReddish).isEmpty());
    EXPECT_FALSE(BoundsOf(normal, [](COLORREF c) { return c == RGB(128, 128, 128); }).isEmpty());
}

TEST_F(ButtonPainterTest, CheckedHoverTextDiffersBetweenTheSkins) {
    for (const Skin skin : {Skin::Large, Skin::Small}) {
        const int side = skin == Skin::Large ? 98 : 48;
        auto painter = MakePainter(skin, side);
        painter->SetText(L"W");
        painter->SetSubText(L"Wide text");
        painter->SetTextColor(RGB(0, 0, 255));
        painter->SetSubTextColor(kRed);
        painter->SetTextFormat(1);
        const QImage image = Paint(*painter, side, LookCheckedHover);
        // The small skin writes the second text in its colour 4 pixels in; the large one in the text
        // colour 6 pixels in.
        const QRect red = BoundsOf(image, IsReddish);
        // The limits keep out the rest of the button: the face of this look, RGB(184, 131, 131),
        // fails both of them and white fails the one for red.
        const QRect blue =
            BoundsOf(image, [](COLORREF c) { return GetBValue(c) > 150 && GetRValue(c) < 90; });
        if (skin == Skin::Small) {
            ASSERT_FALSE(red.isEmpty());
            EXPECT_TRUE(blue.isEmpty());
            EXPECT_GE(red.left(), 4);
            // The upper limit matters as much as the lower one: a text starting at the large
            // skin's 6 pixels would fail here.
            EXPECT_LT(red.left(), 6);
        } else {
            ASSERT_FALSE(blue.isEmpty());
            EXPECT_TRUE(red.isEmpty());
            EXPECT_GE(blue.left(), 6);
        }
    }
}

TEST_F(ButtonPainterTest, AnEmptySecondTextWritesNothingInTheCheckedLook) {
    auto painter = MakePainter(Skin::Large, 98);
    painter->SetText(L"Text");
    painter->SetTextColor(kRed);
    painter->SetSubTextColor(kRed);
    painter->SetTextFormat(5);
    // The checked look does not fall back to the first text when the second is empty. The normal
    // look then proves that the first text would have been visible.
    EXPECT_TRUE(BoundsOf(Paint(*painter, 98, LookChecked), IsReddish).isEmpty());
    EXPECT_FALSE(BoundsOf(Paint(*painter, 98, LookNormal), IsReddish).isEmpty());
}

TEST_F(ButtonPainterTest, DottedLooksAddAFrameAtTheSkinsInsets) {
    // The bottom inset is one less than the others: the large frame runs from 7 to 91 across and
    // from 7 to 92 down, the small one from 4 to 44 and from 4 to 45.
    const struct {
        Skin skin;
        int side, inset, bottomInset;
    } skins[] = {{Skin::Large, 98, 7, 6}, {Skin::Small, 48, 4, 3}};
    constexpr COLORREF kBlack = RGB(0, 0, 0);
    for (const auto& s : skins) {
        auto painter = MakePainter(s.skin, s.side);
        // The first pair names its type, which gives the list its element type; the other pairs
        // follow it.
        for (const auto& [dotted, plain] : {std::pair{LookNormalDotted, LookNormal},
                                            {LookCheckedDotted, LookChecked},
                                            {LookPressedDotted, LookPressed}}) {
            SCOPED_TRACE(testing::Message() << "side " << s.side << " look " << dotted);
            const QImage image = Paint(*painter, s.side, dotted);
            // The plain look is the reference, so the last two checks hold for any face colour:
            // just outside the frame and in the middle nothing may change.
            const QImage base = Paint(*painter, s.side, plain);
            EXPECT_EQ(PixelAt(image, s.inset, s.inset), kBlack);
            EXPECT_EQ(PixelAt(image, s.inset, s.side - s.bottomInset), kBlack);
            EXPECT_EQ(PixelAt(image, s.side - s.inset, s.inset), kBlack);
            EXPECT_EQ(PixelAt(image, s.inset - 1, s.inset + 1), PixelAt(base, s.inset - 1, s.inset + 1));
            EXPECT_EQ(PixelAt(image, s.side / 2, s.side / 2), PixelAt(base, s.side / 2, s.side / 2));
        }
    }
}

} // namespace

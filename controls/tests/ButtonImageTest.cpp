/*
 * Paints buttons with bitmaps or a metafile into an image in memory and counts or probes the
 * resulting pixels. The fixture's painter has a flat face of one known colour, so a pixel tells
 * whether the picture or the background was drawn there. White bitmap pixels let that face show
 * through, and pictures land 2 pixels right and down of their rectangle, which the probe positions
 * add. The last test checks the resampling of 24-bit images against a second calculation of the
 * area average, byte for byte.
 */
#include "controls/ButtonDrawStrategy.h"
#include "controls/tests/ControlsTest.h"

#include <QPicture>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr COLORREF kFace = RGB(200, 200, 200);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr RECT kImageRect{10, 10, 40, 40};

// A white 30 × 30 bitmap with a square of the colour at (10, 10, 20, 20).
QImage SquareBitmap(COLORREF color) {
    QImage bitmap = BlankImage(30, 30);
    // The temporary painter ends with this statement, so the bitmap is no longer being painted on
    // when it is returned.
    QPainter(&bitmap).fillRect(10, 10, 10, 10, ToQColor(color));
    return bitmap;
}

// A picture over (0, 0, 100, 100): its left half black, its right half white.
std::unique_ptr<CEnhMetaFile> HalfBlackMetafile() {
    QPicture picture;
    {
        // The painter has to be destroyed before the picture is used, as the recording is complete
        // only then; hence the inner block.
        QPainter painter(&picture);
        painter.fillRect(0, 0, 100, 100, Qt::white);
        painter.fillRect(0, 0, 50, 100, Qt::black);
    }
    return std::make_unique<CEnhMetaFile>(picture);
}

class ButtonImageTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        m_painter.SetDrawingRect(RECT{0, 0, 48, 48});
        m_painter.SetFillColor(kFace);
        // The flat face has the fill colour in each look of this small button. With the rounded
        // face the checked and hover looks have colours of their own, and the counts of kFace
        // would fail.
        m_painter.SetFilled(1);
    }

    QImage Paint(int32_t look) {
        // The starting colour is none of the expected ones, so a pixel left unpainted cannot pass
        // for the face or the picture.
        QImage image = BlankImage(48, 48, RGB(1, 2, 3));
        CDC dc(image);
        m_painter.Draw(dc, look);
        return image;
    }

    // The image rectangle as drawn: moved 2 pixels right and down.
    static QRect Drawn(const QRect& r) { return r.translated(12, 12); }

    CLButtonSmall m_painter{nullptr};
};

TEST_F(ButtonImageTest, AnAllWhiteBitmapShowsTheBackgroundOnlyEnabledOrNot) {
    m_painter.SetImageKind(ImageBitmap);
    m_painter.SetBitmap(BlankImage(30, 30), kImageRect);
    for (const bool enabled : {true, false}) {
        m_painter.SetEnabled(enabled);
        const QImage image = Paint(LookNormal);
        // All 30 × 30 = 900 pixels have to be the face colour, so white is not painted in either
        // state.
        EXPECT_EQ(CountColor(image, Drawn(QRect(0, 0, 30, 30)), kFace), 900) << enabled;
    }
}

TEST_F(ButtonImageTest, KindZeroShowsTheUpBitmapInEveryLookAndKindFiveTheVariant) {
    m_painter.SetImageKind(ImageBitmap);
    m_painter.SetBitmap(SquareBitmap(kRed), kImageRect);
    for (const int32_t look : {LookNormal, LookChecked, LookPressed, LookNormalHover, LookCheckedHover}) {
        const QImage image = Paint(look);
        EXPECT_EQ(CountColor(image, Drawn(QRect(10, 10, 10, 10)), kRed), 100) << look;
        EXPECT_EQ(CountColor(image, Drawn(QRect(0, 0, 10, 10)), kFace), 100) << look;
    }
    m_painter.SetImageKind(ImageBitmapPair);
    m_painter.SetBitmapPair(SquareBitmap(kRed), SquareBitmap(kBlue), kImageRect);
    EXPECT_EQ(CountColor(Paint(LookNormal), Drawn(QRect(10, 10, 10, 10)), kRed), 100);
    EXPECT_EQ(CountColor(Paint(LookChecked), Drawn(QRect(10, 10, 10, 10)), kBlue), 100);
    EXPECT_EQ(CountColor(Paint(LookPressed), Drawn(QRect(10, 10, 10, 10)), kBlue), 100);
}

TEST_F(ButtonImageTest, ADisabledBitmapIsGreyOnTheBackground) {
    m_painter.SetImageKind(ImageBitmap);
    m_painter.SetBitmap(SquareBitmap(kRed), kImageRect);
    m_painter.SetEnabled(false);
    const QImage image = Paint(LookNormal);
    EXPECT_EQ(CountColor(image, Drawn(QRect(10, 10, 10, 10)), kGrey), 100);
    // The 900 pixels less the 100 of the square: only the square turns grey, and the white around
    // it still shows the face.
    EXPECT_EQ(CountColor(image, Drawn(QRect(0, 0, 30, 30)), kFace), 800);
}

TEST_F(ButtonImageTest, AMetafileIsPlayedOnceAndThenCopiedFromItsRendering) {
    auto metafile = HalfBlackMetafile();
    // Taken before the move, since the painter owns the metafile afterwards. The pointer stays
    // valid until the next SetMetafile replaces the object, so the play count must not be read
    // after that.
    const CEnhMetaFile* played = metafile.get();
    m_painter.SetImageKind(ImageMetafile);
    m_painter.SetMetafile(std::move(metafile), RECT{0, 0, 30, 30});
    const QImage first = Paint(LookNormal);
    EXPECT_EQ(played->PlayCount(), 1);
    EXPECT_TRUE(m_painter.HasMetafileRendering());
    // The picture's 100 units are fitted into 30 pixels, so the black half ends at x 15; 5 is in
    // the black and 25 in the white.
    EXPECT_EQ(PixelAt(first, 2 + 5, 2 + 15), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(first, 2 + 25, 2 + 15), RGB(255, 255, 255));
    EXPECT_EQ(Paint(LookChecked).copy(2, 2, 30, 30), first.copy(2, 2, 30, 30));

    // Disabled: grey on light grey, from a fresh play; enabled again, the kept rendering without one.
    m_painter.SetEnabled(false);
    const QImage disabled = Paint(LookNormal);
    EXPECT_EQ(PixelAt(disabled, 2 + 5, 2 + 10), kGrey);
    EXPECT_EQ(PixelAt(disabled, 2 + 20, 2 + 10), kLightGrey);
    m_painter.SetEnabled(true);
    // Read after the disabled painting, which plays the metafile again; only the difference from
    // here on matters.
    const int plays = played->PlayCount();
    EXPECT_EQ(Paint(LookNormal).copy(2, 2, 30, 30), first.copy(2, 2, 30, 30));
    EXPECT_EQ(played->PlayCount(), plays);

    // A new metafile discards the rendering.
    m_painter.SetMetafile(HalfBlackMetafile(), RECT{0, 0, 30, 30});
    EXPECT_FALSE(m_painter.HasMetafileRendering());
}

TEST_F(ButtonImageTest, ALargerMetafileRectangleShowsTheRenderingScaledUp) {
    // The fixture's drawing rectangle of 48 × 48 is too small for this picture. At 150 pixels the
    // border between the halves lies at 75, with the probes at 20 and 130 well away from it.
    CLButtonLarge painter(nullptr);
    painter.SetDrawingRect(RECT{0, 0, 200, 200});
    painter.SetImageKind(ImageMetafile);
    painter.SetMetafile(HalfBlackMetafile(), RECT{0, 0, 150, 150});
    QImage image = BlankImage(200, 200);
    CDC dc(image);
    painter.Draw(dc, LookNormal);
    EXPECT_EQ(PixelAt(image, 2 + 20, 2 + 75), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 2 + 130, 2 + 75), RGB(255, 255, 255));
}

// The area average as the buttons define it, in 32-bit floats.
std::vector<uint8_t> AreaAverage(int sw, int sh, int tw, int th, const std::vector<uint8_t>& source) {
    // Bytes in a row, rounded up to a multiple of 4: 101 pixels take 303 bytes and are stored in
    // 304.
    const auto row = [](int w) { return size_t((3 * w + 3) & ~3); };
    std::vector<uint8_t> target(row(tw) * size_t(th));
    const float sx = float(sw) / float(tw);
    const float sy = float(sh) / float(th);
    // Finds the source pixels that target pixel i covers. From 101 to 50 pixels s is 2.02, so
    // pixel 1 covers 2.02..4.04 and gets first 2 and last 4. An end that falls exactly on a pixel
    // border does not touch the next pixel: an end of 101 gives last 100, which keeps the reading
    // inside the row.
    const auto span = [](int i, float s, int& first, int& last) {
        first = int(float(i) * s);
        const float end = float(i + 1) * s;
        last = int(end) - (end == std::floor(end) ? 1 : 0);
    };
    // The covered share of one source pixel. For 2.02..4.04 the shares are 0.98, 1 and 0.04,
    // together 2.02, which the division by sx * sy evens out. The formulas need first and last to
    // differ, which holds when the image shrinks, as in all sizes used here.
    const auto weight = [](int i, float s, int first, int last, int c) {
        if (c == first)
            return float(first + 1) - float(i) * s;
        if (c == last)
            return float(i + 1) * s - float(last);
        return 1.0f;
    };
    for (int y = 0; y < th; ++y) {
        int top, bottom;
        span(y, sy, top, bottom);
        for (int x = 0; x < tw; ++x) {
            int left, right;
            span(x, sx, left, right);
            for (int b = 0; b < 3; ++b) {
                // The result is compared for equality, so the order and the precision of these
                // operations matter: a sum in double could round to a neighbouring byte.
                float sum = 0;
                for (int r = top; r <= bottom; ++r)
                    for (int c = left; c <= right; ++c)
                        sum += float(source[size_t(r) * row(sw) + size_t(c) * 3 + size_t(b)]) / (sx * sy) *
                               weight(x, sx, left, right, c) * weight(y, sy, top, bottom, r);
                target[size_t(y) * row(tw) + size_t(x) * 3 + size_t(b)] = uint8_t(int(sum + 0.5f));
            }
        }
    }
    return target;
}

TEST_F(ButtonImageTest, ResamplingAveragesTheCoveredSourceArea) {
    // The fixed seed gives the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Rows of 50 and 30 pixels need 2 bytes of padding (150 to 152, 90 to 92), while 64 pixels
    // need none; the last size also has different factors across and down.
    for (const auto& [tw, th] : {std::pair{50, 50}, {30, 30}, {64, 40}}) {
        uint8_t* bits = nullptr;
        const QImage source = CLButtonDrawStrategy::CreateDib24(101, 101, &bits);
        ASSERT_NE(bits, nullptr);
        std::vector<uint8_t> bytes(size_t(source.bytesPerLine()) * 101);
        for (auto& byte : bytes)
            byte = uint8_t(random());
        std::copy(bytes.begin(), bytes.end(), bits);
        uint8_t* out = nullptr;
        const QImage target = CLButtonDrawStrategy::CreateDib24(tw, th, &out);
        CLButtonDrawStrategy::ResampleDib24(101, 101, tw, th, bits, out);
        const std::vector<uint8_t> expected = AreaAverage(101, 101, tw, th, bytes);
        // Pixel bytes only: the row padding is not part of the image.
        int differing = 0;
        for (int y = 0; y < th; ++y)
            for (int i = 0; i < 3 * tw; ++i) {
                const size_t at = size_t(y) * size_t(target.bytesPerLine()) + size_t(i);
                differing += out[at] != expected[at];
            }
        EXPECT_EQ(differing, 0) << tw << " x " << th;
    }
}

} // namespace

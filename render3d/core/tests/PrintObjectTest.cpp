// The placement of a print object's picture on paper, the part that fits, and its snapshots.

#include "render3d/core/PrintItem.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <array>
#include <functional>

namespace {

// The four colours differ in their channels, so a mirrored picture or swapped red and blue shows
// up in a single pixel.
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr QRgb kGreen = qRgb(0, 255, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

// Paints its quarters red, blue (top) and green, yellow (bottom) and records where; fails when told.
class CQuartersObject : public CMirellPrintObject {
public:
    bool Draw(CDC& dc, const RECT& rect) override {
        // Recorded before the failure check, so failed drawings are listed too.
        drawn.push_back(rect);
        if (fails)
            return false;
        // The right and bottom quarters take what is left after halving: a width of 5 gives
        // columns of 2 and 3, with no gap.
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        QPainter& painter = dc.Painter();
        painter.fillRect(rect.left, rect.top, width / 2, height / 2, QColor(kRed));
        painter.fillRect(rect.left + width / 2, rect.top, width - width / 2, height / 2, QColor(kBlue));
        painter.fillRect(rect.left, rect.top + height / 2, width / 2, height - height / 2, QColor(kGreen));
        painter.fillRect(rect.left + width / 2, rect.top + height / 2, width - width / 2, height - height / 2,
                         QColor(kYellow));
        return true;
    }
    std::vector<RECT> drawn;
    bool fails = false;
};

// An array can be compared and printed by EXPECT_EQ as a whole.
std::array<LONG, 4> Corners(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// Picture size, resolutions, printed size and offset.
std::array<int32_t, 8> Fields(const CMirellPrintObject& object) {
    return {object.GetImageWidth(), object.GetImageHeight(), object.GetResolutionX(), object.GetResolutionY(),
            object.GetPrintWidth(), object.GetPrintHeight(), object.GetOffsetX(),     object.GetOffsetY()};
}

// Printed sizes are in tenths of a millimetre, 254 to the inch, so printed size = pixels * 254 /
// resolution, rounded: 2048 * 254 / 72 gives 7225. Setting a printed size solves the same relation
// for the resolution: 2048 * 254 / 1000 gives 520. Centring halves the difference and drops the
// fraction: (2100 - 7225) / 2 gives -2562.
TEST(PrintObjectTest, SettersDeriveThePrintedSizeOrTheResolutionAndRefuseNothingSizes) {
    const struct {
        const char* what;
        std::function<void(CMirellPrintObject&)> calls;
        std::array<int32_t, 8> expected;
    } rows[] = {
        {"a new object", [](CMirellPrintObject&) {}, {2048, 2048, 72, 72, 7225, 7225, 0, 0}},
        {"a page printed at its size",
         [](CMirellPrintObject& o) {
             // The picture size comes first because SetPrintSize derives the resolution from it;
             // 2100 pixels on 2100 tenths of a millimetre are 254 dots per inch.
             o.SetImageSize(2100, 2970);
             o.SetPrintSize(2100, 2970);
         },
         {2100, 2970, 254, 254, 2100, 2970, 0, 0}},
        {"300 dots per inch",
         [](CMirellPrintObject& o) { o.SetResolution(300); },
         {2048, 2048, 300, 300, 1734, 1734, 0, 0}},
        {"printed sizes of 100 and 300 dots per inch",
         [](CMirellPrintObject& o) { o.SetPrintSize(5202, 1734); },
         {2048, 2048, 100, 300, 5202, 1734, 0, 0}},
        {"equalized to the larger resolution",
         [](CMirellPrintObject& o) {
             o.SetPrintSize(5202, 1734);
             // Width and height stood at 100 and 300 dots per inch. The larger value wins, so the
             // printed width shrinks from 5202 to 1734 and the height stays.
             o.EqualizeResolution();
         },
         {2048, 2048, 300, 300, 1734, 1734, 0, 0}},
        {"one printed side",
         [](CMirellPrintObject& o) { o.SetPrintWidth(1000); },
         {2048, 2048, 520, 72, 1000, 7225, 0, 0}},
        {"a new picture keeps the resolution",
         [](CMirellPrintObject& o) { o.SetImageSize(1024, 512); },
         {1024, 512, 72, 72, 3612, 1806, 0, 0}},
        {"the same picture size again",
         [](CMirellPrintObject& o) {
             o.SetImageSize(36, 36);
             o.SetPrintSize(1000, 1000);
             // An unchanged size must leave the printed size alone. Deriving it again from the
             // rounded resolution of 9 would give 36 * 254 / 9 = 1016 instead of 1000.
             o.SetImageSize(36, 36);
         },
         {36, 36, 9, 9, 1000, 1000, 0, 0}},
        {"centred on a smaller page",
         [](CMirellPrintObject& o) { o.CenterOnPage(2100, 2970); },
         {2048, 2048, 72, 72, 7225, 7225, -2562, -2127}},
        {"the printer's layout: offsets and printed size",
         [](CMirellPrintObject& o) { o.SetPrintLayout(100, 50, 1000, 2000); },
         {2048, 2048, 520, 260, 1000, 2000, 100, 50}},
        {"sizes and resolutions of 0 or less",
         [](CMirellPrintObject& o) {
             // One bad side refuses the whole call: neither the 100 here nor the 100 given to
             // SetPrintSize below takes effect.
             o.SetImageSize(0, 100);
             o.SetImageSize(100, -1);
             o.SetPrintSize(-5, 100);
             o.SetPrintHeight(0);
             o.SetResolution(0);
             o.SetResolution(-72);
         },
         {2048, 2048, 72, 72, 7225, 7225, 0, 0}},
        {"a printed size that rounds to 0",
         [](CMirellPrintObject& o) {
             o.SetResolution(1000);
             // One pixel at 1000 dots per inch is 0.254 of a unit, which rounds to 0; the printed
             // size is held at 1 at least.
             o.SetImageSize(1, 1);
         },
         {1, 1, 1000, 1000, 1, 1, 0, 0}},
        {"a resolution that rounds to 0",
         [](CMirellPrintObject& o) {
             o.SetImageSize(10, 10);
             // 10 * 254 / 50000 is about 0.05 dots per inch, held at 1 so that a resolution is
             // never 0.
             o.SetPrintSize(50000, 50000);
         },
         {10, 10, 1, 1, 50000, 50000, 0, 0}},
    };
    for (const auto& row : rows) {
        // A new object for each row, so the defaults of 2048 pixels and 72 dots per inch apply
        // wherever a row sets nothing else.
        CQuartersObject object;
        row.calls(object);
        EXPECT_EQ(Fields(object), row.expected) << row.what;
    }
}

// Paper positions are scaled by printable pixels over sheet size: 4800 / 2030 across and 6800 /
// 2870 down. The picture that fits runs from 100 to 1100 across, which becomes 236 to 2601. One
// that starts at 30 and is 3000 wide has 2000 on the sheet, so the source keeps 1000 * 2000 / 3000
// = 666 columns and the output ends at 4800.
TEST(PrintObjectTest, TheLayoutScalesToThePrintableAreaAndCutsTheSourceToWhatFitsOnTheSheet) {
    constexpr RECT kArea{0, 0, 4800, 6800};
    const struct {
        const char* what;
        int32_t printWidth, printHeight, offsetX, offsetY;
        // Only its size matters to the result: the area that starts at 100, 50 gives the same
        // output as the one at the origin, since output is measured from the area's corner.
        RECT printable;
        // A width of 0 leaves no scale to work with; the output is then empty and the source stays
        // whole.
        int32_t sheetWidth;
        // Called after Layout. Even setting the offset to the value it already has undoes the cut:
        // the output runs on to 3030 * 4800 / 2030 = 7165 and the source is the whole picture
        // again.
        std::function<void(CMirellPrintObject&)> after;
        RECT output;
        RECT source;
    } cases[] = {
        {"a picture that fits",
         1000,
         1000,
         100,
         200,
         kArea,
         2030,
         nullptr,
         {236, 474, 2601, 2843},
         {0, 0, 1000, 1000}},
        {"too wide", 3000, 1000, 30, 0, kArea, 2030, nullptr, {71, 0, 4800, 2369}, {0, 0, 666, 1000}},
        {"too wide and left of the area",
         3000,
         1000,
         -100,
         0,
         kArea,
         2030,
         nullptr,
         {0, 0, 4800, 2369},
         {0, 0, 710, 1000}},
        {"too wide on an area away from the corner",
         3000,
         1000,
         30,
         0,
         RECT{100, 50, 4900, 6850},
         2030,
         nullptr,
         {71, 0, 4800, 2369},
         {0, 0, 666, 1000}},
        // The rows are counted from the picture's bottom: its top 700 rows fit.
        {"too high", 1000, 4000, 0, 70, kArea, 2030, nullptr, {0, 166, 2365, 6800}, {0, 300, 1000, 1000}},
        {"no sheet", 3000, 1000, 30, 0, kArea, 0, nullptr, {0, 0, 0, 0}, {0, 0, 1000, 1000}},
        {"a setter afterwards",
         3000,
         1000,
         30,
         0,
         kArea,
         2030,
         [](CMirellPrintObject& o) { o.SetOffsetX(30); },
         {71, 0, 7165, 2369},
         {0, 0, 1000, 1000}},
    };
    for (const auto& c : cases) {
        CQuartersObject object;
        // With 1000 pixels a side, source coordinates read as thousandths of the picture. The size
        // is set before the printed size, which would otherwise be derived again from it.
        object.SetImageSize(1000, 1000);
        object.SetPrintSize(c.printWidth, c.printHeight);
        object.SetOffsetX(c.offsetX);
        object.SetOffsetY(c.offsetY);
        object.Layout(c.printable.left, c.printable.top, c.printable.right, c.printable.bottom, c.sheetWidth,
                      2870);
        if (c.after)
            c.after(object);
        EXPECT_EQ(Corners(object.GetOutputRect()), Corners(c.output)) << c.what;
        EXPECT_EQ(Corners(object.GetSourceRect()), Corners(c.source)) << c.what;
    }
}

class PrintObjectPrintTest : public platform::testing::GuiTest {};

// Prints onto a white page.
bool PrintOnto(QImage& page, CMirellPrintObject& object, const RECT& target, const RECT& source) {
    // White is none of the four quarter colours, so an untouched pixel can be told from a painted
    // one.
    page.fill(kWhite);
    // Ends with the function, so painting on the page is over before the caller reads its pixels.
    CDC dc(page);
    return object.Print(dc, target, source);
}

TEST_F(PrintObjectPrintTest, TheWholePictureIsDrawnIntoTheTargetAndAPartFromAPictureAtItsOwnSize) {
    CQuartersObject object;
    object.SetImageSize(100, 100);
    const RECT target{10, 10, 110, 110};
    QImage page(120, 120, QImage::Format_RGB32);
    ASSERT_TRUE(PrintOnto(page, object, target, object.GetSourceRect()));
    ASSERT_EQ(object.drawn.size(), 1u);
    // For the whole source the object draws straight into the target, with no picture in between.
    EXPECT_EQ(Corners(object.drawn[0]), Corners(target));

    // The top-left quarter: the left half of the top rows, which the source counts from the bottom.
    ASSERT_TRUE(PrintOnto(page, object, target, RECT{0, 50, 50, 100}));
    ASSERT_EQ(object.drawn.size(), 2u);
    // For a part, the object draws all of itself at its picture size from the origin, and the part
    // is then stretched onto the target, here 50 pixels to 100.
    EXPECT_EQ(Corners(object.drawn[1]), (std::array<LONG, 4>{0, 0, 100, 100}));
    // Points just inside the four corners of the target. All are red only if the top-left quarter
    // alone fills it; a source counted from the top would give green.
    for (const QPoint at : {QPoint(11, 11), QPoint(108, 11), QPoint(11, 108), QPoint(108, 108)})
        EXPECT_EQ(page.pixel(at), kRed) << at.x() << "," << at.y();
    // Outside the target, so the stretched part must not spill over.
    EXPECT_EQ(page.pixel(5, 5), kWhite);

    // Nothing of the picture lies in the source, or the object draws nothing.
    EXPECT_FALSE(PrintOnto(page, object, target, RECT{200, 0, 300, 100}));
    // The failure of Draw has to come through Print even when the drawing goes to a picture of its
    // own.
    object.fails = true;
    EXPECT_FALSE(PrintOnto(page, object, target, RECT{0, 50, 50, 100}));
}

class PrintObjectSnapshotTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    PrintObjectSnapshotTest() : RealVessamoServiceTest(u"render3d_core_tests") {}
    void SetUp() override {
        // The base fixture is set up first; the application is then needed because the snapshots
        // are painted through Qt.
        RealVessamoServiceTest::SetUp();
        platform::testing::EnsureGuiApplication();
    }
    static CNDDimensionSingle Dimension(const CNDMultiDimImage& image, int32_t index) {
        CNDDimensionSingle dimension;
        EXPECT_TRUE(image.GetDimension(index, dimension));
        return dimension;
    }
};

TEST_F(PrintObjectSnapshotTest, ASnapshotIsAColourImageOfWholeWordRowsStoredBlueFirst) {
    CQuartersObject object;
    object.SetImageSize(100, 100);
    const std::unique_ptr<CNDMultiDimImage> image = object.CreateSnapshotImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(object.drawn.size(), 1u);
    // The 100 by 100 picture is drawn at 104 by 104, enlarged and not padded, so the quarters
    // still reach the edges. A row then takes 3 * 104 = 312 bytes, a multiple of four.
    EXPECT_EQ(Corners(object.drawn[0]), (std::array<LONG, 4>{0, 0, 104, 104}));
    ASSERT_EQ(image->GetDimensionCount(), 3);
    const struct {
        uint32_t kind;
        uint32_t size;
        // On the X and Y axes the length equals the size, one unit per pixel; the three colour
        // bytes belong to one sample, so the channel axis has size 1.
        double length;
    } axes[] = {{NDKind::X, 104, 104.0}, {NDKind::Y, 104, 104.0}, {NDKind::Channel, 1, 1.0}};
    for (int32_t i = 0; i < 3; ++i) {
        const CNDDimensionSingle dimension = Dimension(*image, i);
        EXPECT_EQ(dimension.GetDegreeOfFreedom().GetKind(), axes[i].kind) << i;
        EXPECT_EQ(dimension.GetSize(), axes[i].size) << i;
        EXPECT_EQ(dimension.GetOrigin().GetValue(), 0.0) << i;
        EXPECT_EQ(dimension.GetLength().GetValue(), axes[i].length) << i;
    }
    const CNDImageDescription& description = *image->GetDescription();
    EXPECT_EQ(description.GetSampleDescription().GetKind(), NDSampleKind::Rgb);
    EXPECT_EQ(description.GetBitsPerSample(), 8);
    EXPECT_EQ(description.GetBytesPerSample(), 3);

    // Holds the access for the rest of the test; samples points into its memory and must not
    // outlive it.
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
        image->GetDataPointer(KetraVessamo::VeskFlushNone));
    ASSERT_NE(access, nullptr);
    ASSERT_GE(access->GetSize(), 3u * 104 * 104);
    const BYTE* samples = access->GetMemoryPtr();
    const auto at = [samples](int x, int y) {
        // Three bytes per pixel and no gap between rows: pixel (103, 103) starts at 3 * (103 * 104
        // + 103) = 32445, the last three of 32448 bytes.
        const BYTE* pixel = samples + 3 * (y * 104 + x);
        return std::array{pixel[0], pixel[1], pixel[2]};
    };
    // Rows from the top: red at the top left, yellow at the bottom right.
    EXPECT_EQ(at(0, 0), (std::array<BYTE, 3>{0, 0, 255}));
    EXPECT_EQ(at(103, 0), (std::array<BYTE, 3>{255, 0, 0}));
    EXPECT_EQ(at(103, 103), (std::array<BYTE, 3>{0, 255, 255}));

    object.fails = true;
    EXPECT_EQ(object.CreateSnapshotImage(), nullptr);
}

} // namespace

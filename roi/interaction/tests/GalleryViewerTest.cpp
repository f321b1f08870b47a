/*
 * Draws the gallery into images and compares its tiles pixel by pixel with what the
 * two-dimensional tool draws for the same plane, so the tests need no stored pictures. Both
 * contexts are set up by Prepare, because tiles can be compared only when background and overlay
 * flags agree. Gallery leaves m_gallery bound to m_context, so a test can ask for extents or
 * cells, or draw a region, after the first drawing.
 */
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "roi/interaction/NDVToolGalleryViewer.h"
#include "viewer/display/tests/DisplayImages.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

// A stack whose every plane holds its index times 40 in every sample.
std::unique_ptr<CNDMultiDimImage> Stack(const std::vector<TestAxis>& axes) {
    auto image = StoredImage(axes, 1, 8);
    // A plane is taken to have 16 samples, so the axes must begin with 4 by 4: sample 35 lies in
    // plane 35 / 16 = 2 and holds 80. Plane 6 with 240 is the last whose value fits in a byte.
    WriteSamples<uint8_t>(*image, [](size_t i) { return (i / 16) * 40; });
    return image;
}

RECT CellOf(const RECT& area, uint32_t size, int32_t count, int32_t index) {
    // The expected cells come from the partition class itself, so the tests check what is drawn in
    // a cell and not where the layout puts it.
    CNDVGalleryPartition layout;
    layout.SetRect(area);
    layout.m_imageRect = RECT{0, 0, LONG(size), LONG(size)};
    layout.SetCellCount(count);
    return layout.GetCellRect(index);
}

class ProgressBar : public CIToolCtrl_ProgressCtrlRef {
public:
    LONG SetFraction(double fraction) override {
        // Adding a half rounds to the nearest percent; without it 0.29 * 100, which is just under
        // 29 as a double, would be cut to 28.
        percents.push_back(int(fraction * 100 + 0.5));
        return 1;
    }
    void SetText(const CString&) override {}
    std::vector<int> percents;
};

// The other tests of the program make widgets: one application for all.
class GalleryViewerTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    GalleryViewerTest() : RealVessamoServiceTest(u"roi_interaction_tests") {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        m_table = IndexTable(256);
    }
    void TearDown() override {
        m_context.Reset();
        m_reference.Reset();
        m_table.reset();
        RealVessamoServiceTest::TearDown();
    }

    void Prepare(CNDVToolContext& context, CNDVToolAttachment* data, const RECT& rect) {
        context.Reset();
        context.AddAttachment(data);
        context.SetLevelRect(rect);
        context.m_screenBackground = kBlue;
        context.m_overlayFlags = CNDVToolContext::kOverlayLabel;
    }
    // What the gallery shows of the data in the rectangle, drawn within the clip when one is given.
    QImage Gallery(CNDVToolAttachment* data, const RECT& rect, CIToolCtrl_Progress* progress = nullptr,
                   const RECT* clip = nullptr) {
        Prepare(m_context, data, rect);
        m_gallery.SetContext(&m_context);
        QImage screen = BlankImage(rect.right, rect.bottom);
        CDC dc(screen);
        if (clip)
            dc.IntersectClipRect(*clip);
        m_gallery.Draw(dc, progress);
        return screen;
    }
    // What the two-dimensional tool shows of a plane of the value in the cell, under the caption.
    QImage Plane(uint8_t value, const RECT& cell, const std::wstring& caption, const QSize& size) {
        // Four by four like the planes of Stack, so that the tool scales it into the cell as the
        // gallery scales a plane.
        auto plane = GreyImage(4, 4, 8, [&](uint32_t, uint32_t) { return value; });
        CNDVToolAttachmentDataImage data(plane.get(), m_table.get());
        Prepare(m_reference, &data, cell);
        m_reference.m_label = caption;
        CNDVTool2DViewer tool;
        tool.SetContext(&m_reference);
        QImage screen = BlankImage(size.width(), size.height());
        {
            CDC dc(screen);
            tool.Draw(dc, nullptr);
        }
        // m_reference outlives this call but data and plane do not, so it must let go of them
        // here.
        m_reference.Reset();
        return screen;
    }
    // The tile shows the plane under the caption, and the caption is big enough to be seen.
    void ExpectPlaneIn(const QImage& shown, uint8_t value, const RECT& cell, const std::wstring& caption) {
        const QImage expected = Plane(value, cell, caption, shown.size());
        // If the caption were not drawn at all, both pictures would lack it and the comparison
        // below would pass without it. An ASSERT ends this helper alone, not the test that called
        // it.
        ASSERT_NE(expected, Plane(value, cell, L"", shown.size())) << "the caption shows";
        ExpectSameIn(shown, expected, cell);
    }
    static void ExpectSameIn(const QImage& actual, const QImage& expected, const RECT& cell) {
        int differing = 0;
        for (int y = cell.top; y < cell.bottom; ++y)
            for (int x = cell.left; x < cell.right; ++x)
                differing += actual.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0) << cell.left << "," << cell.top;
    }

    std::unique_ptr<CNDLookUpTable> m_table;
    CNDVToolContext m_context;
    CNDVToolContext m_reference;
    CNDVToolGalleryViewer m_gallery;
};

TEST_F(GalleryViewerTest, ATwoDimensionalImageIsDrawnByTheTwoDimensionalToolInOneTile) {
    // The 64 samples all differ, (3, 2) holding 3 + 16 = 19, so a shifted, mirrored or transposed
    // tile would show.
    const auto image = GreyImage(8, 8, 8, [](uint32_t x, uint32_t y) { return x + 8 * y; });
    CNDVToolAttachmentDataImage data(image.get(), m_table.get());
    const RECT rect{0, 0, 60, 40};
    const QImage shown = Gallery(&data, rect);
    EXPECT_EQ(m_gallery.GetHorizontalExtent(), 1);
    EXPECT_EQ(m_gallery.GetVerticalExtent(), 1);
    Prepare(m_reference, &data, rect);
    CNDVTool2DViewer tool;
    tool.SetContext(&m_reference);
    QImage expected = BlankImage(60, 40);
    {
        CDC dc(expected);
        tool.Draw(dc, nullptr);
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(GalleryViewerTest, AStackWithoutAThreeDimensionalToolBecomesCaptionedTilesOfItsPlanes) {
    const auto stack = Stack({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 3}});
    CNDVToolAttachmentDataImage data(stack.get(), m_table.get());
    const RECT rect{0, 0, 480, 160};
    const QImage shown = Gallery(&data, rect);
    for (int32_t z = 0; z < 3; ++z) {
        const RECT cell = CellOf(rect, 4, 3, z);
        ExpectPlaneIn(shown, uint8_t(z * 40), cell, L"z=" + std::to_wstring(z));
    }
}

TEST_F(GalleryViewerTest, AFourDimensionalImageJoinsTheOuterAndInnerCaptions) {
    const auto image = Stack({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 2}, {NDKind::T, 2}});
    CNDVToolAttachmentDataImage data(image.get(), m_table.get());
    const RECT rect{0, 0, 960, 480};
    Prepare(m_context, &data, rect);
    // Set after Prepare and drawn by hand, because Gallery calls Prepare itself and leaves no
    // place for a caption.
    m_context.m_label = L"cell";
    m_gallery.SetContext(&m_context);
    QImage shown = BlankImage(960, 480);
    {
        CDC dc(shown);
        m_gallery.Draw(dc, nullptr);
    }
    EXPECT_EQ(m_context.m_label, L"cell") << "the caption is given back";
    // The last axis makes the outer tiles and the axis before it the tiles inside them: cell 1 is
    // t=1, and its cell 0 is z=0. As z runs faster than t, that is plane 1 * 2 + 0 = 2, hence the
    // value 80.
    const RECT outer = CellOf(rect, 4, 2, 1);
    const RECT inner = CellOf(outer, 4, 2, 0);
    ExpectPlaneIn(shown, 2 * 40, inner, L"cell ; t=1 ; z=0");
}

TEST_F(GalleryViewerTest, FiveImagesGetFiveTilesAndTheBackgroundOnlyAroundThem) {
    std::vector<std::unique_ptr<CNDMultiDimImage>> images;
    CNDImageCollection collection;
    for (uint32_t i = 0; i < 5; ++i) {
        // The collection gets plain pointers, so the vector owns the images and is declared first,
        // to be destroyed after the collection.
        images.push_back(GreyImage(4, 4, 8, [i](uint32_t, uint32_t) { return 10 * (i + 1); }));
        collection.Add(images.back().get());
    }
    CNDVToolAttachmentDataCollection data(&collection, m_table.get());
    const RECT rect{0, 0, 300, 200};
    const QImage shown = Gallery(&data, rect);
    EXPECT_EQ(m_gallery.GetCellCount(), 5);
    std::vector<RECT> cells;
    for (int32_t i = 0; i < 5; ++i) {
        cells.push_back(m_gallery.GetCellRect(i));
        const RECT& cell = cells.back();
        EXPECT_EQ(PixelAt(shown, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2),
                  IndexColour(10 * (i + 1)))
            << i;
    }
    // Each pixel that lies in none of the five cells must have the background colour that Prepare
    // put in the context.
    int outside = 0, blueOutside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) {
            bool inCell = false;
            for (const RECT& cell : cells)
                inCell = inCell || (x >= cell.left && x < cell.right && y >= cell.top && y < cell.bottom);
            if (!inCell) {
                ++outside;
                blueOutside += PixelAt(shown, x, y) == kBlue;
            }
        }
    EXPECT_EQ(blueOutside, outside);
}

TEST_F(GalleryViewerTest, EachTileAdvancesTheProgressByItsShareVisibleOrNot) {
    const auto stack = Stack({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 4}});
    CNDVToolAttachmentDataImage data(stack.get(), m_table.get());
    const RECT rect{0, 0, 400, 100};
    // The clip leaves three of the four tiles out of sight, yet their quarters of the progress
    // must still be counted.
    const RECT firstOnly = CellOf(rect, 4, 4, 0);
    ProgressBar bar;
    CIToolCtrl_ProgressCreater creator;
    creator.AddDisplay(&bar);
    CIToolCtrl_Progress* root = creator.GetRootProgress();
    root->Reset();
    Gallery(&data, rect, root, &firstOnly);
    std::vector<int> steps;
    // Keeps the quarters in the order they came and drops 0, repeats and the steps between: 0, 12,
    // 25, 25, 50 would leave 25, 50.
    for (int percent : bar.percents)
        if (percent % 25 == 0 && percent > 0 && (steps.empty() || steps.back() != percent))
            steps.push_back(percent);
    EXPECT_EQ(steps, (std::vector<int>{25, 50, 75, 100}));
}

TEST_F(GalleryViewerTest, ARegionWithoutPositionsIsRefused) {
    const auto stack = Stack({{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 2}});
    CNDVToolAttachmentDataImage data(stack.get(), m_table.get());
    const RECT rect{0, 0, 100, 50};
    // The picture is not checked here; the call gives m_gallery the three-dimensional data that
    // the positions of a region have to match.
    Gallery(&data, rect);
    QImage screen = BlankImage(100, 50);
    CDC dc(screen);
    EXPECT_THROW(m_gallery.DrawRegion(dc, CNDVChangedRegion{}), std::invalid_argument);
    EXPECT_THROW(m_gallery.DrawRegion(dc, CNDVChangedRegion{{0, 0}, {3, 3}}), std::invalid_argument)
        << "fewer positions than the stack has dimensions";
    // One position for each of x, y and z: the corners span the 4 by 4 plane, and z is 1 at both
    // ends.
    EXPECT_NO_THROW(m_gallery.DrawRegion(dc, CNDVChangedRegion{{0, 0, 1}, {3, 3, 1}}));
}

} // namespace

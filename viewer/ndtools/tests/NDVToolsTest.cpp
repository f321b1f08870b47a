/*
 * Draws the viewer's tools into small pictures and checks the result by single pixels and colour
 * counts. The fixture keeps a colour table, an attachment that ties an image to it, and the
 * context holding the attachment; a tool reads its image, rectangle and settings through that
 * context. Source images hold known values, so a screen pixel can be traced back to its image
 * pixel. Blue marks the tool's background, and white shows where nothing was drawn.
 */
#include "viewer/ndtools/NDVTools.h"

#include "foundation/ToolCtrlProgress.h"
#include "viewer/display/tests/DisplayImages.h"

#include <stdexcept>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

class NDVToolsTest : public DisplayStoreTest {
protected:
    NDVToolsTest() : DisplayStoreTest(u"viewer_ndtools_tests") {}
    void SetUp() override {
        DisplayStoreTest::SetUp();
        m_table = IndexTable(256);
    }
    void TearDown() override {
        // The context holds a plain pointer to the attachment, and the attachment one to the
        // table, so the holders let go before what they point to is freed.
        m_context.Reset();
        m_attachment.reset();
        m_table.reset();
        DisplayStoreTest::TearDown();
    }

    // The context shows the image through the table in the rectangle with the tool of that index.
    CNDVToolBase& ShowImage(CNDMultiDimImage* image, int32_t tool, const RECT& rect) {
        m_attachment = std::make_unique<CNDVToolAttachmentDataImage>(image, m_table.get());
        m_context.Reset();
        m_context.AddAttachment(m_attachment.get());
        m_context.SetLevelRect(rect);
        m_context.m_screenBackground = kBlue;
        m_context.SelectTool(tool);
        // SetContext gives the tool the level's rectangle, so the rectangle is set beforehand.
        // Print colour, overlay flags, label and limit position are read when drawing, which lets
        // a test change them after this call.
        m_context.GetCurrentTool()->SetContext(&m_context);
        return *m_context.GetCurrentTool();
    }

    std::unique_ptr<CNDLookUpTable> m_table;
    std::unique_ptr<CNDVToolAttachmentDataImage> m_attachment;
    CNDVToolContext m_context;
};

// The 4 by 4 image grows fivefold to 20 by 20, the largest square that fits 40 by 20. That leaves
// a margin of 10 columns on either side, 10 * 20 = 200 blue pixels each.
TEST_F(NDVToolsTest, TheImageIsCentredInTheToolAndTheMarginsFilled) {
    const auto image = GreyImage(4, 4, 8, [](uint32_t x, uint32_t y) { return x + 4 * y; });
    CNDVToolBase& tool = ShowImage(image.get(), 1, RECT{0, 0, 40, 20});
    CIToolCtrl_ProgressCreater progress;
    QImage screen = BlankImage(40, 20);
    {
        CDC dc(screen);
        tool.Render(dc, nullptr, progress.GetRootProgress());
    }
    EXPECT_EQ(progress.GetRootProgress()->GetFraction(), 1.0);
    EXPECT_EQ(CountColor(screen, QRect(0, 0, 10, 20), kBlue), 200);
    EXPECT_EQ(CountColor(screen, QRect(30, 0, 10, 20), kBlue), 200);
    EXPECT_EQ(PixelAt(screen, 10, 0), IndexColour(0));
    // The last column and row of the placed image: pixel (3, 3), whose value is 3 + 4 * 3 = 15.
    EXPECT_EQ(PixelAt(screen, 29, 19), IndexColour(15));
}

// A pane not yet laid out has an inverted rectangle: the image takes it as it stands rather than a
// place computed from its unsigned, huge extent.
TEST_F(NDVToolsTest, ACellWithoutExtentIsTheImagesPlace) {
    CNDVToolContext tools;
    tools.SelectTool(1);
    const RECT image{0, 0, 512, 512};
    // One cell is inverted in both directions, one has no width and one no height. The first has a
    // width of -4, which read as unsigned would be 4294967292.
    for (const RECT cell : {RECT{2, 2, -2, -2}, RECT{10, 10, 10, 30}, RECT{5, 40, 60, 40}}) {
        RECT place{};
        tools.GetCurrentTool()->FitImageRect(place, cell, image);
        EXPECT_EQ(place.left, cell.left);
        EXPECT_EQ(place.top, cell.top);
        EXPECT_EQ(place.right, cell.right);
        EXPECT_EQ(place.bottom, cell.bottom);
    }
    RECT place{};
    // A cell with an extent still gets the computed place: a square of 20, centred between 10 and
    // 30.
    tools.GetCurrentTool()->FitImageRect(place, RECT{0, 0, 40, 20}, image);
    EXPECT_EQ(place.left, 10);
    EXPECT_EQ(place.right, 30);
}

TEST_F(NDVToolsTest, TheContextsPrintColourFillsAPrintedTool) {
    // Without an image the whole tool is background: 8 * 8 = 64 pixels in the print colour rather
    // than the blue screen colour.
    CNDVToolBase& tool = ShowImage(nullptr, 1, RECT{0, 0, 8, 8});
    m_context.m_printBackground = RGB(1, 2, 3);
    QImage screen = BlankImage(8, 8);
    {
        CDC dc(screen);
        dc.SetPrinting(true);
        tool.Draw(dc, nullptr);
    }
    EXPECT_EQ(CountColor(screen, screen.rect(), RGB(1, 2, 3)), 64);
}

TEST_F(NDVToolsTest, AChangedRegionRepaintsTheRowsItsFormulaNames) {
    const auto image = GreyImage(8, 8, 8, [](uint32_t x, uint32_t y) { return x + 8 * y; });
    CNDVToolBase& tool = ShowImage(image.get(), 1, RECT{0, 0, 16, 16});
    QImage screen = BlankImage(16, 16);
    {
        CDC dc(screen);
        // Rows 4 and 5 of the image cover screen rows 8 to 11 at the twofold scale; the repainted
        // rows 4 to 12 include them with some to spare.
        const CNDVChangedRegion region{{0, 4}, {7, 5}};
        tool.Render(dc, &region, nullptr);
        // top: 16 + 1 over 8 + 1 of row 4, minus 5; bottom: the same of row 6.
        EXPECT_EQ(CNDVTool2DViewer::UpdateRect(RECT{0, 0, 16, 16}, RECT{0, 0, 8, 8}, region).top, 4);
        EXPECT_EQ(CNDVTool2DViewer::UpdateRect(RECT{0, 0, 16, 16}, RECT{0, 0, 8, 8}, region).bottom, 13);
        // The first corner has one coordinate where a row is needed too, so the region is
        // rejected.
        EXPECT_THROW(tool.DrawRegion(dc, CNDVChangedRegion{{0}, {7, 5}}), std::invalid_argument);
    }
    // The bottom of the update rectangle is exclusive: row 12 is painted and row 13 is still
    // white.
    for (int y = 0; y < 16; ++y)
        EXPECT_EQ(CountColor(screen, QRect(0, y, 16, 1), kWhite), y >= 4 && y < 13 ? 0 : 16) << y;
    // Screen pixel (15, 12) shows image pixel (7, 6). That row lies below the changed region, yet
    // it is repainted with its own value, 55.
    EXPECT_EQ(PixelAt(screen, 15, 12), IndexColour(7 + 8 * 6));
}

TEST_F(NDVToolsTest, TheToolsWithoutAViewDrawNothingAndCompleteTheProgress) {
    const auto image = GreyImage(4, 4, 8, [](uint32_t, uint32_t) { return 0; });
    ShowImage(image.get(), 2, RECT{0, 0, 8, 8});
    for (CNDVToolBase* tool : {m_context.GetCurrentTool(), m_context.Get3DTool()}) {
        // ShowImage gives the context to the selected tool only, so the 3D tool needs it here.
        tool->SetContext(&m_context);
        CIToolCtrl_ProgressCreater progress;
        QImage screen = BlankImage(8, 8);
        {
            CDC dc(screen);
            tool->Draw(dc, progress.GetRootProgress());
            tool->DrawRegion(dc, CNDVChangedRegion{});
        }
        // The progress must reach its end even though nothing is drawn.
        EXPECT_EQ(progress.GetRootProgress()->GetFraction(), 1.0);
        EXPECT_EQ(CountColor(screen, screen.rect(), kWhite), 64);
    }
}

TEST_F(NDVToolsTest, TheOneDimensionalToolPlotsItsImageOrFillsTheBackground) {
    auto profile = StoredImage({{NDKind::X, 50}}, 1, 8);
    // The largest value is 49 * 5 = 245, so the ramp stays within 8 bits.
    WriteSamples<uint8_t>(*profile, [](size_t i) { return i * 5; });
    CNDVToolBase& tool = ShowImage(profile.get(), 0, RECT{0, 0, 200, 120});
    CIToolCtrl_ProgressCreater progress;
    QImage screen = BlankImage(200, 120);
    {
        CDC dc(screen);
        tool.Draw(dc, progress.GetRootProgress());
    }
    EXPECT_EQ(progress.GetRootProgress()->GetFraction(), 1.0);
    EXPECT_EQ(PixelAt(screen, 2, 2), RGB(238, 238, 138));
    EXPECT_GT(CountColor(screen, screen.rect(), kWhite), 50);
    // With an image the plot covers the whole tool and none of the screen background shows.
    EXPECT_EQ(CountColor(screen, screen.rect(), kBlue), 0);

    // Reset drops the image but keeps the tool and the blue background colour. With nothing to
    // plot, all 20 * 20 = 400 pixels turn blue.
    m_context.Reset();
    QImage empty = BlankImage(20, 20);
    tool.SetContext(&m_context);
    {
        CDC dc(empty);
        tool.Draw(dc, nullptr);
    }
    EXPECT_EQ(CountColor(empty, empty.rect(), kBlue), 400);
}

TEST_F(NDVToolsTest, ALabelWithASemicolonIsInParenthesesAndAWideOneIsLeftOut) {
    const auto image = GreyImage(100, 60, 8, [](uint32_t, uint32_t) { return 0; });
    // The reference is the same image drawn without overlays, with the text put on top by hand
    // three pixels from the right and lower edges. Comparing whole pictures checks the
    // parentheses, the place and the colour at once.
    QImage expected = BlankImage(100, 60);
    {
        CNDVToolBase& tool = ShowImage(image.get(), 1, RECT{0, 0, 100, 60});
        CDC dc(expected);
        tool.Draw(dc, nullptr);
        // Removes the clip rectangle, so that the text is not cut by one left over from drawing
        // the image.
        dc.SelectClipRect(nullptr);
        dc.SetTextColor(kWhite);
        dc.SetBkMode(TRANSPARENT);
        const SIZE extent = dc.GetTextExtent(L"(a;b)");
        dc.TextOut(100 - extent.cx - 3, 60 - extent.cy - 3, L"(a;b)");
    }
    const struct {
        const wchar_t* label;
        bool drawn;
    } cases[] = {{L"a;b", true}, {L"a label far wider than most of the image", false}};
    for (const auto& c : cases) {
        CNDVToolBase& tool = ShowImage(image.get(), 1, RECT{0, 0, 100, 60});
        m_context.m_overlayFlags = CNDVToolContext::kOverlayLabel;
        // This has to follow ShowImage, because its Reset empties the label.
        m_context.m_label = c.label;
        QImage screen = BlankImage(100, 60);
        {
            CDC dc(screen);
            tool.Draw(dc, nullptr);
        }
        if (c.drawn)
            EXPECT_EQ(screen, expected);
        else
            EXPECT_EQ(CountColor(screen, screen.rect(), kWhite), 0);
    }
}

TEST_F(NDVToolsTest, TheGridSpacingIsARoundedPartOfTheExtent) {
    EXPECT_NEAR(NDVOverlays::GridStep(0.37, -3), 0.04, 1e-12);
    EXPECT_NEAR(NDVOverlays::GridStep(512, 0), 80, 1e-9);
    // An extent of zero or less has no spacing, and the step of 0 stands for no grid.
    EXPECT_EQ(NDVOverlays::GridStep(-1, 0), 0);
    EXPECT_EQ(NDVOverlays::GridStep(0, 0), 0);
    const struct {
        double length;
        bool grid;
    } cases[] = {{0.37, true}, {-0.37, false}};
    for (const auto& c : cases) {
        auto image = StoredImage(
            {{NDKind::X, 40, Q(0, L"m"), Q(c.length, L"m")}, {NDKind::Y, 40, Q(0, L"m"), Q(0.37, L"m")}}, 1,
            8);
        CNDVToolBase& tool = ShowImage(image.get(), 1, RECT{0, 0, 80, 80});
        m_context.m_overlayFlags = CNDVToolContext::kOverlayGrid;
        QImage screen = BlankImage(80, 80);
        {
            CDC dc(screen);
            tool.Draw(dc, nullptr);
        }
        EXPECT_EQ(CountColor(screen, screen.rect(), RGB(200, 200, 200)) > 0, c.grid) << c.length;
    }
}

TEST_F(NDVToolsTest, TheReticleAndTheLimitMarkerFollowTheProgramsOptions) {
    const auto image = GreyImage(10, 10, 8, [](uint32_t, uint32_t) { return 0; });
    for (const bool shown : {true, false}) {
        // Both options are set through free functions and not on the context.
        SetReticleShown(shown);
        SetLimitMarkerShown(shown);
        CNDVToolBase& tool = ShowImage(image.get(), 1, RECT{0, 0, 100, 100});
        m_context.m_limitPosition = 2;
        QImage screen = BlankImage(100, 100);
        {
            CDC dc(screen);
            tool.Draw(dc, nullptr);
        }
        // The image is enlarged tenfold. The reticle's vertical line runs through the middle at x
        // = 50, and limit position 2 puts the marker at x = 20 on the upper edge.
        EXPECT_EQ(PixelAt(screen, 50, 10), shown ? kWhite : IndexColour(0));
        EXPECT_EQ(PixelAt(screen, 20, 1), shown ? kWhite : IndexColour(0));
    }
}

} // namespace

// The strategies with the tools the program makes by class name: the orthogonal projection of the
// numerics library and the line separation, overlay and ratio map of the image-tool library.
#include "viewer/miv/MIVStrategyA.h"
#include "viewer/miv/MIVStrategyOrtho.h"

#include "imagemodel/DBLookUpTables.h"
#include "viewer/display/tests/DisplayImages.h"
#include "viewer/miv/tests/StandInViewer.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// Runs the display strategies with their real tools on small synthetic images and compares the
// resulting pane images with values worked out in the test. Each test stores an image through the
// fixture, sets the calculation method or overlay flags in the viewer's state, builds a strategy
// and calls Recalculate. The panes' images are then found in the context's current stage and read
// back as raw samples by ReadAll. Some tests also paint the window and save the picture. The
// settings must be in place before Recalculate, since the panes are calculated there.
template <typename Sample> std::vector<Sample> ReadAll(const CNDMultiDimImage& image) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushNone));
    // Without access to the memory the result is empty, which makes the callers' size checks and
    // comparisons fail instead of reading through null.
    if (!access)
        return {};
    const auto* first = reinterpret_cast<const Sample*>(access->GetMemoryPtr());
    // The size is in bytes, so 128 bytes read as 16-bit samples give 64 elements. The samples are
    // copied because the memory is held only while the access object lives.
    return std::vector<Sample>(first, first + access->GetSize() / sizeof(Sample));
}

// Owns what a strategy works on: the viewer, the strategy data, the image and the strategy itself.
// A test fills these with Show or ShowSamples and then creates the strategy that it needs.
class StrategyRealToolsTest : public DisplayStoreTest {
protected:
    StrategyRealToolsTest() : DisplayStoreTest(u"viewer_miv_tools_tests") {}
    void TearDown() override {
        // The strategy goes first because it was given pointers to the viewer and the data. The
        // cache, the image and the colour tables follow, all before the base class ends its own
        // part of the fixture.
        m_strategy.reset();
        m_data.CutCache(0);
        m_image.reset();
        m_viewer.m_luts.clear();
        CDBLookUpTables::DestroyInstance();
        DisplayStoreTest::TearDown();
    }

    // An 8-bit image of the axes, sample i of memory order holding value(i), every channel shown.
    void Show(const std::vector<TestAxis>& axes, uint32_t channels,
              const std::function<uint8_t(size_t)>& value) {
        ShowSamples<uint8_t>(axes, channels, value);
    }
    // The same with samples of the type's width.
    template <typename Sample>
    void ShowSamples(const std::vector<TestAxis>& axes, uint32_t channels,
                     const std::function<Sample(size_t)>& value) {
        // 8 for bytes and 16 for 16-bit samples; the tables below then have 256 or 65536 entries,
        // one for each possible sample value.
        constexpr uint32_t kBits = 8 * sizeof(Sample);
        m_image = StoredImage(axes, sizeof(Sample), kBits);
        WriteSamples<Sample>(*m_image, value);
        // The viewer gets a plain pointer; m_image stays the owner and has to outlive the
        // strategy's work.
        m_viewer.m_image = m_image.get();
        m_viewer.m_luts.clear();
        for (uint32_t c = 0; c < channels; ++c)
            m_viewer.m_luts.push_back(IndexTable(1u << kBits));
        // Sets one bit for each channel from bit 0 up: two channels give (1 << 2) - 1 = 3.
        m_viewer.m_state.SetChannelMask((1u << channels) - 1);
    }
    // Dereferences the current stage unchecked, so it is meant for use after Recalculate has made
    // one.
    CMIVContext::SStage& DisplayStage() { return *m_viewer.m_context.GetCurrentStage(); }
    // Gives null for an index past the last image, for an empty place and for an image that is not
    // multi-dimensional. The tests therefore assert on it before they read samples.
    CNDMultiDimImage* PaneImage(int32_t pane) {
        CNDAImage* image =
            pane < DisplayStage().images.GetCount() ? DisplayStage().images.GetAt(pane) : nullptr;
        return image ? image->AsMultiDimImage() : nullptr;
    }

    // The order of these members matters: the data takes the addresses of the viewer and its
    // context, so the viewer must be constructed before it and destroyed after it.
    CStandInViewer m_viewer{BlankImage(1040, 520)};
    CMIVStrategyData m_data{&m_viewer, &m_viewer.m_context};
    std::unique_ptr<CMIVStrategy> m_strategy;
    std::unique_ptr<CNDMultiDimImage> m_image;
};

TEST_F(StrategyRealToolsTest, TheProjectionPaneShowsEachChannelsMaximumAlongZ) {
    constexpr size_t kSide = 8, kPlanes = 3, kChannels = 2;
    // The brightest plane changes from pixel to pixel, so copying one fixed plane would not pass.
    // Pixel 0 of channel 0 has 0, 73 and 146 in its planes, with the maximum in the last; in
    // channel 1 it has 219, 36 and 109, with the maximum in the first.
    const auto value = [](size_t i) { return uint8_t((i * 37 + i / 7) % 256); };
    Show({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Z, kPlanes}, {NDKind::Channel, kChannels}},
         kChannels, value);
    m_viewer.m_state.SetCalculationMethod(eCalcProjection);
    // With rescaling off the pane must hold the stored maxima unchanged, which allows an exact
    // comparison.
    m_viewer.m_state.GetCalculationSettings().rescaleToMaximum = false;
    m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    ASSERT_EQ(DisplayStage().images.GetCount(), int32_t(kChannels));
    for (size_t c = 0; c < kChannels; ++c) {
        std::vector<uint8_t> expected(kSide * kSide);
        // X runs fastest in memory, then Y, Z and the channel. Pixel 5 of plane 2 in channel 1 is
        // therefore sample (1 * 3 + 2) * 64 + 5 = 325.
        for (size_t p = 0; p < expected.size(); ++p)
            for (size_t z = 0; z < kPlanes; ++z)
                expected[p] = std::max(expected[p], value((c * kPlanes + z) * kSide * kSide + p));
        ASSERT_NE(PaneImage(int32_t(c)), nullptr) << c;
        EXPECT_EQ(ReadAll<uint8_t>(*PaneImage(int32_t(c))), expected) << "channel " << c;
    }
}

TEST_F(StrategyRealToolsTest, WithItsDefaultsTheProjectionOfAnEightBitStackKeepsItsBrightest) {
    constexpr size_t kSide = 8, kPlanes = 3;
    // Every sample bright enough for the default threshold; the brightest is 200.
    const auto value = [](size_t i) { return uint8_t(100 + i % 101); };
    Show({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Z, kPlanes}, {NDKind::Channel, 1}}, 1, value);
    m_viewer.m_state.SetCalculationMethod(eCalcProjection);
    // The calculation settings are left as they are, unlike in the test before, because the
    // defaults are what is tested.
    m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    ASSERT_EQ(DisplayStage().images.GetCount(), 1);
    ASSERT_NE(PaneImage(0), nullptr);
    const std::vector<uint8_t> shown = ReadAll<uint8_t>(*PaneImage(0));
    ASSERT_EQ(shown.size(), kSide * kSide);
    // A value of 254 is accepted too, which leaves room for rounding when 200 is stretched to 255.
    EXPECT_GE(*std::max_element(shown.begin(), shown.end()), 254) << "rescaled to the 8-bit maximum";
    // A pixel of 0 would mean that the default threshold had dropped samples of 100 or more.
    EXPECT_GT(*std::min_element(shown.begin(), shown.end()), 0);
}

TEST_F(StrategyRealToolsTest, WithItsDefaultsTheProjectionOfASixteenBitStackKeepsItsBrightest) {
    constexpr size_t kSide = 8, kPlanes = 3;
    // Twelve bits of data in 16-bit samples, every sample above the default threshold, as a scan gives.
    const auto value = [](size_t i) { return uint16_t(1000 + i % 3001); };
    ShowSamples<uint16_t>(
        {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Z, kPlanes}, {NDKind::Channel, 1}}, 1, value);
    m_viewer.m_state.SetCalculationMethod(eCalcProjection);
    m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    ASSERT_EQ(DisplayStage().images.GetCount(), 1);
    ASSERT_NE(PaneImage(0), nullptr);
    const std::vector<uint16_t> shown = ReadAll<uint16_t>(*PaneImage(0));
    ASSERT_EQ(shown.size(), kSide * kSide);
    std::vector<uint16_t> brightest(kSide * kSide);
    for (size_t p = 0; p < brightest.size(); ++p)
        for (size_t z = 0; z < kPlanes; ++z)
            brightest[p] = std::max(brightest[p], value(z * kSide * kSide + p));
    // Rescaled or not, the brightest of the planes order the pixels as they do.
    const auto order = [](const std::vector<uint16_t>& samples) {
        std::vector<size_t> indices(samples.size());
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = i;
        // A stable sort keeps equal samples in index order. The expected maxima rise with the
        // index, from 1128 to 1191, so neighbours that rescaling rounds to one value still compare
        // as ordered.
        std::stable_sort(indices.begin(), indices.end(),
                         [&](size_t a, size_t b) { return samples[a] < samples[b]; });
        return indices;
    };
    EXPECT_GT(*std::min_element(shown.begin(), shown.end()), 0);
    // Rescaling may brighten the result but not darken it: the brightest shown sample must reach
    // at least 1191.
    EXPECT_GE(*std::max_element(shown.begin(), shown.end()),
              *std::max_element(brightest.begin(), brightest.end()));
    EXPECT_EQ(order(shown), order(brightest));
}

TEST_F(StrategyRealToolsTest, TheFreeProjectionPaneShowsTheRealParallelProjectionInASquare) {
    constexpr size_t kSide = 8, kPlanes = 4, kChannels = 2;
    const auto value = [](size_t i) { return uint8_t((i * 53 + i / 5) % 256); };
    Show({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Z, kPlanes}, {NDKind::Channel, kChannels}},
         kChannels, value);
    m_viewer.m_state.SetCalculationMethod(eCalcFreeProjection);
    CMIVState::SCalculationSettings& settings = m_viewer.m_state.GetCalculationSettings();
    // Rescaling is off and the threshold is 0, so the expected samples can be plain maxima of the
    // stored values.
    settings.rescaleToMaximum = false;
    settings.projectionThreshold = 0;
    settings.projectionMethod = 0;
    m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    ASSERT_EQ(DisplayStage().images.GetCount(), int32_t(kChannels));
    for (size_t c = 0; c < kChannels; ++c) {
        CNDMultiDimImage* pane = PaneImage(int32_t(c));
        ASSERT_NE(pane, nullptr) << c;
        const RECT rect = pane->GetImageRect();
        const size_t width = size_t(rect.right - rect.left);
        // The square that holds the volume in every orientation, the volume at its centre.
        ASSERT_EQ(width, size_t(rect.bottom - rect.top));
        // The square must be larger than the 8 x 8 face, because a turned volume needs more room
        // than its front side.
        ASSERT_GT(width, kSide);
        // The border on each side of the centred volume. For a width of 12 it would be 2, and the
        // volume's first pixel would be sample 2 * 12 + 2 = 26.
        const size_t margin = (width - kSide) / 2;
        const std::vector<uint8_t> samples = ReadAll<uint8_t>(*pane);
        for (size_t y = 0; y < kSide; ++y)
            for (size_t x = 0; x < kSide; ++x) {
                uint8_t expected = 0;
                for (size_t z = 0; z < kPlanes; ++z)
                    expected = std::max(expected, value(((c * kPlanes + z) * kSide + y) * kSide + x));
                // Compares the centre alone; the samples in the border are not checked.
                EXPECT_EQ(samples[(y + margin) * width + x + margin], expected) << c << ": " << x << "," << y;
            }
    }
}

// The rows of a chart image (three bytes a pixel) in which the column holds a graph's pixel.
std::vector<int32_t> GraphRows(const CNDMultiDimImage& chart, int32_t column, COLORREF background) {
    const RECT rect = chart.GetImageRect();
    const int32_t width = rect.right - rect.left;
    const std::vector<uint8_t> pixels = ReadAll<uint8_t>(chart);
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < rect.bottom - rect.top; ++y) {
        // Rows are taken as packed, without padding, at three bytes a pixel. In a chart 128 wide,
        // column 126 of row 1 starts at byte (128 + 126) * 3 = 762.
        const uint8_t* pixel = &pixels[(size_t(y) * size_t(width) + size_t(column)) * 3];
        // The bytes lie in the order blue, green, red, so they are passed to RGB in reverse.
        if (RGB(pixel[2], pixel[1], pixel[0]) != background)
            rows.push_back(y);
    }
    // The rows are in ascending order from the top: front() is the highest graph pixel in the
    // column and back() the lowest.
    return rows;
}

TEST_F(StrategyRealToolsTest, TheOrthoProfilesFollowTheRowAndColumnUnderTheCross) {
    // Column 21 and row 16 of the cross at the centre are bright, the rest dark.
    constexpr uint32_t kWidth = 40, kHeight = 30;
    // The column is tested first, so the crossing at sample 15 * 40 + 20 = 620 holds 255 and not
    // 200. That is the one peak in the row's profile.
    Show({{NDKind::X, kWidth, Q(0, L""), Q(kWidth, L"")},
          {NDKind::Y, kHeight, Q(0, L""), Q(kHeight, L"")},
          {NDKind::Channel, 1}},
         1, [](size_t i) { return i % kWidth == 20   ? 255
                                  : i / kWidth == 15 ? 200
                                                     : 0; });
    m_viewer.m_state.SetCalculationMethod(eCalcOrthoSection);
    m_strategy = std::make_unique<CMIVStrategyOrtho>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    ASSERT_EQ(DisplayStage().images.GetCount(), 3);
    const COLORREF background = m_viewer.m_context.GetBackgroundColorRef();
    // The column's profile (pane 1, 128 x 30, samples to the right) is 255 all along; the row's (pane 2,
    // 40 x 128, samples upwards) 200 but 255 at the column.
    ASSERT_NE(PaneImage(1), nullptr);
    ASSERT_NE(PaneImage(2), nullptr);
    // Near the right edge the graph of a column of 255s must show in most of the 30 rows; near the
    // left edge, where dark samples would be drawn, it must show in none.
    const std::vector<int32_t> atRight = GraphRows(*PaneImage(1), 126, background);
    const std::vector<int32_t> atLeft = GraphRows(*PaneImage(1), 1, background);
    EXPECT_GT(atRight.size(), 20u);
    EXPECT_TRUE(atLeft.empty());
    const std::vector<int32_t> atColumn = GraphRows(*PaneImage(2), 20, background);
    // Column 5 is well away from the bright column, so it shows the row's level of 200.
    const std::vector<int32_t> beside = GraphRows(*PaneImage(2), 5, background);
    ASSERT_FALSE(atColumn.empty());
    ASSERT_FALSE(beside.empty());
    // Rows count downwards, so the larger sample has the smaller row number.
    EXPECT_LT(atColumn.front(), beside.front()) << "the column's sample lies above the row's";
    // Row 64 is the middle of the 128 rows. On a scale up to 255, a sample of 200 would stand
    // about 100 rows above the bottom, near row 27.
    EXPECT_LT(beside.back(), 64) << "the row's samples lie in the upper half";
}

TEST_F(StrategyRealToolsTest, TheOrthoSectionsAreCutThroughTheCrossByTheSlicingTool) {
    constexpr uint32_t kX = 48, kY = 40, kZ = 24;
    // A bright ball in the middle of a ramp, element centres one unit apart.
    const auto value = [](uint32_t x, uint32_t y, uint32_t z) {
        // The ball is centred on element (24, 20, 12) with a radius of 10; an element at a
        // distance of exactly 10 already belongs to the ramp.
        const int32_t dx = int32_t(x) - 24, dy = int32_t(y) - 20, dz = int32_t(z) - 12;
        // The ramp reaches at most 47 * 2 + 39 + 23 * 3 = 202, so it neither overflows a byte nor
        // looks like the ball. The different factors for x, y and z make swapped axes visible.
        return dx * dx + dy * dy + dz * dz < 100 ? uint8_t(255) : uint8_t(x * 2 + y + z * 3);
    };
    // The range ends at the count minus one, which gives the spacing of one unit: 48 elements span
    // 47 units.
    Show({{NDKind::X, kX, Q(0, L""), Q(kX - 1, L"")},
          {NDKind::Y, kY, Q(0, L""), Q(kY - 1, L"")},
          {NDKind::Z, kZ, Q(0, L""), Q(kZ - 1, L"")},
          {NDKind::Channel, 1}},
         1,
         [&](size_t i) { return value(uint32_t(i % kX), uint32_t(i / kX % kY), uint32_t(i / (kX * kY))); });
    m_viewer.m_state.SetCalculationMethod(eCalcOrthoSection);
    m_strategy = std::make_unique<CMIVStrategyOrtho>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    ASSERT_EQ(DisplayStage().images.GetCount(), 3);
    // The x-y plane at the middle z, the z-y plane at the middle x and the x-z plane at the middle y.
    struct Section {
        uint32_t width, height;
        // Takes the position across the pane and the position down it, and returns the volume's
        // sample there.
        std::function<uint8_t(uint32_t, uint32_t)> sample;
    };
    // In pane order. The second section has z running to the right, so it is 24 wide and 40 high.
    const Section sections[] = {
        {kX, kY, [&](uint32_t u, uint32_t v) { return value(u, v, kZ / 2); }},
        {kZ, kY, [&](uint32_t u, uint32_t v) { return value(kX / 2, v, u); }},
        {kX, kZ, [&](uint32_t u, uint32_t v) { return value(u, kY / 2, v); }},
    };
    for (int32_t pane = 0; pane < 3; ++pane) {
        const Section& section = sections[pane];
        ASSERT_NE(PaneImage(pane), nullptr) << pane;
        std::vector<uint8_t> expected;
        // Goes row by row with u innermost, to match the memory order of the pane image.
        for (uint32_t v = 0; v < section.height; ++v)
            for (uint32_t u = 0; u < section.width; ++u)
                expected.push_back(section.sample(u, v));
        // An exact comparison: a section blended from neighbouring planes, or shifted by one
        // element, would fail on the ramp.
        EXPECT_EQ(ReadAll<uint8_t>(*PaneImage(pane)), expected) << "pane " << pane;
    }

    CDC dc(m_viewer.m_window);
    m_strategy->Paint(HWND{1}, dc, RECT{0, 0, m_viewer.m_window.width(), m_viewer.m_window.height()},
                      nullptr);
    // Saving does not create folders, so the folder is made first; one that already exists is no
    // error.
    std::filesystem::create_directories(VIEWER_MIV_ARTIFACT_DIR);
    EXPECT_TRUE(m_viewer.m_window.save(
        QString::fromStdString(std::string(VIEWER_MIV_ARTIFACT_DIR) + "/ortho-sections.png")));
}

// A table of 256 entries ramping one colour component: the shift of its byte in 0x00RRGGBB.
std::unique_ptr<CNDLookUpTable> RampTable(uint32_t shift) {
    auto table = std::make_unique<CNDLookUpTable>();
    // The table needs its size before it is written, as the samples go into its entries.
    table->SetEntryCount(256);
    // With a shift of 8, entry 255 becomes 0x0000FF00, full green; with 16 it becomes 0x00FF0000,
    // full red.
    WriteSamples<uint32_t>(*table, [shift](size_t i) { return uint32_t(i) << shift; });
    return table;
}

TEST_F(StrategyRealToolsTest, TheOverlayPaneAddsTheChannelsColouredByTheirTables) {
    // Channel c is bright in the c-th third of the image only; green, red and blue tables.
    constexpr uint32_t kSide = 96, kChannels = 3;
    Show({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, kChannels}}, kChannels, [](size_t i) {
        const size_t channel = i / (kSide * kSide), x = i % kSide;
        // With thirds 32 pixels wide, channel 1 is bright for x from 32 to 63 and dark elsewhere.
        return x / (kSide / 3) == channel ? 255 : 0;
    });
    // Replaces the tables that Show has just made, so this has to come after Show.
    m_viewer.m_luts.clear();
    for (const uint32_t shift : {8u, 16u, 0u})
        m_viewer.m_luts.push_back(RampTable(shift));
    m_viewer.m_state.SetOverlayFlags(CMIVState::kFlagOverlay);
    m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    // One image for each channel and the overlay after them, at index 3.
    ASSERT_EQ(DisplayStage().images.GetCount(), int32_t(kChannels) + 1);
    const CNDMultiDimImage* overlay = PaneImage(int32_t(kChannels));
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->GetDescription()->GetBytesPerSample(), 3);
    const std::vector<uint8_t> pixels = ReadAll<uint8_t>(*overlay);
    ASSERT_EQ(pixels.size(), size_t(kSide) * kSide * 3);
    // Blue, green, red bytes: the thirds come out green, red and blue.
    const std::array<std::array<bool, 3>, 3> lit{
        {{false, true, false}, {false, false, true}, {true, false, false}}};
    for (uint32_t third = 0; third < 3; ++third) {
        // Takes the middle of each third in the middle row, at x = 16, 48 and 80, away from the
        // borders between channels. For the second third this is byte (48 * 96 + 48) * 3 = 13968.
        const uint8_t* pixel = &pixels[(size_t(kSide / 2) * kSide + third * (kSide / 3) + kSide / 6) * 3];
        for (int32_t b = 0; b < 3; ++b)
            EXPECT_EQ(pixel[b] > 0, lit[third][size_t(b)]) << "third " << third << " byte " << b;
    }

    CDC dc(m_viewer.m_window);
    m_strategy->Paint(HWND{1}, dc, RECT{0, 0, m_viewer.m_window.width(), m_viewer.m_window.height()},
                      nullptr);
    std::filesystem::create_directories(VIEWER_MIV_ARTIFACT_DIR);
    EXPECT_TRUE(m_viewer.m_window.save(
        QString::fromStdString(std::string(VIEWER_MIV_ARTIFACT_DIR) + "/overlay-pane.png")));
}

TEST_F(StrategyRealToolsTest, TheRatioPaneOfATwoChannelImageShowsThePhysiologyMap) {
    // Channel 1 is dark in the left half and bright in the right; channel 2 is even.
    constexpr uint32_t kSide = 64;
    Show({{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Channel, 2}}, 2, [](size_t i) {
        const size_t channel = i / (kSide * kSide), x = i % kSide;
        // The channel index counts from 0 here, so index 1 is the even second channel with 100
        // throughout, and index 0 is the one split into 0 and 200.
        return channel == 1 ? 100 : x < kSide / 2 ? 0 : 200;
    });
    m_viewer.m_state.SetOverlayFlags(CMIVState::kFlagRatio);
    m_strategy = std::make_unique<CMIVStrategyA>(&m_viewer, &m_data);
    m_strategy->Recalculate(false);
    // The two channel images come first and the ratio map last, at index 2.
    ASSERT_EQ(DisplayStage().images.GetCount(), 3);
    const CNDMultiDimImage* ratio = PaneImage(2);
    ASSERT_NE(ratio, nullptr);
    ASSERT_EQ(ratio->GetDescription()->GetBytesPerSample(), 3);
    const std::vector<uint8_t> pixels = ReadAll<uint8_t>(*ratio);
    ASSERT_EQ(pixels.size(), size_t(kSide) * kSide * 3);
    // Returns the three bytes of a pixel in memory order, so that whole colours can be compared at
    // once.
    const auto pixel = [&](size_t x, size_t y) {
        const uint8_t* p = &pixels[(y * kSide + x) * 3];
        return std::array<uint8_t, 3>{p[0], p[1], p[2]};
    };
    // No signal in channel 1: the error colour; ratio 2: a colour of the map's table.
    EXPECT_EQ(pixel(kSide / 4, kSide / 2), (std::array<uint8_t, 3>{0, 0, 0}));
    // At x = 48 the channels hold 200 and 100, a ratio of 2, which must not come out in the black
    // of the dark half.
    const std::array<uint8_t, 3> mapped = pixel(3 * kSide / 4, kSide / 2);
    EXPECT_NE(mapped, (std::array<uint8_t, 3>{0, 0, 0}));
    // The top right corner has the same ratio as the middle of the bright half, so it must have
    // the same colour: the map depends on the samples and not on the position.
    EXPECT_EQ(pixel(kSide - 1, 0), mapped);

    // Paints after the checks on the pane, so the saved picture shows the same calculated images.
    CDC dc(m_viewer.m_window);
    m_strategy->Paint(HWND{1}, dc, RECT{0, 0, m_viewer.m_window.width(), m_viewer.m_window.height()},
                      nullptr);
    std::filesystem::create_directories(VIEWER_MIV_ARTIFACT_DIR);
    EXPECT_TRUE(m_viewer.m_window.save(
        QString::fromStdString(std::string(VIEWER_MIV_ARTIFACT_DIR) + "/ratio-pane.png")));
}

} // namespace

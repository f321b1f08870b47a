// The cytofluorogram computation on images in the real store: the histogram with its regions and
// ranges, the diagrams, the mask, its application and the overlay.

#include "Applications/cytofluorogram/CytofluorogramComputation.h"

#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "viewer/display/tests/DisplayImages.h"

#include <gtest/gtest.h>

namespace {

using Access = VeskHeld<KetraVessamo::CVeskMemoryAccess>;

// The colour bytes of pixel (x, y) of a three-byte image, as 0x00RRGGBB.
uint32_t ColourAt(CNDAImage& image, uint32_t x, uint32_t y) {
    CNDMultiDimImage* pixels = image.AsMultiDimImage();
    const uint32_t width = uint32_t(pixels->GetImageRect().right);
    Access access(pixels->GetDataPointer(KetraVessamo::VeskFlushSync));
    const BYTE* at = access->GetMemoryPtr() + (size_t(y) * width + x) * 3;
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
}

std::vector<POINT> Square(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

constexpr uint32_t kWhite = 0xFFFFFF;

class CytofluorogramComputationTest : public DisplayStoreTest {
protected:
    CytofluorogramComputationTest() : DisplayStoreTest(u"Applications_cytofluorogram_tests") {}
    void TearDown() override {
        m_computation.reset();
        m_channels.clear();
        m_luts.clear();
        DisplayStoreTest::TearDown();
    }

    // Channels of 4 x 4 pixels: channel 0 holds 16 x the column, channel 1 the row (+ 10 x c for
    // further channels), so that pixel (x, y) has the tuple (16 x, 16 y + ...).
    void Channels(int32_t count) {
        for (int32_t c = 0; c < count; ++c) {
            m_channels.push_back(GreyImage(4, 4, 8, [c](uint32_t x, uint32_t y) {
                return c == 0 ? 16 * x : 16 * y + 10 * uint32_t(c - 1);
            }));
            m_images.Add(m_channels.back().get());
            m_luts.push_back(IndexTable(256));
            m_lutCollection.Add(m_luts.back().get());
        }
        m_setup.images = &m_images;
        m_setup.luts = &m_lutCollection;
        // Every selected entry in white.
        m_setup.colourMode = 0;
        m_setup.grayScaleRanges.assign(size_t(count), {0, 255});
    }
    CCytofluorogramComputation& Computation() {
        m_computation->SetUp(m_setup);
        return *m_computation;
    }

    std::vector<std::unique_ptr<CNDMultiDimImage>> m_channels;
    std::vector<std::unique_ptr<CNDLookUpTable>> m_luts;
    CNDImageCollection m_images;
    CNDImageCollection m_lutCollection;
    SCytofluorogramSetup m_setup;
    std::unique_ptr<CCytofluorogramComputation> m_computation =
        std::make_unique<CCytofluorogramComputation>();
};

TEST_F(CytofluorogramComputationTest, TheWindowsMakeItByTheCalculatorsClassName) {
    const std::unique_ptr<CCytofluorogramCalculator> made = CCytofluorogramCalculator::Create();
    EXPECT_NE(dynamic_cast<CCytofluorogramComputation*>(made.get()), nullptr);
}

TEST_F(CytofluorogramComputationTest, TheHistogramCountsThePixelsInsideTheRegionsAndTheGreyScaleRanges) {
    Channels(2);
    struct SCase {
        const char* name;
        std::vector<std::vector<POINT>> regions;
        std::pair<int64_t, int64_t> rangeOfChannel1;
        uint32_t entries;
    };
    const SCase cases[] = {
        {"whole image", {}, {0, 255}, 16},
        {"rows 1 and 2 only", {}, {16, 32}, 8},
        {"inside a region of 2 x 2 pixels", {Square(0, 0, 2, 2)}, {0, 255}, 4},
        {"a region and a range", {Square(0, 0, 2, 2)}, {16, 255}, 2},
        {"a region of two points holds nothing", {{{0, 0}, {3, 3}}}, {0, 255}, 0},
    };
    for (const SCase& c : cases) {
        m_setup.cytofluorogramROIs = c.regions;
        m_setup.grayScaleRanges[1] = c.rangeOfChannel1;
        CNDIAPackedHistogram* histogram = Computation().Histogram();
        ASSERT_NE(histogram, nullptr) << c.name;
        EXPECT_EQ(histogram->GetEntryCount(), c.entries) << c.name;
    }
}

TEST_F(CytofluorogramComputationTest, ADiagramShowsEachTupleWithHighValuesAtTheTop) {
    Channels(2);
    const OwnedImage diagram = Computation().Make2DTile(0, RECT{10, 10, 26, 26}, false);
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->AsMultiDimImage()->GetImageRect().right, 16);
    // Tuple (16 x, 16 y) lands at column x, row 15 - y of a diagram of 16 x 16 pixels over 256 values.
    for (uint32_t x = 0; x < 4; ++x)
        for (uint32_t y = 0; y < 4; ++y)
            EXPECT_EQ(ColourAt(*diagram, x, 15 - y), kWhite) << x << "," << y;
    EXPECT_EQ(ColourAt(*diagram, 5, 5), 0u);
    EXPECT_EQ(ColourAt(*diagram, 0, 0), 0u);

    // Three channels: tile 0 shows channel 2 leftwards along x and channel 1 upwards along y.
    m_images.RemoveAll();
    m_lutCollection.RemoveAll();
    m_channels.clear();
    m_luts.clear();
    Channels(3);
    const OwnedImage first = Computation().Make2DTile(0, RECT{0, 0, 16, 16}, false);
    ASSERT_NE(first, nullptr);
    // Pixel (0, 3): channel 2 = 48 + 10, channel 1 = 48.
    EXPECT_EQ(ColourAt(*first, 15 - 58 * 16 / 256, 15 - 3), kWhite);
}

TEST_F(CytofluorogramComputationTest, RegionsOnTheDiagramMakeTheMaskThatIsShownOverTheImages) {
    Channels(2);
    CCytofluorogramComputation& computation = Computation();
    computation.ComputeMask();
    EXPECT_FALSE(computation.HasMask()) << "no region on the diagram";

    // The tuples of channel 0 below 20 and channel 1 from 20 on: column 0, rows 2 and 3.
    m_setup.maskROIs = {Square(-1, 20, 10, 300)};
    computation.SetUp(m_setup);
    computation.ComputeMask();
    ASSERT_TRUE(computation.HasMask());
    const OwnedImage shown = computation.ApplyMask(*m_channels[0], m_luts[0].get(), 1);
    ASSERT_NE(shown, nullptr);
    // Entry 0 of the table: red 7.
    EXPECT_EQ(ColourAt(*shown, 0, 2), 0x070000u);
    EXPECT_EQ(ColourAt(*shown, 1, 2), 0u);
    const OwnedImage onlyMask = computation.ApplyMask(*m_channels[1], nullptr, 0);
    EXPECT_EQ(ColourAt(*onlyMask, 0, 3), kWhite);
    EXPECT_EQ(ColourAt(*onlyMask, 0, 1), 0u);

    // The overlay paints the pixels of the selected tuples; the masked diagram shows only those.
    CNDMultiDimImage* overlay = computation.GetOverlayImage();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(ColourAt(*overlay, 0, 2), kWhite);
    EXPECT_EQ(ColourAt(*overlay, 2, 2), 0u);
    const OwnedImage masked = computation.Make2DTile(0, RECT{0, 0, 16, 16}, true);
    EXPECT_EQ(ColourAt(*masked, 0, 15 - 3), kWhite);
    EXPECT_EQ(ColourAt(*masked, 1, 15 - 3), 0u);

    m_setup.maskInverted = true;
    computation.SetUp(m_setup);
    computation.ComputeMask();
    const OwnedImage inverted = computation.ApplyMask(*m_channels[1], nullptr, 0);
    EXPECT_EQ(ColourAt(*inverted, 0, 3), 0u);
    EXPECT_EQ(ColourAt(*inverted, 0, 1), kWhite);
}

TEST_F(CytofluorogramComputationTest, TheHistogramStripsAreInThousandthsOfTheLargestBin) {
    Channels(1);
    m_channels[0] = GreyImage(4, 4, 8, [](uint32_t x, uint32_t) { return x < 3 ? 0 : 255; });
    m_images.RemoveAll();
    m_images.Add(m_channels[0].get());
    CCytofluorogramComputation& computation = Computation();
    EXPECT_EQ(computation.GetElementImages(), nullptr);
    computation.PrepareElementImages();
    CNDImageCollection* strips = computation.GetElementImages();
    ASSERT_NE(strips, nullptr);
    ASSERT_EQ(strips->GetCount(), 1);
    Access access(strips->GetAt(0)->AsMultiDimImage()->GetDataPointer(KetraVessamo::VeskFlushSync));
    const auto* bins = reinterpret_cast<const uint32_t*>(access->GetMemoryPtr());
    EXPECT_EQ(bins[0], 1000u);
    EXPECT_EQ(bins[255], 333u);
    EXPECT_EQ(bins[100], 0u);
}

TEST_F(CytofluorogramComputationTest, ImagesItCannotCountGiveNothing) {
    Channels(4);
    CCytofluorogramComputation& computation = Computation();
    EXPECT_EQ(computation.Histogram(), nullptr);
    EXPECT_EQ(computation.Make2DTile(0, RECT{0, 0, 16, 16}, false), nullptr);
    EXPECT_EQ(computation.GetOverlayImage(), nullptr);
    computation.ComputeMask();
    EXPECT_FALSE(computation.HasMask());
    computation.Close();
    EXPECT_EQ(computation.Histogram(), nullptr);
}

} // namespace

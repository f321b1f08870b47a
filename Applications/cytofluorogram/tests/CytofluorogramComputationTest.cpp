// The cytofluorogram computation on images in the real store: the histogram with its regions and
// ranges, the diagrams, the mask, its application and the overlay.

#include "Applications/cytofluorogram/CytofluorogramComputation.h"

#include "foundation/LErrorList.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"
#include "viewer/display/tests/DisplayImages.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using Access = VeskHeld<KetraVessamo::CVeskMemoryAccess>;

// The colour bytes of pixel (x, y) of a three-byte image, as 0x00RRGGBB.
uint32_t ColourAt(CNDAImage& image, uint32_t x, uint32_t y) {
    // The image must be a multi-dimensional one whose data can be accessed; neither is checked
    // here.
    CNDMultiDimImage* pixels = image.AsMultiDimImage();
    const uint32_t width = uint32_t(pixels->GetImageRect().right);
    Access access(pixels->GetDataPointer(KetraVessamo::VeskFlushSync));
    // Rows follow each other without padding, three bytes a pixel: in an image 16 wide, pixel (5,
    // 5) starts at byte (5 * 16 + 5) * 3 = 255. The first byte ends up lowest in the result.
    const BYTE* at = access->GetMemoryPtr() + (size_t(y) * width + x) * 3;
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16;
}

// The corners in order around the outline, without repeating the first one at the end.
std::vector<POINT> Square(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

constexpr uint32_t kWhite = 0xFFFFFF;

// Holds the channel images, their tables and a set-up that tests alter between runs. Changes to
// the set-up reach the computation only through SetUp, which Computation() calls each time.
class CytofluorogramComputationTest : public DisplayStoreTest {
protected:
    CytofluorogramComputationTest() : DisplayStoreTest(u"Applications_cytofluorogram_tests") {}
    void TearDown() override {
        // The computation goes first because its set-up points at the collections, and the images
        // go before the base class tears down the store they live in.
        m_computation.reset();
        m_channels.clear();
        m_luts.clear();
        DisplayStoreTest::TearDown();
    }

    // Channels of 4 x 4 pixels: channel 0 holds 16 x the column, channel 1 the row (+ 10 x c for
    // further channels), so that pixel (x, y) has the tuple (16 x, 16 y + ...).
    void Channels(int32_t count) {
        Channels(count, [](int32_t c, uint32_t x, uint32_t y) {
            return c == 0 ? 16 * x : 16 * y + 10 * uint32_t(c - 1);
        });
    }
    // Appends to what is there, so a test that calls it twice must first empty both collections
    // and both vectors. Otherwise the old channels would stay in front of the new ones.
    void Channels(int32_t count, const std::function<uint32_t(int32_t, uint32_t, uint32_t)>& sample) {
        for (int32_t c = 0; c < count; ++c) {
            // The sample function is captured by reference, so the pixel values have to be read
            // during the GreyImage call.
            m_channels.push_back(
                GreyImage(4, 4, 8, [c, &sample](uint32_t x, uint32_t y) { return sample(c, x, y); }));
            // The collections get bare pointers; the unique pointers in the vectors keep the
            // images and tables alive.
            m_images.Add(m_channels.back().get());
            m_luts.push_back(IndexTable(256));
            m_lutCollection.Add(m_luts.back().get());
        }
        m_setup.images = &m_images;
        m_setup.luts = &m_lutCollection;
        // Every selected entry in white.
        m_setup.colourMode = 0;
        // The full range for 8-bit samples in each channel, so nothing is filtered out until a
        // test narrows a range.
        m_setup.grayScaleRanges.assign(size_t(count), {0, 255});
    }
    // Applies the current set-up and returns the same object on each call, until a test replaces
    // m_computation. A reference kept from an earlier call therefore sees the new set-up too.
    CCytofluorogramComputation& Computation() {
        m_computation->SetUp(m_setup);
        return *m_computation;
    }
    // Per channel, the strip's bin of that value.
    static uint32_t StripBin(CNDImageCollection& strips, int32_t channel, uint32_t value) {
        // A strip is read as a row of 32-bit bins indexed by the sample value.
        Access access(strips.GetAt(channel)->AsMultiDimImage()->GetDataPointer(KetraVessamo::VeskFlushSync));
        return reinterpret_cast<const uint32_t*>(access->GetMemoryPtr())[value];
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
    // The cast gives null for a null pointer as well, so this also fails when Create makes
    // nothing.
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
    // Channel 1 holds 0, 16, 32 and 48 in rows 0 to 3, and both range ends are inclusive: {16, 32}
    // keeps rows 1 and 2, 2 x 4 = 8 pixels. The square from 0 to 2 covers columns and rows 0 and
    // 1, of which {16, 255} keeps row 1, 2 pixels. A region of two points must not fall back to
    // the whole image.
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
        // The histogram counts the region's pixels; the ranges select among its entries.
        uint32_t selected = 0;
        // Each pixel has a tuple of its own, so the number of selected entries equals the number
        // of selected pixels.
        for (uint32_t e = 0; e < histogram->GetEntryCount(); ++e)
            selected += histogram->IsSelected(e) ? 1 : 0;
        EXPECT_EQ(selected, c.entries) << c.name;
    }
}

TEST_F(CytofluorogramComputationTest, ADiagramShowsEachTupleWithHighValuesAtTheTop) {
    Channels(2);
    // The rectangle starts at 10, so this also shows that the tile takes only its size, 16 x 16,
    // and draws from its own origin.
    const OwnedImage diagram = Computation().Make2DTile(0, RECT{10, 10, 26, 26}, false);
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->AsMultiDimImage()->GetImageRect().right, 16);
    // Tuple (16 x, 16 y) lands at column x, row 15 - y of a diagram of 16 x 16 pixels over 256 values.
    for (uint32_t x = 0; x < 4; ++x)
        for (uint32_t y = 0; y < 4; ++y)
            EXPECT_EQ(ColourAt(*diagram, x, 15 - y), kWhite) << x << "," << y;
    // Column 5 stands for channel 0 values 80 to 95, which no pixel has; the highest value present
    // is 48.
    EXPECT_EQ(ColourAt(*diagram, 5, 5), 0u);
    EXPECT_EQ(ColourAt(*diagram, 0, 0), 0u);

    // Three channels: tile 0 shows channel 2 leftwards along x and channel 1 upwards along y.
    m_images.RemoveAll();
    m_lutCollection.RemoveAll();
    m_channels.clear();
    m_luts.clear();
    Channels(3);
    // With 16 values to a diagram pixel, 58 * 16 / 256 is 3 in whole numbers, and 48 gives 3 as
    // well. Channel 2 runs leftwards and channel 1 upwards, so the tuple is expected at column 12,
    // row 12.
    const OwnedImage first = Computation().Make2DTile(0, RECT{0, 0, 16, 16}, false);
    ASSERT_NE(first, nullptr);
    // Pixel (0, 3): channel 2 = 48 + 10, channel 1 = 48.
    EXPECT_EQ(ColourAt(*first, 15 - 58 * 16 / 256, 15 - 3), kWhite);
}

TEST_F(CytofluorogramComputationTest, RegionsOnTheDiagramMakeTheMaskThatIsShownOverTheImages) {
    Channels(2);
    CCytofluorogramComputation& computation = Computation();
    // Computing without regions on the diagram is allowed and leaves no mask.
    computation.ComputeMask();
    EXPECT_FALSE(computation.HasMask()) << "no region on the diagram";

    // The tuples of channel 0 below 20 and channel 1 from 20 on: column 0, rows 2 and 3.
    m_setup.maskROIs = {Square(-1, 20, 10, 300)};
    computation.SetUp(m_setup);
    computation.ComputeMask();
    ASSERT_TRUE(computation.HasMask());
    // With a table the selected pixels take its colours: channel 0 is 0 in column 0, so entry 0 is
    // looked up.
    const OwnedImage shown = computation.ApplyMask(*m_channels[0], m_luts[0].get(), 1);
    ASSERT_NE(shown, nullptr);
    // Entry 0 of the table: red 7.
    EXPECT_EQ(ColourAt(*shown, 0, 2), 0x070000u);
    // Pixel (1, 2) has the tuple (16, 32), right of the square, and so comes out black.
    EXPECT_EQ(ColourAt(*shown, 1, 2), 0u);
    // Without a table the mask itself is shown, white for selected pixels and black for the
    // others, whatever the channel's values.
    const OwnedImage onlyMask = computation.ApplyMask(*m_channels[1], nullptr, 0);
    EXPECT_EQ(ColourAt(*onlyMask, 0, 3), kWhite);
    EXPECT_EQ(ColourAt(*onlyMask, 0, 1), 0u);

    // The overlay paints the pixels of the selected tuples; the masked diagram shows only those.
    CNDMultiDimImage* overlay = computation.GetOverlayImage();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(ColourAt(*overlay, 0, 2), kWhite);
    EXPECT_EQ(ColourAt(*overlay, 2, 2), 0u);
    // The last argument asks for the masked diagram. The tuple (0, 48) stays at column 0, row 12,
    // while (16, 48) one column on is gone.
    const OwnedImage masked = computation.Make2DTile(0, RECT{0, 0, 16, 16}, true);
    EXPECT_EQ(ColourAt(*masked, 0, 15 - 3), kWhite);
    EXPECT_EQ(ColourAt(*masked, 1, 15 - 3), 0u);

    // The inversion takes effect after a new SetUp and ComputeMask; the two pixels checked before
    // then swap colours.
    m_setup.maskInverted = true;
    computation.SetUp(m_setup);
    computation.ComputeMask();
    const OwnedImage inverted = computation.ApplyMask(*m_channels[1], nullptr, 0);
    EXPECT_EQ(ColourAt(*inverted, 0, 3), 0u);
    EXPECT_EQ(ColourAt(*inverted, 0, 1), kWhite);
}

TEST_F(CytofluorogramComputationTest, TheHistogramStripsAreInThousandthsOfTheLargestBin) {
    Channels(1);
    // Columns 0 to 2 hold 0 and column 3 holds 255, that is 12 pixels against 4. Scaled to the
    // largest bin this is 1000 and 4 * 1000 / 12 = 333, rounded down.
    m_channels[0] = GreyImage(4, 4, 8, [](uint32_t x, uint32_t) { return x < 3 ? 0 : 255; });
    m_images.RemoveAll();
    m_images.Add(m_channels[0].get());
    CCytofluorogramComputation& computation = Computation();
    // Getting the strips does not compute them; they are there only after PrepareElementImages.
    EXPECT_EQ(computation.GetElementImages(), nullptr);
    computation.PrepareElementImages();
    CNDImageCollection* strips = computation.GetElementImages();
    ASSERT_NE(strips, nullptr);
    ASSERT_EQ(strips->GetCount(), 1);
    // The access must outlive the bins pointer, which points into the memory it holds.
    Access access(strips->GetAt(0)->AsMultiDimImage()->GetDataPointer(KetraVessamo::VeskFlushSync));
    const auto* bins = reinterpret_cast<const uint32_t*>(access->GetMemoryPtr());
    EXPECT_EQ(bins[0], 1000u);
    EXPECT_EQ(bins[255], 333u);
    EXPECT_EQ(bins[100], 0u);
}

// Rows 0 and 1 hold the tuple (0, 0) eight times, row 2 the tuple (128, 128) four times, row 3 four
// tuples (16 x, 255) once each.
uint32_t CommonAndRareTuples(int32_t channel, uint32_t x, uint32_t y) {
    if (y < 2)
        return 0;
    if (y == 2)
        return 128;
    // In row 3 only channel 0 varies, which gives the four different tuples (0, 255), (16, 255),
    // (32, 255) and (48, 255).
    return channel == 0 ? 16 * x : 255;
}

TEST_F(CytofluorogramComputationTest, TheFrequencyRangeLeavesOutTheRareAndTheCommonTuples) {
    Channels(2, CommonAndRareTuples);
    // Where (0, 0), (128, 128) and (16, 255) land on a diagram of 16 x 16 pixels over 256 values.
    const auto shown = [](CNDAImage& diagram) {
        // At 16 values to a pixel, 128 is column 8 and row 15 - 8 = 7, while 255 is step 15 and so
        // row 0.
        return std::vector<bool>{ColourAt(diagram, 0, 15) == kWhite, ColourAt(diagram, 8, 7) == kWhite,
                                 ColourAt(diagram, 1, 0) == kWhite};
    };
    const OwnedImage every = Computation().Make2DTile(0, RECT{0, 0, 16, 16}, false);
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(shown(*every), (std::vector<bool>{true, true, true}));
    SCytofluorogramFrequencies frequencies = m_computation->GetFrequencies();
    EXPECT_EQ(frequencies.lower, 1);
    EXPECT_EQ(frequencies.upper, 8);
    EXPECT_EQ(frequencies.scale, 8);

    // The tuple counts are 8, 4 and 1, so the range 2 to 7 keeps only (128, 128).
    m_setup.frequencyLow = 2;
    m_setup.frequencyHigh = 7;
    CCytofluorogramComputation& computation = Computation();
    const OwnedImage middle = computation.Make2DTile(0, RECT{0, 0, 16, 16}, false);
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(shown(*middle), (std::vector<bool>{false, true, false}));
    frequencies = computation.GetFrequencies();
    EXPECT_EQ(frequencies.lower, 1) << "the limits are those of every entry";
    EXPECT_EQ(frequencies.upper, 8);
    EXPECT_EQ(frequencies.scale, 4) << "the largest count shown";
    // A region on the diagram selects among the entries shown only.
    m_setup.maskROIs = {Square(-1, -1, 300, 300)};
    const OwnedImage masked = Computation().Make2DTile(0, RECT{0, 0, 16, 16}, true);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(shown(*masked), (std::vector<bool>{false, true, false}));

    // The 3-D pane gets the entries shown, a colour each and the scale, the set-up's when it has one.
    EXPECT_EQ(computation.Get3DData().entries, nullptr);
    // The largest count shown is 4, so a scale of 50 can only come from the set-up.
    m_setup.frequencyScale = 50;
    Computation().Compute3D();
    const SCytofluorogram3D data = computation.Get3DData();
    ASSERT_NE(data.entries, nullptr);
    ASSERT_NE(data.colours, nullptr);
    EXPECT_EQ(data.frequencyScale, 50u);
    // There is a colour for every entry, selected or not, so that a colour is found by the entry's
    // index.
    EXPECT_EQ(data.colours->GetImageRect().right, int32_t(data.entries->GetEntryCount()));
    uint32_t selected = 0;
    // Pixel counts are summed here instead of entries: a single selected tuple with its 4 pixels.
    for (uint32_t e = 0; e < data.entries->GetEntryCount(); ++e)
        selected += data.entries->IsSelected(e) ? data.entries->GetEntryPixelCount(e) : 0;
    EXPECT_EQ(selected, 4u) << "the pixels of (128, 128)";
}

TEST_F(CytofluorogramComputationTest, TheStripsOfAMaskedCytofluorogramCountOnlyTheSelectedEntries) {
    Channels(2);
    CCytofluorogramComputation& computation = Computation();
    computation.PrepareElementImages();
    CNDImageCollection* every = computation.GetElementImages();
    ASSERT_NE(every, nullptr);
    // Each value occurs in 4 pixels of its channel, so all filled bins are equal to the largest
    // and read 1000.
    EXPECT_EQ(StripBin(*every, 0, 0), 1000u);
    EXPECT_EQ(StripBin(*every, 0, 16), 1000u);
    EXPECT_EQ(StripBin(*every, 1, 0), 1000u);

    // Column 0, rows 2 and 3: the tuples (0, 32) and (0, 48).
    m_setup.maskROIs = {Square(-1, 20, 10, 300)};
    Computation().PrepareElementImages();
    CNDImageCollection* masked = computation.GetElementImages();
    ASSERT_NE(masked, nullptr);
    // Channel 0 has both selected pixels in bin 0, and channel 1 has one each in bins 32 and 48.
    // All three read 1000 because each strip is scaled to its own largest bin; with a common one,
    // channel 1 would show 500.
    EXPECT_EQ(StripBin(*masked, 0, 0), 1000u);
    EXPECT_EQ(StripBin(*masked, 0, 16), 0u);
    EXPECT_EQ(StripBin(*masked, 1, 0), 0u);
    EXPECT_EQ(StripBin(*masked, 1, 32), 1000u);
    EXPECT_EQ(StripBin(*masked, 1, 48), 1000u);
}

TEST_F(CytofluorogramComputationTest, BeyondItsEntryLimitTheHistogramCountsKnownTuplesAndLogsWhatItLeftOut) {
    // Pixels 0 to 11 in row order hold ten times their index, pixels 12 to 15 the value 0 again.
    Channels(1, [](int32_t, uint32_t x, uint32_t y) { return y * 4 + x < 12 ? 10 * (y * 4 + x) : 0; });
    CLErrorList* log = CLMessageManager::GetInstance()->GetList(L"general");
    // The log is reached through a shared manager and may hold earlier entries, so only the
    // increase is checked.
    const size_t logged = log->GetCount();
    // The entry limit is a constructor argument, so the fixture's computation is replaced rather
    // than set up anew.
    m_computation = std::make_unique<CCytofluorogramComputation>(8);
    CNDIAPackedHistogram* histogram = Computation().Histogram();
    ASSERT_NE(histogram, nullptr);
    EXPECT_EQ(histogram->GetEntryCount(), 8u);
    const uint16_t zero[1] = {0};
    ASSERT_NE(histogram->Find(zero), CNDIAPackedHistogram::kNoEntry);
    // The first eight pixels, 0 to 70, fill the table. The values 80 to 110 are new and left out,
    // 4 pixels, but the later zeros match a known entry and still count: 1 + 4 = 5.
    EXPECT_EQ(histogram->GetEntryPixelCount(histogram->Find(zero)), 5u);
    EXPECT_EQ(m_computation->GetLeftOutPixelCount(), 4u);
    ASSERT_EQ(log->GetCount(), logged + 1);
    const CString text = log->GetLast()->GetText();
    EXPECT_NE(text.Find(L"at most 8 different"), -1) << text.GetString();
    EXPECT_NE(text.Find(L"4 pixels"), -1) << text.GetString();

    // Within the limit nothing is left out or logged.
    m_computation = std::make_unique<CCytofluorogramComputation>();
    // The same pixels under the default limit give all 12 different values, 0 to 110.
    EXPECT_EQ(Computation().Histogram()->GetEntryCount(), 12u);
    EXPECT_EQ(m_computation->GetLeftOutPixelCount(), 0u);
    EXPECT_EQ(log->GetCount(), logged + 1);
}

TEST_F(CytofluorogramComputationTest, ImagesItCannotCountGiveNothing) {
    // Three channels work in the diagram test above; with four, every result is expected to be
    // null or absent instead of a partial one.
    Channels(4);
    CCytofluorogramComputation& computation = Computation();
    EXPECT_EQ(computation.Histogram(), nullptr);
    EXPECT_EQ(computation.Make2DTile(0, RECT{0, 0, 16, 16}, false), nullptr);
    EXPECT_EQ(computation.GetOverlayImage(), nullptr);
    computation.ComputeMask();
    EXPECT_FALSE(computation.HasMask());
    // Closing must be possible although nothing was ever computed, and asking afterwards still
    // gives null.
    computation.Close();
    EXPECT_EQ(computation.Histogram(), nullptr);
}

} // namespace

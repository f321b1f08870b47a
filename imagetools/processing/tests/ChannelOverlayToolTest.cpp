/*
 * Runs CChannelOverlayTool on small images and compares the colour bytes it writes with values
 * worked out here from the catalogue's own look-up tables. BuiltIn reads the entry a channel
 * should take, Sum divides and adds such entries as bytes, and Overlay drives a whole run for
 * one-pixel channels. Later tests set the tool up by hand to cover ranges, strided views,
 * passed-in and preview targets, sample depths and names. The tests own the channels; the source
 * and table collections point at them and are emptied once the runs are over.
 */
#include "imagetools/processing/ChannelOverlayTool.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "imagetools/framework/core/ImageAnalyser.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDLookUpTable.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using tool_testing::ReadAll;
using tool_testing::WriteAll;

using Rgb = std::array<uint32_t, 3>;
constexpr int32_t kGreen = 0, kRed = 1, kBlue = 2;

class ChannelOverlayToolTest : public tool_testing::StoreTest {
protected:
    // A one-pixel 8-bit channel of the value.
    std::unique_ptr<CNDMultiDimImage> Channel(uint8_t value) {
        auto image = StoredImage({{NDKind::X, 1}, {NDKind::Y, 1}}, 1, 8);
        WriteAll<uint8_t>(*image, {value});
        return image;
    }

    // Components 0, 1, 2 of the built-in table's entry for the value.
    static Rgb BuiltIn(int32_t id, uint8_t value, const CNDMultiDimImage& like) {
        CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
        CNDLookUpTable* table = catalogue->AddLUTReferenceForImage(CNDLUTDescription::FromID(id), &like);
        // A failed expectation does not leave the function, and ASSERT_NE cannot be used in one
        // that returns a value, so null is tested once more and gives a black entry.
        EXPECT_NE(table, nullptr);
        if (!table)
            return {};
        const std::vector<uint8_t> bytes = ReadAll<uint8_t>(*table);
        catalogue->ReleaseLUTReference(table);
        // An entry takes four bytes, of which the first three are compared: value 200 reads bytes
        // 800, 801 and 802.
        return {bytes[4 * value], bytes[4 * value + 1], bytes[4 * value + 2]};
    }

    // Callers name the fields in designated initialisers, which must follow the order of
    // declaration, so moving a field breaks the calls that set several at once.
    struct Settings {
        // Set bits pick the colour slots, lowest first, and the slot's remainder by three picks
        // the colour. With the 16 low bits set, channel n simply takes slot n.
        uint32_t mask = 0xFFFF;
        bool normalize = false;
        // Overlay table slots; the default tables colour them.
        int32_t tables = 0;
        // The pixel read through the view the run keeps for its caller.
        bool keptMemory = false;
    };

    // The overlay pixel of one-pixel channels.
    Rgb Overlay(const std::vector<uint8_t>& values, const Settings& settings) {
        // Locals are destroyed in reverse order, so the images below go before these collections,
        // which must therefore be emptied while the images still exist.
        CNDImageCollection source, tables;
        std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
        for (uint8_t v : values) {
            channels.push_back(Channel(v));
            source.Add(channels.back().get());
        }
        const int32_t slots = settings.tables > 0 ? settings.tables : int32_t(values.size());
        std::vector<std::unique_ptr<CNDLookUpTable>> placeholders;
        for (int32_t i = 0; i < slots; ++i) {
            placeholders.push_back(std::make_unique<CNDLookUpTable>());
            // Nothing puts colours into these entries. They give the tool a table per slot, and
            // the colours come from the defaults switched on below.
            placeholders.back()->SetEntryCount(256);
            tables.Add(placeholders.back().get());
        }
        CChannelOverlayTool tool;
        tool.SetSource(&source);
        tool.SetTargetBitsPerComponent(8);
        tool.SetCombineByOr(false);
        tool.SetChannelMask(settings.mask);
        tool.SetNormalize(settings.normalize);
        tool.SetUseDefaultLUTs(true);
        tool.SetLUTImages(&tables);
        tool.m_keepTargetMemory = settings.keptMemory;
        EXPECT_TRUE(tool.Run(2));
        source.RemoveAll();
        tables.RemoveAll();
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> kept = tool.TakeTargetMemory();
        EXPECT_EQ(bool(kept), settings.keptMemory);
        if (kept) {
            // Reading here, before the target is taken from the tool, shows whether the finished
            // pixel has reached the memory the caller sees.
            const auto* bytes = static_cast<const uint8_t*>(kept->GetMemoryPtr());
            return {bytes[0], bytes[1], bytes[2]};
        }
        OwnedImage target = tool.TakeTarget();
        CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
        if (!targets || targets->GetCount() != 1)
            return {};
        const CNDMultiDimImage* colour = targets->GetAt(0)->AsMultiDimImage();
        EXPECT_EQ(colour->GetDescription()->GetBytesPerSample(), 3);
        const std::vector<uint8_t> bytes = ReadAll<uint8_t>(*colour);
        return {bytes[0], bytes[1], bytes[2]};
    }
};

// Each entry is divided before it is added, so remainders are lost per channel: 200 and 100 with a
// divisor of 3 give 66 + 33 = 99, not 100. The remainder by 256 repeats the wraparound of a byte.
// The divisor is separate from the number of parts because a channel whose entry is black can be
// left out of the list and still counts in the division.
Rgb Sum(std::initializer_list<Rgb> parts, uint32_t divisor) {
    Rgb sum{};
    for (const Rgb& part : parts)
        for (size_t c = 0; c < 3; ++c)
            sum[c] = (sum[c] + part[c] / divisor) % 256;
    return sum;
}

TEST_F(ChannelOverlayToolTest, DefaultTablesColourGreenRedBlueAndAreAveraged) {
    const auto like = Channel(0);
    const Rgb green = BuiltIn(kGreen, 200, *like), red = BuiltIn(kRed, 100, *like),
              blue = BuiltIn(kBlue, 50, *like);
    EXPECT_NE(green, red);
    EXPECT_EQ(Overlay({200, 100, 50}, {}), Sum({green, red, blue}, 3));
}

// The channel of value 0 is taken to be black and adds nothing, so each sum lists one part but
// still divides by 2: a component of 255 counts as 127. The slots repeat the three colours, which
// makes slot 3 green (3 % 3 = 0) and slot 32 blue (32 % 3 = 2).
TEST_F(ChannelOverlayToolTest, ChannelMaskChoosesTheColours) {
    const auto like = Channel(0);
    // Bits 1 and 3: red, then green.
    EXPECT_EQ(Overlay({255, 0}, {.mask = 0b1010}), Sum({BuiltIn(kRed, 255, *like)}, 2));
    EXPECT_EQ(Overlay({0, 255}, {.mask = 0b1010}), Sum({BuiltIn(kGreen, 255, *like)}, 2));
    // Too few set bits: the missing slot counts as bit 32, blue.
    EXPECT_EQ(Overlay({0, 255}, {.mask = 0b1}), Sum({BuiltIn(kBlue, 255, *like)}, 2));
}

TEST_F(ChannelOverlayToolTest, NormalisingBrightensByWholeFactors) {
    // A component of 100 could be doubled and still fit a byte, but the limit of 1 leaves it as it
    // is.
    const auto like = Channel(0);
    // One channel: the factor is at most the channel count, 1.
    EXPECT_EQ(Overlay({100}, {.normalize = true}), BuiltIn(kGreen, 100, *like));
    // Two green channels of 200: 100 each, sum 200, doubled to 400, which wraps.
    const Rgb green = BuiltIn(kGreen, 200, *like);
    // The doubling is done in 32 bits and cut to a byte afterwards, as in 400 % 256 = 144. Mask
    // 0b1001 selects slots 0 and 3, both green.
    Rgb doubled = Sum({green, green}, 2);
    for (uint32_t& c : doubled)
        c = (2 * c) % 256;
    EXPECT_EQ(Overlay({200, 200}, {.mask = 0b1001, .normalize = true}), doubled);
}

// Both calls set keptMemory, so Overlay returns the bytes of the kept view and does not look at
// the target itself. The first covers plain combining, the second a run whose last write comes
// from normalising.
TEST_F(ChannelOverlayToolTest, TheViewKeptForTheCallerShowsTheFinishedTarget) {
    const auto like = Channel(0);
    EXPECT_EQ(Overlay({200, 100}, {.keptMemory = true}),
              Sum({BuiltIn(kGreen, 200, *like), BuiltIn(kRed, 100, *like)}, 2));
    // Normalising writes after the combining stage has released the target.
    const Rgb green = BuiltIn(kGreen, 200, *like);
    Rgb doubled = Sum({green, green}, 2);
    for (uint32_t& c : doubled)
        c = (2 * c) % 256;
    EXPECT_EQ(Overlay({200, 200}, {.mask = 0b1001, .normalize = true, .keptMemory = true}), doubled);
}

TEST_F(ChannelOverlayToolTest, RefusesToRunWithoutOverlayTables) {
    const auto channel = Channel(10);
    CNDImageCollection source, tables;
    source.Add(channel.get());
    CChannelOverlayTool tool;
    tool.SetSource(&source);
    // No table collection has been set at all here; the second run gets one that is empty. Both
    // must fail.
    EXPECT_FALSE(tool.Run(2));
    tool.SetLUTImages(&tables);
    EXPECT_FALSE(tool.Run(2));
    EXPECT_FALSE(tool.HasTarget() && tool.GetTarget()->GetCount() > 0);
    source.RemoveAll();
    // The viewers find the working tool by the overlay's class name.
    EXPECT_NE(dynamic_cast<CChannelOverlayTool*>(CNDILToolCP::Create(CNDILToolCPOverlay::kClassName).get()),
              nullptr);
}

TEST_F(ChannelOverlayToolTest, ARangeOfWholeRowsIsClearedAndCombinedAloneAndOtherRangesAreRefused) {
    constexpr uint32_t kSide = 4;
    auto channel = StoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}}, 1, 8);
    WriteSamples<uint8_t>(*channel, [](size_t) { return 255; });
    const Rgb green = BuiltIn(kGreen, 255, *channel);
    CNDImageCollection source, tables;
    source.Add(channel.get());
    CNDLookUpTable placeholder;
    placeholder.SetEntryCount(256);
    tables.Add(&placeholder);
    // Both corners belong to a range. The first runs from (0, 1) to (3, 2), the whole of rows 1
    // and 2; the second covers just columns 1 and 2 of those rows and must be refused.
    const struct {
        CNDGenericRange range;
        bool runs;
    } cases[] = {{CNDGenericRange({0, 1}, {kSide - 1, 2}), true}, {CNDGenericRange({1, 1}, {2, 2}), false}};
    for (const auto& c : cases) {
        // An earlier overlay of 7s, of which only rows 1 and 2 are made anew.
        auto earlier = StoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}}, 3, 24, CNDILToolCP::kColourKind);
        WriteSamples<uint8_t>(*earlier, [](size_t) { return 7; });
        auto targets = std::make_unique<CNDImageCollection>();
        targets->Add(earlier.release());
        CChannelOverlayTool tool;
        tool.SetSource(&source);
        tool.SetTarget(OwnedImage(targets.release()));
        tool.SetRange(&c.range, true);
        // Combining by or also proves the clearing: if the old 7s stayed, a component whose entry
        // is 0 would come out as 0 | 7 = 7.
        tool.SetCombineByOr(true);
        tool.SetUseDefaultLUTs(true);
        tool.SetLUTImages(&tables);
        EXPECT_EQ(tool.Run(2), c.runs);
        // One channel combined by or gives the undivided table entry in rows 1 and 2. After a
        // refused run 7 is expected throughout, so the earlier overlay must be left untouched.
        std::vector<uint8_t> expected;
        for (uint32_t y = 0; y < kSide; ++y)
            for (uint32_t x = 0; x < kSide; ++x)
                for (size_t b = 0; b < 3; ++b)
                    expected.push_back(c.runs && (y == 1 || y == 2) ? uint8_t(green[b]) : 7);
        EXPECT_EQ(ReadAll<uint8_t>(*tool.GetTarget()->GetAt(0)->AsMultiDimImage()), expected) << c.runs;
    }
    source.RemoveAll();
    // The placeholder is a local variable, not a heap object, so the collection has to let go of
    // it before both go out of scope.
    tables.RemoveAll();
}

TEST_F(ChannelOverlayToolTest, StridedViewsAddIntoATargetFromThePreviewContextAsIntoAFreshOne) {
    constexpr uint32_t kSide = 4, kHalf = kSide / 2;
    // Views of every second sample of every second line of two channels, as a reduced preview takes.
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels, views;
    CNDImageCollection source, tables;
    std::vector<std::unique_ptr<CNDLookUpTable>> placeholders;
    for (uint8_t c = 0; c < 2; ++c) {
        channels.push_back(StoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}}, 1, 8));
        WriteSamples<uint8_t>(*channels.back(), [c](size_t i) { return uint8_t(40 * c + 13 * i); });
        CNDDimensionSingle x, y;
        ASSERT_TRUE(channels.back()->GetDimension(0, x) && channels.back()->GetDimension(1, y));
        // Strides count samples, so a step of two lines is 2 * 4 = 8. The view's four pixels are
        // samples 0, 2, 8 and 10 of the channel.
        x.SetSize(kHalf);
        x.SetStride(2);
        y.SetSize(kHalf);
        y.SetStride(2 * kSide);
        views.push_back(CImageAnalyser(channels.back().get()).CreateSubImage(0, {x, y}));
        ASSERT_NE(views.back(), nullptr);
        source.Add(views.back().get());
        placeholders.push_back(std::make_unique<CNDLookUpTable>());
        placeholders.back()->SetEntryCount(256);
        tables.Add(placeholders.back().get());
    }
    std::vector<uint8_t> expected;
    for (uint32_t i = 0; i < kHalf * kHalf; ++i) {
        // Repeats the view's strides by hand: pixel 3 lies at 1 * 8 + 1 * 2 = 10, where the
        // channels hold 130 and 170.
        const size_t at = (i / kHalf) * 2 * kSide + (i % kHalf) * 2;
        const Rgb pixel = Sum({BuiltIn(kGreen, uint8_t(13 * at), *channels[0]),
                               BuiltIn(kRed, uint8_t(40 + 13 * at), *channels[0])},
                              2);
        expected.insert(expected.end(), pixel.begin(), pixel.end());
    }
    // An earlier preview's target of 7s waits in the work list.
    CPreviewContext context;
    auto earlier = StoredImage({{NDKind::X, kHalf}, {NDKind::Y, kHalf}}, 3, 24, CNDILToolCP::kColourKind);
    WriteSamples<uint8_t>(*earlier, [](size_t) { return 7; });
    context.Add(OwnedImage(earlier.release()));
    // The same expectation serves both passes, so the run that takes the waiting image must clear
    // its 7s first. The combining mode is not set, which makes this also a check that adding is
    // the default.
    for (CPreviewContext* preview : {static_cast<CPreviewContext*>(nullptr), &context}) {
        CChannelOverlayTool tool;
        tool.SetSource(&source);
        tool.SetPreviewContext(preview);
        tool.SetUseDefaultLUTs(true);
        tool.SetLUTImages(&tables);
        ASSERT_TRUE(tool.Run(2));
        EXPECT_EQ(ReadAll<uint8_t>(*tool.GetTarget()->GetAt(0)->AsMultiDimImage()), expected)
            << bool(preview);
    }
    EXPECT_EQ(context.GetCount(), 0);

    // A target passed in is added onto.
    auto passed = StoredImage({{NDKind::X, kHalf}, {NDKind::Y, kHalf}}, 3, 24, CNDILToolCP::kColourKind);
    WriteSamples<uint8_t>(*passed, [](size_t) { return 7; });
    auto targets = std::make_unique<CNDImageCollection>();
    targets->Add(passed.release());
    CChannelOverlayTool tool;
    tool.SetSource(&source);
    tool.SetTarget(OwnedImage(targets.release()));
    tool.SetUseDefaultLUTs(true);
    tool.SetLUTImages(&tables);
    ASSERT_TRUE(tool.Run(2));
    // Unlike the image from the context, this target keeps its 7s. The sum wraps as a byte, so 250
    // would become 1.
    for (uint8_t& component : expected)
        component = uint8_t(component + 7);
    EXPECT_EQ(ReadAll<uint8_t>(*tool.GetTarget()->GetAt(0)->AsMultiDimImage()), expected);
    source.RemoveAll();
    tables.RemoveAll();
}

TEST_F(ChannelOverlayToolTest, EveryChannelAddsItsDividedEntryWhateverTheDepthCountAndTarget) {
    constexpr uint32_t kWidth = 5, kHeight = 3;
    // The default colours of the first five channels.
    const int32_t colours[] = {kGreen, kRed, kBlue, kGreen, kRed};
    struct Case {
        int32_t bits;
        size_t channels;
        bool byOr;
        // A target of varied bytes passed in, which is combined onto.
        bool passedIn;
        // The last channel a view of every second sample of a wider image, unlike the others.
        bool unlikeLast;
    };
    // A case may have at most five channels, the number of entries in colours.
    const Case cases[] = {
        {8, 2, false, false, false},  {16, 2, false, false, false}, {16, 2, false, true, false},
        {12, 3, false, false, false}, {12, 3, false, true, false},  {16, 4, false, true, false},
        {8, 5, false, false, false},  {16, 5, false, true, false},  {16, 3, false, false, true},
        {8, 3, true, false, false},   {16, 4, true, true, false},
    };
    for (const Case& c : cases) {
        const int32_t bytes = c.bits == 8 ? 1 : 2;
        // Values past the end of a 12-bit table take its last entry.
        auto value = [&](size_t channel, size_t i) {
            // Channel 1, pixel 2 gives 7919 + 5462 + 17 = 13398, which is 86 in an 8-bit case. In
            // a 12-bit case it stays 13398 and lies beyond 4095, so such cases also test the end
            // of the table.
            return uint32_t((channel * 7919 + i * 2731 + 17) % (c.bits == 8 ? 256 : 65536));
        };
        // Views are declared after the images they look into and so are destroyed before them.
        std::vector<std::unique_ptr<CNDMultiDimImage>> stored, views;
        CNDImageCollection source, tables;
        std::vector<std::unique_ptr<CNDLookUpTable>> placeholders;
        for (size_t k = 0; k < c.channels; ++k) {
            const bool unlike = c.unlikeLast && k + 1 == c.channels;
            stored.push_back(StoredImage({{NDKind::X, unlike ? 2 * kWidth : kWidth}, {NDKind::Y, kHeight}},
                                         bytes, c.bits));
            // Pixel p of every channel shows the channel's value for p.
            const uint32_t step = unlike ? 2 : 1;
            if (bytes == 1)
                WriteSamples<uint8_t>(*stored.back(), [&](size_t i) { return value(k, i / step); });
            else
                WriteSamples<uint16_t>(*stored.back(), [&](size_t i) { return value(k, i / step); });
            CNDMultiDimImage* channel = stored.back().get();
            // The wide image repeats each value in two neighbouring samples. Column 3 of row 1 in
            // the view is stored sample 10 + 6 = 16, and 16 / 2 = 8 is that pixel's own number, 5
            // + 3. Only x needs a new size and stride, since y already steps over the full stored
            // line.
            if (unlike) {
                CNDDimensionSingle x, y;
                ASSERT_TRUE(channel->GetDimension(0, x) && channel->GetDimension(1, y));
                x.SetSize(kWidth);
                x.SetStride(2);
                views.push_back(CImageAnalyser(channel).CreateSubImage(0, {x, y}));
                ASSERT_NE(views.back(), nullptr);
                channel = views.back().get();
            }
            source.Add(channel);
            placeholders.push_back(std::make_unique<CNDLookUpTable>());
            placeholders.back()->SetEntryCount(256);
            tables.Add(placeholders.back().get());
        }
        // The bytes start 127, 188, 249, 54, wrapping at 256. The same function later fills the
        // passed-in target, so the expected values start from what the tool finds there.
        auto initial = [](size_t i) { return uint8_t(0x7F + 61 * i); };
        std::vector<uint8_t> expected(size_t(kWidth) * kHeight * 3);
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = c.passedIn ? initial(i) : 0;
        for (size_t k = 0; k < c.channels; ++k) {
            CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
            CNDLookUpTable* table = catalogue->AddLUTReferenceForImage(CNDLUTDescription::FromID(colours[k]),
                                                                       stored.front().get());
            ASSERT_NE(table, nullptr);
            const std::vector<uint8_t> entries = ReadAll<uint8_t>(*table);
            catalogue->ReleaseLUTReference(table);
            const uint32_t divisor = c.byOr ? 1 : uint32_t(c.channels);
            for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p)
                for (size_t b = 0; b < 3; ++b) {
                    const size_t entry = std::min<size_t>(value(k, p), entries.size() / 4 - 1);
                    // The division comes before the adding and loses its remainder: five entries
                    // of 254 give 5 * 50 = 250. Combining by or takes the entries whole.
                    const uint8_t component = uint8_t(entries[4 * entry + b] / divisor);
                    uint8_t& at = expected[3 * p + b];
                    at = c.byOr ? uint8_t(at | component) : uint8_t(at + component);
                }
        }
        CChannelOverlayTool tool;
        tool.SetSource(&source);
        tool.SetCombineByOr(c.byOr);
        tool.SetUseDefaultLUTs(true);
        tool.SetLUTImages(&tables);
        if (c.passedIn) {
            auto passed =
                StoredImage({{NDKind::X, kWidth}, {NDKind::Y, kHeight}}, 3, 24, CNDILToolCP::kColourKind);
            WriteSamples<uint8_t>(*passed, initial);
            auto targets = std::make_unique<CNDImageCollection>();
            targets->Add(passed.release());
            tool.SetTarget(OwnedImage(targets.release()));
        }
        ASSERT_TRUE(tool.Run(2));
        EXPECT_EQ(ReadAll<uint8_t>(*tool.GetTarget()->GetAt(0)->AsMultiDimImage()), expected)
            << c.bits << " bits, " << c.channels << " channels, or " << c.byOr << ", passed in " << c.passedIn
            << ", unlike last " << c.unlikeLast;
        source.RemoveAll();
        tables.RemoveAll();
    }
}

TEST_F(ChannelOverlayToolTest, ATargetMadeHereOrTakenFromThePreviewContextCarriesTheFirstChannelsName) {
    auto storedName = [](const CNDMultiDimImage& image) {
        // Asks the stored data for its name. The name held by the image object is checked
        // separately, as the two can differ.
        const VeskHeld<KetraVessamo::CVeskImage> data(image.GetDataObject());
        KetraVessamo::CVeskString name;
        EXPECT_TRUE(data && data->GetDCObject_Image()->GetName(name));
        return name.ToUtf8();
    };
    constexpr uint32_t kSide = 2;
    std::vector<std::unique_ptr<CNDMultiDimImage>> channels;
    CNDImageCollection source, tables;
    CNDLookUpTable placeholder;
    placeholder.SetEntryCount(256);
    for (const wchar_t* name : {L"first", L"second"}) {
        channels.push_back(StoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}}, 1, 8));
        channels.back()->SetNameAndComment(name, L"");
        source.Add(channels.back().get());
        tables.Add(&placeholder);
    }
    // Renamed by another writer while it waits in the work list.
    CPreviewContext context;
    auto earlier = StoredImage({{NDKind::X, kSide}, {NDKind::Y, kSide}}, 3, 24, CNDILToolCP::kColourKind);
    earlier->SetNameAndComment(L"first", L"");
    const VeskHeld<KetraVessamo::CVeskImage> earlierData(earlier->GetDataObject());
    // Changes the name in the stored data after the image was named first, so the run has to write
    // the name there although the image object was already given it.
    ASSERT_TRUE(earlierData &&
                earlierData->GetDCObject_Image()->SetName(KetraVessamo::CVeskString(u"other")));
    context.Add(OwnedImage(earlier.release()));
    const CNDGenericRange rows({0, 0}, {kSide - 1, 0});
    struct Case {
        CPreviewContext* preview;
        const CNDGenericRange* range;
        std::string name;
    };
    // With a range, the new target is expected to carry the tool's class name instead of the
    // channel's.
    for (const Case& c : {Case{nullptr, nullptr, "first"}, Case{&context, nullptr, "first"},
                          Case{nullptr, &rows, "CChannelOverlayTool"}}) {
        CChannelOverlayTool tool;
        tool.SetSource(&source);
        tool.SetPreviewContext(c.preview);
        tool.SetRange(c.range, false);
        tool.SetUseDefaultLUTs(true);
        tool.SetLUTImages(&tables);
        ASSERT_TRUE(tool.Run(2));
        const CNDMultiDimImage& target = *tool.GetTarget()->GetAt(0)->AsMultiDimImage();
        EXPECT_EQ(storedName(target), c.name) << bool(c.preview) << bool(c.range);
        EXPECT_EQ(CString(target.GetName()).ToUtf8(), c.name);
    }
    EXPECT_EQ(context.GetCount(), 0);
    source.RemoveAll();
    tables.RemoveAll();
}

} // namespace

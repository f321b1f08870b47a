/*
 * Checks region quantification from the offset of a plane in an image up to tables and reports.
 * The fixture registers constant images with the image manager, publishes polygon regions through
 * a ROI set and keeps the application's inputs in one subject. Calculations are called directly
 * with image and region handles, while the table classes observe the change manager, so a `Write`
 * to the subject makes them recompute and publish a new table stamp. Parameter ids must therefore
 * exist before `SetParamIds`, and a first `UpdateWithoutIds` comes before incremental writes.
 * Constant pixel values let the expected means and efficiencies be worked out by hand.
 */
#include "Applications/quantification/App_QuantCalcROI.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "Applications/core/ImageDescription.h"
#include "Applications/core/ROIManager.h"
#include "automation/core/AppEnvironment.h"
#include "automation/reports/App_ROISet.h"
#include "automation/reports/App_Report.h"
#include "foundation/LChangeManager.h"
#include "foundation/Quantity.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "platform/testing/QtTestApp.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

using namespace analysis_testing;
using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;
using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
namespace fs = std::filesystem;

// Over the pixels (1..3, 1..2), (1..4, 1..2), and five vertices over part of them.
const std::vector<double> kBox = roi_testing::Square(1, 1, 4, 3);
// One pixel column wider than the first box, so that two regions of one set differ in shape.
const std::vector<double> kWideBox = roi_testing::Square(1, 1, 5, 3);
// Takes the place of the wide box when a test needs the second region reshaped while the first
// stays as it was.
const std::vector<double> kCorner = {1, 1, 4, 1, 4, 3, 2, 3, 1, 2};

CString Text(const char* text) {
    return CString::FromUtf8(text);
}

// The quantities of every region table of every channel table: "head/region/name" -> value.
std::map<std::string, std::string> TableContents(const CApp_QuantTable& results) {
    // A region gets an entry of its own with an empty value, so `count("head/region")` tells
    // whether its table exists even when it holds no quantities. Keys are built from the heads, so
    // two tables with the same heads would merge into one.
    std::map<std::string, std::string> contents;
    const auto root = results.GetTableAccess();
    for (int c = 0; c < root->GetChildCount(); ++c) {
        const auto channel = CApp_QuantificationObsolete::AsTable(root->GetChild(c));
        CString channelHead, brief, name, value, unit;
        int32_t position = 0;
        channel->GetHead(channelHead, brief, position);
        for (int r = 0; r < channel->GetChildCount(); ++r) {
            const auto region = CApp_QuantificationObsolete::AsTable(channel->GetChild(r));
            CString regionHead;
            // The brief text and position are overwritten by each `GetHead` call and not used; the
            // heads alone form the key.
            region->GetHead(regionHead, brief, position);
            const std::string prefix = channelHead.ToUtf8() + "/" + regionHead.ToUtf8();
            contents[prefix] = "";
            for (int e = 0; e < region->GetChildCount(); ++e) {
                COLORREF colour = 0;
                // The access object is owned here and must outlive the cast pointer below, which
                // points into it. A child that is not an entry, such as a nested table, gives null
                // and is skipped.
                const std::unique_ptr<CApp_QuantTable_Access> child = region->GetChild(e);
                auto* entry = dynamic_cast<CApp_QuantTable_EntryAccess*>(child.get());
                if (entry && entry->GetValues(name, value, unit, colour))
                    contents[prefix + "/" + name.ToUtf8()] = value.ToUtf8();
            }
        }
    }
    return contents;
}

// Owns what the calculations reach by handle or id: the images, the ROI set and the application's
// subject with its change manager.
class QuantCalcROITest : public QuantificationFixture<AnalysisTest> {
protected:
    // The base fixture comes first, then the table manager that the published table descriptions
    // refer to. The ROI set is a member, so the manager is given its address under the new id, and
    // `TearDown` has to unregister it before the fixture goes.
    void SetUp() override {
        QuantificationFixture<AnalysisTest>::SetUp();
        CApp_TableManager::CreateInstance();
        m_roiSetId = GetROISetManager().RegisterName(L"regions");
        GetROISetManager().SetObject(m_roiSetId, &m_roiSet);
    }
    // Works back from the registrations: handles leave the image manager before the images they
    // point to are destroyed, and the table manager is released before the base fixture shuts
    // down.
    void TearDown() override {
        GetROISetManager().Unregister(m_roiSetId);
        for (const LONG handle : m_handles)
            Images().RemoveImage(handle);
        m_images.clear();
        CApp_TableManager::ReleaseInstance();
        QuantificationFixture<AnalysisTest>::TearDown();
    }

    // A 6 x 4 8-bit image of one value, or a stack of two such planes, registered with the image manager.
    LONG Constant(uint8_t value, uint8_t secondPlane = 0, bool stack = false) {
        // A plane has 6 * 4 = 24 samples with X running fastest, so sample indices 0..23 are the
        // first plane and 24..47 the second. Without the stack axis the second value is never
        // written.
        std::vector<TestAxis> axes = {{NDKind::X, 6}, {NDKind::Y, 4}};
        if (stack)
            axes.push_back({NDKind::Z, 2});
        auto image = RawImage(axes, 1, 8);
        WriteSamples<uint8_t>(*image, [=](size_t i) { return i < 24 ? value : secondPlane; });
        const LONG handle = Images().RegisterImage(L"measured");
        Images().SetImage(handle, image.get());
        // The manager was given a raw pointer; ownership stays in this list so that the image
        // lives until `TearDown` has removed its handle.
        m_images.push_back(std::move(image));
        m_handles.push_back(handle);
        return handle;
    }
    // Publishes the set's regions, polygons in pixel coordinates.
    void SetRegions(std::initializer_list<std::vector<double>> shapes) {
        // The whole set is rebuilt on each call, and `release` hands each region to the container.
        // Callers that need an observer to notice must also write a ROI-set description with a new
        // stamp.
        m_roiSet.GetROIContainer().DeleteAllROIs();
        for (const std::vector<double>& shape : shapes)
            m_roiSet.GetROIContainer().AddROI(roi_testing::PolygonROI(shape).release());
        // This subject is dropped on return; the tests look the region handles up in the set's own
        // subject.
        CLSubject published;
        m_roiSet.PublishROIs(published);
    }
    // Names count from 1 while the calculations count channels from 0: {true, false, true} gives
    // Channel_1 on, Channel_2 off and Channel_3 on, and the one switched off is channel index 1.
    static CLSubject Channels(std::initializer_list<bool> enabled) {
        CLSubject channels;
        int index = 0;
        for (bool on : enabled)
            channels.AddParamTyped(CString(L"Channel_") + CString(std::to_wstring(++index).c_str()), on);
        return channels;
    }

    // The application's subject as a quantification window or the FRET wizard keeps it.
    void BuildApplication(const CLSubject& channels) {
        // Call this once per test and before `SetParamIds`, because the ids handed to the
        // observers are the ones returned here.
        ids.image = m_application.AddParamTyped(L"ViewerTempImageDescription", SImageDescription{});
        // The order fixes the meaning of `ids.fret`: 0 and 1 are the donor before and after, 2 and
        // 3 the acceptor before and after.
        for (const char* name : {"DonorPre", "DonorPost", "AcceptorPre", "AcceptorPost"})
            ids.fret.push_back(m_application.AddParamTyped(Text(name), SImageDescription{}));
        ids.roiSet = m_application.AddParamTyped(L"ROI_ROISetDesc", SROISetDescription{m_roiSetId, 0});
        ids.channels = m_application.AddParamTyped(L"ViewerChannels", channels);
        ids.position = m_application.AddParamTyped(L"ViewerCoorPosition", CLSubject());
        ids.table = m_application.AddParamTyped(L"GraphsAndStatitic", STableDescription{});
    }
    template <class Value> void Write(uint32_t id, const Value& value) {
        // The change goes through the manager, so the observers have been updated when this
        // returns and a test can read the results in its next statement. `m_application.SetValue`
        // bypasses the manager and is used to fill inputs before the first update.
        CLSubjectFullAccess access(&m_manager, nullptr);
        access->SetValue(id, value);
    }
    STableDescription PublishedTable() const {
        // If the value cannot be read, the default description is returned, which then fails the
        // comparison in the test.
        STableDescription table;
        m_application.GetValue(ids.table, table);
        return table;
    }

    // Parameter ids inside `m_application`, filled by `BuildApplication`.
    struct {
        uint32_t image = 0, roiSet = 0, channels = 0, position = 0, table = 0;
        std::vector<uint32_t> fret;
    } ids;
    CLSubject m_application{true};
    // Holds the address of the subject, which is why it is declared after it: members are
    // destroyed in reverse, so the manager goes first.
    CLChangeManager m_manager{&m_application, nullptr};
    CApp_ROISet m_roiSet{L"regions", 0};
    int32_t m_roiSetId = 0;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    // Runs parallel to the image list: one handle per registered image, removed one by one at the
    // end.
    std::vector<LONG> m_handles;
};

// Efficiency is the donor's gain relative to its value after bleaching: (125 - 100) / 125 = 20 %.
// Plane 0 holds 7 in the four images, so a calculation that ignored the position would report 7
// for each mean and an efficiency of 0.
TEST_F(QuantCalcROITest, TheFRETCalculationMeasuresTheFourImagesAtThePosition) {
    SetRegions({kBox});
    CLSubject results(true);
    std::unique_ptr<CNDMultiDimImage> none;
    CApp_QuantificationCalc_FRET_ROI_Analyse fret;
    TCApp_ResourceManager<CROI>::SResourceDescription region;
    // Regions are published as ROI_1, ROI_2 and so on in the order they were added; the
    // description carries the handle that `Calculate` expects.
    ASSERT_TRUE(m_roiSet.GetSubject().GetValueByName(L"ROI_1", region));
    const int32_t roi = region.id;
    // Plane 1 of the stacks holds the second value; the "ch" parameter is left to the channel argument.
    fret.SetImages(
        {Constant(7, 100, true), Constant(7, 125, true), Constant(7, 40, true), Constant(7, 10, true)});
    // The images have no channel axis and the "ch" value 3 would be out of range, so success shows
    // that this entry is not used as an index.
    CLSubject position;
    position.AddParamTyped(CString(L"z"), uint32_t(1));
    position.AddParamTyped(CString(L"ch"), uint32_t(3));
    ASSERT_TRUE(fret.Calculate(0, roi, 0, position, none, results));
    const std::pair<const char*, double> expected[] = {
        {"D pre", 100}, {"D post", 125}, {"A pre", 40}, {"A post", 10}, {"FRETeff (%)", 20}};
    // Both the count and the order are checked, since the loop compares names by position.
    ASSERT_EQ(results.GetParamCount(), 5);
    for (int i = 0; i < 5; ++i) {
        CQuantity value;
        EXPECT_EQ(results.GetNameAt(i), Text(expected[i].first));
        ASSERT_TRUE(results.GetValueByName(results.GetNameAt(i), value));
        EXPECT_NEAR(value.GetValue(), expected[i].second, 1e-9) << expected[i].first;
    }
    // This calculation yields numbers but no result image, so the pointer stays null.
    EXPECT_FALSE(none);

    // The efficiency is in percent, rounded half up to two decimals; a dimming donor gives 0.
    for (const auto& [after, percent] : {std::pair{uint8_t(103), 2.91}, {uint8_t(90), 0.0}}) {
        // With 103 the gain is 3 / 103 = 2.9126 %, reported as 2.91. With 90 the gain would be
        // negative, -10 / 90, and is cut off at 0.
        fret.SetImages({Constant(100), Constant(after), Constant(40), Constant(10)});
        // A fresh subject per run keeps the quantities of the previous run from being found by
        // name.
        CLSubject measured(true);
        ASSERT_TRUE(fret.Calculate(0, roi, 0, CLSubject(), none, measured));
        CQuantity efficiency;
        ASSERT_TRUE(measured.GetValueByName(L"FRETeff (%)", efficiency));
        EXPECT_NEAR(efficiency.GetValue(), percent, 1e-9) << int(after);
    }

    // Each row spoils one argument and leaves the rest valid, so a refusal can be traced to that
    // argument. Where a dimension is named its index is 2: the stacks have planes 0 and 1, so z =
    // 2 lies just past the end, while "t" is no axis of theirs.
    const struct {
        const char* what;
        int32_t roi;
        int32_t channel;
        const char* dimension;
        bool missingImage;
    } refused[] = {
        {"no region", 0, 0, nullptr, false},         {"unknown region", roi + 1000, 0, nullptr, false},
        {"another channel", roi, 1, nullptr, false}, {"a dimension the images lack", roi, 0, "t", false},
        {"outside the stack", roi, 0, "z", false},   {"an image missing", roi, 0, nullptr, true},
    };
    for (const auto& c : refused) {
        // Handle 0 stands for an absent image. It is put in the last place, so the first three
        // images are valid when the fourth is found to be missing.
        const LONG last = c.missingImage ? 0 : Constant(10, 10, true);
        fret.SetImages({Constant(1, 1, true), Constant(2, 2, true), Constant(3, 3, true), last});
        CLSubject where;
        if (c.dimension)
            where.AddParamTyped(Text(c.dimension), uint32_t(2));
        CLSubject measured(true);
        EXPECT_FALSE(fret.Calculate(0, c.roi, c.channel, where, none, measured)) << c.what;
        // A refusal must leave the results empty, without the means of images that were measured
        // before the failure.
        EXPECT_EQ(measured.GetParamCount(), 0) << c.what;
    }
}

// Offsets count samples, not bytes: a channel plane has 6 * 4 = 24 samples and two channels make
// 48 per z step. For z = 2 that is 96, and channel 1 starts at 96 + 24 = 120, although the samples
// are 16 bits wide.
TEST_F(QuantCalcROITest, AChannelIsFoundOneChannelStrideFurther) {
    auto image = RawImage({{NDKind::X, 6}, {NDKind::Y, 4}, {NDKind::Channel, 2}, {NDKind::Z, 3}}, 2, 16);
    CLSubject position;
    position.AddParamTyped(CString(L"z"), uint32_t(2));
    const uint64_t plane = 2 * 48;
    EXPECT_EQ(CApp_QuantificationCalc::GetPositionOffset(*image, 0, position), plane);
    EXPECT_EQ(CApp_QuantificationCalc::GetPositionOffset(*image, 1, position), plane + 24);
    // Channel 2 of two is out of range and gives no offset. An empty optional is needed for this,
    // because 0 is a valid answer, as the next line shows for an empty position.
    EXPECT_EQ(CApp_QuantificationCalc::GetPositionOffset(*image, 2, position), std::nullopt);
    EXPECT_EQ(CApp_QuantificationCalc::GetPositionOffset(*image, 0, CLSubject()), 0u);
    // The index has to be stored as a number: the text "2" is refused, not converted and not
    // treated as a missing entry.
    CLSubject notAnIndex;
    notAnIndex.AddParamTyped(CString(L"z"), CString(L"2"));
    EXPECT_EQ(CApp_QuantificationCalc::GetPositionOffset(*image, 0, notAnIndex), std::nullopt);
}

// Unlike the position offset, this one is in bytes: channel 1 begins after 24 samples of 2 bytes,
// at 48.
TEST_F(QuantCalcROITest, AChannelsByteOffsetCountsTheSampleWidth) {
    auto image = RawImage({{NDKind::X, 6}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 2, 16);
    const CImageAnalyser analyser(image.get());
    // Starts at a value that is no valid result here, so the 0 for the first channel must have
    // been written by the call.
    uint64_t offset = 99;
    ASSERT_TRUE(CApp_QuantificationCalc::GetChannelOffset(analyser, 0, offset));
    EXPECT_EQ(offset, 0u);
    ASSERT_TRUE(CApp_QuantificationCalc::GetChannelOffset(analyser, 1, offset));
    EXPECT_EQ(offset, 24u * 2);
    EXPECT_FALSE(CApp_QuantificationCalc::GetChannelOffset(analyser, 2, offset));
    // The refused call leaves the output untouched; 48 is still the offset of channel 1.
    EXPECT_EQ(offset, 48u);
}

// The region's handle in the ROI manager, as the set publishes it.
int32_t RegionHandle(const CApp_ROISet& set, const wchar_t* name) {
    // The lookup's return value is dropped, so an unknown name yields the id of an untouched
    // description. A caller that depends on the region should check the handle first.
    TCApp_ResourceManager<CROI>::SResourceDescription region;
    set.GetSubject().GetValueByName(name, region);
    return region.id;
}

// The profile needs a region and refuses handle 0, while the histogram takes handle 0 to mean the
// whole plane. Both are made through their descriptions and called through the common base class.
TEST_F(QuantCalcROITest, TheOlderCalculationsMeasureTheirRegionInThePlane) {
    SetRegions({kBox});
    const int32_t roi = RegionHandle(m_roiSet, L"ROI_1");
    ASSERT_NE(roi, 0);
    const LONG image = Constant(40);
    // A "ch" position leaves the channel to the argument.
    CLSubject position;
    position.AddParamTyped(CString(L"ch"), uint32_t(5));

    std::unique_ptr<CApp_QuantificationCalc> profile =
        CApp_QuantificationCalc_Profile::CDescription().Create();
    std::unique_ptr<CNDMultiDimImage> curve;
    CLSubject results(true);
    ASSERT_TRUE(profile->Calculate(image, roi, 0, position, curve, results));
    ASSERT_NE(curve, nullptr);
    // The whole list is compared, so adding, renaming or reordering a quantity of the profile
    // shows up here.
    std::vector<std::wstring> names;
    for (int i = 0; i < results.GetParamCount(); ++i)
        names.push_back(results.GetNameAt(i).GetString());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Length", L"# Pixel", L"Mean Amplitude", L"Max. Amplitude",
                                                L"Min. Amplitude", L"Average Deviation",
                                                L"Standard Deviation", L"Variance"}));
    // The image has no channel axis, so 0 is the one channel index it accepts.
    EXPECT_FALSE(profile->Calculate(image, roi, 1, position, curve, results)) << "a channel the image lacks";
    EXPECT_FALSE(profile->Calculate(image, 0, 0, position, curve, results)) << "no region";

    // Without a region the histogram counts the whole plane.
    std::unique_ptr<CApp_QuantificationCalc> histogram =
        CApp_QuantificationCalc_Histogram::CDescription().Create();
    CLSubject none(true);
    // The histogram delivers its counts through the image alone and leaves the quantities empty.
    // The same pointer still held the profile's curve, which is replaced.
    ASSERT_TRUE(histogram->Calculate(image, 0, 0, CLSubject(), curve, none));
    EXPECT_EQ(none.GetParamCount(), 0);
    const std::vector<uint32_t> counts = ReadSamples<uint32_t>(*curve);
    // An 8-bit image gives one bin per possible value, 256 in total. The 6 * 4 = 24 pixels all
    // have the value 40, so they fall into bin 40.
    ASSERT_EQ(counts.size(), 256u);
    EXPECT_EQ(counts[40], 24u);
    ASSERT_TRUE(histogram->Calculate(image, roi, 0, CLSubject(), curve, none));
    EXPECT_LT(ReadSamples<uint32_t>(*curve)[40], 24u) << "the region only";
}

// The calculation gets a list of candidate axes and profiles along the longest one the image has.
// On a tie the candidate listed first wins, which is why the 20 x 20 case appears twice with the
// list reversed.
TEST_F(QuantCalcROITest, TheStackProfileRunsAlongTheLongestCandidate) {
    SetRegions({kBox});
    const int32_t roi = RegionHandle(m_roiSet, L"ROI_1");
    // The samples are not set, since the test looks at the axis of the curve and not at its
    // values. Ownership and handle go into the fixture's lists as for `Constant`.
    const auto stack = [&](uint32_t z, uint32_t t) {
        auto image = RawImage({{NDKind::X, 6}, {NDKind::Y, 4}, {NDKind::Z, z}, {NDKind::T, t}}, 1, 8);
        const LONG handle = Images().RegisterImage(L"stack");
        Images().SetImage(handle, image.get());
        m_images.push_back(std::move(image));
        m_handles.push_back(handle);
        return handle;
    };
    const struct {
        uint32_t z, t;
        std::vector<uint32_t> candidates;
        uint32_t kind, length;
    } cases[] = {
        {10, 20, {NDKind::Z, NDKind::T}, NDKind::T, 20},
        {20, 20, {NDKind::Z, NDKind::T}, NDKind::Z, 20},
        {20, 20, {NDKind::T, NDKind::Z}, NDKind::T, 20},
    };
    for (const auto& c : cases) {
        const LONG image = stack(c.z, c.t);
        std::unique_ptr<CApp_QuantificationCalc> calculation =
            CApp_QuantificationCalc_StackProfile::CDescription(c.candidates).Create();
        CLSubject position;
        // The last valid z index. In the second case the profile runs along z itself and still has
        // its full length of 20, so the position does not shorten the axis it runs along.
        position.AddParamTyped(CString(L"z"), uint32_t(c.z - 1));
        std::unique_ptr<CNDMultiDimImage> curve;
        CLSubject results(true);
        ASSERT_TRUE(calculation->Calculate(image, roi, 0, position, curve, results)) << c.z << " " << c.t;
        CNDDimensionSingle axis;
        // Dimension 0 of the curve carries the kind of the profiled axis, which tells Z from T
        // when both have 20 steps.
        ASSERT_TRUE(curve->GetDimension(0, axis));
        EXPECT_EQ(axis.GetDegreeOfFreedom().GetKind(), c.kind) << c.z << " " << c.t;
        EXPECT_EQ(axis.GetSize(), c.length);
    }
    std::unique_ptr<CNDMultiDimImage> curve;
    CLSubject results(true);
    // The stack has Z and T but no Lambda axis, so there is nothing to run along and the call
    // fails.
    EXPECT_FALSE(CApp_QuantificationCalc_StackProfile::CDescription({NDKind::Lambda})
                     .Create()
                     ->Calculate(stack(2, 2), roi, 0, CLSubject(), curve, results))
        << "no candidate in the image";
}

// Follows the published stamp through four updates. It must rise with each one, even when the
// regions stay the same, because the stamp is how a reader of the subject notices a new table.
TEST_F(QuantCalcROITest, TheFRETAnalysisFollowsItsImagesAndRepublishesTheTable) {
    SetRegions({kBox, kWideBox});
    BuildApplication(Channels({true}));
    CApp_QuantCalcROI_FRET_Analyse analysis;
    // The viewer's image comes first, then the four FRET images in the order of `ids.fret`, then
    // the other inputs and last the table, which is the output.
    analysis.SetParamIds(ids.image, ids.fret[0], ids.fret[1], ids.fret[2], ids.fret[3], ids.roiSet,
                         ids.channels, ids.position, ids.table);
    m_manager.AddObserver(&analysis);
    // Written before the first update, which reads every input whatever changed.
    m_application.SetValue(ids.image, SImageDescription{Constant(1), 0});
    const LONG images[] = {Constant(100), Constant(125), Constant(40), Constant(10)};
    for (int i = 0; i < 4; ++i)
        m_application.SetValue(ids.fret[i], SImageDescription{images[i], 0});
    analysis.UpdateWithoutIds();

    // The viewer's image holds 1, so means of 100 and 10 can only come from the four FRET images.
    // With a single channel the table's head is plain "Result".
    std::map<std::string, std::string> contents = TableContents(analysis.GetResults());
    EXPECT_EQ(contents["Result/ROI_1/D pre"], "100.00");
    EXPECT_EQ(contents["Result/ROI_2/A post"], "10.00");
    EXPECT_EQ(contents["Result/ROI_2/FRETeff (%)"], "20.00");
    EXPECT_NE(analysis.GetTableId(), 0);
    // The stamp counts publications from 1, so the first update gives 1.
    EXPECT_EQ(PublishedTable(), (STableDescription{analysis.GetTableId(), 1}));

    // A new donor image after bleaching recomputes every region.
    Write(ids.fret[1], SImageDescription{Constant(200), 0});
    contents = TableContents(analysis.GetResults());
    EXPECT_EQ(contents["Result/ROI_1/FRETeff (%)"], "50.00");
    EXPECT_EQ(contents["Result/ROI_2/FRETeff (%)"], "50.00");
    EXPECT_EQ(PublishedTable().stamp, 2u);

    // A ROI-set description without a set keeps the regions.
    Write(ids.roiSet, SROISetDescription{0, 5});
    EXPECT_EQ(TableContents(analysis.GetResults()).count("Result/ROI_2"), 1u);
    EXPECT_EQ(PublishedTable().stamp, 3u);
    // A full refresh republishes too.
    analysis.UpdateWithoutIds();
    EXPECT_EQ(PublishedTable().stamp, 4u);
}

// Computes one quantity per region and channel and counts the runs; its result images log their deletion.
class CCountingCalculation : public CApp_QuantificationCalc {
public:
    // Keeps a reference to the log, as do its result images, so the log must outlive both.
    explicit CCountingCalculation(std::vector<std::string>& deleted) : m_deleted(deleted) {}
    bool Calculate(LONG, int32_t roiHandle, int32_t channel, const CLSubject&,
                   std::unique_ptr<CNDMultiDimImage>& resultImage, CLSubject& results) override {
        const std::string key = std::to_string(roiHandle) + ":" + std::to_string(channel);
        // Counted before the failure check, so a failed attempt counts as a run. This is how the
        // test tells a retry from a cached result.
        ++runs[key];
        if (failing.count(key))
            return false;
        resultImage = std::make_unique<CLoggedImage>(m_deleted, key);
        // The quantity is the channel index itself, so a table entry shows which channel it was
        // computed for.
        results.AddParamTyped(CString(L"Channel"), CQuantity(channel, CUnit()));
        return true;
    }

    std::map<std::string, int> runs;
    // Keys whose calculation is to fail. The test changes this set between updates.
    std::set<std::string> failing;

private:
    std::vector<std::string>& m_deleted;
};

// Checks which region and channel pairs are computed again after each kind of change. The run
// counts build on one another from step to step, so inserting or reordering a write shifts the
// numbers expected after it.
TEST_F(QuantCalcROITest, TheTableFollowsTheChannelsAndRegions) {
    // Declared before the calculation and the block below, since result images still write to it
    // while the quantification is destroyed.
    std::vector<std::string> deleted;
    SetRegions({kBox, kWideBox});
    BuildApplication(Channels({true, true, true}));
    m_application.SetValue(ids.image, SImageDescription{Constant(1), 0});
    auto counting = std::make_unique<CCountingCalculation>(deleted);
    // Taken before the pointer is moved away. The object itself does not move, so the reference is
    // valid as long as the quantification lives.
    CCountingCalculation& calculation = *counting;
    {
        CApp_QuantCalcROI quantification(std::move(counting));
        quantification.SetParamIds(ids.image, ids.roiSet, ids.channels, ids.position, ids.table);
        m_manager.AddObserver(&quantification);
        quantification.UpdateWithoutIds();
        TCApp_ResourceManager<CROI>::SResourceDescription first, second;
        m_roiSet.GetSubject().GetValueByName(L"ROI_1", first);
        m_roiSet.GetSubject().GetValueByName(L"ROI_2", second);
        // The handles are read once and used to the end, so the set has to keep giving the first
        // and second region the same handles when it is rebuilt.
        const std::string a = std::to_string(first.id), b = std::to_string(second.id);
        std::map<std::string, std::string> contents = TableContents(quantification.GetResults());
        // Values are padded to five characters: a one-digit number has a leading space, while
        // "10.00" in the FRET table has none.
        EXPECT_EQ(contents["Result of Channel 1/ROI_1/Channel"], " 0.00");
        EXPECT_EQ(contents["Result of Channel 3/ROI_2/Channel"], " 2.00");
        // Two regions times three enabled channels make six different keys.
        EXPECT_EQ(calculation.runs.size(), 6u);

        // An update that changes no input computes nothing again.
        Write(ids.table, STableDescription{0, 99});
        EXPECT_EQ(calculation.runs[a + ":0"], 1);
        // A new image starts afresh; a region whose calculation failed runs again at the next update.
        calculation.failing = {b + ":1"};
        Write(ids.image, SImageDescription{Constant(2), 0});
        EXPECT_EQ(calculation.runs[a + ":0"], 2);
        EXPECT_EQ(calculation.runs[b + ":1"], 2);
        calculation.failing.clear();
        Write(ids.table, STableDescription{0, 99});
        EXPECT_EQ(calculation.runs[b + ":1"], 3);
        EXPECT_EQ(calculation.runs[a + ":1"], 2);

        // A disabled channel goes with the result images of its regions.
        deleted.clear();
        Write(ids.channels, Channels({true, false, true}));
        // Channel index 1 is the disabled Channel_2. Its regions are removed from the last to the
        // first, hence b before a.
        EXPECT_EQ(deleted, (std::vector<std::string>{b + ":1", a + ":1"}));
        contents = TableContents(quantification.GetResults());
        EXPECT_EQ(contents.count("Result of Channel 2/ROI_1"), 0u);

        // A reshaped region is computed again, alone; a region fewer drops its tables.
        SetRegions({kBox, kCorner});
        Write(ids.roiSet, SROISetDescription{m_roiSetId, 1});
        EXPECT_EQ(calculation.runs[a + ":0"], 2);
        EXPECT_EQ(calculation.runs[b + ":0"], 3);
        SetRegions({kBox});
        Write(ids.roiSet, SROISetDescription{m_roiSetId, 2});
        contents = TableContents(quantification.GetResults());
        EXPECT_EQ(contents.count("Result of Channel 3/ROI_2"), 0u);
        EXPECT_EQ(contents.count("Result of Channel 3/ROI_1"), 1u);

        // Channels beyond the count go.
        Write(ids.channels, Channels({true}));
        contents = TableContents(quantification.GetResults());
        EXPECT_EQ(contents.count("Result of Channel 3/ROI_1"), 0u);
        EXPECT_EQ(contents.count("Result of Channel 1/ROI_1"), 1u);
        // One channel with one region is left, so leaving the block must log exactly one deletion.
        deleted.clear();
    }
    // The destruction takes the result images along.
    EXPECT_EQ(deleted.size(), 1u);
}

// Runs the profile from the subject through to a saved report and checks the files by name. The
// chart comes from the result curves of the channel, so the update has to precede `WriteReport`.
TEST_F(QuantCalcROITest, TheReportHoldsTheImageAChartPerChannelAndTheTable) {
    // Painting the chart needs a running GUI application, which must exist before the report is
    // written.
    platform::testing::EnsureGuiApplication();
    SetRegions({kBox, kWideBox});
    BuildApplication(Channels({true}));
    m_application.SetValue(ids.image, SImageDescription{Constant(60), 0});
    CApp_QuantCalcROI quantification(CApp_QuantificationCalc_Profile::CDescription().Create());
    quantification.SetParamIds(ids.image, ids.roiSet, ids.channels, ids.position, ids.table);
    m_manager.AddObserver(&quantification);
    quantification.UpdateWithoutIds();
    const std::map<std::string, std::string> contents = TableContents(quantification.GetResults());
    EXPECT_EQ(contents.count("Result/ROI_1/Mean Amplitude"), 1u) << "one channel: \"Result\"";
    EXPECT_EQ(contents.count("Result/ROI_2/Length"), 1u);

    // The folder is created first because the document and its pictures are placed in it side by
    // side.
    fs::create_directories(Root() / "run");
    CApp_Report report(SUserData{});
    report.CreateDocument(CString::FromUtf8((Root() / "run" / "run.xml").string()));
    const CXML_DOMNode entry = report.AddBrief(L"Profile");
    ASSERT_TRUE(quantification.WriteReport(report, entry));
    ASSERT_TRUE(report.Save());
    for (const char* file : {"OriginalImage_00.jpg", "Channel_1_Graphs_00.jpg"})
        EXPECT_TRUE(fs::exists(Root() / "run" / file)) << file;
    // The table is the last child of the entry, so it is looked up from the end and the number of
    // pictures before it does not matter.
    const CXML_DOMNode table = entry.GetChildNode(entry.GetNumberOfChildNodes() - 1);
    EXPECT_TRUE(table.GetName() == u"Table");
    QImage chart(QString::fromStdString((Root() / "run" / "Channel_1_Graphs_00.jpg").string()));
    EXPECT_EQ(chart.size(), QSize(640, 480));
    // Keeps a copy of the chart outside the test's own folder so that it can be looked at after
    // the run.
    fs::create_directories(QUANTIFICATION_ARTIFACT_DIR);
    chart.save(QString::fromStdString(
        (fs::path(QUANTIFICATION_ARTIFACT_DIR) / "QuantCalcROI_ChannelChart.png").string()));
}

// The FRET report depends on a picture of the equation in the application's XML folder, so the
// test provides one, then removes it to see the refusal.
TEST_F(QuantCalcROITest, TheFRETReportHoldsTheImagesTheEquationAndTheTable) {
    platform::testing::EnsureGuiApplication();
    // The folder has to be redirected before the XML path is asked for in the next line, so that
    // the picture is written below the test's root.
    SetFolder("VARNOK_SHARE_DIR", Root() / "share");
    const fs::path xml = fs::path(CAppEnvironment::GetInstance().GetXMLPath().ToUtf8());
    fs::create_directories(xml / "Images");
    // Plain text instead of a real picture: finding the same word in the report's folder shows
    // that the file is copied as it is and not decoded and saved again.
    std::ofstream(xml / "Images" / "FRET_Eff.jpg") << "equation";

    SetRegions({kBox});
    BuildApplication(Channels({true}));
    CApp_QuantCalcROI_FRET_Analyse analysis;
    analysis.SetParamIds(ids.image, ids.fret[0], ids.fret[1], ids.fret[2], ids.fret[3], ids.roiSet,
                         ids.channels, ids.position, ids.table);
    m_manager.AddObserver(&analysis);
    m_application.SetValue(ids.image, SImageDescription{Constant(1), Constant(2)});
    // The images hold 10, 20, 30 and 40 in the order of `ids.fret`. The donor gets brighter, from
    // 10 to 20, so an efficiency can be formed.
    for (int i = 0; i < 4; ++i)
        m_application.SetValue(ids.fret[i], SImageDescription{Constant(uint8_t(10 * (i + 1))), 0});
    analysis.UpdateWithoutIds();

    fs::create_directories(Root() / "run");
    CApp_Report report(SUserData{});
    report.CreateDocument(CString::FromUtf8((Root() / "run" / "run.xml").string()));
    const CXML_DOMNode entry = report.AddBrief(L"Profile");
    ASSERT_TRUE(analysis.WriteReport(report, entry));
    ASSERT_TRUE(report.Save());
    for (const char* file : {"DonorPre_00.jpg", "DonorPost_00.jpg", "AcceptorPre_00.jpg",
                             "AcceptorPost_00.jpg", "FRET_Eff_00.jpg", "FRET_Eff_Equ_00.jpg"})
        EXPECT_TRUE(fs::exists(Root() / "run" / file)) << file;
    std::string equation;
    std::ifstream(Root() / "run" / "FRET_Eff_Equ_00.jpg") >> equation;
    EXPECT_EQ(equation, "equation");
    // The table follows the pictures.
    const CXML_DOMNode table = entry.GetChildNode(entry.GetNumberOfChildNodes() - 1);
    EXPECT_TRUE(table.GetName() == u"Table");

    // Without the equation picture the report is refused.
    fs::remove(xml / "Images" / "FRET_Eff.jpg");
    // The same report accepted an entry before, so the missing file is the one thing that has
    // changed.
    EXPECT_FALSE(analysis.WriteReport(report, report.AddBrief(L"Profile")));
}

} // namespace

/*
 * Drives CApp_Quantification with a calculation that computes nothing and records each request, to
 * pin down how elements are numbered, named, recomputed and dropped. The tests change counts,
 * settings or stamps, call UpdateAll, then read back the recorded calls, ids, names and stamps;
 * changes are checked only after that call. A math tool that produces a logged image shows when
 * results are released. The later tests use CPlainCalculation directly, without a quantification,
 * for input images, plane offsets and regions.
 */
#include "Applications/core/App_QuantiMathTool.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "automation/reports/App_ROISet.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using namespace analysis_testing;

// A calculation of chosen counts that records every computation it is asked for.
class CRecordingCalculation : public CApp_QuantiCalculation {
public:
    CString GetName() const override { return L"Recording"; }
    bool Calculate(uint32_t element, uint32_t channel, SImageHandleList&, CNDLUTDescription&, CLSubject&,
                   SQuantCalcSettings& settings, bool inPlace) override {
        // The tuple puts the channel first although the element comes first in the parameters, so
        // an expected {0, 1, true} means channel 0, element 1, in place.
        calls.emplace_back(channel, element, inPlace);
        settings.text = annotation;
        return true;
    }
    // Assigning replaces the whole element list, so stamps raised by Reshape are lost. UpdateAll
    // must follow before the quantification's ids match the new counts.
    void SetCounts(uint32_t channels, uint32_t elements) {
        SetChannelCount(channels);
        GetExtraElementList().assign(elements, SElementDescription{L"E", 1, 0});
    }
    // Marks one element as changed and leaves the change count alone, so the next update
    // recomputes that element only. The index is not checked and must lie below the count given to
    // SetCounts.
    void Reshape(uint32_t element) { ++GetExtraElementList()[element].stamp; }
    // Opens the change count to the tests. Unlike Reshape it makes every element compute again.
    void Advance() { AdvanceChangeCount(); }

    std::vector<std::tuple<uint32_t, uint32_t, bool>> calls;
    // What a two-point measurement writes as its element's name.
    CString annotation;
};

// Reads the listed elements; its result is one image per computation.
class CRecordingMathTool : public CApp_QuantiMathTool {
public:
    // The log is held by reference and passed on to the image, whose destructor writes to it. It
    // must therefore outlive both the tool and its image.
    explicit CRecordingMathTool(std::vector<uint32_t> inputs, std::vector<std::string>& log)
        : m_inputs(std::move(inputs)), m_log(log) {}
    std::vector<uint32_t> GetInputIds() const override { return m_inputs; }
    bool Compute(const CApp_Quantification&, SImageHandleList& results, CNDLUTDescription&,
                 CLSubject&) override {
        // The image is stored under the handle of the first result, which is how the test later
        // finds it through GetFirstResultImage.
        CApp_ImageManager::GetInstance()->SetImage(results.GetHandle(0), new CLoggedImage(m_log, "ratio"));
        return true;
    }

private:
    std::vector<uint32_t> m_inputs;
    std::vector<std::string>& m_log;
};

class CRecordingMathToolDescription : public CApp_QuantiMathToolDescription {
public:
    CRecordingMathToolDescription(std::vector<uint32_t> inputs, std::vector<std::string>& log)
        : m_inputs(std::move(inputs)), m_log(log) {}
    std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification&) const override {
        // Each tool gets its own copy of the input ids but shares the caller's log.
        return std::make_unique<CRecordingMathTool>(m_inputs, m_log);
    }

private:
    std::vector<uint32_t> m_inputs;
    std::vector<std::string>& m_log;
};

class QuantiFrameworkTest : public QuantificationFixture<AnalysisTest> {
protected:
    // The base comes first because it creates the bus and the image manager. The recorder is built
    // from a description, so the test has to fetch the instance back and only borrows it.
    void SetUp() override {
        QuantificationFixture<AnalysisTest>::SetUp();
        m_quantification.SetCalculation(TCApp_QuantiCalculationDescription<CRecordingCalculation>());
        m_calculation = dynamic_cast<CRecordingCalculation*>(m_quantification.GetCalculation());
        ASSERT_NE(m_calculation, nullptr);
    }
    void TearDown() override {
        // The elements release their images while the image manager still exists.
        m_owned.reset();
        // The handles go before the images they name, so the manager is not left with a pointer to
        // a freed image. Both steps precede the base's TearDown, which destroys the manager.
        for (const LONG handle : m_handles)
            Images().RemoveImage(handle);
        m_images.clear();
        QuantificationFixture<AnalysisTest>::TearDown();
    }
    // Lists the (channel, region) pair behind ids 1 to 8, with id n at index n - 1. An id without
    // an element shows as {99, 99}, so gaps are visible in a comparison.
    std::vector<std::pair<uint32_t, uint32_t>> Grid() const {
        std::vector<std::pair<uint32_t, uint32_t>> grid;
        for (uint32_t id = 1; id <= 8; ++id) {
            uint32_t channel = 0, roi = 0;
            if (m_quantification.GetElementIndices(id, channel, roi))
                grid.emplace_back(channel, roi);
            else
                grid.emplace_back(99, 99);
        }
        return grid;
    }
    // A registered x-y-channel image of 8-bit samples.
    LONG Image(uint32_t channels) {
        auto image = RawImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, channels}}, 1, 8);
        const LONG handle = Images().RegisterImage(L"input");
        Images().SetImage(handle, image.get());
        // Moving the unique_ptr leaves the image at its address, so the pointer given to the
        // manager stays valid until TearDown clears the list.
        m_images.push_back(std::move(image));
        m_handles.push_back(handle);
        return handle;
    }

    std::unique_ptr<CApp_Quantification> m_owned = std::make_unique<CApp_Quantification>();
    // Must be declared after m_owned, since members are initialised in order of declaration. It
    // dangles once TearDown has reset m_owned.
    CApp_Quantification& m_quantification = *m_owned;
    CRecordingCalculation* m_calculation = nullptr;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    std::vector<LONG> m_handles;
};

// A stand-in that makes the standard driver's steps visible without computing anything.
class CPlainCalculation : public CApp_QuantiCalculation_OneImageStandard {
public:
    // Reports success unconditionally, as does CalculateImage, so a failing Calculate in these
    // tests comes from the driver's own checks.
    bool EvaluateResults(const CImageAnalyser&, uint32_t, uint32_t, const CImageAnalyser&, CLSubject&,
                         SQuantCalcSettings&) override {
        return true;
    }
    bool CalculateImage(const CImageAnalyser&, uint32_t, uint32_t, CResultImageAnalyser&, CNDLUTDescription&,
                        CLSubject&, SQuantCalcSettings&) override {
        return true;
    }
    using CApp_QuantiCalculation_Standard::ComputePlaneOffset;
};

TEST_F(QuantiFrameworkTest, ElementIdsFollowChannelsWithinROIsAndAreReusedAfterShrinking) {
    m_calculation->SetCounts(2, 3);
    m_quantification.UpdateAll();
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    // With two channels the id is 1 + channel + 2 * region: channel 1 of region 2 gets 1 + 1 + 4 =
    // 6. Ids 7 and 8 are still free.
    EXPECT_EQ(Grid(), (Pairs{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {99, 99}, {99, 99}}));

    m_calculation->SetCounts(2, 4);
    m_quantification.UpdateAll();
    EXPECT_EQ(m_quantification.FindElementInfo(0, 3), 7u);
    EXPECT_EQ(m_quantification.FindElementInfo(1, 3), 8u);

    m_calculation->SetCounts(2, 2);
    m_quantification.UpdateAll();
    // Region 2 is gone, and 0 is the answer for a pair without an element. That is why ids start
    // at 1.
    EXPECT_EQ(m_quantification.FindElementInfo(0, 2), 0u);
    EXPECT_FALSE(m_quantification.HasElement(8));
    m_calculation->SetCounts(2, 4);
    m_quantification.UpdateAll();
    // Growing again hands out 5 to 8 once more instead of continuing at 9.
    EXPECT_EQ(Grid(), (Pairs{{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}, {0, 3}, {1, 3}}));
}

// Guards against a lookup key that packs both indices too tightly: with channel * 10000 + region,
// the pairs (0, 10000) and (1, 0) would both become 10000. It takes 10001 regions to reach index
// 10000.
TEST_F(QuantiFrameworkTest, AROIIndexBeyondTenThousandKeepsItsOwnElement) {
    m_calculation->SetCounts(2, 10001);
    m_quantification.UpdateAll();
    EXPECT_NE(m_quantification.FindElementInfo(0, 10000), 0u);
    EXPECT_NE(m_quantification.FindElementInfo(1, 0), 0u);
    EXPECT_NE(m_quantification.FindElementInfo(1, 0), m_quantification.FindElementInfo(0, 10000));
}

// The result table heads each element by its name: the annotation of a two-point measurement, else the
// name of the element's region.
TEST_F(QuantiFrameworkTest, AnElementIsNamedByItsAnnotationElseByItsRegion) {
    m_calculation->SetCounts(2, 1);
    m_quantification.UpdateAll();
    CString name;
    ASSERT_TRUE(m_quantification.GetElementName(1, 0, name));
    EXPECT_EQ(name, CString(L"E"));
    m_calculation->annotation = L"d = 2 um";
    // The recorder writes the annotation only when it is asked to calculate. Without a new change
    // count UpdateAll would find nothing to do and the name would stay "E".
    m_calculation->Advance();
    m_quantification.UpdateAll();
    ASSERT_TRUE(m_quantification.GetElementName(1, 0, name));
    EXPECT_EQ(name, CString(L"d = 2 um"));
    // The arguments are channel, then region. Two channels and one region make (1, 0) valid and
    // (0, 1) not, so swapped indices would be noticed.
    EXPECT_FALSE(m_quantification.GetElementName(0, 1, name)) << "no such element";
}

TEST_F(QuantiFrameworkTest, SettingsAloneRecomputeInPlaceAndAReshapedROIInFull) {
    m_calculation->SetCounts(1, 2);
    m_quantification.UpdateAll();
    ASSERT_EQ(m_calculation->calls.size(), 2u);
    m_calculation->calls.clear();
    m_quantification.UpdateAll();
    EXPECT_TRUE(m_calculation->calls.empty()) << "nothing changed";

    SQuantCalcSettings settings;
    settings.roi = 1;
    settings.twoPointEnabled = 1;
    settings.marker2 = 5;
    ASSERT_TRUE(m_quantification.SetElementSettings(settings));
    // Read after the settings are stored and before the update, so the difference checked below is
    // due to the recomputation itself.
    const uint32_t stamp = m_quantification.GetElementStamp(m_quantification.FindElementInfo(0, 1));
    m_quantification.UpdateAll();
    using Calls = std::vector<std::tuple<uint32_t, uint32_t, bool>>;
    EXPECT_EQ(m_calculation->calls, (Calls{{0, 1, true}}));
    EXPECT_NE(m_quantification.GetElementStamp(m_quantification.FindElementInfo(0, 1)), stamp);

    m_calculation->calls.clear();
    m_calculation->Reshape(0);
    m_quantification.UpdateAll();
    EXPECT_EQ(m_calculation->calls, (Calls{{0, 0, false}}));
    m_calculation->calls.clear();
    // No element was reshaped here, yet both compute in full because the calculation as a whole
    // has changed.
    m_calculation->Advance();
    m_quantification.UpdateAll();
    EXPECT_EQ(m_calculation->calls, (Calls{{0, 0, false}, {0, 1, false}}));
    // Settings changed together with the calculation: the element computes in full.
    m_calculation->calls.clear();
    // Differs from the 5 stored earlier, so this is a real change of settings.
    settings.marker2 = 6;
    ASSERT_TRUE(m_quantification.SetElementSettings(settings));
    m_calculation->Advance();
    m_quantification.UpdateAll();
    // If the changed settings took precedence, the second entry would be {0, 1, true}.
    EXPECT_EQ(m_calculation->calls, (Calls{{0, 0, false}, {0, 1, false}}));
}

TEST_F(QuantiFrameworkTest, AMathToolWhoseInputWentReleasesItsImages) {
    std::vector<std::string> log;
    m_calculation->SetCounts(1, 2);
    m_quantification.UpdateAll();
    // Ids 1 and 2 are regions 0 and 1 of the single channel. They exist already because of the
    // update above; the tool's image appears with the next one.
    const uint32_t tool = m_quantification.AddMathTool(CRecordingMathToolDescription({1, 2}, log));
    m_quantification.UpdateAll();
    LONG handle = 0;
    CNDLUTDescription lut;
    COLORREF colour = 0;
    ASSERT_TRUE(m_quantification.GetFirstResultImage(tool, handle, lut, colour));
    ASSERT_NE(Images().GetImage(handle), nullptr);
    const uint32_t stamp = m_quantification.GetElementStamp(tool);

    // Removes region 1 and with it id 2, one of the tool's two inputs.
    m_calculation->SetCounts(1, 1);
    m_quantification.UpdateAll();
    // A single entry shows that the image was deleted, and only once. The tool itself stays listed
    // under its id, without a result but with a new stamp.
    EXPECT_EQ(log, std::vector<std::string>{"ratio"});
    EXPECT_FALSE(m_quantification.GetFirstResultImage(tool, handle, lut, colour));
    EXPECT_NE(m_quantification.GetElementStamp(tool), stamp);
    EXPECT_EQ(m_quantification.GetMathToolIds(), std::vector<uint32_t>{tool});
}

TEST_F(QuantiFrameworkTest, TheSameInputListSetTwiceAdvancesTheChangeCountOnce) {
    CPlainCalculation calculation;
    const LONG handle = Image(2);
    calculation.SetInputImage(uint32_t(handle), 0);
    // Taken after the first call, so only the effect of the repeated one is measured.
    const uint32_t count = calculation.GetChangeCount();
    calculation.SetInputImage(uint32_t(handle), 0);
    EXPECT_EQ(calculation.GetChangeCount(), count);
    EXPECT_EQ(calculation.GetChannelCount(), 2u);

    CLSubject parameters(true);
    parameters.AddParamTyped<unsigned long>(L"z", 0);
    calculation.SetParameters(parameters);
    EXPECT_EQ(calculation.GetChangeCount(), count + 1);
    calculation.SetParameters(parameters);
    EXPECT_EQ(calculation.GetChangeCount(), count + 1);
}

TEST_F(QuantiFrameworkTest, InputsWithoutImageOrOfUnequalChannelsGiveNoChannel) {
    CPlainCalculation calculation;
    SImageHandleList results(L"results", SImageHandleList::kReleaseDestroy);
    CNDLUTDescription lut;
    CLSubject values(true);
    SQuantCalcSettings settings;
    calculation.SetInputImage(0, 0);
    EXPECT_EQ(calculation.GetChannelCount(), 0u);
    EXPECT_FALSE(calculation.Calculate(0, 0, results, lut, values, settings, false));

    // Two channels against three give 0, neither the smaller nor the larger count.
    calculation.SetInputImages({{L"a", uint32_t(Image(2)), 0}, {L"b", uint32_t(Image(3)), 0}});
    EXPECT_EQ(calculation.GetChannelCount(), 0u);
}

TEST_F(QuantiFrameworkTest, APlaneOffsetWalksTheNamedDimensionsAndFailsOnAnUnknownName) {
    auto image = RawImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}, {NDKind::Channel, 2}}, 2, 12);
    const CImageAnalyser input(image.get());
    CLSubject parameters(true);
    parameters.AddParamTyped<unsigned long>(L"z", 2);
    uint32_t offset = 0;
    EXPECT_TRUE(CPlainCalculation::ComputePlaneOffset(input, parameters, offset));
    // Plane 2 starts after two planes of 4 x 3 samples of 2 bytes: 2 * 24 = 48 bytes.
    EXPECT_EQ(offset, 4u * 3u * 2u * 2u);
    EXPECT_TRUE(CPlainCalculation::ComputeImageOffset(input, 1, parameters, offset));
    // Channel 1 adds a whole stack of 4 x 3 x 5 samples of 2 bytes, 120 bytes, which gives 168.
    EXPECT_EQ(offset, 4u * 3u * 2u * 2u + 4u * 3u * 5u * 2u);

    // The stack has 5 planes, so 4 is the last valid index.
    parameters.SetValueByName<unsigned long>(L"z", 5);
    EXPECT_FALSE(CPlainCalculation::ComputePlaneOffset(input, parameters, offset)) << "beyond the stack";
    CLSubject unknown(true);
    // Index 0 would add nothing to the offset, yet the unknown name alone makes the call fail.
    unknown.AddParamTyped<unsigned long>(L"q", 0);
    EXPECT_FALSE(CPlainCalculation::ComputePlaneOffset(input, unknown, offset));
}

TEST_F(QuantiFrameworkTest, ROIsComeFromTheirSetAndTheWholeFrameFollows) {
    CApp_ROISet set(L"regions", 1);
    const int32_t id = GetROISetManager().RegisterName(L"regions");
    GetROISetManager().SetObject(id, &set);
    set.GetROIContainer().AddROI(Box(0, 0, 2, 2).release());
    set.GetROIContainer().AddROI(Box(1, 1, 3, 3).release());
    CLSubject selection(true);
    ASSERT_TRUE(GetROISetById(id, selection));
    // The same selection is used below, so the failed lookup must leave its content intact.
    EXPECT_FALSE(GetROISetById(id + 1000, selection)) << "an id without set";

    CPlainCalculation calculation;
    calculation.SetROIs(selection);
    EXPECT_EQ(calculation.GetElementCount(), 2u);
    SElementDescription description;
    EXPECT_TRUE(calculation.GetElementDescription(1, description));
    EXPECT_FALSE(calculation.GetElementDescription(2, description));
    ASSERT_NE(calculation.GetElementROI(0), nullptr);

    set.GetROIContainer().DeleteAllROIs();
    EXPECT_NE(calculation.GetElementROI(0), nullptr) << "the calculation keeps its own copy";
    // The manager was given the address of a local object, so the id has to go before the set
    // leaves scope.
    GetROISetManager().Unregister(id);
}

} // namespace

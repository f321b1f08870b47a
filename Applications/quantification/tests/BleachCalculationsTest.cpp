#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_FLIP.h"
#include "Applications/quantification/App_QuantiCalculation_FRAP.h"
#include "Applications/quantification/App_QuantiCalculation_FRAPXT.h"
#include "Applications/quantification/tests/QuantificationFixture.h"

#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "roi/analyses/tests/AnalysisFixtures.h"
#include "roi/core/ROIContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace {

using namespace analysis_testing;

constexpr double kRaw = 4294967296.0;

// The stamp of a frame seconds after 2024-03-05 06:00:00.
SYSTEMTIME StampAt(double seconds) {
    const int64_t whole = int64_t(std::floor(seconds));
    SYSTEMTIME time{2024, 3, 0, 5, WORD(6 + whole / 3600), WORD(whole / 60 % 60), WORD(whole % 60),
                    WORD(std::lround((seconds - double(whole)) * 1000))};
    return time;
}

CString Text(const CLSubject& values, const CString& name) {
    CString text;
    values.GetValueByName(name, text);
    return text;
}

// The number of a result text with its unit prefix applied.
double Number(const CString& text) {
    CQuantity quantity;
    EXPECT_TRUE(quantity.FromString(text));
    return quantity.GetValue();
}

std::set<int32_t> Pauses(CNDMultiDimImage* image) {
    std::set<int32_t> frames;
    CGraphPauseFrames(image).GetPauses(frames);
    return frames;
}

// Channel 0 and channel 1 (as seconds) of a joined profile.
struct SJoined {
    std::vector<double> values;
    std::vector<double> times;
};

SJoined ReadJoined(const CNDMultiDimImage& image) {
    const CImageAnalyser analyser(&image);
    std::pair<uint32_t, uint32_t> samples, channels;
    EXPECT_TRUE(analyser.GetDimensionRangeAt(0, samples));
    EXPECT_TRUE(analyser.GetDimensionRange(NDKind::Channel, channels));
    CNDDimensionSingle axis;
    image.GetDimension(0, axis);
    const double end = axis.GetRange().GetMaximum().GetValue();
    const CQuantityRange& range = image.GetDescription()->GetSampleDescription().GetRange();
    const std::vector<uint32_t> raw = ReadSamples<uint32_t>(image);
    SJoined joined;
    for (uint32_t i = 0; i < samples.second; ++i) {
        joined.values.push_back(range.InterpolateValue(raw[i * samples.first] / kRaw));
        joined.times.push_back(raw[i * samples.first + channels.first] * end / 1073741824.0);
    }
    return joined;
}

class BleachCalculationsTest : public QuantificationFixture<AnalysisTest> {
protected:
    void SetUp() override {
        QuantificationFixture<AnalysisTest>::SetUp();
        m_setId = GetROISetManager().RegisterName(L"regions");
        GetROISetManager().SetObject(m_setId, &m_set);
        AddRegion(Box(2, 2, 6, 6), L"bleached");
    }
    void TearDown() override {
        m_quantification.reset();
        GetROISetManager().Unregister(m_setId);
        for (const LONG handle : m_handles)
            Images().RemoveImage(handle);
        m_images.clear();
        QuantificationFixture<AnalysisTest>::TearDown();
    }
    void AddRegion(std::unique_ptr<CROI> roi, const wchar_t* name) {
        roi->SetName(name);
        m_set.GetROIContainer().AddROI(roi.release());
    }
    // A 16-bit series of 8 x 8 pixels whose frame f holds value(f) everywhere; with stamps at
    // start + f * interval when stamped.
    void AddSeries(uint32_t frames, const std::function<double(uint32_t)>& value, bool stamped = true,
                   double start = 0.0, double interval = 1.0) {
        auto image = RawImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, frames, Q(0, L"s"),
                               Q(interval * frames, L"s")}, {NDKind::Channel, 1}}, 2, 16);
        WriteIntegerSamples(*image, 2, [&](size_t i) { return uint16_t(std::lround(value(uint32_t(i / 64)))); });
        if (stamped) {
            std::vector<SYSTEMTIME> stamps;
            for (uint32_t f = 0; f < frames; ++f)
                stamps.push_back(StampAt(start + f * interval));
            image->GetDescription()->SetTimeInfo(
                std::make_unique<CNDTimeInfo>(image->GetDescription()->GetDimensionArray(), stamps));
        }
        const LONG handle = Images().RegisterImage(L"series");
        Images().SetImage(handle, image.get());
        m_handles.push_back(handle);
        m_images.push_back(std::move(image));
    }
    // An x-t series of 8 columns and lines lines per frame: line l of the whole series holds value(l).
    void AddLineSeries(uint32_t lines, uint32_t frames, double lineTime,
                       const std::function<double(uint32_t)>& value) {
        auto image = RawImage({{NDKind::X, 8}, {NDKind::T, lines, Q(0, L"s"), Q(lineTime * lines, L"s")},
                               {NDKind::LogicalT, frames}, {NDKind::Channel, 1}}, 2, 16);
        WriteIntegerSamples(*image, 2, [&](size_t i) { return uint16_t(std::lround(value(uint32_t(i / 8)))); });
        const LONG handle = Images().RegisterImage(L"lines");
        Images().SetImage(handle, image.get());
        m_handles.push_back(handle);
        m_images.push_back(std::move(image));
    }
    template <class Calculation> Calculation& Create() {
        m_quantification = std::make_unique<CApp_Quantification>();
        m_quantification->SetCalculation(TCApp_QuantiCalculationDescription<Calculation>());
        return *dynamic_cast<Calculation*>(m_quantification->GetCalculation());
    }
    // Feeds the series and the region as the quantification's validator does, and computes.
    void Compute() {
        auto* calculation = dynamic_cast<CApp_QuantiCalculation_Standard*>(m_quantification->GetCalculation());
        ASSERT_NE(calculation, nullptr);
        std::vector<SInputImage> inputs;
        for (const LONG handle : m_handles)
            inputs.push_back({L"series", uint32_t(handle), 0});
        calculation->SetInputImages(inputs);
        CLSubject selection(true);
        GetROISetById(m_setId, selection);
        calculation->SetROIs(selection);
        m_quantification->UpdateAll();
    }
    CLSubject Results() const {
        CLSubject values(true);
        COLORREF colour = 0;
        bool updated = false;
        m_quantification->GetElementData(m_quantification->FindElementInfo(0, 0), values, colour, updated);
        return values;
    }
    CNDMultiDimImage* ResultImage(LONG index) const {
        const auto* element = m_quantification->GetElementInfo(m_quantification->FindElementInfo(0, 0));
        return element && element->GetResultImages().GetCount() > index
                   ? element->GetResultImages().GetImage(index)
                   : nullptr;
    }

    CApp_ROISet m_set{L"regions", 1};
    int32_t m_setId = 0;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    std::vector<LONG> m_handles;
    std::unique_ptr<CApp_Quantification> m_quantification;
};

// 10 pre-bleach frames at 1000, 2 bleach frames, then 1000 - 400 e^(-t/5) - 200 from the first
// post-bleach frame on.
double CombinedCurve(uint32_t frame) {
    if (frame < 10)
        return 1000;
    if (frame < 12)
        return 300;
    return 1000 - 400 * std::exp(-(frame - 12.0) / 5) - 200;
}

SFRAPSettings CombinedSettings(int32_t model) {
    SFRAPSettings settings;
    settings.preBleachFrames = 10;
    settings.bleachFrames = 2;
    settings.postBleachSeriesCount = 1;
    settings.showFittedCurve = true;
    settings.fit.modelIndex = model;
    return settings;
}

TEST_F(BleachCalculationsTest, TheCombinedSeriesFitsItsGeneratingRecovery) {
    AddSeries(50, CombinedCurve);
    for (const int32_t model : {0, 1}) {
        auto& frap = Create<CApp_QuantiCalculation_FRAP>();
        frap.SetSettings(CombinedSettings(model));
        Compute();
        const CLSubject values = Results();
        EXPECT_EQ(values.GetParamCount(), model == 0 ? 10 : 14) << model;
        if (model == 1)
            continue;
        CNDMultiDimImage* joined = ResultImage(0);
        ASSERT_NE(joined, nullptr);
        EXPECT_EQ(ReadJoined(*joined).values.size(), 48u);
        EXPECT_EQ(Pauses(joined), std::set<int32_t>{9});
        EXPECT_EQ(frap.GetFit().GetFirstFittedIndex(), 10);
        const SRecoveryFitSettings& fit = frap.GetSettings().fit;
        EXPECT_NEAR(fit.tau1, 5.0, 0.05);
        EXPECT_NEAR(fit.a1, 400.0, 4.0);
        EXPECT_NEAR(fit.c, 200.0, 2.0);
        EXPECT_NEAR(fit.pre, 1000.0, 1e-6);
        EXPECT_NEAR(Number(Text(values, L"Fi:")), 0.333, 0.01);
        EXPECT_EQ(Text(values, L"\u03c4 \u00bd 1:"), Q(3.47, L"s").Format(CQuantity::kModeAuto, 0, 5, 2));
        EXPECT_NEAR(Number(Text(values, L"R1:")), 0.2, 0.002);
        EXPECT_NEAR(Number(Text(values, L"Pre")), 1000.0, 1e-3);
        EXPECT_NEAR(Number(Text(values, L"Post 1:")), 400.0, 1e-3);
        EXPECT_NEAR(Number(Text(values, L"Post e:")), CombinedCurve(49), 0.5);
    }
}

} // namespace

// The evaluation steps of the FRAP-XT and FLIP wizards on images of the real store: the measurement's
// tagged image found and quantified by the real calculations over the step's regions, the fit results
// coming back into the page's parameters, and the validators' report descriptions of the measurement.

#include "Applications/bleachwizards/App_Validator_FLIP.h"
#include "Applications/bleachwizards/App_Validator_FRAPXT.h"
#include "Applications/bleachwizards/FrapMeasurementTags.h"
#include "Applications/bleachwizards/tests/BleachWizardTestSupport.h"
#include "Applications/core/QuantificationManager.h"
#include "automation/core/ScannerSetting.h"
#include "automation/core/SettingStrings.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "imagemodel/NDImageDescription.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace {

using E = SFrapParamIds;
using F = SFlipParamIds;
namespace Tags = FrapMeasurementTags;

// 100 pre-bleach lines at 1000, 5 bleach lines, then 1000 - 400 e^(-t / 0.5 s) - 200, 10 ms a line.
double XtRecovery(uint32_t line) {
    if (line < 100)
        return 1000;
    if (line < 105)
        return 300;
    // Only lines from 105 on get here, so the exponent starts at 0 and is never positive.
    return 1000 - 400 * std::exp(-(line - 105.0) * 0.01 / 0.5) - 200;
}

// Fixture for both wizards, with the validator as its parameter. A test puts tagged synthetic
// images into the scanner with AddShown, sets the page's parameters and jumps to step 3, where the
// evaluation runs; it then reads the results from the step's validator, the parameters and the
// report text of Describe. The scanner's list owns the images, and shownImage only points into it.
template <class Validator> class BleachEvaluationTest : public BleachWizardTest<Validator> {
protected:
    using Base = BleachWizardTest<Validator>;
    // The managers the program makes at start-up, before the wizard that registers with them.
    void SetUp() override {
        Base::SetUp();
        CApp_ImageManager::CreateInstance();
        CreateQuantificationManager();
        CApp_TableManager::CreateInstance();
        // Members are reached through this-> because the base class depends on the template
        // parameter, where plain names are not looked up.
        this->OpenBleachWizard();
    }
    void TearDown() override {
        // The reverse of SetUp: the wizard closes while the managers it registered with still
        // exist.
        this->CloseBleachWizard();
        CApp_TableManager::ReleaseInstance();
        DestroyQuantificationManager();
        CApp_ImageManager::DestroyInstance();
        // The images go before the store does.
        this->scanner->shownImage = nullptr;
        // shownImage is a plain pointer into this list, so it is cleared before the images are
        // destroyed.
        this->scanner->images.clear();
        Base::TearDown();
    }
    // A 16-bit image over the axes whose sample i holds value(i / perValue), shown in the viewer and
    // tagged as the measurement "m1" of the kind and role.
    CNDMultiDimImage* AddShown(const std::vector<TestAxis>& axes, size_t perValue,
                               const std::function<double(uint32_t)>& value, const CString& kind, DWORD role) {
        auto image = StoredImage(axes, 2, 16);
        CNDSampleDescription& samples = image->GetDescription()->GetSampleDescription();
        samples.SetMinimumValue(0, L"");
        samples.SetMaximumValue(65535, L"");
        // Each value fills perValue neighbouring samples: with 8 samples in a line, samples 0 to 7
        // hold value(0) and samples 8 to 15 hold value(1). The values are rounded, then narrowed
        // to 16 bits, so they have to lie within 0 to 65535.
        WriteIntegerSamples(*image, 2,
                            [&](size_t i) { return uint16_t(std::lround(value(uint32_t(i / perValue)))); });
        image->GetDescription()->SetExperimentInformation(kind, L"m1", role);
        // The list takes the image over; the pointer returned to the test stays good until the
        // list is emptied.
        this->scanner->images.push_back(std::move(image));
        this->scanner->shownImage = this->scanner->images.back().get();
        return this->scanner->shownImage;
    }
    void SetScanDirection(CNDMultiDimImage& image, int32_t direction) {
        CNDImageDescription& description = *image.GetDescription();
        // A new description may have no scanner setting yet; one that exists is kept and gets the
        // record added.
        if (!description.GetScannerSetting())
            description.SetScannerSetting(std::make_unique<CScannerSetting>());
        CScannerSettingRecord record;
        record.m_csIdentifier = L"eDirectional";
        record.m_Variant = COleVariant(LONG(direction));
        description.GetScannerSetting()->AddRecord(record);
    }
    // The report node the validator filled, as text; empty when it refused (its message recorded).
    std::string Describe() {
        KetraVessamo::CXML_DOMDocument document;
        // The node belongs to this local document, so its text is copied out before the function
        // returns.
        KetraVessamo::CXML_DOMNode node =
            document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Report");
        if (!this->wizard->CreateReport(node))
            return std::string();
        KetraVessamo::CVeskString xml;
        node.GetNodeAsString(xml);
        return VeskStringToString(xml).ToUtf8();
    }
};

using FrapXTEvaluationTest = BleachEvaluationTest<CApp_Validator_FRAPXT>;
using FlipEvaluationTest = BleachEvaluationTest<CApp_Validator_FLIP>;

// Follows one line scan from its tags to the fitted values. The image, tags and parameters are set
// before the jump, because entering step 3 is what evaluates them.
TEST_F(FrapXTEvaluationTest, TheTaggedLineScanIsFittedOverTheRangeRegionAndTheFitComesBack) {
    CApp_PersistentInformation_FRAPXT& record = wizard->GetRecord();
    // Whatever regions the record holds are replaced by one square, which is the single ROI
    // counted in the evaluation below.
    record.secondRois->DeleteAll();
    record.secondRois->AddTail(roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)).release());
    CNDMultiDimImage* xt = AddShown({{NDKind::X, 8},
                                     {NDKind::T, 100, Q(0, L"s"), Q(1.0, L"s")},
                                     {NDKind::LogicalT, 10},
                                     {NDKind::Channel, 1}},
                                    8, XtRecovery, L"FRAPXT", 1);
    SetScanDirection(*xt, 1);
    // These counts have to match the limits 100 and 105 in XtRecovery, or the fit would start at
    // the wrong line.
    Tags::SetCount(xt, L"NumPreBleachLines", 100);
    Tags::SetCount(xt, L"NumBleachLines", 5);
    Tags::SetCount(xt, L"NumPostFrames", 0);
    Put(E::eComponentExpoIndex, int32_t(0));
    Put(E::eShowFittedGraphView, true);
    JumpTo(3);
    ASSERT_TRUE(IsAt(3));
    auto& step = *dynamic_cast<CApp_WizSubValidator_FRAPXT_Eval*>(
        wizard->GetStepValidator(wizard->GetStepNumber(3)));
    ASSERT_NE(step.GetCalculation(), nullptr);
    // The test does not write this parameter; the id comes from the shown image's tag.
    EXPECT_EQ(Value<CString>(E::eCurrentMeasurementID), L"m1");
    const SFRAPXTSettings& settings = step.GetCalculation()->GetSettings();
    EXPECT_EQ(settings.preBleachLines, 100);
    EXPECT_EQ(settings.bleachLines, 5);
    EXPECT_EQ(settings.preBleachFrames, 0);
    EXPECT_EQ(settings.bleachFrames, 1);
    EXPECT_EQ(settings.postBleachSeriesCount, 1);
    EXPECT_EQ(settings.linesPerFrame, 100);
    EXPECT_FALSE(settings.scanDirectionFlag);
    EXPECT_TRUE(settings.loaded);
    ASSERT_EQ(step.GetEvaluation().GetLastInputs().size(), 1u);
    EXPECT_EQ(step.GetEvaluation().GetLastInputs()[0].name, L"Post Bleach");
    EXPECT_EQ(step.GetEvaluation().GetROISet().GetROIContainer().GetROICount(), 1);
    // The fit has to return the curve's own constants: 0.5 s within one percent, and as offset the
    // leading 1000, not the 800 at which the curve levels off.
    EXPECT_NEAR(Value<double>(E::eComponentExpoTau1), 0.5, 0.005);
    EXPECT_NEAR(Value<double>(E::eComponentExpoOffset), 1000.0, 1.0);
    EXPECT_TRUE(Value<bool>(E::eShowChartView));

    // The validator describes the measurement's image in one section.
    const std::string xml = Describe();
    EXPECT_NE(xml.find("Mode=\"Pre-bleach, bleach and post-bleach\""), std::string::npos) << xml;
    EXPECT_TRUE(TakeBoxes().empty());
}

// The image carries the same id and role as an accepted one, but the kind FRAP. The calculation
// object still exists then, without inputs and with its settings not loaded.
TEST_F(FrapXTEvaluationTest, AnImageOfAnotherKindIsNotEvaluatedAndGivesNoReport) {
    AddShown({{NDKind::X, 8}, {NDKind::T, 40}, {NDKind::Channel, 1}}, 8, XtRecovery, L"FRAP", 1);
    Put(E::eCurrentMeasurementID, CString());
    JumpTo(3);
    auto& step = *dynamic_cast<CApp_WizSubValidator_FRAPXT_Eval*>(
        wizard->GetStepValidator(wizard->GetStepNumber(3)));
    EXPECT_TRUE(step.GetEvaluation().GetLastInputs().empty());
    ASSERT_NE(step.GetCalculation(), nullptr);
    EXPECT_FALSE(step.GetCalculation()->GetSettings().loaded);
    // Drops the messages gathered so far, so that the list checked below holds the report's
    // refusal alone.
    TakeBoxes();
    EXPECT_TRUE(Describe().empty());
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"No valid data for creating a report"});
}

TEST_F(FlipEvaluationTest, OnlyTheTaggedFlipSeriesIsEvaluatedWithItsBleachFrames) {
    const std::vector<TestAxis> series{{NDKind::X, 8},
                                       {NDKind::Y, 8},
                                       {NDKind::T, 20, Q(0, L"s"), Q(19.0, L"s")},
                                       {NDKind::Channel, 1}};
    // Falls from 1000 in frame 0 to 810 in frame 19.
    const auto loss = [](uint32_t frame) { return 1000.0 - 10 * frame; };
    scanner->bleachSet.push_back(roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)));
    // The page's own count, which differs from the tagged 5 so that the result shows which of the
    // two was used.
    Put(F::eFramesBleach, int32_t(7));
    // Role 1 is not evaluated and leaves 0 bleach frames. Role 2 is evaluated with the tagged 5,
    // or with the page's 7 when the image has no count.
    const struct {
        DWORD role;
        std::optional<int32_t> counted;
        size_t inputs;
        int32_t bleachFrames;
    } cases[] = {{1, 5, 0, 0}, {2, 5, 1, 5}, {2, std::nullopt, 1, 7}};
    for (const auto& c : cases) {
        // Images of earlier rounds stay in the scanner's list under the same id; the newest is the
        // one shown.
        CNDMultiDimImage* image = AddShown(series, 64, loss, L"FLIP", c.role);
        if (c.counted)
            Tags::SetCount(image, L"NumBleachFrames", *c.counted);
        // Going back to step 0 first makes the next jump enter the evaluation step anew, with the
        // new image.
        JumpTo(0);
        JumpTo(3);
        ASSERT_TRUE(IsAt(3));
        auto& step = *dynamic_cast<CApp_WizSubValidator_FLIP_Eval*>(
            wizard->GetStepValidator(wizard->GetStepNumber(3)));
        ASSERT_NE(step.GetCalculation(), nullptr);
        EXPECT_EQ(step.GetEvaluation().GetLastInputs().size(), c.inputs) << c.role;
        EXPECT_EQ(step.GetCalculation()->GetBleachFrames(), c.bleachFrames) << c.role;
        // The region is there even in the round whose image is not evaluated.
        EXPECT_EQ(step.GetEvaluation().GetROISet().GetROIContainer().GetROICount(), 1);
    }
}

// First the id alone is set, with no image behind it, and the report is refused; then a tagged
// series is shown and the same call describes it in two sections.
TEST_F(FlipEvaluationTest, TheReportDescribesTheSeriesAsFlipAndBleachOrRefuses) {
    TakeBoxes();
    Put(F::eCurrentMeasurementID, CString(L"m1"));
    EXPECT_TRUE(Describe().empty());
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"No valid data for creating a report"});
    AddShown({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::T, 4}, {NDKind::Channel, 1}}, 64,
             [](uint32_t) { return 500.0; }, L"FLIP", 2);
    wizard->GetRecord().bleachFrames = 3;
    const std::string xml = Describe();
    EXPECT_NE(xml.find("Mode=\"FLIP\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("Mode=\"Bleach\""), std::string::npos) << xml;
    EXPECT_TRUE(TakeBoxes().empty());
}

} // namespace

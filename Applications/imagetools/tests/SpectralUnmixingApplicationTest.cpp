// The spectral-unmixing application opened by its tree path on lambda images of the real store: the
// stain lists that follow the catalogue, the data switched off without lambda dimension, the spectra
// graph of the regions, the refused and the computed matrix, and a measured spectrum offered to the stain
// dialog as a new stain.
#include "Applications/imagetools/App_Application_ImageTool_Spectral_Unmixing.h"
#include "Applications/imagetools/App_FormView_ImageTool_Spectral_Unmixing.h"

#include "Applications/core/App_GraphParams.h"
#include "Applications/core/HardwareInformationStains.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/imagetools/App_Application_ImageTool_Crosstalk.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "Applications/imagetools/tests/MulticolourTestSupport.h"
#include "automation/core/ScannerSetting.h"
#include "automation/imagetool/ModelImageTool.h"
#include "devices/logical/Stain.h"
#include "platform/com/OleVariant.h"
#include "platform/testing/DialogRecorder.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

namespace T = SpectralUnmixingFormTemplates;
using namespace multicolour_testing;

// Every test gets its own quantification manager on top of the shared setup, since the spectra of
// the regions are kept there. The helpers fill the stain catalogue and the image's scanner
// settings, which the application reads when it opens or updates.
class SpectralUnmixingApplicationTest : public MulticolourTest {
protected:
    void SetUp() override {
        MulticolourTest::SetUp();
        CApp_QuantificationManager::CreateInstance();
    }
    void TearDown() override {
        // The base class cleans up first, while the quantification manager still exists; the
        // manager is destroyed afterwards, in the reverse order of SetUp.
        MulticolourTest::TearDown();
        DestroyQuantificationManager();
    }
    CApp_Application_ImageTool_Spectral_Unmixing* Open(const CString& source) {
        auto* app =
            ApplicationManagerTest::Open<CApp_Application_ImageTool_Spectral_Unmixing>(L"__Unmixing", source);
        // Events are handled only after a successful opening, so that the controls have their
        // contents when the tests read them. A null result is passed on for the test to assert.
        if (app)
            QApplication::processEvents();
        return app;
    }
    static void AddStainToCatalogue(const wchar_t* name) {
        // A bare named object is enough for the lists, which show names. AddStainDevice below
        // makes a stain with an emission spectrum for the tests that compute a matrix.
        auto stain = std::make_unique<CBase>();
        stain->SetName(name);
        CApp_Application_ImageTool::GetModel()->GetStains().Add(std::move(stain));
    }
    // Gives the texts in their order in the list. A missing combo box yields an empty list, which
    // fails the comparison with the expected texts.
    static QStringList ComboTexts(QWidget& app, UINT id) {
        QStringList texts;
        for (QComboBox* combo : app.findChildren<QComboBox*>())
            if (GetDlgCtrlID(*combo) == id)
                for (int i = 0; i < combo->count(); ++i)
                    texts << combo->itemText(i);
        return texts;
    }
    // A stain device emitting a peak at the centre, sampled every nanometre from 400 to 750 nm.
    static void AddStainDevice(const wchar_t* name, double centre) {
        auto stain = std::make_unique<CStain>();
        stain->SetName(name);
        CSpectrumGraph& spectrum = stain->GetEmissionSpectrum();
        // The graph is emptied first, so that it holds just the 351 samples added here. The curve
        // is a Gaussian with a sigma of 15 nm: 1 at the centre, and exp(-0.5), about 0.61, at 15
        // nm to either side.
        spectrum.RemoveAll();
        for (LONG nm = 400; nm <= 750; ++nm)
            spectrum.Add({nm, std::exp(-0.5 * std::pow((nm - centre) / 15.0, 2))});
        CApp_Application_ImageTool::GetModel()->GetStains().Add(std::move(stain));
    }
    // The detection bands of the scan: 5 nm steps from 500 nm.
    static void SetLambdaBands(const CString& source) {
        // The image is found by its path, so it has to be in the experiment already. The records
        // belong to its scanner setting and are written before the application opens on it.
        CNDMultiDimImage* image = ITChannelLists::FindSourceImage(source);
        ASSERT_NE(image, nullptr);
        for (const auto& [identifier, value] :
             std::vector<std::pair<const wchar_t*, double>>{{L"dblLambdaBeginLeft_0", 500},
                                                            {L"dblLambdaBeginRight_0", 505},
                                                            {L"dblLambdaEndLeft_0", 500 + 5.0 * kSteps},
                                                            {L"dblLambdaEndRight_0", 505 + 5.0 * kSteps}}) {
            CScannerSettingRecord record;
            ASSERT_TRUE(record.Set(identifier, COleVariant(value), 0, L"nm", identifier));
            ASSERT_TRUE(image->GetDescription()->GetScannerSetting()->AddRecord(record));
        }
    }
    // An empty text stands for a missing combo box and differs from the "---" of a free slot, so
    // the two cases cannot be confused.
    static QString ComboShown(QWidget& app, UINT id) {
        for (QComboBox* combo : app.findChildren<QComboBox*>())
            if (GetDlgCtrlID(*combo) == id)
                return combo->currentText();
        return {};
    }

    // Takes the place of the operator: a test queues its answers beforehand and reads afterwards
    // which dialogs were asked and with what contents.
    platform::testing::DialogRecorder dialogs;
};

TEST_F(SpectralUnmixingApplicationTest, TheStainListsFollowTheCatalogueAndKeepTheSelectedNames) {
    ASSERT_NE(CApp_Application_ImageTool::GetModel(), nullptr);
    AddStainToCatalogue(L"DAPI");
    AddStainToCatalogue(L"FITC");
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    for (const UINT combo : T::kCombos)
        EXPECT_EQ(ComboTexts(*app, combo), (QStringList{"---", "DAPI", "FITC"})) << combo;

    // Slots count from 1 in the value names and from 0 in kCombos, so Stain2 is shown by
    // kCombos[1].
    Write(*app, L"Stain2", CString(L"FITC"));
    // Offered at the form's next update.
    AddStainToCatalogue(L"Cy5");
    // This write causes the update that brings in the new stain. The list grows from three texts
    // to four, and the second combo box has to stay on FITC by its name.
    Write(*app, L"StainSelected1", true);
    QApplication::processEvents();
    for (const UINT combo : T::kCombos)
        EXPECT_EQ(ComboTexts(*app, combo), (QStringList{"---", "DAPI", "FITC", "Cy5"})) << combo;
    EXPECT_EQ(ComboShown(*app, T::kCombos[1]), "FITC");
    // An empty slot shows the free entry.
    EXPECT_EQ(ComboShown(*app, T::kCombos[0]), "---");
    EXPECT_EQ(Read<CString>(*app, L"Stain2"), CString(L"FITC"));
    SaveArtifact(*host, "spectral-unmixing.png");
}

TEST_F(SpectralUnmixingApplicationTest, OnlyALambdaStackKeepsTheDataAndCanGiveItsSpectrum) {
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(Read<bool>(*app, L"CanExportSpectrum"));
    EXPECT_TRUE(Read<bool>(*app, L"ApplicationDataValid"));
    EXPECT_EQ(Read<App_Quantification::EGraphShowOption>(*app, L"GraphShowOption"),
              App_Quantification::eGraphCurves);

    // One step is still a lambda dimension, so the data stays valid, but a single value is no
    // spectrum and cannot be exported. Four channels without lambda, the next case, fail both
    // conditions and turn the curves into bars.
    Write(*app, L"Source_Image", Image(L"one step", NDKind::Lambda, 1));
    EXPECT_FALSE(Read<bool>(*app, L"CanExportSpectrum"));
    EXPECT_TRUE(Read<bool>(*app, L"ApplicationDataValid"));

    Write(*app, L"Source_Image", Image(L"four", NDKind::Channel, 4));
    EXPECT_FALSE(Read<bool>(*app, L"CanExportSpectrum"));
    EXPECT_FALSE(Read<bool>(*app, L"ApplicationDataValid"));
    EXPECT_FALSE(Read<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID"));
    EXPECT_EQ(Read<CLSubject>(*app, L"OutputGraph").FindParamByName(L"Chart"), nullptr);
    EXPECT_EQ(Read<App_Quantification::EGraphShowOption>(*app, L"GraphShowOption"),
              App_Quantification::eGraphBars);
}

TEST_F(SpectralUnmixingApplicationTest, TheGraphChartsTheSpectrumOfTheRegionOnTheImagesValueRange) {
    // A lambda scan of one channel whose samples are counted from 10 to 4000.
    CNDMultiDimImage& scan = AddImage(
        *experiment, L"lambda",
        {{NDKind::X, kSide}, {NDKind::Y, kSide}, {NDKind::Lambda, kSteps}, {NDKind::Channel, 1}}, 1, Spots);
    CQuantityRange counted;
    counted.Set(10.0, 4000.0, L"");
    // The range has to be set before the application opens, because the value axis is read from it
    // right after opening: 10 to 4000 and not the span of the sample type.
    scan.GetDescription()->GetSampleDescription().SetRange(counted);
    Window().SelectImage(L"lambda");
    Window().Activate();
    auto* app = Open(CSpezExperimentsAnalyser::MakeImagePath(experiment, &scan));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<CLSubject>(*app, L"OutputGraph").FindParamByName(L"Chart"), nullptr);
    // The value axis spans the samples of the viewed image.
    const auto scale = Read<SApp_ScaleParams>(*app, L"ScaleParam");
    EXPECT_DOUBLE_EQ(scale.m_yLow, 10.0);
    EXPECT_DOUBLE_EQ(scale.m_yHigh, 4000.0);

    // The click puts a region into the image, and the chart appears with it. What the graph holds
    // under "Chart" is the id of an element in the quantification, which is why the spectrum is
    // then fetched through the manager.
    ClickInViewer(*app, 15);
    QApplication::processEvents();
    const CLSubject graph = Read<CLSubject>(*app, L"OutputGraph");
    const CLParam* chart = graph.FindParamByName(L"Chart");
    ASSERT_NE(chart, nullptr);
    const auto description = Read<TCApp_ResourceManager<CApp_Quantification>::SResourceDescription>(
        *app, L"QuantificationDescription");
    const CApp_Quantification* quantification = GetQuantificationManager()->GetObject(description.id);
    ASSERT_NE(quantification, nullptr);
    uint32_t element = 0;
    chart->GetValue(element);
    EXPECT_EQ(element, quantification->FindElementInfo(0, 0));
    // The region's spectrum: one sample per lambda step.
    const CApp_Quantification::CElementInfo* info = quantification->GetElementInfo(element);
    ASSERT_NE(info, nullptr);
    ASSERT_GT(info->GetResultImages().GetCount(), 0);
    CNDDimensionSingle axis;
    ASSERT_TRUE(info->GetResultImages().GetImage(0)->GetDimension(0, axis));
    EXPECT_EQ(axis.GetSize(), kSteps);
    SaveArtifact(*host, "spectral-unmixing-spectra-graph.png");

    // An operator's scaling stays while the viewed image does.
    auto operatorScale = scale;
    operatorScale.m_yHigh = 100.0;
    // The upper end is moved from 4000 to 100 by hand, and another region is added. If the scale
    // were taken from the image again at that point, the value would jump back to 4000.
    Write(*app, L"ScaleParam", operatorScale);
    ClickInViewer(*app, 5);
    EXPECT_DOUBLE_EQ(Read<SApp_ScaleParams>(*app, L"ScaleParam").m_yHigh, 100.0);
}

TEST_F(SpectralUnmixingApplicationTest, EditMatrixOpensTheCrosstalkApplicationOnTheSelectedStainsMatrix) {
    AddStainDevice(L"Green", 540);
    AddStainDevice(L"Red", 610);
    const CString source = Image(L"lambda", NDKind::Lambda, kSteps);
    // The bands are written before Open. Together with the emission curves of the stains they are
    // what the matrix is computed from.
    SetLambdaBands(source);
    auto* app = Open(source);
    ASSERT_NE(app, nullptr);
    Write(*app, L"Stain1", CString(L"Green"));
    Write(*app, L"StainSelected1", true);
    // Slot 2 is left out on purpose: with slots 1 and 3 selected the stain number must be 2, the
    // count of selected stains, and not 3, the last slot used.
    Write(*app, L"Stain3", CString(L"Red"));
    Write(*app, L"StainSelected3", true);

    Click(*app, T::kEditMatrix);
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    // The click changes the current application, so it is asked from the manager again. The cast
    // also proves that it is the crosstalk tool.
    auto* crosstalk = dynamic_cast<CApp_Application_ImageTool_Crosstalk*>(manager->GetCurrentApplication());
    ASSERT_NE(crosstalk, nullptr);
    EXPECT_EQ(Read<ECIASAnalysisType>(*crosstalk, L"TracingMethod"), e_ITCManualMatrixInput);
    EXPECT_EQ(Read<int32_t>(*crosstalk, L"StainNumber"), 2);
    int32_t columns = 0, rows = 0;
    // GetSize gives the columns first. The matrix has one row per selected stain and one column
    // per lambda step.
    Read<CChannelCrossTalkManipulationMatrix>(*crosstalk, L"Matrix").GetSize(columns, rows);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(columns, int32_t(kSteps));
}

TEST_F(SpectralUnmixingApplicationTest, EditMatrixWithoutASelectedStainIsRefused) {
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    Click(*app, T::kEditMatrix);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"No Stain selected !");
    EXPECT_EQ(boxes.Shown()[0].caption, L"Image Tool");
    // The command value falls back to 0 even after a refusal, so the same command can be given
    // again.
    EXPECT_EQ(Read<int32_t>(*app, L"Command"), 0);
    EXPECT_EQ(manager->GetCurrentApplication(), app);
}

TEST_F(SpectralUnmixingApplicationTest, AMeasuredSpectrumBecomesAStainInTheFirstFreeSlot) {
    auto* app = Open(Image(L"lambda", NDKind::Lambda, kSteps));
    ASSERT_NE(app, nullptr);
    // The radius is set before the click that measures the region.
    Write(*app, L"ROIRadius", int32_t{3});
    for (const wchar_t* slot : {L"Stain1", L"Stain2", L"Stain3"})
        Write(*app, slot, CString(L"DAPI"));
    Write(*app, L"Stain4", CString(T::kFreeSlot));
    ClickInViewer(*app, 15);

    // The answer must be queued before the command is written, since the dialog is asked during
    // that write.
    dialogs.Answer(platform::DialogAnswer{
        IDOK, {{CApp_Application_ImageTool_Spectral_Unmixing::kStainNameField, L"Measured"}}});
    Write(*app, L"Command", CApp_Application_ImageTool_Spectral_Unmixing::kCommandAddStain);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CApp_Application_ImageTool_Spectral_Unmixing::kStainDialogId);
    // One line per lambda step and sub-step (the test images span 0.1 mm), the middle dye's peak at 1.
    const std::wstring spectrum =
        dialogs.Asked()[0].record.at(CApp_Application_ImageTool_Spectral_Unmixing::kStainSpectrumField);
    // Each line ends with a line break, so counting the breaks counts the records. The spacing is
    // 0.1 mm divided by the kSteps - 1 gaps between the steps, and each step gives as many lines
    // as SubSteps returns for it.
    EXPECT_EQ(std::count(spectrum.begin(), spectrum.end(), L'\n'),
              kSteps * SpectralStains::SubSteps(1e-4 / (kSteps - 1)));
    EXPECT_NE(spectrum.find(L" 1.000000\n"), std::wstring::npos);
    EXPECT_EQ(Read<CString>(*app, L"Stain4"), CString(L"Measured"));
    EXPECT_EQ(Read<int32_t>(*app, L"Command"), 0);
}

TEST(SpectralStainsTest, SubStepsSlotsAndRecordsOfAMeasuredSpectrum) {
    // Spacings are in metres: 20 nm is cut into 3 sub-steps, 5 and 8 nm stay whole, and 1000 nm
    // gives 25. A spacing of 0 still gives 1, so there is at least one record per value.
    for (const auto& [spacing, steps] :
         std::vector<std::pair<double, int32_t>>{{20e-9, 3}, {5e-9, 1}, {8e-9, 1}, {1e-6, 25}, {0.0, 1}})
        EXPECT_EQ(SpectralStains::SubSteps(spacing), steps) << spacing;

    // Two values 20 nm apart give 2 * 3 = 6 records. The wavelengths go up by 20 / 3 nm and are
    // rounded: 500, 506.67 as 507, 513, then 520. Each value is divided by the largest and held
    // over its sub-steps: 2 / 4 = 0.5 for the first three, 1 for the last three.
    const std::vector<SStainSpectrumPoint> records = SpectralStains::Records({2, 4}, 500e-9, 520e-9);
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[0].wavelength, 500);
    EXPECT_EQ(records[1].wavelength, 507);
    EXPECT_EQ(records[3].wavelength, 520);
    EXPECT_DOUBLE_EQ(records[2].value, 0.5);
    EXPECT_DOUBLE_EQ(records[5].value, 1.0);
    // No NaN intensities from a dark spectrum, nothing from a single value.
    EXPECT_TRUE(SpectralStains::Records({0, 0, 0}, 500e-9, 520e-9).empty());
    EXPECT_TRUE(SpectralStains::Records({7}, 500e-9, 500e-9).empty());

    const std::vector<CString> taken(8, CString(L"DAPI"));
    std::vector<CString> fourthFree = taken;
    // The result is an index from 0, so 3 stands for Stain4. Both "---" and an empty name count as
    // free. With all eight taken the answer is 7, and the last slot is given to the new stain.
    fourthFree[3] = L"---";
    std::vector<CString> sixthEmpty = taken;
    sixthEmpty[5] = CString();
    EXPECT_EQ(SpectralStains::SlotForNewStain(fourthFree), 3);
    EXPECT_EQ(SpectralStains::SlotForNewStain(sixthEmpty), 5);
    EXPECT_EQ(SpectralStains::SlotForNewStain(taken), 7);
}

} // namespace

// The FRET acceptor-bleach wizard's evaluation and report, run from the window opened in the tree of
// operations: a stored measurement evaluated offline fills the five result views, and the report holds
// the region analysis's pictures and table and the description of how the images were scanned.

#include "Applications/bleachwizards/App_Application_FRET.h"
#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "Applications/bleachwizards/FretFormulas.h"
#include "Applications/bleachwizards/tests/WizardReportTestSupport.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/quantification/App_QuantCalcROI.h"
#include "automation/core/AppEnvironment.h"
#include "platform/Folders.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"

#include "roi/core/tests/ROIFixtures.h"
#include <QImage>
#include <QTabBar>

namespace {

using E = SFretParamIds;
namespace fs = std::filesystem;

class FretReportTest : public WizardReportTest {
protected:
    void SetUp() override {
        WizardReportTest::SetUp();
        // The efficiency equation's picture, which the region analysis puts into the report.
        SetFolder("VARNOK_SHARE_DIR", Root() / "share");
        const fs::path pictures = fs::path(CAppEnvironment::GetInstance().GetXMLPath().ToUtf8()) / "Images";
        fs::create_directories(pictures);
        std::ofstream(pictures / "FRET_Eff.jpg") << "equation";
        fret = OpenReporting<CApp_Application_FRET>(L"__FRET_PbDIM", 0x90000361);
        ASSERT_NE(fret, nullptr);
    }
    uint32_t Fret(size_t index) const { return fret->GetValidator()->GetFretIds()[index]; }
    // An 8 x 8 image of the measurement "M1" in the role with one value per channel; the first one
    // made is the viewer's.
    CNDMultiDimImage* AddFretImage(DWORD role, const std::vector<int>& channelValues) {
        auto image = StoredImage(
            {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, uint32_t(channelValues.size())}}, 1, 8);
        WriteSamples<uint8_t>(*image, [&](size_t i) { return channelValues[i / 64]; });
        image->GetDescription()->SetExperimentInformation(kFretMeasurementKind, L"M1", role);
        scanner->images.push_back(std::move(image));
        if (scanner->shownImage == nullptr)
            scanner->shownImage = scanner->images.back().get();
        return scanner->images.back().get();
    }
    // The stored measurement with its efficiency image, evaluated offline.
    void EvaluateStoredMeasurement() {
        fret->GetValidator()->GetRecord().bleachRois->AddTail(
            roi_testing::PolygonROI(roi_testing::Square(2, 2, 6, 6)).release());
        AddFretImage(eFretImagePre, {60, 30});
        AddFretImage(eFretImageBleach, {40});
        AddFretImage(eFretImagePost, {100, 5});
        AddFretImage(eFretImageEfficiency, {100});
        Write(Fret(E::eCurrentMeasurementID), CString(L"M1"));
        Write(Fret(E::eDoCommand), eFRET_AB_OfflineQuantification);
        QApplication::processEvents();
    }

    CApp_Application_FRET* fret = nullptr;
};

TEST_F(FretReportTest, AnOfflineEvaluationShowsTheMeasurementAndItsReportIsNeverWrittenOverAnother) {
    EvaluateStoredMeasurement();
    for (size_t view : {E::eViewerImageDescription_Eff, E::eViewerImageDescription_DonorPre,
                        E::eViewerImageDescription_AcceptorPre, E::eViewerImageDescription_DonorPost,
                        E::eViewerImageDescription_AcceptorPost}) {
        SImageDescription shown;
        fret->GetOwnSubject().GetValue(Fret(view), shown);
        EXPECT_NE(CApp_ImageManager::GetInstance()->GetImage(shown.firstReference), nullptr) << view;
    }
    EXPECT_EQ(fret->GetValidator()->GetRecord().lastPageEntered, eFretPageEvaluation);
    SaveScreenshot("fret-ab-evaluation-results.png");
    // The efficiency view's decorator draws the bleach regions the evaluation published.
    ASSERT_NE(fret->GetRoiDecorator(), nullptr);
    CROIContainer* drawn = fret->GetRoiDecorator()->GetROIContainer();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetROICount(), 1);
    QTabBar* tabs = fret->GetPreviewManager()->GetTabs();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->count() - 1);
    QApplication::processEvents();
    SaveScreenshot("fret-ab-efficiency-regions.png");

    Report(folder / "Transfer.xml", Fret(E::eDoCommand), eFRET_AB_Report);
    const fs::path written = folder / "Transfer" / "Transfer.xml";
    ASSERT_TRUE(fs::exists(written));
    EXPECT_EQ(opened, std::vector<std::wstring>{written.wstring()});
    const std::string xml = Text(written);
    // The region analysis's pictures and its table: the donor rose from 60 to 100 inside the region.
    EXPECT_EQ(Pictures(xml), (std::vector<std::string>{"Donor Pre", "Acceptor Pre", "Donor Post",
                                                       "Acceptor Post", "FRET Effincency Equation"}));
    EXPECT_NE(xml.find("Name=\"FRETeff (%)\" Value=\"40.00\""), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ScanInfos"), std::string::npos) << "the validator's image description";

    // The same name again: refused with the path, the dialog asked again and cancelled.
    opened.clear();
    TakeBoxes();
    Report(folder / "Transfer.xml", Fret(E::eDoCommand), eFRET_AB_Report);
    const std::vector<std::wstring> shown = TakeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(L"Quorvel can not overwite the report " + written.wstring(), 0), 0u) << shown[0];
    EXPECT_TRUE(opened.empty());
}

TEST_F(FretReportTest, WithoutAMeasurementTheReportSaysItHasNoDataAndIsNotSaved) {
    TakeBoxes();
    Write(Fret(E::eDoCommand), eFRET_AB_Report);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"No valid data for creating a report"});
    EXPECT_TRUE(dialogs.Asked().empty()) << "a file was asked for a report refused";
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(opened.empty());
    // Cancelled, the dialog of a measurement that can be reported writes nothing.
    EvaluateStoredMeasurement();
    Write(Fret(E::eDoCommand), eFRET_AB_Report);
    EXPECT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_TRUE(fs::is_empty(folder));
    EXPECT_TRUE(opened.empty());
}

} // namespace

TEST(FretEquationPictureTest, TheReportsEquationPictureShipsAsTheDrawnFormula) {
    platform::testing::EnsureGuiApplication();
    const fs::path shipped = platform::ShareDir() / "XML" / "Images" / "FRET_Eff.jpg";
    const QImage picture(QString::fromStdString(shipped.string()));
    ASSERT_FALSE(picture.isNull()) << shipped;
    const QImage formula = DrawFretEfficiencyFormula();
    EXPECT_EQ(picture.size(), formula.size());
    // On white, like the drawn formula.
    EXPECT_GT(qGray(picture.pixel(0, 0)), 230);
}

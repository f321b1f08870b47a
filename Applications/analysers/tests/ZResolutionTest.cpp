/*
 * Checks the Z resolution application on a small image whose bright block lies off the centre,
 * from opening through its buttons to closing and the report. The tests read and write its named
 * parameters and click the buttons of its form. Closing has two outcomes, decided by whether the
 * manager's group path equals the tree selection: either both are emptied, or the application
 * opened before comes back. Posted work is delivered before the manager's state is checked.
 */
#include "Applications/analysers/App_Application_PSF_Analyser.h"
#include "Applications/analysers/App_Application_ZResolution.h"
#include "Applications/analysers/App_FormView_ZResolution.h"

#include "Applications/analysers/tests/AnalyserApplicationTest.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "viewer/appviewer/App_ViewerDecorator_PointPosition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using EZ = CApp_Application_ZResolution;

// Fixture with one image whose second dimension can be chosen, so the same samples serve as an XY
// or an XZ image.
class ZResolutionTest : public AnalyserApplicationTest {
protected:
    // 32 x 24 pixels, bright only in the upper-left quarter.
    CString ShownCornerImage(uint32_t secondKind = NDKind::Y) {
        // With 32 columns, i % 32 is the column and i / 32 the row. Sample 267 lies in column 11,
        // row 8 and is bright; sample 300 lies in column 12, row 9 and is dark.
        return ShownImage(L"Corner", {{NDKind::X, 32}, {secondKind, 24}, {NDKind::Channel, 1}}, 1,
                          [](uint64_t i) { return BYTE(i % 32 < 12 && i / 32 < 9 ? 200 : 5); });
    }
    EZ* OpenZResolution(const CString& source) { return OpenAnalyser<EZ>(L"__ZResolutionApp", source); }
    static QPushButton* Button(EZ& app, UINT id) {
        // The qualified name picks the base's helper, which this method hides, and hands it the
        // form of the application.
        return AnalyserApplicationTest::Button(*app.GetForm(), id);
    }
};

TEST_F(ZResolutionTest, OpensFromItsLeafWithThePointAtTheCentreAndAVerticalLineOnly) {
    EZ* app = OpenZResolution(ShownCornerImage());
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->isVisible());
    ASSERT_NE(app->GetForm(), nullptr);
    EXPECT_DOUBLE_EQ(Value<double>(*app, L"XPosition"), 0.5);
    EXPECT_DOUBLE_EQ(Value<double>(*app, L"YPosition"), 0.5);
    EXPECT_EQ(Value<CString>(*app, L"XDimString"), CString(L"x"));
    EXPECT_EQ(Value<CString>(*app, L"YDimString"), CString(L"y"));
    ASSERT_NE(app->GetPointDecorator(), nullptr);
    // The decorator has no horizontal line at all, rather than a hidden one.
    EXPECT_EQ(app->GetPointDecorator()->GetHorizontal(), nullptr);
    EXPECT_NE(app->GetValidator()->GetCalculation(), nullptr);
    // The centre falls on column 16, right of the bright columns 0 to 11, so the vertical line
    // through it crosses nothing but the constant dark value.
    EXPECT_DOUBLE_EQ(Value<double>(*app, L"MaxWidth"), 0.0);
    SaveArtifact(*app, "z-resolution.png");
}

TEST_F(ZResolutionTest, AnXZImageNamesItsSecondDimensionZ) {
    EZ* app = OpenZResolution(ShownCornerImage(NDKind::Z));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Value<CString>(*app, L"XDimString"), CString(L"x"));
    // The name comes from the kind of the dimension and not from its position, as the samples are
    // the same as in the XY image.
    EXPECT_EQ(Value<CString>(*app, L"YDimString"), CString(L"z"));
}

TEST_F(ZResolutionTest, SuggestMovesThePointIntoTheBrightQuarter) {
    EZ* app = OpenZResolution(ShownCornerImage());
    ASSERT_NE(app, nullptr);
    Button(*app, CApp_FormView_ZResolution::kSuggest)->click();
    // The bright block ends at 12 / 32 = 0.375 across and 9 / 24 = 0.375 down, and the point
    // starts at 0.5. The check asks for a move towards the block and not for an exact position.
    EXPECT_LT(Value<double>(*app, L"XPosition"), 0.5);
    EXPECT_LT(Value<double>(*app, L"YPosition"), 0.5);
    EXPECT_EQ(Value<int32_t>(*app, L"Command"), 0);
}

TEST_F(ZResolutionTest, GraphOpensOneWindowAndANewOneAfterItClosed) {
    EZ* app = OpenZResolution(ShownCornerImage());
    ASSERT_NE(app, nullptr);
    Button(*app, CApp_FormView_ZResolution::kGraph)->click();
    QPointer<CApp_QuantFrameWnd> first = app->GetGraphFrame();
    ASSERT_NE(first, nullptr);
    Button(*app, CApp_FormView_ZResolution::kGraph)->click();
    // A second press must keep the window that is already open.
    EXPECT_EQ(app->GetGraphFrame(), first.data());
    // Looks among the application's top-level widgets too, where the window has to be listed once.
    EXPECT_EQ(QApplication::topLevelWidgets().count(first.data()), 1);
    first->close();
    // Closing merely posts the deletion, so it has to be carried out before the pointers can be
    // seen to turn null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(app->GetGraphFrame(), nullptr);
    Button(*app, CApp_FormView_ZResolution::kGraph)->click();
    EXPECT_NE(app->GetGraphFrame(), nullptr);
}

TEST_F(ZResolutionTest, CloseStaysEnabledWhileTheFormIsDisabled) {
    EZ* app = OpenZResolution(ShownCornerImage());
    ASSERT_NE(app, nullptr);
    Set(*app, L"ApplicationDataIsValidAndEditAllowedID", false);
    // The image rule may make the data valid again; the form follows the flag it is shown.
    if (!Value<bool>(*app, L"ApplicationDataIsValidAndEditAllowedID")) {
        EXPECT_FALSE(Button(*app, CApp_FormView_ZResolution::kSuggest)->isEnabled());
        EXPECT_FALSE(Button(*app, CApp_FormView_ZResolution::kGraph)->isEnabled());
    }
    // Checked outside the condition, because closing has to be possible whether the data became
    // valid again or not.
    EXPECT_TRUE(Button(*app, CApp_FormView_ZResolution::kClose)->isEnabled());
}

TEST_F(ZResolutionTest, CloseWithTheTreeSelectionAsTheGroupClosesAndEmptiesBoth) {
    EZ* app = OpenZResolution(ShownCornerImage());
    ASSERT_NE(app, nullptr);
    const auto& ids = manager->GetParamIds();
    const CString path = ManagerText(ids.applicationTreeSel);
    // Makes the group equal to the selection, which is the case in which closing leaves no
    // application behind.
    manager->GetSubjectFullAccess()->SetValue(ids.globalApplicationTree, path);
    app->Close();
    Deliver();
    EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
    EXPECT_EQ(ManagerText(ids.applicationTreeSel), CString());
    EXPECT_EQ(ManagerText(ids.globalApplicationTree), CString());
}

TEST_F(ZResolutionTest, CloseWithAnotherGroupStepsBackOnce) {
    const CString source = ShownCornerImage();
    // Opened first, so that there is an application to step back to.
    ASSERT_NE(OpenAnalyser<CApp_Application_PSF_Analyser>(L"__PSF_Analyser", source), nullptr);
    EZ* app = OpenZResolution(source);
    ASSERT_NE(app, nullptr);
    const auto& ids = manager->GetParamIds();
    // The precondition of this case: were the two paths equal, closing would empty them both and
    // not step back.
    ASSERT_NE(ManagerText(ids.globalApplicationTree), ManagerText(ids.applicationTreeSel));
    Button(*app, CApp_FormView_ZResolution::kClose)->click();
    Deliver();
    EXPECT_NE(dynamic_cast<CApp_Application_PSF_Analyser*>(manager->GetCurrentApplication()), nullptr);
}

TEST_F(ZResolutionTest, AReportNamesItsBriefFindXYOffset) {
    EZ* app = OpenZResolution(ShownCornerImage());
    ASSERT_NE(app, nullptr);
    // The folder belongs to this process alone and is not created here, so the whole of it can be
    // removed at the end.
    const fs::path file = fs::temp_directory_path() / ("zres-report-" + std::to_string(::getpid())) / "Z.xml";
    ASSERT_TRUE(app->WriteReport(file));
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("FindXYOffset"), std::string::npos);
    fs::remove_all(file.parent_path());
}

} // namespace

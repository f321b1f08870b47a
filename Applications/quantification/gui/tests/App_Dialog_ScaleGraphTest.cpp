/*
 * Runs the graph scaling dialog against a subject that holds a scale, a show option and axis
 * information, and checks which limits it shows and writes back. Limits are stored in base units
 * and shown in the axis unit, so the tests compare texts on one side and scaled numbers on the
 * other. Some tests give a recorded answer without a window, one drives the real window while it
 * is modal, and the last one enters through the graph layouter's command.
 */
#include "Applications/quantification/gui/App_Dialog_ScaleGraph.h"

#include "Applications/core/App_GraphParams.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_GraphFaces.h"
#include "viewer/appviewer/App_GraphRecords.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace {

// The graph layouter's parameters the scaling dialog works on.
class ScaleGraphDialogTest : public platform::testing::WidgetsTest {
protected:
    // The decade -6 with the unit text "m" makes micrometres the axis unit, so a stored limit of
    // 2e-6 is shown as "2". The ids returned here are what the dialog is given to find its values.
    ScaleGraphDialogTest() : owner(true) {
        CLSubject& subject = owner.GetOwnSubject();
        showOption = subject.AddParamTyped(L"GraphShowOption", App_Quantification::eGraphCurves);
        scaleId = subject.AddParamTyped(L"ScaleParam", SApp_ScaleParams{});
        SApp_SSIInfo info;
        info.m_xDecade = -6;
        info.m_xUnitText = L"m";
        infoId = subject.AddParamTyped(L"SIGraphInfo", info);
    }
    void SetScale(const SApp_ScaleParams& scale) {
        CLSubjectFullAccess access = owner.GetFullAccess();
        access->SetValue(scaleId, scale);
    }
    SApp_ScaleParams Scale() {
        SApp_ScaleParams scale;
        owner.GetOwnSubject().GetValue(scaleId, scale);
        return scale;
    }
    // Creates a fresh dialog, answers it with the given record and returns the result of DoModal.
    // The record the dialog had filled in before the answer is kept in "shown", so a test can
    // check both directions of the conversion.
    int RunDialog(platform::DialogAnswer answer) {
        std::unique_ptr<CApp_GraphScalingDialog> dialog = CApp_GraphScalingDialog::Create();
        EXPECT_TRUE(dialog) << "the scaling dialog is registered";
        dialog->SetParameterIds(showOption, scaleId, infoId);
        owner.GetOwnChangeManager().AddObserver(dialog.get());
        platform::testing::DialogRecorder dialogs;
        dialogs.Answer(std::move(answer));
        const int result = dialog->DoModal();
        const std::vector<platform::DialogRequest> asked = dialogs.Asked();
        EXPECT_EQ(asked.size(), 1u);
        // Without a request the front of the list must not be touched; the count above has then
        // already failed the test.
        if (!asked.empty())
            shown = asked.front().record;
        return result;
    }

    CLSubjectOwner owner;
    uint32_t showOption, scaleId, infoId;
    platform::DialogRecord shown;
};

TEST_F(ScaleGraphDialogTest, FixedXLimitsAreShownInTheAxisUnitAndWrittenBackInBaseUnits) {
    SApp_ScaleParams scale;
    scale.m_autoX = false;
    scale.m_xLow = 2e-6;
    scale.m_xHigh = 8e-6;
    scale.m_dialogAxis = 1;
    SetScale(scale);
    // With micrometres picked, the typed 3 and 5 must be stored as 3e-6 and 5e-6. The tolerance of
    // 1e-15 allows for the rounding of the multiplication but not for a wrong unit.
    const int result = RunDialog({IDOK,
                                  {{CApp_Dialog_ScaleGraph::kAutoId, L"0"},
                                   {CApp_Dialog_ScaleGraph::kMinimumId, L"3"},
                                   {CApp_Dialog_ScaleGraph::kMaximumId, L"5"},
                                   {CApp_Dialog_ScaleGraph::kUnitListId, L"\u00b5m"}}});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(shown[CApp_Dialog_ScaleGraph::kMinimumId], L"2");
    EXPECT_EQ(shown[CApp_Dialog_ScaleGraph::kMaximumId], L"8");
    EXPECT_EQ(shown[CApp_Dialog_ScaleGraph::kAutoId], L"0");
    const SApp_ScaleParams written = Scale();
    EXPECT_FALSE(written.m_autoX);
    EXPECT_NEAR(written.m_xLow, 3e-6, 1e-15);
    EXPECT_NEAR(written.m_xHigh, 5e-6, 1e-15);
    EXPECT_TRUE(written.m_autoY) << "the other axis is left alone";
}

TEST_F(ScaleGraphDialogTest, TickingAutoOnTheYAxisSetsOnlyItsFlagAndCancelLeavesTheValue) {
    SApp_ScaleParams scale;
    scale.m_autoY = false;
    scale.m_yLow = 1;
    scale.m_yHigh = 4;
    scale.m_dialogAxis = 0;
    SetScale(scale);
    // A default answer stands for leaving the dialog without OK, and the scale must compare equal
    // as a whole.
    EXPECT_NE(RunDialog(platform::DialogAnswer{}), IDOK);
    EXPECT_EQ(Scale(), scale);
    RunDialog({IDOK,
               {{CApp_Dialog_ScaleGraph::kAutoId, L"1"},
                {CApp_Dialog_ScaleGraph::kMinimumId, L"1"},
                {CApp_Dialog_ScaleGraph::kMaximumId, L"4"}}});
    // The answer repeats the stored limits 1 and 4, so the automatic flag of the Y axis is the one
    // field that may differ.
    SApp_ScaleParams expected = scale;
    expected.m_autoY = true;
    EXPECT_EQ(Scale(), expected);
}

TEST_F(ScaleGraphDialogTest, AnUnknownAxisWritesNothing) {
    SApp_ScaleParams scale;
    scale.m_autoX = false;
    // Axis 0 is Y and axis 1 is X; 7 is neither, so even an answer with OK has no field to go to.
    scale.m_dialogAxis = 7;
    SetScale(scale);
    RunDialog({IDOK, {{CApp_Dialog_ScaleGraph::kAutoId, L"1"}, {CApp_Dialog_ScaleGraph::kMinimumId, L"9"}}});
    EXPECT_EQ(Scale(), scale);
}

TEST_F(ScaleGraphDialogTest, TheWindowAppliesEachChangeAtOnceAndEnablesItsItemsByAxisAndAuto) {
    SApp_ScaleParams scale;
    scale.m_autoX = false;
    scale.m_xLow = 2e-6;
    scale.m_xHigh = 8e-6;
    scale.m_dialogAxis = 1;
    SetScale(scale);
    std::unique_ptr<CApp_GraphScalingDialog> dialog = CApp_GraphScalingDialog::Create();
    dialog->SetParameterIds(showOption, scaleId, infoId);
    owner.GetOwnChangeManager().AddObserver(dialog.get());
    platform::testing::DialogDriver driver;
    // The steps are queued before DoModal, which does not return until the window is closed. The
    // lambda reads the subject while the window is still open, which is how it proves that changes
    // are applied before any OK.
    driver.Next([this](QDialog& shown) {
        using platform::testing::DialogDriver;
        EXPECT_EQ(shown.windowTitle(), QString("Scaling"));
        EXPECT_EQ(DialogDriver::Text(shown, CApp_Dialog_ScaleGraph::kMinimumId), QString("2"));
        auto* units = dynamic_cast<QComboBox*>(GetDlgItem(shown, CApp_Dialog_ScaleGraph::kUnitListId));
        ASSERT_NE(units, nullptr);
        EXPECT_TRUE(units->isEnabled()) << "axis 1 with fixed limits";
        EXPECT_EQ(units->currentText(), QString("\u00b5m"));
        DialogDriver::Screenshot(shown, QUANT_GUI_ARTIFACT_DIR, "quant-scaling-dialog.png");
        // Another unit shows the same limits in it.
        units->setCurrentIndex(3);
        // Qt emits "activated" for a choice by the user and not for setCurrentIndex, so the test
        // emits it itself. Entry 3 is nm, and 8e-6 m reads as 8000 there, while the stored limit
        // stays as it was.
        emit units->activated(3);
        EXPECT_EQ(DialogDriver::Text(shown, CApp_Dialog_ScaleGraph::kMaximumId), QString("8000"));
        EXPECT_NEAR(Scale().m_xHigh, 8e-6, 1e-15);
        // A limit left is applied at once, in the unit shown.
        DialogDriver::Type(shown, CApp_Dialog_ScaleGraph::kMaximumId, "6000");
        // The signal that Qt sends when the operator leaves the field is emitted by hand; 6000 nm
        // must arrive as 6e-6 m.
        emit dynamic_cast<QLineEdit*>(GetDlgItem(shown, CApp_Dialog_ScaleGraph::kMaximumId))
            ->editingFinished();
        EXPECT_NEAR(Scale().m_xHigh, 6e-6, 1e-15);
        // Auto applies at once and disables the limits and the units.
        DialogDriver::Click(shown, CApp_Dialog_ScaleGraph::kAutoId);
        EXPECT_TRUE(Scale().m_autoX);
        EXPECT_FALSE(GetDlgItem(shown, CApp_Dialog_ScaleGraph::kMinimumId)->isEnabled());
        EXPECT_FALSE(units->isEnabled());
        DialogDriver::Click(shown, IDCANCEL);
    });
    EXPECT_NE(dialog->DoModal(), IDOK);
    EXPECT_EQ(driver.Asked().size(), 1u);
    // The observer has to be taken out before the assignment below destroys the dialog it points
    // to.
    owner.GetOwnChangeManager().RemoveObserver(dialog.get());

    // The local scale still has the first X limits and a fixed X axis, so storing it undoes what
    // the window applied above and lets the end of the test check for 2e-6.
    scale.m_dialogAxis = 0;
    scale.m_autoY = false;
    SetScale(scale);
    dialog = CApp_GraphScalingDialog::Create();
    dialog->SetParameterIds(showOption, scaleId, infoId);
    owner.GetOwnChangeManager().AddObserver(dialog.get());
    // The Y axis has no unit choice, so the typed -1 is stored as -1.0 without a factor.
    driver.Next([](QDialog& shown) {
        EXPECT_TRUE(GetDlgItem(shown, CApp_Dialog_ScaleGraph::kMinimumId)->isEnabled());
        EXPECT_FALSE(GetDlgItem(shown, CApp_Dialog_ScaleGraph::kUnitListId)->isEnabled()) << "axis 0";
        platform::testing::DialogDriver::Type(shown, CApp_Dialog_ScaleGraph::kMinimumId, "-1");
        platform::testing::DialogDriver::Click(shown, IDOK);
    });
    EXPECT_EQ(dialog->DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(Scale().m_yLow, -1.0);
    EXPECT_NEAR(Scale().m_xLow, 2e-6, 1e-15) << "axis 1 is left alone";
    owner.GetOwnChangeManager().RemoveObserver(dialog.get());
}

TEST(ScaleGraphDialogUnits, TheUnitListOffersPrefixesOrExponents) {
    const std::vector<CString> metres{L"m", L"mm", L"\u00b5m", L"nm", L"pm"};
    EXPECT_EQ(CApp_Dialog_ScaleGraph::UnitEntries(L"m"), metres);
    const std::vector<CString> exponents{L" 0", L"-3", L"-6", L"-9", L"-12"};
    EXPECT_EQ(CApp_Dialog_ScaleGraph::UnitEntries(CString()), exponents);
}

} // namespace

namespace {

// The graph layouter's scaling command opens this dialog, and what the operator types reaches the
// host's scale.
class ScaleGraphFromLayouterTest : public platform::testing::WidgetsTest {
protected:
    // No axis information is added to this host, so the layouter gets just the scale and the show
    // option.
    ScaleGraphFromLayouterTest() : host(true) {
        CLSubject& own = host.GetOwnSubject();
        ids.scaleParam = own.AddParamTyped<SApp_ScaleParams>(L"ScaleParam", {});
        ids.graphShowOption = own.AddParamTyped(L"GraphShowOption", App_Quantification::eGraphCurves);
    }
    CLSubjectOwner host;
    CApp_ViewerLayouter_Graph::SParentIds ids;
};

TEST_F(ScaleGraphFromLayouterTest, TheXScalingCommandRunsTheDialogAndKeepsTheTypedLimits) {
    QWidget receiver;
    CApp_ViewerLayouter_Graph layouter{&receiver, 0};
    layouter.SetParameterIds(ids);
    host.GetOwnChangeManager().AddObserver(&layouter);
    CApp_ViewerWnd window{false, false};
    window.resize(300, 200);
    window.SetViewer(&layouter);

    // The answer must be in place before the command is sent, since the command runs the dialog
    // and returns after it is closed.
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerRecord({{CApp_Dialog_ScaleGraph::kAutoId, L"0"},
                          {CApp_Dialog_ScaleGraph::kMinimumId, L"10"},
                          {CApp_Dialog_ScaleGraph::kMaximumId, L"20"},
                          {CApp_Dialog_ScaleGraph::kUnitListId, L"m"}});
    layouter.GetGraphInteractor().OnCommand(&window, window.GetClientRect(),
                                            CApp_ViewerInteractor_Graph::eXScaling, 0);
    const std::vector<platform::DialogRequest> asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].id, CApp_Dialog_ScaleGraph::kTemplateId);
    SApp_ScaleParams scale;
    host.GetOwnSubject().GetValue(ids.scaleParam, scale);
    EXPECT_FALSE(scale.m_autoX);
    // The X command itself selects axis 1; the dialog uses this field to decide which limits to
    // edit.
    EXPECT_EQ(scale.m_dialogAxis, 1);
    // The unit "m" has the factor 1, so the typed 10 and 20 are stored unchanged.
    EXPECT_DOUBLE_EQ(scale.m_xLow, 10.0);
    EXPECT_DOUBLE_EQ(scale.m_xHigh, 20.0);
    EXPECT_TRUE(scale.m_autoY);

    // The host is a member of the fixture and outlives the local layouter, so the layouter is
    // detached from the window and from the host's observers before it goes out of scope.
    window.SetViewer(nullptr);
    host.GetOwnChangeManager().RemoveObserver(&layouter);
}

} // namespace

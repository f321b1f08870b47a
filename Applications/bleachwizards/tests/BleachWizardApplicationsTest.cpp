// The FRAP-XT and FLIP wizards' windows as the operator opens them from the tree of operations, on the
// simulated instrument's scan engine with the recording scanner face.

#include "Applications/bleachwizards/App_Application_FLIP.h"
#include "Applications/bleachwizards/App_Application_FRAPXT.h"
#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormView_FLIP.h"
#include "Applications/bleachwizards/App_FormView_FRAPXT_Result.h"
#include "Applications/bleachwizards/App_FormView_FRAPXT_Settings.h"
#include "Applications/bleachwizards/tests/WizardApplicationTestSupport.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/DialogRecorder.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

using E = SFrapParamIds;
using X = SFrapXTParamIds;
using F = SFlipParamIds;
using C = SWizardCommonIds;

// Fixture that opens a wizard from its leaf in the tree and drives it as the operator would,
// through parameters, typed edits and clicked buttons. Tests of the whole window end with
// LeaveScanState, Close and ExpectScanStateKept, in that order, to show what closing leaves in the
// scanner.
class BleachWizardApplicationsTest : public WizardApplicationTest {
protected:
    CApp_Application_FRAPXT* OpenFrapXT() {
        return OpenLeaf<CApp_Application_FRAPXT>(L"__FRAP_XT_ROI", 0x90000365);
    }
    CApp_Application_FLIP* OpenFlip() { return OpenLeaf<CApp_Application_FLIP>(L"__FLIP", 0x90000364); }

    // A failed read is recorded with its id and returns the zero value of T, so the test goes on.
    template <typename T> static T Read(CApp_Application_Wizard& app, uint32_t id) {
        T value{};
        EXPECT_TRUE(app.GetOwnSubject().GetValue(id, value)) << id;
        return value;
    }
    // The change manager is updated before returning, so a test can read what the change set off
    // in the next statement.
    template <typename T> static void Write(CApp_Application_Wizard& app, uint32_t id, const T& value) {
        EXPECT_TRUE(app.GetOwnSubject().SetValue(id, value)) << id;
        app.GetOwnChangeManager().Update();
    }
    // Typed into the form's edit, which is then left.
    static void Type(CApp_FormView& form, UINT id, const char* text) {
        // sendEvent delivers at once, so by the time Type returns the form has handled both focus
        // events and the parameter can be read.
        auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(*form.ItemWindow(), id));
        ASSERT_NE(edit, nullptr) << id;
        QFocusEvent in(QEvent::FocusIn);
        QApplication::sendEvent(edit, &in);
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    static void ExpectFourPages(CApp_Application_Wizard& app) {
        EXPECT_TRUE(app.isVisible());
        // A failing assertion here ends only this helper; it keeps the null container from being
        // used, and the calling test continues.
        ASSERT_NE(app.GetPageContainer(), nullptr);
        EXPECT_EQ(app.GetPageContainer()->GetPageCount(), 4);
    }
    // What a scan leaves in the engine; closing a FRAP-XT or FLIP window must keep it.
    void LeaveScanState() {
        scanner->fastMode = true;
        scanner->direction = 2;
        scanner->sequential = true;
        scanner->sequentialMethods = {L"a.seq"};
        scanner->zoomInMode = 5;
        scanner->applicationMode = 2;
    }
    // Nearly everything LeaveScanState sets has to survive. The application mode does not: it goes
    // from 2 to 0, and tMinimize, which is off while the FRAP-XT window is open, has to be on
    // again.
    void ExpectScanStateKept() {
        EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
        EXPECT_TRUE(scanner->fastMode);
        EXPECT_EQ(scanner->direction, 2);
        EXPECT_TRUE(scanner->sequential);
        EXPECT_EQ(scanner->sequentialMethods, std::vector<std::wstring>{L"a.seq"});
        EXPECT_EQ(scanner->zoomInMode, 5);
        EXPECT_TRUE(scanner->tMinimize);
        EXPECT_EQ(scanner->applicationMode, 0);
        // Meaningful because the tests set the flag to false before opening the window.
        EXPECT_FALSE(scanner->timingError);
    }
};

// Covers typing on the set-up page, the total time on the following page, and closing from there.
TEST_F(BleachWizardApplicationsTest, TheFrapXTWizardOpensWithItsPagesAndItsLineAndTimeEdits) {
    scanner->timingError = false;
    CApp_Application_FRAPXT* app = OpenFrapXT();
    ASSERT_NE(app, nullptr);
    ExpectFourPages(*app);
    EXPECT_FALSE(scanner->tMinimize);
    using S = CApp_FormView_FRAPXT_Settings;
    S* form = app->GetSettings();
    ASSERT_NE(form, nullptr);
    // Turns an index into the parameter's id in this wizard. The common E indices and the FRAP-XT
    // ones of X address the same table.
    const auto wizard = [app](size_t index) { return app->GetValidator()->GetIds()[index]; };

    // On the set-up page the counts are the operator's as typed.
    Type(*form, S::kLineEdits[2], "5000");
    // The number is kept unchanged, unlike the FLIP frames, which end at 1000.
    EXPECT_EQ(Read<int32_t>(*app, wizard(X::eFramesPostBleach1)), 5000);
    Type(*form, S::kTimeEdits[0], "-3");
    // A negative time becomes exactly zero.
    EXPECT_EQ(Read<double>(*app, wizard(E::eTFramesPreBleach)), 0.0);

    Write(*app, app->GetCommonIds()[C::eStepButtonCommand], C::kCommandNext);
    // The step parameter holds the step's number, not the page's index, so the index is translated
    // before comparing.
    ASSERT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(1));
    // The complete time shows the wizard's sum and takes no input.
    auto* total = qobject_cast<QLineEdit*>(GetDlgItem(*form->ItemWindow(), S::kTotalEdit));
    ASSERT_NE(total, nullptr);
    EXPECT_FALSE(total->isEnabled());
    EXPECT_TRUE(total->isVisible());
    const double sum = Read<double>(*app, wizard(X::eTFramesTotal));
    // Half a unit of the third decimal, the rounding an edit with three decimals may add.
    EXPECT_NEAR(total->text().toDouble(), sum, 0.0005);
    // Lowering the count from 5000 to 100 has to change the sum. That is checked first, so that
    // the comparison of the edit after it cannot pass on an unchanged text.
    Write(*app, wizard(X::eFramesPostBleach1), int32_t(100));
    EXPECT_NE(Read<double>(*app, wizard(X::eTFramesTotal)), sum);
    EXPECT_NEAR(total->text().toDouble(), Read<double>(*app, wizard(X::eTFramesTotal)), 0.0005);
    SaveScreenshot("frapxt-wizard.png");

    // Set while the window is open, so that a difference afterwards comes from closing it.
    LeaveScanState();
    Close();
    ExpectScanStateKept();
}

// Reaches the result page by the offline evaluation command, without a scan, and checks its edits,
// its command buttons and its help text.
TEST_F(BleachWizardApplicationsTest, TheFrapXTResultPageShowsTheFitWithItsOwnHelpAndAFinerOffset) {
    CApp_Application_FRAPXT* app = OpenFrapXT();
    ASSERT_NE(app, nullptr);
    using R = CApp_FormView_FRAPXT_Result;
    const auto wizard = [app](size_t index) { return app->GetValidator()->GetIds()[index]; };
    Write(*app, wizard(E::eDoCommand), eFRAP_OfflineEvaluation);
    R* result = app->GetResult();
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->isVisible());
    const auto item = [result](UINT id) { return GetDlgItem(*result->ItemWindow(), id); };
    auto* chart = qobject_cast<QPushButton*>(item(R::kChartView));
    ASSERT_NE(chart, nullptr);
    // The test has not touched the switch; it is on once the evaluation page is reached.
    EXPECT_TRUE(chart->isChecked());
    SaveScreenshot("frapxt-wizard-result.png");

    // The offset shows three decimals, the immobile part two, as the fit leaves them.
    Write(*app, wizard(E::eComponentExpoOffset), 812.5);
    // 812.5 has an exact binary form, so the text tests the number of decimals and not the
    // rounding.
    EXPECT_EQ(qobject_cast<QLineEdit*>(item(R::kValueEdits[2]))->text(), "812.500");
    Write(*app, wizard(E::eComponentExpoImFract), 0.25);
    EXPECT_EQ(qobject_cast<QLineEdit*>(item(R::kValueEdits[5]))->text(), "0.25");

    // "Report" and "Save Config." are the FRAP-XT wizard's commands, each run once: the report, with no
    // FRAP-XT image shown, refuses it without asking for a file.
    const uint32_t command = wizard(E::eDoCommand);
    // Counts the changes of the command parameter, which shows how often a command ran even though
    // its value ends at none again.
    const auto changes = [&] { return app->GetOwnSubject().FindParamById(command)->GetChangeCount(); };
    const uint32_t before = changes();
    platform::testing::DialogRecorder dialogs;
    TakeBoxes();
    qobject_cast<QPushButton*>(item(R::kReport))->click();
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"Invalid source image"});
    // The refusal has to come before the file dialog, not after it.
    EXPECT_TRUE(dialogs.Asked().empty());
    qobject_cast<QPushButton*>(item(R::kSaveConfig))->click();
    // Two buttons with two changes each, the command set and then reset to none. A button wired
    // twice would give more.
    EXPECT_EQ(changes(), before + 4);
    EXPECT_EQ(Read<EFRAP_Command>(*app, command), eFRAP_None);

    TakeBoxes();
    // The recorded boxes were emptied just before, so the help text has to be the one box shown by
    // this click.
    qobject_cast<QPushButton*>(item(R::kHelpButton))->click();
    const std::vector<std::wstring> shown = TakeBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], R::LineScanFittingHelpText());
    // rfind with position 0 looks at the start of the text alone, so this asks whether it begins
    // with the title.
    EXPECT_EQ(shown[0].rfind(L"FRAP XT Curve Fitting:", 0), 0u);
    const std::wstring tail = L"\t\t\t\t\t\t\n(Curve fitting on calculated graphs not implemented.)";
    // Compares the last characters with the tail; the text has to be at least as long as the tail
    // for the position to be valid.
    EXPECT_EQ(shown[0].substr(shown[0].size() - tail.size()), tail);
    // The character code is the Greek tau. The lines here end in a carriage return and line feed,
    // whereas the tail above has a bare line feed.
    EXPECT_NE(shown[0].find(L"R2 = 1/\u03c4 2\t\t\t\t\t\t\r\n\t\t\t\t\t\t\r\n\tFor corrections"),
              std::wstring::npos);
    Close();
}

// Walks through the FLIP window from the set-up page to the offline evaluation, back to the
// regions, and closes it.
TEST_F(BleachWizardApplicationsTest, TheFlipWizardOpensWithItsPagesAndKeepsItsFramesWithinRange) {
    scanner->timingError = false;
    CApp_Application_FLIP* app = OpenFlip();
    ASSERT_NE(app, nullptr);
    ExpectFourPages(*app);
    using S = CApp_FormView_FLIP_Settings;
    S* form = app->GetSettings();
    ASSERT_NE(form, nullptr);
    const uint32_t frames = app->GetValidator()->GetIds()[F::eFramesBleach];
    // The count is held within 1 to 1000: 0 is raised to 1, 5000 is cut to 1000, and 12 stays.
    for (const auto& [typed, kept] : {std::pair{"0", 1}, {"5000", 1000}, {"12", 12}}) {
        Type(*form, S::kFramesEdit, typed);
        EXPECT_EQ(Read<int32_t>(*app, frames), kept) << typed;
    }
    SaveScreenshot("flip-wizard.png");

    // The set-up page's buttons: the FLIP load dialog, then the evaluation of images already taken.
    std::vector<QPushButton*> buttons;
    // A class template cannot carry Q_OBJECT, so findChildren cannot select the trigger forms by
    // type. All widgets are taken and dynamic_cast picks out those that send a FLIP command.
    for (QWidget* child : app->findChildren<QWidget*>())
        if (dynamic_cast<TCApp_FormView_CommandTrigger<EFLIP_Command>*>(child))
            buttons.push_back(qobject_cast<QPushButton*>(
                GetDlgItem(*static_cast<CApp_FormView_TriggerButton*>(child)->ItemWindow(),
                           AppFormTemplates::kTriggerButton)));
    ASSERT_EQ(buttons.size(), 2u);
    // qobject_cast gives null where the control is not a push button, so both are checked before
    // use.
    ASSERT_TRUE(buttons[0] && buttons[1]);
    EXPECT_EQ(buttons[0]->text(), "Load Configuration");
    EXPECT_EQ(buttons[1]->text(), "Offline Quant.");
    platform::testing::DialogRecorder dialogs;
    buttons[0]->click();
    // Asserted, because the next line reads the first entry.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CApp_Dialog_FLIP_Load::kTemplateId);
    buttons[1]->click();
    EXPECT_TRUE(Read<bool>(*app, app->GetValidator()->GetIds()[F::eIsOfflineMode]));
    // The offline evaluation goes straight from step 0 to step 3.
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(3));
    // The command is back at none after it has run.
    EXPECT_EQ(Read<EFLIP_Command>(*app, app->GetValidator()->GetIds()[F::eDoCommand]), eFLIP_None);

    // The result page's chart switch and the command of its report button.
    CApp_FormView_FLIP_Result* result = app->GetResult();
    ASSERT_NE(result, nullptr);
    auto* chart =
        qobject_cast<QCheckBox*>(GetDlgItem(*result->ItemWindow(), CApp_FormView_FLIP_Result::kChartView));
    ASSERT_NE(chart, nullptr);
    const uint32_t showChart = app->GetValidator()->GetIds()[F::eShowChartView];
    Write(*app, showChart, true);
    EXPECT_TRUE(chart->isChecked());
    // The statistics table lies over the results box.
    ASSERT_NE(result->GetTableLayouter(), nullptr);
    // The table is item 1 of the form's window; its geometry is compared with that of the results
    // box.
    const QWidget* table = GetDlgItem(*result->ItemWindow(), 1);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(table->geometry(),
              GetDlgItem(*result->ItemWindow(), CApp_FormView_FLIP_Result::kTableArea)->geometry());
    SaveScreenshot("flip-wizard-result.png");

    // The regions page with its hint and ROI tools.
    Write(*app, app->GetCommonIds()[C::eStepButtonCommand], C::kCommandBack);
    // Back from the offline evaluation leads to the set-up step, not to step 2, so a single Next
    // arrives at step 1.
    Write(*app, app->GetCommonIds()[C::eStepButtonCommand], C::kCommandNext);
    ASSERT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(1));
    CApp_FormView_FLIP_Bleach* hint = FindForm<CApp_FormView_FLIP_Bleach>(*app);
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    SaveScreenshot("flip-wizard-regions.png");
    // From a later step the set-up step's imaging state comes back first; the window itself keeps the rest.
    Write(*app, app->GetCommonIds()[C::eStepButtonCommand], C::kCommandBack);

    LeaveScanState();
    Close();
    ExpectScanStateKept();
}

} // namespace

// The FRAP wizard's window as the operator opens it from the tree of operations, on the simulated
// instrument's scan engine with the recording scanner face.

#include "Applications/bleachwizards/App_Application_FRAP.h"
#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormView_FRAP_BleachSettings.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Config.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Result.h"
#include "Applications/bleachwizards/App_FormView_FRAP_Settings.h"
#include "Applications/bleachwizards/tests/WizardApplicationTestSupport.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_Application_Tree.h"
#include "Applications/core/App_ManagerFaces.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "Applications/quantification/gui/App_QuantView_Graph.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DescriptorControl.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using E = SFrapParamIds;
using C = SWizardCommonIds;

// Drives the complete window through its subject. Frap() and GetCommonIds() turn an index into a
// parameter id, Read and Write take that id, and page controls are looked up as child widgets.
// Open can give null, so each test asserts the pointer before it uses it.
class FrapApplicationTest : public WizardApplicationTest {
protected:
    CApp_Application_FRAP* Open() { return OpenLeaf<CApp_Application_FRAP>(L"__FRAP_XYT_ROI", 0x90000363); }
    template <typename T> static T Read(CApp_Application_FRAP& app, uint32_t id) {
        // A failed read is reported with its id and yields the default value; the test goes on.
        T value{};
        EXPECT_TRUE(app.GetOwnSubject().GetValue(id, value)) << id;
        return value;
    }
    template <typename T> static void Write(CApp_Application_FRAP& app, uint32_t id, const T& value) {
        EXPECT_TRUE(app.GetOwnSubject().SetValue(id, value)) << id;
        // The update lets the validator and the window react before Write returns, so a test may
        // read the outcome on its next line, such as a command already reset.
        app.GetOwnChangeManager().Update();
    }
    // The ids come from this application's validator, so they are asked for per application and
    // not kept over a reopening.
    static uint32_t Frap(CApp_Application_FRAP& app, size_t index) {
        return app.GetValidator()->GetFrapIds()[index];
    }
    // Gives null both when there is no button bar and when the bar lacks the button; callers
    // assert the result.
    static QWidget* ConfigButton(CApp_Application_FRAP& app) {
        CApp_Button_Container_List* bar = app.GetRoiButtonBar();
        CDescriptorControl* button = bar ? bar->FindButton(CApp_Application_FRAP::kConfigButtonId) : nullptr;
        return button ? button->GetWindow() : nullptr;
    }
};

TEST_F(FrapApplicationTest, OpeningFromTheTreeShowsFourPagesAndClosesTheSettingsWindow) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->isVisible());
    ASSERT_NE(app->GetPageContainer(), nullptr);
    EXPECT_EQ(app->GetPageContainer()->GetPageCount(), 4);
    const std::vector<std::string> notices = DrainNotices();
    // Only the presence of this notice is required; its place among the others is left open.
    EXPECT_NE(std::find(notices.begin(), notices.end(), "35007/35312"), notices.end());
    // The scanner keeps no minimum time while the wizard is open.
    EXPECT_FALSE(scanner->tMinimize);
    // The set-up page first.
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(0));
    // Saving a picture does not create missing folders, so the folder is made first.
    QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
    EXPECT_TRUE(host->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/frap-wizard.png"));
}

TEST_F(FrapApplicationTest, ACommandRunsOnceAndAnUnknownOneIsOnlyReset) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    const uint32_t command = Frap(*app, E::eDoCommand);
    const uint32_t step = Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]);
    // The set-up step stops the scanner when it is entered.
    scanner->stops.clear();

    // No handled command has this value. The window must still reset it, and step, offline mode
    // and scanner must stay as they were.
    Write(*app, command, EFRAP_Command(7));
    EXPECT_EQ(Read<EFRAP_Command>(*app, command), eFRAP_None);
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), step);
    EXPECT_FALSE(Read<bool>(*app, Frap(*app, E::eIsOfflineMode)));
    EXPECT_TRUE(scanner->stops.empty());

    // The flag is set directly, without a start through the wizard; the stop command looks at it
    // when it runs.
    scanner->scanRunning = true;
    Write(*app, command, eFRAP_StopScan);
    // The reset to none is what makes a second write of the same command a change again.
    EXPECT_EQ(Read<EFRAP_Command>(*app, command), eFRAP_None);
    EXPECT_EQ(scanner->stops.size(), 1u);
    // Without a running scan there is nothing to stop.
    Write(*app, command, eFRAP_StopScan);
    // Still one: the first command ended the scan, so the second finds nothing running.
    EXPECT_EQ(scanner->stops.size(), 1u);

    // Offline evaluation jumps to the evaluation step on images already acquired.
    Write(*app, command, eFRAP_OfflineEvaluation);
    EXPECT_EQ(Read<EFRAP_Command>(*app, command), eFRAP_None);
    EXPECT_TRUE(Read<bool>(*app, Frap(*app, E::eIsOfflineMode)));
    // Index 3 is the evaluation; the bleach and scan steps are skipped.
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(3));
}

TEST_F(FrapApplicationTest, TheLoadCommandAsksTheLoadDialogAndItsCancelChangesNothing) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    // Has to exist before the command is written, because the dialog is asked for within Write.
    // The recorder notes it and answers in the operator's place.
    platform::testing::DialogRecorder dialogs;
    const uint32_t frames = Frap(*app, E::eFramesPreBleach);
    // A frame count serves as witness: a loaded configuration could replace it, a cancelled one
    // must not.
    const int32_t before = Read<int32_t>(*app, frames);
    Write(*app, Frap(*app, E::eDoCommand), eFRAP_LoadConfiguration);
    EXPECT_EQ(Read<EFRAP_Command>(*app, Frap(*app, E::eDoCommand)), eFRAP_None);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CApp_Dialog_FRAP_Load::kTemplateId);
    EXPECT_EQ(Read<int32_t>(*app, frames), before);
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(0));
}

TEST_F(FrapApplicationTest, TheSetUpPageButtonsLoadAConfigurationAndEnterTheOfflineEvaluation) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    CApp_FormView_FRAP_Config* form = nullptr;
    // The form is found by its C++ type with dynamic_cast, which does not depend on the class
    // having a Qt meta-object of its own.
    for (QWidget* child : app->findChildren<QWidget*>())
        if (auto* config = dynamic_cast<CApp_FormView_FRAP_Config*>(child))
            form = config;
    ASSERT_NE(form, nullptr);
    // Gives null for a missing control as well as for one that is no push button, so the asserts
    // below cover both.
    const auto button = [form](UINT id) {
        return qobject_cast<QPushButton*>(GetDlgItem(*form->ItemWindow(), id));
    };
    QPushButton* load = button(CApp_FormView_FRAP_Config::kLoadButton);
    QPushButton* offline = button(CApp_FormView_FRAP_Config::kOfflineButton);
    ASSERT_NE(load, nullptr);
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(load->text(), "Load Configuration");
    EXPECT_EQ(offline->text(), "Offline Quant.");
    EXPECT_TRUE(load->isVisible() && load->isEnabled() && offline->isVisible() && offline->isEnabled());
    QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
    EXPECT_TRUE(host->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/frap-wizard-config.png"));

    // Created before the first click, since the click runs the command and its dialog before it
    // returns.
    platform::testing::DialogRecorder dialogs;
    load->click();
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CApp_Dialog_FRAP_Load::kTemplateId);
    // The button works through the same command parameter as a direct write, so it must read none
    // afterwards too.
    EXPECT_EQ(Read<EFRAP_Command>(*app, Frap(*app, E::eDoCommand)), eFRAP_None);
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(0));

    offline->click();
    EXPECT_EQ(Read<EFRAP_Command>(*app, Frap(*app, E::eDoCommand)), eFRAP_None);
    EXPECT_TRUE(Read<bool>(*app, Frap(*app, E::eIsOfflineMode)));
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(3));
    // Still the one dialog from the load button: entering the offline evaluation asks nothing.
    EXPECT_EQ(dialogs.Asked().size(), 1u);
}

TEST_F(FrapApplicationTest, TheTimeSettingsFollowTheExtendedAndFastOptions) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    using S = CApp_FormView_FRAP_Settings;
    S* form = nullptr;
    for (QWidget* child : app->findChildren<QWidget*>())
        if (auto* settings = dynamic_cast<S*>(child))
            form = settings;
    ASSERT_NE(form, nullptr);
    // Looks the control up anew each time and may give null, which the next lambda relies on.
    const auto item = [form](UINT id) { return GetDlgItem(*form->ItemWindow(), id); };
    // isHidden tells whether the control itself was hidden, whereas isVisible would also be false
    // while its page is not the one shown. A missing control counts as not visible.
    const auto visible = [&item](UINT id) { return item(id) && !item(id)->isHidden(); };

    // Switched off and then on, so both directions are seen whatever the wizard's starting value
    // is.
    Write(*app, Frap(*app, E::ePostBleachExtended), false);
    EXPECT_FALSE(visible(S::kFrameEdits[3]));
    EXPECT_FALSE(visible(S::kTimeEdits[4]));
    Write(*app, Frap(*app, E::ePostBleachExtended), true);
    EXPECT_TRUE(visible(S::kFrameEdits[3]));
    EXPECT_TRUE(visible(S::kTimeEdits[4]));

    Write(*app, Frap(*app, E::eCanDoFastAsCan), false);
    EXPECT_FALSE(visible(S::kFlyMode));
    EXPECT_FALSE(visible(S::kFastGroup)) << "an empty box";
    EXPECT_TRUE(visible(S::kTimeEdits[0]));
    // The permission is written before the choice, so that the choice is validated with fast
    // acquisition allowed.
    Write(*app, Frap(*app, E::eCanDoFastAsCan), true);
    Write(*app, Frap(*app, E::eUseFastAsCan), true);
    // The wizard may take the choice back during validation; the fast layout is checked only if it
    // was kept.
    if (Read<bool>(*app, Frap(*app, E::eUseFastAsCan))) {
        EXPECT_TRUE(visible(S::kFlyMode));
        EXPECT_TRUE(visible(S::kFastGroup));
        // With the fast mode in use the first three time edits and their heading give way to the
        // fast group.
        for (UINT id : {S::kTimeEdits[0], S::kTimeEdits[1], S::kTimeEdits[2], S::kTimeHeading})
            EXPECT_FALSE(visible(id)) << id;
    }
    QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
    EXPECT_TRUE(host->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/frap-wizard-settings.png"));

    // The frame counts keep their least value once the edit is left; every series reaches the wizard.
    Write(*app, Frap(*app, E::eUseFastAsCan), false);
    // Series index, text typed, count kept. The least value is 1 for series 0, 2 for series 2 and
    // 3, and 0 for series 4: "1" typed into series 2 becomes 2, while "0" in series 4 stays.
    // Series 1 is not typed into.
    const struct {
        int series;
        const char* typed;
        int32_t kept;
    } typings[] = {{0, "5", 5}, {0, "0", 1}, {2, "6", 6}, {2, "1", 2},
                   {3, "7", 7}, {3, "1", 2}, {4, "9", 9}, {4, "0", 0}};
    for (const auto& typing : typings) {
        auto* edit = qobject_cast<QLineEdit*>(item(S::kFrameEdits[typing.series]));
        ASSERT_NE(edit, nullptr) << typing.series;
        // Setting the text does not leave the edit. The focus event is sent by hand, which works
        // even when the test window never gets the real focus.
        edit->setText(typing.typed);
        QFocusEvent leaving(QEvent::FocusOut);
        QApplication::sendEvent(edit, &leaving);
        // Adding the series to the first index requires the five frame parameters to follow one
        // another in the enumeration, in the order of the edits.
        EXPECT_EQ(Read<int32_t>(*app, Frap(*app, E::eFramesPreBleach + typing.series)), typing.kept)
            << typing.series;
    }
    // Leaving the page takes the typed counts into the acquisition.
    Write(*app, app->GetCommonIds()[C::eStepButtonCommand], SWizardCommonIds::kCommandNext);
    EXPECT_EQ(Read<uint32_t>(*app, app->GetCommonIds()[C::eStepID]), app->GetValidator()->GetStepNumber(1));
    const auto& frames = app->GetValidator()->GetRecord().frames;
    // The last entry of each series counts: 1, 2, 2 and 0 for series 0, 2, 3 and 4, with the
    // untouched 2 of series 1 between them.
    EXPECT_EQ(std::vector<int32_t>(frames.begin(), frames.end()), (std::vector<int32_t>{1, 2, 2, 2, 0}));
}

TEST_F(FrapApplicationTest, TheBleachOptionsZoomInOnlyWhereTheScannerCan) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    using B = CApp_FormView_FRAP_BleachSettings;
    B* form = nullptr;
    for (QWidget* child : app->findChildren<QWidget*>())
        if (auto* options = dynamic_cast<B*>(child))
            form = options;
    ASSERT_NE(form, nullptr);
    // Both controls are fetched once and stay valid while the window is open; the writes below
    // only change whether they are enabled.
    QWidget* zoom = GetDlgItem(*form->ItemWindow(), B::kZoomIn);
    QWidget* format = GetDlgItem(*form->ItemWindow(), B::kFormatChange);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(format, nullptr);
    Write(*app, Frap(*app, E::eCanDoZoomIn), false);
    EXPECT_FALSE(zoom->isEnabled());
    Write(*app, Frap(*app, E::eCanDoZoomIn), true);
    EXPECT_TRUE(zoom->isEnabled());
    // The zoom permission was the only thing changed, and the format option is available beside
    // it.
    EXPECT_TRUE(format->isEnabled());
    // Fast acquisition allows neither.
    Write(*app, Frap(*app, E::eCanDoFastAsCan), true);
    Write(*app, Frap(*app, E::eUseFastAsCan), true);
    // An assert, because the checks below mean nothing if the wizard took the fast choice back.
    // Zooming in is still permitted at this point, so it is the fast mode that disables it.
    ASSERT_TRUE(Read<bool>(*app, Frap(*app, E::eUseFastAsCan)));
    EXPECT_FALSE(zoom->isEnabled());
    EXPECT_FALSE(format->isEnabled());
}

TEST_F(FrapApplicationTest, TheConfigButtonShowsOnlyWhileTheRegionsDoNotCarryTheLaserLines) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    // The button sits in the region button bar and not on a page, hence the lookup through the
    // bar.
    QWidget* config = ConfigButton(*app);
    ASSERT_NE(config, nullptr);
    const uint32_t fromRois = Frap(*app, E::eCanDoLaserLinesROI);
    // True, false and true again: the button must both appear and disappear on a change, whatever
    // state the opening left.
    Write(*app, fromRois, true);
    EXPECT_TRUE(config->isHidden());
    Write(*app, fromRois, false);
    EXPECT_FALSE(config->isHidden());
    Write(*app, fromRois, true);
    EXPECT_TRUE(config->isHidden());
}

TEST_F(FrapApplicationTest, ClosingGivesTheScannerBackItsOrdinaryState) {
    scanner->timingError = false;
    scanner->flyAvailable = false;
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    // What a sequential FRAP scan leaves behind.
    scanner->sequential = true;
    // The method list must be emptied as well as the sequential flag reset, so it starts with two
    // entries.
    scanner->sequentialMethods = {L"a.seq", L"b.seq"};
    scanner->timingError = true;
    scanner->applicationMode = 2;
    scanner->direction = 2;
    scanner->fastMode = true;
    // The fields set above hold other values than those expected below, for example direction 2
    // against 1 and application mode 2 against 0, so closing must have written them. The minimum
    // time was switched off by the opening. The app pointer is not used from here on.
    Close();
    EXPECT_EQ(manager->GetCurrentApplication(), nullptr);
    EXPECT_FALSE(scanner->sequential);
    EXPECT_TRUE(scanner->sequentialMethods.empty());
    EXPECT_FALSE(scanner->timingError);
    EXPECT_TRUE(scanner->tMinimize);
    EXPECT_EQ(scanner->applicationMode, 0);
    EXPECT_EQ(scanner->direction, 1);
    EXPECT_FALSE(scanner->fastMode);
    EXPECT_EQ(scanner->zoomInMode, 0);
}

} // namespace

namespace {

using R = CApp_FormView_FRAP_Result;

TEST_F(FrapApplicationTest, TheEvaluationPageShowsTheFitControlsAndRunsItsButtonsOnce) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    // Offline evaluation brings up the result page without a bleach or a scan.
    Write(*app, Frap(*app, E::eDoCommand), eFRAP_OfflineEvaluation);
    R* form = app->GetResultForm();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isVisible());
    const auto item = [form](UINT id) { return GetDlgItem(*form->ItemWindow(), id); };
    // The result table lies over the results box.
    ASSERT_NE(form->GetTableLayouter(), nullptr);
    // The table is a child window with control id 1; it has to cover the placeholder box exactly.
    QWidget* table = GetDlgItem(*form->ItemWindow(), 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->geometry(), item(R::kResultArea)->geometry());
    QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
    EXPECT_TRUE(host->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/frap-wizard-result.png"));

    // A value accepts input only while it is fixed; one component leaves A2 and tau 2 read-only.
    enum { eA1, eTau1, ePre, eA2, eTau2, eC };
    // The index counts from zero: 1 selects two components and 0 selects one.
    Write(*app, Frap(*app, E::eComponentExpoIndex), int32_t(1));
    // Fixes every value except tau 1. The addition relies on the six fix parameters following one
    // another in row order.
    for (size_t fix = 0; fix < 6; ++fix)
        Write(*app, Frap(*app, E::eComponentExpoFix1ID + fix), fix != eTau1);
    // All six rows are in use with two components, so being fixed alone decides: just the tau 1
    // edit is disabled.
    for (size_t row = 0; row < 6; ++row)
        EXPECT_EQ(item(R::kValueEdits[row])->isEnabled(), row != eTau1) << row;
    Write(*app, Frap(*app, E::eComponentExpoIndex), int32_t(0));
    // These two are still fixed from the loop above, so the single component must be what disables
    // them. They stay on the page instead of being hidden.
    for (UINT id : {R::kValueEdits[eA2], R::kValueEdits[eTau2], R::kFixBoxes[eA2], R::kFixBoxes[eTau2]}) {
        EXPECT_FALSE(item(id)->isEnabled()) << id;
        EXPECT_FALSE(item(id)->isHidden()) << id;
    }
    // The rows used by one component keep the state the loop gave them.
    EXPECT_TRUE(item(R::kValueEdits[eA1])->isEnabled());
    EXPECT_TRUE(item(R::kValueEdits[ePre])->isEnabled());
    EXPECT_TRUE(item(R::kValueEdits[eC])->isEnabled());

    // The wizard's fit results reach the edits in their order.
    Write(*app, Frap(*app, E::eComponentExpoTau1), 5.25);
    // Time constants show three decimals: 5.25 becomes "5.250". The edit is disabled for input
    // here but still takes the value from the wizard.
    EXPECT_EQ(qobject_cast<QLineEdit*>(item(R::kValueEdits[eTau1]))->text(), "5.250");
    // The offset parameter belongs to the prebleach row, not to the constant's, and shows two
    // decimals.
    Write(*app, Frap(*app, E::eComponentExpoOffset), 812.5);
    EXPECT_EQ(qobject_cast<QLineEdit*>(item(R::kValueEdits[ePre]))->text(), "812.50");

    // Each press of "Report" is a command of its own, reset by the window.
    const uint32_t command = Frap(*app, E::eDoCommand);
    // Counts changes of the command parameter, since its value is already back at none whenever a
    // test can read it.
    const auto changes = [&] { return app->GetOwnSubject().FindParamById(command)->GetChangeCount(); };
    const uint32_t before = changes();
    for (int press = 0; press < 2; ++press)
        qobject_cast<QPushButton*>(item(R::kReport))->click();
    // Each press makes two changes, the command and its reset: two presses give 4, and the
    // configuration button below brings the total to 6. A command run twice or never reset would
    // break the count.
    EXPECT_EQ(changes(), before + 4);
    qobject_cast<QPushButton*>(item(R::kSaveConfig))->click();
    EXPECT_EQ(changes(), before + 6);
    EXPECT_EQ(Read<EFRAP_Command>(*app, command), eFRAP_None);

    // Empties the recorder so that the help text is the only box found afterwards.
    TakeBoxes();
    qobject_cast<QPushButton*>(item(R::kHelpButton))->click();
    const std::vector<std::wstring> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], R::FittingHelpText());
}

TEST_F(FrapApplicationTest, TheEvaluationShowsTheGraphWindowWhichFollowsItsSwitchAndStaysClosedOnceClosed) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    // The window is created when first needed, so none exists before the evaluation.
    EXPECT_EQ(app->GetGraphWindow(), nullptr);
    Write(*app, Frap(*app, E::eDoCommand), eFRAP_OfflineEvaluation);
    R* form = app->GetResultForm();
    ASSERT_NE(form, nullptr);
    auto* chart = qobject_cast<QPushButton*>(GetDlgItem(*form->ItemWindow(), R::kChartView));
    ASSERT_NE(chart, nullptr);

    // The evaluation step switches the chart on.
    ASSERT_TRUE(Read<bool>(*app, Frap(*app, E::eShowChartView)));
    // QPointer becomes null when the window is deleted. The test needs that after closing, where a
    // raw pointer would be left dangling.
    QPointer<CApp_QuantFrameWnd> graph = app->GetGraphWindow();
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    // The button mirrors the switch even though the wizard, not a click, turned it on.
    EXPECT_TRUE(chart->isChecked());
    EXPECT_EQ(graph->windowTitle(), "Graph");
    // 800 x 600, narrowed to what the area leaves beside the page down to 500 and lowered to what it
    // leaves below the page's top down to 400.
    EXPECT_LE(graph->height(), 600);
    EXPECT_GE(graph->height(), 400);
    EXPECT_LE(graph->width(), 800);
    EXPECT_GE(graph->width(), 500);
    EXPECT_NE(dynamic_cast<CApp_QuantView_Graph*>(graph->GetChildWindow()), nullptr);
    QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
    EXPECT_TRUE(graph->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/frap-wizard-graph.png"));

    // The button hides the window and shows the same one again.
    chart->click();
    EXPECT_FALSE(Read<bool>(*app, Frap(*app, E::eShowChartView)));
    EXPECT_FALSE(graph->isVisible());
    chart->click();
    // The same address shows that hiding kept the window, with whatever it holds, rather than
    // making a new one.
    EXPECT_EQ(app->GetGraphWindow(), graph.data());
    EXPECT_TRUE(graph->isVisible());

    // Closed by the operator, it is gone and its switch is off, so no change opens it again.
    graph->close();
    // Closing only queues the deletion, and no event loop runs here to carry it out. Without this
    // call the pointer would not be null yet.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(graph.isNull());
    EXPECT_EQ(app->GetGraphWindow(), nullptr);
    EXPECT_FALSE(Read<bool>(*app, Frap(*app, E::eShowChartView)));
    EXPECT_FALSE(chart->isChecked());
    // An unrelated change brings another validation; with the switch off it must not create a
    // window.
    Write(*app, Frap(*app, E::eComponentExpoIndex), int32_t(1));
    EXPECT_EQ(app->GetGraphWindow(), nullptr);
    chart->click();
    EXPECT_NE(app->GetGraphWindow(), nullptr) << "switched on again, a new window";
}

TEST_F(FrapApplicationTest, TheFittingHelpTextIsLaidOutInTabbedColumns) {
    // Named after their number of tabs; both end in a carriage return and a line feed.
    const std::wstring six = L"\t\t\t\t\t\t\r\n";
    const std::wstring five = L"\t\t\t\t\t\r\n";
    // Compared character by character, blank rows included. Most rows end in six tabs, the "Post"
    // rows in five, and the row on corrections ends in five tabs with a bare line feed. The last
    // row has no line end. The R2 row spells out its six tabs, and its line end opens the
    // following literal.
    const std::wstring expected =
        L"FRAP Curve Fitting:" + six + six +
        L"Equation: I(t)= Pre - (A1*exp(-t/\u03c4 1) + A2*exp(-t/\u03c4 2) + C)" + six + six +
        L"\tPre:\tMean Intensity of prebleach data" + six + L"\tA1:\tAmplitude of exponential term 1" + six +
        L"\t\u03c4 1:\tTime constant of exponential term 1" + six +
        L"\tA2:\tAmplitude of exponential term 2" + six +
        L"\t\u03c4 2:\tTime constant of exponential term 2" + six +
        L"\tC:\tPre - Intensity for t -> infinity" + six + six + L"Result Table:" + six + six +
        L"\tFi:\tImmobile fraction,\tFi = C/(A1 + A2 + C)" + six + L"\tA1:\tAmplitude of exponential term 1" +
        six + L"\t\u03c4 1:\tTime constant of exponential term 1" + six +
        L"\tA2:\tAmplitude of exponential term 2" + six +
        L"\t\u03c4 2:\tTime constant of exponential term 2" + six +
        L"\t\u03c4 1/2 1:\tHalflife of exponential term 1" + six +
        L"\t\u03c4 1/2 2:\tHalflife of exponential term 2" + six + L"\tR1:\tRate 1, R1 = 1/\u03c4 1" + six +
        L"\tR2:\tRate 2, R2 = 1/\u03c4 2\t\t\t\t\t\t" + L"\r\n\tPost 1:\tFirst postbleach intensity" + five +
        L"\tPost e:\tLast postbleach intensity" + five +
        L"\tFor corrections use the Calculate-function available in the chart viewer.\t\t\t\t\t\n" +
        L"\t(Curve fitting on calculated graphs not implemented.)";
    EXPECT_EQ(R::FittingHelpText(), expected);
}

TEST_F(FrapApplicationTest, TheScanningPageStopsTheScanAndTheBarsCarryTheirHelpRegions) {
    CApp_Application_FRAP* app = Open();
    ASSERT_NE(app, nullptr);
    CApp_FormView_FRAP_StopScan* stop = nullptr;
    // The stop form exists from the opening on, so it can be found and its button pressed without
    // going to the scan step.
    for (QWidget* child : app->findChildren<QWidget*>())
        if (auto* form = dynamic_cast<CApp_FormView_FRAP_StopScan*>(child))
            stop = form;
    ASSERT_NE(stop, nullptr);
    auto* button = qobject_cast<QPushButton*>(GetDlgItem(*stop->ItemWindow(), stop->kStopButton));
    ASSERT_NE(button, nullptr);
    // The opening stops the scanner too, so its record is cleared before the press is counted.
    scanner->stops.clear();
    scanner->scanRunning = true;
    button->click();
    EXPECT_EQ(scanner->stops.size(), 1u);
    EXPECT_EQ(Read<EFRAP_Command>(*app, Frap(*app, E::eDoCommand)), eFRAP_None);

    // Set-up: two regions of the bar; bleach: the laser panel's and the bar's two.
    const auto map = Read<CApp_Wiz_UI_DescriptionMap>(*app, app->GetCommonIds()[C::eUIList]);
    const auto hints = [&map](uint32_t page) {
        const CApp_Wiz_UI_DescriptionMap::SDescription* description = map.Find(page);
        // A page without an entry and a page with an empty list both give 0, so the check of the
        // evaluation page accepts either.
        return description ? description->hints.size() : 0u;
    };
    EXPECT_EQ(hints(app->GetValidator()->GetPageId(0)), 2u);
    EXPECT_EQ(hints(app->GetValidator()->GetPageId(1)), 3u);
    EXPECT_EQ(hints(app->GetValidator()->GetPageId(3)), 0u);
}

} // namespace

// The FRET acceptor-bleach wizard's window as the operator opens it from the tree of operations, on the
// simulated instrument's scan engine with the recording scanner face.

#include "Applications/bleachwizards/App_Application_FRET.h"
#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormViews_FRET.h"
#include "Applications/bleachwizards/tests/WizardApplicationTestSupport.h"

#include "Applications/core/App_Application_Tree.h"
#include "Applications/core/App_ManagerFaces.h"
#include "Applications/core/App_PreViewManager.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "dialogs/TextDialogs.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using E = SFretParamIds;
using C = SWizardCommonIds;

// Opens the FRET wizard's window from the tree of operations for every test and gives access to
// its values by id. Values belong to the window's own subject, and the parameter ids come from the
// validator, so the tests name parameters by index and let Fret translate them.
class FretApplicationTest : public WizardApplicationTest {
protected:
    void SetUp() override {
        // The base class is set up first, because OpenLeaf relies on it. A fatal failure here
        // keeps the test body from running, so the tests use app without checking it.
        WizardApplicationTest::SetUp();
        app = OpenLeaf<CApp_Application_FRET>(L"__FRET_PbDIM", 0x90000361u);
        ASSERT_NE(app, nullptr);
    }

    // The value is initialised first, so a failed read reports the id and returns a default rather
    // than an undefined value.
    template <typename T> T Read(uint32_t id) const {
        T value{};
        EXPECT_TRUE(app->GetOwnSubject().GetValue(id, value)) << id;
        return value;
    }
    // Update passes the change on before Write returns, so a test can check the effects on the
    // next line. Without it the value would be set but its observers not yet told.
    template <typename T> void Write(uint32_t id, const T& value) {
        EXPECT_TRUE(app->GetOwnSubject().SetValue(id, value)) << id;
        app->GetOwnChangeManager().Update();
    }
    // Translates a parameter's index into the id under which the window's subject holds it.
    uint32_t Fret(size_t index) const { return app->GetValidator()->GetFretIds()[index]; }
    uint32_t CurrentStep() const { return Read<uint32_t>(app->GetCommonIds()[C::eStepID]); }
    // A null form is treated like a missing item: the failure is recorded and null returned, but
    // the test goes on.
    static QWidget* Item(CApp_FormView* form, UINT id) {
        QWidget* item = form ? GetDlgItem(*form->ItemWindow(), id) : nullptr;
        EXPECT_NE(item, nullptr) << id;
        return item;
    }
    // Takes the page's index from zero and writes its id, then lets Qt work off pending events so
    // that the page's controls are up to date.
    void ShowPage(size_t page) {
        Write(app->GetCommonIds()[C::eUserInterfaceID], app->GetValidator()->GetPageId(page));
        QApplication::processEvents();
    }

    CApp_Application_FRET* app = nullptr;
};

TEST_F(FretApplicationTest, OpeningFromTheTreeShowsFourPagesAndTheFiveTitledViews) {
    EXPECT_TRUE(app->isVisible());
    EXPECT_EQ(app->GetMode(), 0);
    ASSERT_NE(app->GetPageContainer(), nullptr);
    EXPECT_EQ(app->GetPageContainer()->GetPageCount(), 4);
    const std::vector<std::string> notices = DrainNotices();
    EXPECT_NE(std::find(notices.begin(), notices.end(), "35007/35312"), notices.end());
    // Steps are compared by the validator's step number, not by their position.
    EXPECT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET::eSetDonor));

    ASSERT_NE(app->GetPreviewManager(), nullptr);
    std::vector<std::wstring> titles;
    // Entries without a viewer are skipped. The comparison below covers the order of the titles as
    // well as their number.
    for (const CApp_PreViewManager::SEntry& entry : app->GetPreviewManager()->GetEntries())
        if (entry.viewer)
            titles.push_back(entry.title.Str());
    const std::vector<std::wstring> expected(std::begin(CApp_Application_FRET::kViewTitles),
                                             std::end(CApp_Application_FRET::kViewTitles));
    EXPECT_EQ(titles, expected);
    EXPECT_NE(app->GetRoiAnalysis(), nullptr);
    EXPECT_NE(app->GetRoiDecorator(), nullptr);
    SaveScreenshot("fret-ab-wizard.png");
}

TEST_F(FretApplicationTest, ACommandIsResetAndRunsOnce) {
    const uint32_t command = Fret(E::eDoCommand);
    // Has to exist before the first command, as it notes each dialog asked for. With no answer
    // given, the load dialog further down counts as cancelled.
    platform::testing::DialogRecorder dialogs;
    // A report without a measurement says so and asks for no file.
    TakeBoxes();
    Write(command, eFRET_AB_Report);
    // The command reads as none again straight after the write, which lets the same command be
    // written a second time.
    EXPECT_EQ(Read<EFRET_AB_Command>(command), eFRET_AB_None);
    EXPECT_EQ(TakeBoxes(), std::vector<std::wstring>{L"No valid data for creating a report"});
    ASSERT_TRUE(dialogs.Asked().empty());
    EXPECT_FALSE(Read<bool>(Fret(E::eIsOfflineMode)));
    // A value that leads to no action is reset like the others and leaves the step where it was.
    Write(command, EFRET_AB_Command(9));
    EXPECT_EQ(Read<EFRET_AB_Command>(command), eFRET_AB_None);
    EXPECT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET::eSetDonor));

    // A cancelled load dialog changes nothing.
    const int32_t dye = Read<int32_t>(Fret(E::eCurDyeScanMode));
    Write(command, eFRET_AB_LoadConfiguration);
    // Exactly one dialog so far, so the commands before this one asked for none.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CApp_Dialog_FRET_Load::kTemplateId);
    EXPECT_EQ(Read<EFRET_AB_Command>(command), eFRET_AB_None);
    EXPECT_EQ(Read<int32_t>(Fret(E::eCurDyeScanMode)), dye);

    // Goes straight to the evaluation step, although no measurement has been scanned or loaded in
    // this test.
    Write(command, eFRET_AB_OfflineQuantification);
    EXPECT_EQ(Read<EFRET_AB_Command>(command), eFRET_AB_None);
    EXPECT_TRUE(Read<bool>(Fret(E::eIsOfflineMode)));
    EXPECT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET::eEvaluation));
}

TEST_F(FretApplicationTest, TheDyePageFormEnablesItsFourControlsTogetherAndWritesItsCommands) {
    CApp_FormView_FRET_Config* form = app->GetConfigForm();
    ASSERT_NE(form, nullptr);
    const UINT controls[] = {CApp_FormView_FRET_Config::kDonor, CApp_FormView_FRET_Config::kAcceptor,
                             CApp_FormView_FRET_Config::kLoadButton,
                             CApp_FormView_FRET_Config::kOfflineButton};
    // The dye step keeps the choice closed while a scan runs.
    for (const bool running : {true, false}) {
        // The running case comes first, so the loop ends with the controls enabled. The click
        // further down needs that, since Qt ignores a click on a disabled button.
        scanner->scanRunning = running;
        // Changing the scanner's flag tells the wizard nothing by itself; this write makes it look
        // again. The number differs between the passes, so each one is a real change.
        Write(Fret(E::eBleachTimeCount), int32_t(running ? 3 : 1));
        ASSERT_EQ(Read<bool>(Fret(E::eEnableConfigDialog)), !running);
        for (const UINT id : controls) {
            // Item has already recorded a missing control, so the loop only has to avoid using the
            // null.
            if (QWidget* item = Item(form, id)) {
                EXPECT_EQ(item->isEnabled(), !running) << id;
            }
        }
    }
    EXPECT_EQ(qobject_cast<QRadioButton*>(Item(form, CApp_FormView_FRET_Config::kDonor))->text(), "Donor");
    EXPECT_EQ(qobject_cast<QPushButton*>(Item(form, CApp_FormView_FRET_Config::kOfflineButton))->text(),
              "Offline Quant.");

    // "Offline Quant." reaches the wizard's command, which the window runs.
    qobject_cast<QPushButton*>(Item(form, CApp_FormView_FRET_Config::kOfflineButton))->click();
    // Lets whatever the click has queued run before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(Read<EFRET_AB_Command>(Fret(E::eDoCommand)), eFRET_AB_None);
    EXPECT_TRUE(Read<bool>(Fret(E::eIsOfflineMode)));
    EXPECT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET::eEvaluation));
}

TEST_F(FretApplicationTest, TheRegulatorSwapsTheEnabledEditAndKeepsTheOthersValue) {
    CApp_FormView_FRET_Regulator* form = app->GetRegulatorForm();
    ASSERT_NE(form, nullptr);
    ShowPage(1);
    auto* frames = qobject_cast<QLineEdit*>(Item(form, CApp_FormView_FRET_Regulator::kFramesEdit));
    auto* intensity = qobject_cast<QLineEdit*>(Item(form, CApp_FormView_FRET_Regulator::kIntensityEdit));
    // qobject_cast gives null for a control of another class, so this also checks that both are
    // line edits.
    ASSERT_TRUE(frames && intensity);
    // Both values are written before the switch is touched, so each edit has something to lose
    // when the other is enabled.
    Write(Fret(E::eBleachAverageNumber), int32_t(7));
    Write(Fret(E::eIntensityLevel), 0.25);
    Write(Fret(E::eRegulator), false);
    EXPECT_TRUE(frames->isEnabled());
    EXPECT_FALSE(intensity->isEnabled());
    EXPECT_EQ(frames->text(), "7");
    Write(Fret(E::eRegulator), true);
    EXPECT_FALSE(frames->isEnabled());
    EXPECT_TRUE(intensity->isEnabled());
    // The frames edit is now disabled but still shows its 7; line edit and stored value are both
    // checked.
    EXPECT_EQ(frames->text(), "7");
    EXPECT_EQ(intensity->text(), "0.25");
    EXPECT_EQ(Read<int32_t>(Fret(E::eBleachAverageNumber)), 7);
    auto* regulator = qobject_cast<QCheckBox*>(Item(form, CApp_FormView_FRET_Regulator::kRegulator));
    ASSERT_NE(regulator, nullptr);
    EXPECT_TRUE(regulator->isEnabled());
    EXPECT_TRUE(regulator->isChecked());
}

TEST_F(FretApplicationTest, TheBleachFramesAreClampedToOneToAThousand) {
    CApp_FormView_FRET_Regulator* form = app->GetRegulatorForm();
    ASSERT_NE(form, nullptr);
    ShowPage(1);
    // With the regulator off the frames edit is the enabled one, as it must be for typing.
    Write(Fret(E::eRegulator), false);
    auto* frames = qobject_cast<QLineEdit*>(Item(form, CApp_FormView_FRET_Regulator::kFramesEdit));
    ASSERT_NE(frames, nullptr);
    // One below the range, one above it and one inside, which has to come through unchanged.
    const std::pair<const char*, int32_t> cases[] = {{"0", 1}, {"1001", 1000}, {"12", 12}};
    for (const auto& [typed, kept] : cases) {
        // Setting the text does not move the focus, so leaving the field has to be imitated with
        // an event.
        frames->setText(typed);
        // Leaving the edit commits it.
        QFocusEvent leave(QEvent::FocusOut);
        // sendEvent delivers at once and does not take ownership, so an event on the stack is fine
        // and the value can be read next.
        QApplication::sendEvent(frames, &leave);
        EXPECT_EQ(Read<int32_t>(Fret(E::eBleachAverageNumber)), kept) << typed;
        // The edit itself must show the corrected number, not what was typed: 1001 turns into 1000
        // in both places.
        EXPECT_EQ(frames->text().toStdString(), std::to_string(kept)) << typed;
    }
}

TEST_F(FretApplicationTest, AfterOfflineQuantificationTheResultCannotSaveButCanReport) {
    CApp_FormView_FRET_Result* form = app->GetResultForm();
    ASSERT_NE(form, nullptr);
    QWidget* save = Item(form, CApp_FormView_FRET_Result::kSaveButton);
    QWidget* report = Item(form, CApp_FormView_FRET_Result::kReportButton);
    ASSERT_TRUE(save && report);
    // Checked before the command, so that the disabled button afterwards is known to be its
    // effect.
    EXPECT_TRUE(save->isEnabled());
    Write(Fret(E::eDoCommand), eFRET_AB_OfflineQuantification);
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(report->isEnabled());
    // The formula fills its frame; the table takes the hidden table area's place.
    QWidget* frame = Item(form, CApp_FormView_FRET_Result::kFormulaFrame);
    ASSERT_NE(frame, nullptr);
    // Exactly one formula window, so building the page has not put a second one into the frame.
    EXPECT_EQ(frame->findChildren<CApp_Formula_Window*>().size(), 1);
    ASSERT_NE(form->GetTableWindow(), nullptr);
    EXPECT_EQ(form->GetTableWindow()->geometry(),
              Item(form, CApp_FormView_FRET_Result::kTableArea)->geometry());
    EXPECT_FALSE(CApp_Formula_Window::Picture(CApp_Formula_Window::kFretEfficiencyFormula).isNull());
    ShowPage(3);
    SaveScreenshot("fret-ab-evaluation.png");
}

TEST_F(FretApplicationTest, SaveConfigurationBeforeTheDyesSettingsExistSaysSoAndLeavesNoConfiguration) {
    // The user environment is set up before the command, because the configuration folder checked
    // below is taken from it.
    CUserEnvironment::GetInstance().Initialize(true);
    platform::testing::DialogRecorder dialogs;
    platform::testing::MessageBoxRecorder boxes;
    // The answer is laid down before the command, since the name dialog opens and closes within
    // the Write below.
    dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, L"Cells"}});
    Write(Fret(E::eDoCommand), eFRET_AB_SaveConfiguration);
    ASSERT_FALSE(dialogs.Asked().empty());
    // The record holds what the dialog proposed when it opened, MyFRET, and not the answer Cells.
    EXPECT_EQ(dialogs.Asked().back().record.at(CDlgNameOfFS::kItemName), L"MyFRET");
    const std::filesystem::path folder(
        CUserEnvironment::GetInstance().GetFRETConfigurationFolder().GetString());
    const std::wstring file =
        L"Cells" + std::wstring(CAppEnvironment::GetInstance().GetFRETExtension().GetString());
    // Exactly one message, so the failure is neither silent nor reported twice.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // A configuration would lie in a folder of its own name, here Cells, with the file named after
    // it plus the FRET extension.
    EXPECT_FALSE(std::filesystem::exists(folder / L"Cells" / file)) << "the loader would refuse it";
    EXPECT_EQ(Read<EFRET_AB_Command>(Fret(E::eDoCommand)), eFRET_AB_None);
}

} // namespace

// The FRET sensitized-emission wizard's calibration and calculation forms on a host subject standing
// for the wizard's, offscreen.

#include "Applications/bleachwizards/App_FormViews_FRET_SEM.h"

#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"
#include "automation/reports/App_QuantTable.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

using Calib = CApp_FormView_FRET_SEM_Calib;
using Calc = CApp_FormView_FRET_SEM_Calc;
using QuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;

// The host subject holds the wizard's parameters and has no validator, so whatever a form writes
// there stays until a test overwrites it. The tests connect a form to the parameter ids, place it
// on the page, then click its controls or write parameters and look at the widgets and values that
// result.
class FretSemFormsTest : public ::testing::Test {
protected:
    // The application comes first because Qt cannot construct a QWidget without one. The ids
    // returned here are what the forms are connected to; the calibration mode starts at 0, which
    // chooses row 0.
    void SetUp() override {
        platform::testing::EnsureWidgetsApplication();
        CLSubject& subject = wizard.GetOwnSubject();
        mode = subject.AddParamTyped(L"CalibScanMode", int32_t(0));
        command = subject.AddParamTyped(L"DoCommand", eFRET_SEM_None);
        quantification = subject.AddParamTyped(L"QuantificationDescription", QuantificationDescription{});
        manual = subject.AddParamTyped(L"ManualCorrection", false);
        page = std::make_unique<QWidget>();
        page->resize(400, 420);
        page->show();
    }
    // The form is made an observer before its window exists, so writes to the wizard's subject
    // reach it from then on. The tests that connect ids do so before calling this. Pending events
    // are run at the end, so that a test looks at a settled window.
    template <class Form> Form* Place(Form* form, int top) {
        wizard.GetOwnChangeManager().AddObserver(form);
        form->Create(RECT{0, top, form->width(), top + form->height()}, page.get(), 100);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // A failed read is reported and yields a value-initialised T, so the test goes on instead of
    // stopping here.
    template <typename T> T Value(uint32_t id) {
        T value{};
        EXPECT_TRUE(wizard.GetOwnSubject().GetValue(id, value));
        return value;
    }
    // Goes through the wizard's full access, and the tests look at the form right afterwards
    // without calling Update. Values set by name on a form's own subject are different: an Update
    // follows where the widgets or the calculation must take them over.
    template <typename T> void Put(uint32_t id, const T& value) { wizard.GetFullAccess()->SetValue(id, value); }
    static QWidget* Item(CApp_FormView& form, UINT id) { return GetDlgItem(*form.ItemWindow(), id); }
    // Starts at -1, which no test expects, so a read that leaves the value untouched cannot pass
    // for a row reset to 0.
    static int32_t Own(CApp_FormView& form, const wchar_t* name) {
        int32_t value = -1;
        EXPECT_TRUE(form.GetOwnSubject().GetValueByName(name, value)) << CString(name).ToUtf8();
        return value;
    }
    // Grabs the whole page with the forms placed on it, so it is called once the state worth
    // seeing is reached. A picture that cannot be saved fails the test.
    void SaveScreenshot(const char* name) {
        QDir().mkpath(BLEACHWIZARDS_ARTIFACT_DIR);
        EXPECT_TRUE(page->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/" + name));
    }

    // Declared before the page and therefore destroyed after it: the forms placed on the page
    // observe this owner's change manager.
    CLSubjectOwner wizard{true};
    std::unique_ptr<QWidget> page;
    uint32_t mode = 0, command = 0, quantification = 0, manual = 0;
};

// Walks through three choices and compares each row with the chosen one, so a row that stays
// enabled after the choice has moved on is noticed too.
TEST_F(FretSemFormsTest, OnlyTheChosenCalibrationRowShowsItsRegionAndCanBeEdited) {
    auto* form = new Calib(nullptr);
    form->ConnectParameters(mode, command, quantification);
    Place(form, 0);
    for (const int32_t chosen : {0, 2, 4}) {
        Put(mode, chosen);
        for (size_t row = 0; row < Calib::kRows; ++row) {
            const Calib::SRow& r = form->GetRow(row);
            const bool isChosen = int32_t(row) == chosen;
            EXPECT_EQ(Item(*form, r.edits[0])->isEnabled(), isChosen) << chosen << " " << row;
            EXPECT_EQ(Item(*form, r.apply)->isEnabled(), isChosen) << chosen << " " << row;
            // isHidden tells the label's own state; isVisible would also depend on whether its
            // parents are shown.
            EXPECT_EQ(!Item(*form, r.roiText)->isHidden(), isChosen) << chosen << " " << row;
            // Without valid means no current value shows.
            EXPECT_TRUE(Item(*form, r.currentTexts[0])->isHidden()) << chosen << " " << row;
        }
        // This button belongs to no row, so it stays enabled whichever row is chosen.
        EXPECT_TRUE(Item(*form, Calib::kResetAll)->isEnabled());
    }
    // The chosen row shows the region's means once they are valid.
    CLSubject& own = form->GetOwnSubject();
    // Row 4 is still chosen from the last pass of the loop. The text and the mean are set first
    // and the validity flag last, then a single Update brings them to the widgets.
    own.SetValueByName(L"CurrentOutputText", CString(L"ROI: A:120 B:80 C:40"));
    own.SetValueByName(L"Current_A", int32_t(120));
    own.SetValueByName(L"AreCurrentValuesValid", true);
    form->GetOwnChangeManager().Update();
    const Calib::SRow& chosen = form->GetRow(4);
    EXPECT_EQ(qobject_cast<QLabel*>(Item(*form, chosen.roiText))->text(), "ROI: A:120 B:80 C:40");
    EXPECT_FALSE(Item(*form, chosen.currentTexts[0])->isHidden());
    EXPECT_EQ(qobject_cast<QLabel*>(Item(*form, chosen.currentTexts[0]))->text(), "120");
    // The means are valid now, yet row 3 shows none, because validity reveals the values of the
    // chosen row only.
    EXPECT_TRUE(Item(*form, form->GetRow(3).currentTexts[0])->isHidden());
    SaveScreenshot("fret-se-calibration.png");
}

// Choice 1 stands for the donor background, so Current_A, B and C of 120, 80 and 40 must land in
// DonorBackground_A, B and C. The validity flag is not set here, and the copy is still expected.
TEST_F(FretSemFormsTest, ApplyCopiesTheCurrentValuesAndResetZeroesAllBeforeItsCommand) {
    auto* form = new Calib(nullptr);
    form->ConnectParameters(mode, command, quantification);
    Place(form, 0);
    // The row has to be chosen before its button is used: a disabled QPushButton ignores click(),
    // and only the chosen row's Apply is enabled.
    Put(mode, int32_t(1));
    form->GetOwnSubject().SetValueByName(L"Current_A", int32_t(120));
    form->GetOwnSubject().SetValueByName(L"Current_B", int32_t(80));
    form->GetOwnSubject().SetValueByName(L"Current_C", int32_t(40));
    qobject_cast<QPushButton*>(Item(*form, form->GetRow(1).apply))->click();
    EXPECT_EQ(Own(*form, L"DonorBackground_A"), 120);
    EXPECT_EQ(Own(*form, L"DonorBackground_B"), 80);
    EXPECT_EQ(Own(*form, L"DonorBackground_C"), 40);
    EXPECT_EQ(Own(*form, L"DonorSignal_A"), 0) << "another row is left alone";

    // A value in a row that is not chosen shows that the reset reaches every row and not just the
    // current one.
    form->GetOwnSubject().SetValueByName(L"SampleBackground_C", int32_t(9));
    qobject_cast<QPushButton*>(Item(*form, Calib::kResetAll))->click();
    for (const wchar_t* name : {L"DonorBackground_A", L"DonorBackground_B", L"DonorBackground_C",
                                L"SampleBackground_C"})
        EXPECT_EQ(Own(*form, name), 0) << CString(name).ToUtf8();
    // The command is still readable because no validator on this host takes it back.
    EXPECT_EQ(Value<EFRET_SEM_Command>(command), eFRET_SEM_ClearROIs);
}

// The form gets all its parameters through one struct of ids. Two of them, the manual correction
// and the command, are the fixture's own, so Put and Value act on the same parameters the form
// uses.
TEST_F(FretSemFormsTest, TheCalculationFormsFactorsFollowManualCorrectionAndItsButtonsWriteCommands) {
    auto* form = new Calc(nullptr);
    CLSubject& subject = wizard.GetOwnSubject();
    using TableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
    Calc::SWizardIds ids;
    ids.scanAndCalc = subject.AddParamTyped(L"ScanAndCalc", false);
    ids.graphsAndStatistic = subject.AddParamTyped(L"GraphsAndStatistic", TableDescription{});
    ids.factorA = subject.AddParamTyped(L"FactorA", 0.5);
    ids.factorB = subject.AddParamTyped(L"FactorB", 0.25);
    ids.factorC = subject.AddParamTyped(L"FactorC", 0.125);
    ids.manualCorrection = manual;
    ids.doCommand = command;
    ids.isOfflineMode = subject.AddParamTyped(L"IsOfflineMode", false);
    ids.imageDialogOn = subject.AddParamTyped(L"FRETImageDialogOn", false);
    ids.showChartView = subject.AddParamTyped(L"ShowChartView", false);
    form->ConnectParameters(ids);
    Place(form, 0);
    // The edits follow the flag in both directions, while the four buttons stay enabled either
    // way.
    for (const bool on : {false, true}) {
        Put(manual, on);
        for (const UINT edit : Calc::kFactorEdits)
            EXPECT_EQ(Item(*form, edit)->isEnabled(), on) << edit;
        for (const UINT button : {Calc::kLoad, Calc::kSave, Calc::kReport, Calc::kHelp})
            EXPECT_TRUE(Item(*form, button)->isEnabled()) << button;
    }
    // Help is left out because it opens a message box and is tested on its own.
    const std::pair<UINT, EFRET_SEM_Command> buttons[] = {
        {Calc::kReport, eFRET_SEM_Report}, {Calc::kLoad, eFRET_SEM_LoadCalibration},
        {Calc::kSave, eFRET_SEM_SaveCalibration}};
    for (const auto& [button, expected] : buttons) {
        // Taking the command back to none makes every click a fresh change and leaves nothing over
        // from the button before.
        Put(command, eFRET_SEM_None);
        qobject_cast<QPushButton*>(Item(*form, button))->click();
        EXPECT_EQ(Value<EFRET_SEM_Command>(command), expected) << button;
    }
    // Checked for null with ASSERT, since the next step dereferences it. findChildren searches the
    // whole tree below the frame, so exactly one formula window may exist at any depth.
    QWidget* frame = Item(*form, Calc::kFormulaFrame);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->findChildren<CApp_Formula_WindowFRETsens*>().size(), 1);
    SaveScreenshot("fret-se-calculation.png");
}

// The form is placed without any parameter ids, so the help text must not depend on the wizard's
// values.
TEST_F(FretSemFormsTest, TheHelpButtonShowsTheFormulasLineByLine) {
    auto* form = new Calc(nullptr);
    Place(form, 0);
    // Made before the click, because click() runs the button's handler before it returns and the
    // box opens within that call.
    platform::testing::MessageBoxRecorder boxes;
    qobject_cast<QPushButton*>(Item(*form, Calc::kHelp))->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::wstring text = boxes.Shown()[0].text;
    EXPECT_EQ(text, Calc::HelpText());
    // Each line checked here ends in six tabs, followed by CR LF except on the last line.
    const std::wstring tabs(6, L'\t');
    const std::wstring last = L"divided by Acceptor emission (by excitation for the acceptor)" + tabs;
    // Keeps the subtraction in the next check from wrapping below zero, which would make substr
    // throw.
    ASSERT_GT(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    // 42 is the length of the first line: 34 characters of title, 6 tabs and the 2 characters of
    // CR LF.
    EXPECT_EQ(text.substr(0, 42), L"FRET Sensitized Emission Formulas:" + tabs + L"\r\n");
    // The first tabs and line break end the preceding line, the second pair is a line of tabs
    // alone, so the formula stands after a visually blank line.
    EXPECT_NE(text.find(tabs + L"\r\n" + tabs + L"\r\nFRET = B - b*A - (c - a*b)*C" + tabs + L"\r\n"),
              std::wstring::npos);
    // Starts at 1 because the last line has no break to be counted: 13 breaks make 14 lines. The
    // search resumes two characters on, past the CR LF just found.
    size_t lines = 1;
    for (size_t at = text.find(L"\r\n"); at != std::wstring::npos; at = text.find(L"\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 14u);
    EXPECT_NE(text.substr(text.size() - 2), L"\r\n");
}

} // namespace

namespace {

// Both forms work on the same host at once, each connected to its own parameters. The enabled
// states are tested first and end at enabled, since the clicks that follow would do nothing on
// disabled controls.
TEST_F(FretSemFormsTest, TheDyeAndSpecimenFormsChooseTheirSettingAndWriteTheirCommands) {
    CLSubject& subject = wizard.GetOwnSubject();
    const uint32_t enable = subject.AddParamTyped(L"EnableConfigDialog", true);
    const uint32_t specimen = subject.AddParamTyped(L"SpecimenType", int32_t(0));
    const uint32_t acquire = subject.AddParamTyped(L"AcquireFRET", false);
    auto* config = new CApp_FormView_FRET_SEM_Config(nullptr);
    // The fixture's mode parameter serves here as the dye choice: it starts at 0, and the
    // acceptor's radio button must turn it to 1.
    config->ConnectParameters(mode, enable, command);
    Place(config, 0);
    auto* acquisition = new CApp_FormView_FRET_SEM_Acquisition(nullptr);
    acquisition->ConnectParameters(specimen, acquire);
    Place(acquisition, 140);

    const UINT controls[] = {CApp_FormView_FRET_SEM_Config::kDonor, CApp_FormView_FRET_SEM_Config::kAcceptor,
                             CApp_FormView_FRET_SEM_Config::kLoadButton, CApp_FormView_FRET_SEM_Config::kSaveButton};
    for (const bool enabled : {false, true}) {
        Put(enable, enabled);
        for (const UINT id : controls)
            EXPECT_EQ(Item(*config, id)->isEnabled(), enabled) << id;
    }
    qobject_cast<QRadioButton*>(Item(*config, CApp_FormView_FRET_SEM_Config::kAcceptor))->click();
    EXPECT_EQ(Value<int32_t>(mode), 1);
    qobject_cast<QPushButton*>(Item(*config, CApp_FormView_FRET_SEM_Config::kSaveButton))->click();
    EXPECT_EQ(Value<EFRET_SEM_Command>(command), eFRET_SEM_SaveConfiguration);
    qobject_cast<QPushButton*>(Item(*config, CApp_FormView_FRET_SEM_Config::kLoadButton))->click();
    EXPECT_EQ(Value<EFRET_SEM_Command>(command), eFRET_SEM_LoadConfiguration);

    // The FRET entry comes last on purpose. Its value 0 is also the parameter's starting value, so
    // only after the 2 and the 1 does reading 0 prove that the click wrote something.
    const std::pair<UINT, int32_t> specimens[] = {{CApp_FormView_FRET_SEM_Acquisition::kAcceptorOnly, 2},
                                                  {CApp_FormView_FRET_SEM_Acquisition::kDonorOnly, 1},
                                                  {CApp_FormView_FRET_SEM_Acquisition::kFret, 0}};
    for (const auto& [radio, value] : specimens) {
        qobject_cast<QRadioButton*>(Item(*acquisition, radio))->click();
        EXPECT_EQ(Value<int32_t>(specimen), value) << radio;
    }
    SaveScreenshot("fret-se-config.png");
}

} // namespace

namespace {

// The wizard's quantification with its sensitized-emission calculation, published by id.
class FretSemCalibrationSlotsTest : public FretSemFormsTest {
protected:
    // The fixture keeps ownership of the quantification; the manager is only given its raw pointer
    // under the registered id. A form then needs no more than a description carrying that id to
    // reach the calculation.
    void SetUp() override {
        FretSemFormsTest::SetUp();
        CApp_QuantificationManager::CreateInstance();
        quantificationObject = std::make_unique<CApp_Quantification>();
        quantificationObject->SetCalculation(
            TCApp_QuantiCalculationDescription<CApp_QuantiCalculation_FRETSensitizedEmission>());
        calculation =
            dynamic_cast<CApp_QuantiCalculation_FRETSensitizedEmission*>(quantificationObject->GetCalculation());
        id = GetQuantificationManager()->RegisterName(L"FRET SE");
        GetQuantificationManager()->SetObject(id, quantificationObject.get());
    }
    // The page goes first, so the form is gone while the manager and the quantification still
    // exist. The id is unregistered before the object is deleted, so the manager never refers to a
    // deleted quantification.
    void TearDown() override {
        page.reset();
        GetQuantificationManager()->Unregister(id);
        quantificationObject.reset();
        CApp_QuantificationManager::ReleaseInstance();
    }

    std::unique_ptr<CApp_Quantification> quantificationObject;
    // Borrowed from quantificationObject and not released here; null if the calculation is of
    // another type, which the test checks first.
    CApp_QuantiCalculation_FRETSensitizedEmission* calculation = nullptr;
    int32_t id = 0;
};

// The calculation gets its measurements before the form hears of it, so the first validation has
// something to read. From then on the values flow the other way, from the rows into the
// calculation.
TEST_F(FretSemCalibrationSlotsTest, TheFirstValidationFillsTheRowsAndLaterOnesPushThem) {
    ASSERT_NE(calculation, nullptr);
    ASSERT_TRUE(calculation->SetMeasurement(eDonorSignal, 100.4, 50.5, 10.0));
    ASSERT_TRUE(calculation->SetMeasurement(eFRETBackground, 3.6, 2.2, 1.0));
    auto* form = new Calib(nullptr);
    form->ConnectParameters(mode, command, quantification);
    Place(form, 0);
    // Adding a half and cutting off the fraction gives the rows: 100.4 becomes 100, 50.5 becomes
    // 51 and 3.6 becomes 4.
    Put(quantification, QuantificationDescription{id, 1});
    // Half up, toward zero.
    EXPECT_EQ(Own(*form, L"DonorSignal_A"), 100);
    EXPECT_EQ(Own(*form, L"DonorSignal_B"), 51);
    EXPECT_EQ(Own(*form, L"DonorSignal_C"), 10);
    EXPECT_EQ(Own(*form, L"SampleBackground_A"), 4);
    // Without region means the chosen row says only "ROI:".
    EXPECT_EQ(qobject_cast<QLabel*>(Item(*form, form->GetRow(0).roiText))->text(), "ROI:");

    // A row typed later goes into its slot; Reset all Values pushes zeros.
    form->GetOwnSubject().SetValueByName(L"DonorSignal_A", int32_t(7));
    // The value was set straight on the form's subject; this validation carries it into the
    // calculation.
    form->GetOwnChangeManager().Update();
    double a = 0, b = 0, c = 0;
    ASSERT_TRUE(calculation->GetMeasurement(eDonorSignal, a, b, c));
    EXPECT_DOUBLE_EQ(a, 7.0);
    // The slot held 50.5 before. Pushing a row writes all three of its values, so B now comes back
    // as the rounded 51 although only A was changed.
    EXPECT_DOUBLE_EQ(b, 51.0);
    qobject_cast<QPushButton*>(Item(*form, Calib::kResetAll))->click();
    // The variables still hold 7, 51 and 10 from the read above, so the sum is zero only if the
    // cleared slot really was read. No Update is called: the click itself must push the zeros.
    ASSERT_TRUE(calculation->GetMeasurement(eFRETBackground, a, b, c));
    EXPECT_DOUBLE_EQ(a + b + c, 0.0);
}

} // namespace

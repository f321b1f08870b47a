/*
 * Exercises the control panel bar: its three template buttons, its knob panes with their pop-up
 * controls and menus, and the notice for refused turns. A fake event manager writes down the calls
 * it gets as strings, so the tests can check that changes to the assignment are framed by a pause
 * and a resume. Recorders stand in for menus, dialogs and message boxes; answers are queued before
 * the click that needs them. The first fixture covers the templates, and the second adds knob
 * handlers, a fake panel box and a sensitivity table on top of it.
 */
#include "workspace/core/StatusBars.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/KnobMessages.h"
#include "automation/core/PanelboxFace.h"
#include "automation/core/UserEnvironment.h"
#include "automation/core/testing/NullHardwareFace.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Keeps a picture of a test window in the build's artifacts folder.
void SaveArtifact(QWidget& window, const std::string& name) {
    // QPixmap::save does not create folders, so the folder has to exist first. The picture is for
    // looking at; no test compares it.
    std::filesystem::create_directories(WORKSPACE_CORE_ARTIFACT_DIR);
    window.grab().save(QString::fromStdString(std::string(WORKSPACE_CORE_ARTIFACT_DIR) + "/" + name));
}

// The event manager's files and pause, as the bar uses them.
class EventManager : public CEventManagerFace {
public:
    bool IsInitialized() const override { return initialized; }
    bool IsBusy() const override { return false; }
    CString GetAssignmentFile() const override { return file; }
    void PauseProcessing() override { calls.push_back("pause"); }
    void ResumeProcessing() override { calls.push_back("resume"); }
    void LoadAssignment(const CString& path) override {
        // The call is noted before the failure, so a failed load still shows in the list, while
        // the current file stays as it was.
        calls.push_back("load " + path.ToUtf8());
        if (failLoad)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_CANNOTLOADFILE, L"Test", 1));
        file = path;
    }
    void SaveAssignment(const CString& path) override { calls.push_back("save " + path.ToUtf8()); }
    LONG GetAssignmentCount() const override { return LONG(assignment.size()); }
    void SetAssignment(LONG position, const CString& key) override {
        calls.push_back("set " + std::to_string(position) + " " + key.ToUtf8());
        // A position outside the assignment throws here, so a wrong knob number cannot pass
        // unnoticed.
        assignment.at(size_t(position)) = key;
    }
    CKnobHandlerFace* GetHandler(LONG position) const override {
        // Null stands for a position outside the assignment as well as for a knob without a
        // handler. An empty key falls through the loop because no handler is registered under one.
        if (position < 0 || size_t(position) >= assignment.size())
            return nullptr;
        for (const HandlerEntry& entry : handlers)
            if (entry.first == assignment[size_t(position)])
                return entry.second;
        return nullptr;
    }
    std::vector<HandlerEntry> GetHandlers() const override { return handlers; }
    bool IsExecutionRestricted() const override { return restricted; }
    CPanelBoxSelectivityArray* GetSelectivityTable(LONG) const override { return table; }
    LONG GetSelectivity(LONG, LONG& index) const override {
        // The same table and selection serve each knob, and SetSelectivity only notes its
        // arguments, so the selected entry changes only when a test sets it.
        index = selected;
        return 1;
    }
    bool SetSelectivity(LONG knob, LONG index, LONG steps) override {
        calls.push_back("select " + std::to_string(knob) + " " + std::to_string(index) + " " +
                        std::to_string(steps));
        return true;
    }

    bool initialized = true;
    bool failLoad = false;
    bool restricted = false;
    CString file;
    std::vector<std::string> calls;
    std::vector<HandlerEntry> handlers;
    std::vector<CString> assignment;
    CPanelBoxSelectivityArray* table = nullptr;
    LONG selected = -1;
};

class PanelBoxBarTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The user environment must be initialized before its templates folder is asked for below.
        CUserEnvironment::GetInstance().Initialize(true);
        CEventManagerFace::Set(&m_manager);
        m_program = CAppEnvironment::GetInstance().GetPanelboxTemplatesPath().ToUtf8();
        m_user = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder().ToUtf8();
        // Both folders have to exist, since tests put template files straight into them.
        fs::create_directories(m_program);
        fs::create_directories(m_user);
        // Made here and not as a plain member, because widgets need the application that the base
        // SetUp provides.
        m_owned = std::make_unique<CPanelBoxBar>();
        Bar().resize(600, 24);
        Bar().show();
        Bar().CreateButtons();
    }
    void TearDown() override {
        // The bar goes first, while the event manager and the environments it uses are still
        // there.
        m_owned.reset();
        CEventManagerFace::Set(nullptr);
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // next line lists the folder.
    static void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

    EventManager m_manager;
    // The bar needs the application first.
    std::unique_ptr<CPanelBoxBar> m_owned;
    CPanelBoxBar& Bar() { return *m_owned; }
    fs::path m_program;
    fs::path m_user;
    platform::testing::MessageBoxRecorder m_boxes;
    platform::testing::DialogRecorder m_dialogs;
};

TEST_F(PanelBoxBarTest, TheThreeButtonsSitAtTheRightEndAndFollowTheWidth) {
    struct Case {
        UINT id;
        int left;
    };
    // The buttons are 16 pixels apart, counted from the right edge: 600 - 48, 600 - 32 and 600 -
    // 16. At a width of 400 the last one therefore sits at 384.
    for (const Case& c : {Case{CPanelBoxBar::kSaveTemplateId, 552}, Case{CPanelBoxBar::kLoadTemplateId, 568},
                          Case{CPanelBoxBar::kEditTemplatesId, 584}}) {
        ASSERT_NE(Bar().GetButton(c.id), nullptr);
        EXPECT_EQ(Bar().GetButton(c.id)->geometry(), QRect(c.left, 6, 14, 13)) << c.id;
    }
    Bar().resize(400, 25);
    EXPECT_EQ(Bar().GetButton(CPanelBoxBar::kEditTemplatesId)->geometry(), QRect(384, 7, 14, 13));
    EXPECT_EQ(Bar().GetButton(CPanelBoxBar::kLoadTemplateId)->toolTip(),
              QStringLiteral("Load control panel template"));
}

TEST_F(PanelBoxBarTest, ATemplateLoadsWhileTheKnobsRestAndAFailureAsksForANewDefault) {
    // An empty path and a manager that is not initialized both end the call before the knobs are
    // paused.
    CPanelBoxBar::LoadTemplate(L"");
    m_manager.initialized = false;
    CPanelBoxBar::LoadTemplate(L"/t/A.PBO");
    EXPECT_TRUE(m_manager.calls.empty());

    m_manager.initialized = true;
    CPanelBoxBar::LoadTemplate(L"/t/A.PBO");
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"pause", "load /t/A.PBO", "resume"}));
    EXPECT_TRUE(m_boxes.Shown().empty());

    m_manager.calls.clear();
    m_manager.failLoad = true;
    CPanelBoxBar::LoadTemplate(L"/t/B.PBO");
    // The resume must follow even when loading throws, or the knobs would stay paused.
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"pause", "load /t/B.PBO", "resume"}));
    ASSERT_EQ(m_boxes.Shown().size(), 1u);
    EXPECT_EQ(
        m_boxes.Shown()[0].text,
        L"Cannot load /t/B.PBO as your default template.\n\nPlease set a new default panelbox template !");
    EXPECT_EQ(m_boxes.Shown()[0].style, UINT(MB_OK | MB_ICONINFORMATION)); // 0x841
}

TEST_F(PanelBoxBarTest, TheTemplateMenuListsBothFoldersAndLoadsTheChosenOne) {
    Touch(m_program / "Shipped.PBO");
    Touch(m_user / "Mine.PBO");
    Touch(m_user / "Other.PBO");
    // Only template files belong in the menu, so this one must not show up or shift the numbering.
    Touch(m_user / "notes.txt");
    m_manager.file = CString::FromUtf8((m_user / "mine.pbo").string());
    // Items are numbered from 1 through both folders, the program's first: Shipped is 1, Mine 2
    // and Other 3, so + 2 picks Mine.
    m_dialogs.AnswerCommand(CPanelBoxBar::kFirstTemplateItem + 2);
    Bar().GetButton(CPanelBoxBar::kLoadTemplateId)->click();

    const auto asked = m_dialogs.Asked();
    ASSERT_EQ(asked.size(), 1u);
    const auto& menu = asked[0].menu;
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].text, L"Shipped");
    EXPECT_EQ(menu[0].command, CPanelBoxBar::kFirstTemplateItem + 1);
    EXPECT_EQ(menu[1].text, L"Mine");
    EXPECT_EQ(menu[1].flags, platform::MF_CHECKED); // the current assignment, whatever its case
    EXPECT_EQ(menu[2].flags, 0u);
    EXPECT_EQ(m_manager.calls,
              (std::vector<std::string>{"pause", "load " + (m_user / "Mine.PBO").string(), "resume"}));

    // Dismissed: nothing loads.
    m_manager.calls.clear();
    // The queued answer was used up by the first click, so this menu ends without a choice.
    Bar().GetButton(CPanelBoxBar::kLoadTemplateId)->click();
    EXPECT_TRUE(m_manager.calls.empty());
}

TEST_F(PanelBoxBarTest, SavingWritesIntoTheUsersFolderAndAsksBeforeItOverwrites) {
    const std::string path = (m_user / "Mine.PBO").string();
    m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Mine"}});
    Bar().GetButton(CPanelBoxBar::kSaveTemplateId)->click();
    EXPECT_EQ(m_dialogs.Asked().at(0).id, CPanelBoxBar::kTemplateNameDialogId);
    // The record holds what the dialog showed on opening, here the suggested name; the answer then
    // replaces it with "Mine", and the extension is added when the path is built.
    EXPECT_EQ(m_dialogs.Asked().at(0).record.at(CPanelBoxBar::kTemplateNameItem), L"ControlPanelTemplate");
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"pause", "save " + path, "resume"}));
    EXPECT_TRUE(m_boxes.Shown().empty());

    // The fake manager writes no file when it saves, so the existing template has to be made by
    // hand.
    Touch(path);
    for (int answer : {IDNO, IDYES}) {
        m_manager.calls.clear();
        m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Mine"}});
        m_boxes.Answer(answer);
        Bar().GetButton(CPanelBoxBar::kSaveTemplateId)->click();
        EXPECT_EQ(m_boxes.Shown().back().text, L"Do you really want to overwrite the template ?");
        // No stops before the pause and leaves no calls; Yes gives pause, save and resume.
        EXPECT_EQ(m_manager.calls.size(), answer == IDYES ? 3u : 0u);
    }
}

TEST_F(PanelBoxBarTest, ANameThatWouldLeaveTheUsersFolderIsRefused) {
    // A path leading upwards, the parent folder itself and an empty name each bring a message box
    // and never reach the event manager.
    for (const wchar_t* name : {L"../Escaped", L"..", L""}) {
        m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, name}});
        Bar().GetButton(CPanelBoxBar::kSaveTemplateId)->click();
    }
    EXPECT_TRUE(m_manager.calls.empty());
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
}

// Reports a fixed name and kind of control; the kind decides the shape of the control that a click
// opens.
class KnobHandler : public CKnobHandlerFace {
public:
    KnobHandler(const wchar_t* name, LONG controlKind) : m_name(name), m_controlKind(controlKind) {}
    CString GetName() const override { return m_name; }
    void GetKnobInfo(SKnobInfo& info) override { info.controlKind = m_controlKind; }

private:
    CString m_name;
    LONG m_controlKind;
};

// Counts the display refreshes, and its present flag decides whether the knob menu offers
// sensitivities.
class Panelbox : public CPanelboxFace {
public:
    void UpdateDisplay() override { ++refreshes; }
    void UpdateDisplayValues() override {}
    bool HasPanelBox() const override { return present; }
    int refreshes = 0;
    bool present = false;
};

class Hardware : public CNullHardwareFace {
public:
    CPanelboxFace* GetPanelbox() const override { return &panelbox; }
    // Mutable because the const getter hands out a pointer through which the panel box can be
    // changed.
    mutable Panelbox panelbox;
};

// Knob 1 drives the gain, knob 2 the x panning, knob 3 nothing.
class KnobPanesTest : public PanelBoxBarTest {
protected:
    void SetUp() override {
        PanelBoxBarTest::SetUp();
        m_manager.handlers = {
            {L"class Gain", &m_gain}, {L"class Offset", &m_offset}, {L"class PanX", &m_panX}};
        // Positions count from 0 while pane 0 holds the picture, so pane n shows position n - 1.
        // Pane 3 is unassigned and pane 4 has the offset.
        m_manager.assignment = {L"class Gain", L"class PanX", L"", L"class Offset", L"", L"", L""};
        Bar().resize(900, 24);
        Bar().SetParts(CPanelBoxBar::PartEdges(0, 900));
        Bar().SetPaneCount(CPanelBoxBar::kParts);
        // The handlers were assigned after the bar was created, so the panes must be filled again.
        Bar().RefreshKnobPanes();
        // The creator is static and captures this fixture, so TearDown has to replace it before
        // the fixture is gone.
        CPanelBoxBar::SetKnobViewCreator([this](LONG kind, CKnobHandlerFace& handler, QWidget& frame) {
            m_opened.push_back({kind, handler.GetName().ToUtf8()});
            // The label is a child of the frame and is deleted with it.
            return new QLabel(QString::fromStdWString(handler.GetName().Str()), &frame);
        });
        m_table.RemoveAll();
        m_table.SetMaxSteps(100);
        m_table.SetUnit(L"V");
        // A turn's value is the steps times this: the second entry below has 2 steps, hence 2 *
        // 0.5 = 1.0 V per turn.
        m_table.SetValuePerStep(0.5);
        m_table.AddSelectivity({L"Fine", 1});
        // The "OTHERS" entry is the one that opens the step dialog, and its text is rewritten
        // there.
        m_table.AddSelectivity({L"OTHERS (1.0V per turn)", 2});
        m_manager.table = &m_table;
        m_manager.selected = 0;
    }
    void TearDown() override {
        CPanelBoxBar::SetKnobViewCreator({});
        PanelBoxBarTest::TearDown();
    }
    QPoint PaneCentre(int pane) const {
        const std::vector<int>& edges = m_owned->GetParts();
        // A pane begins where the one before it ends. The point lies 20 pixels inside that edge,
        // at half the bar's height of 24, so it is not the middle of a wide pane.
        return QPoint((pane == 0 ? 0 : edges[size_t(pane) - 1]) + 20, 12);
    }
    void Click(int pane, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&Bar(), button, {}, PaneCentre(pane));
    }
    // Valid only after a menu or dialog has been asked for, as back() needs a non-empty list.
    std::vector<platform::MenuItem> LastMenu() const { return m_dialogs.Asked().back().menu; }

    KnobHandler m_gain{L"Gain", 34000};
    KnobHandler m_offset{L"Offset", 34000};
    KnobHandler m_panX{L"Pan X", 34003};
    Hardware m_hardware;
    CPanelBoxSelectivityArray m_table;
    std::vector<std::pair<LONG, std::string>> m_opened;
};

TEST_F(KnobPanesTest, EachPaneNamesItsKnobsHandlerAndAClickOpensItsControl) {
    EXPECT_EQ(Bar().GetPartText(1), CString(L"Gain"));
    EXPECT_EQ(Bar().GetPartText(2), CString(L"Pan X"));
    EXPECT_EQ(Bar().GetPartText(3), CString());
    EXPECT_EQ(Bar().HitTestPane(PaneCentre(3)), 3);
    // 905 lies past the bar's width of 900 and belongs to no pane.
    EXPECT_EQ(Bar().HitTestPane(QPoint(905, 12)), -1);

    Click(1);
    ASSERT_NE(Bar().GetKnobControlFrame(), nullptr);
    EXPECT_EQ(Bar().GetKnobControlFrame()->size(), QSize(110, 200));
    EXPECT_EQ(Bar().GetPressedPane(), 1);
    // The creator gave the label neither a name nor a size, so finding it by name at the frame's
    // full size shows that the bar set both.
    auto* view = Bar().GetKnobControlFrame()->findChild<QLabel*>(QStringLiteral("35337"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->geometry(), QRect(0, 0, 110, 200));
    SaveArtifact(Bar(), "panel-box-bar.png");

    // Another knob replaces the control; the horizontal panning control lies on its side.
    Click(2);
    EXPECT_EQ(Bar().GetKnobControlFrame()->size(), QSize(200, 110));
    EXPECT_EQ(m_opened, (std::vector<std::pair<LONG, std::string>>{{34000, "Gain"}, {34003, "Pan X"}}));
    // When the view reports that it lost activation, the frame closes and its pane is released.
    EXPECT_TRUE(Bar().OnNotify(CPanelBoxBar::kKnobControlViewId, CPanelBoxBar::kKnobControlDeactivated));
    EXPECT_EQ(Bar().GetKnobControlFrame(), nullptr);
    EXPECT_EQ(Bar().GetPressedPane(), -1);
}

TEST_F(KnobPanesTest, NothingOpensForAnUnassignedKnobThePictureOrWhileKnobsAreBlocked) {
    Click(3);
    // Pane 0 is the picture and has no knob behind it, so neither mouse button does anything
    // there.
    Click(0);
    Click(0, Qt::RightButton);
    m_manager.restricted = true;
    Click(1);
    EXPECT_EQ(Bar().GetKnobControlFrame(), nullptr);
    EXPECT_EQ(Bar().GetPressedPane(), -1);
    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_dialogs.Asked().empty());

    // The unassigned knob's menu lists every handler, none checked.
    Click(3, Qt::RightButton);
    // Execution is still restricted here and the menu opens all the same: the restriction holds
    // back the control, not the assignment.
    ASSERT_EQ(m_dialogs.Asked().size(), 1u);
    const auto menu = LastMenu();
    ASSERT_EQ(menu.size(), 3u);
    for (size_t n = 0; n < menu.size(); ++n) {
        EXPECT_EQ(menu[n].command, CPanelBoxBar::kFirstHandlerItem + n + 1);
        EXPECT_EQ(menu[n].flags, 0u);
    }
    EXPECT_EQ(menu[2].text, L"Pan X");

    m_manager.assignment.clear();
    m_manager.restricted = false;
    Click(1);
    Click(1, Qt::RightButton);
    // The count is still the 1 from the menu above.
    EXPECT_EQ(m_dialogs.Asked().size(), 1u) << "an empty table opens no menu";
    EXPECT_EQ(Bar().GetKnobControlFrame(), nullptr);
}

TEST_F(KnobPanesTest, ChoosingAHandlerWritesItWhileTheKnobsRestUnlessItIsTheKnobsOwn) {
    m_dialogs.AnswerCommand(CPanelBoxBar::kFirstHandlerItem + 1); // Gain, which knob 1 has
    Click(1, Qt::RightButton);
    EXPECT_EQ(LastMenu()[0].flags, platform::MF_CHECKED);
    EXPECT_TRUE(m_manager.calls.empty());
    // Picking the knob's own handler writes nothing and needs no pause, but the panel box display
    // is still refreshed.
    EXPECT_EQ(m_hardware.panelbox.refreshes, 1);

    m_dialogs.AnswerCommand(CPanelBoxBar::kFirstHandlerItem + 2);
    Click(1, Qt::RightButton);
    // Pane 1 writes position 0, and it writes the handler's key, not the name shown in the menu.
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"pause", "set 0 class Offset", "resume"}));
    EXPECT_EQ(Bar().GetPartText(1), CString(L"Offset"));
    EXPECT_EQ(m_hardware.panelbox.refreshes, 2);
}

TEST_F(KnobPanesTest, WithAPanelBoxTheMenuOffersTheSensitivitiesAndOthersAsksForTheSteps) {
    // With a panel box the flat list of handlers moves into a submenu, and a second submenu lists
    // the sensitivities.
    m_hardware.panelbox.present = true;
    m_dialogs.AnswerCommand(CPanelBoxBar::kFirstSensitivityItem);
    Click(1, Qt::RightButton);
    const auto menu = LastMenu();
    ASSERT_EQ(menu.size(), 3u);
    EXPECT_EQ(menu[0].text, L"Configuration");
    EXPECT_EQ(menu[0].subMenu.size(), 3u);
    EXPECT_EQ(menu[1].flags, platform::MF_SEPARATOR);
    EXPECT_EQ(menu[2].text, L"Sensitivity");
    ASSERT_EQ(menu[2].subMenu.size(), 2u);
    EXPECT_EQ(menu[2].subMenu[0].flags, platform::MF_CHECKED);
    EXPECT_EQ(menu[2].subMenu[1].command, CPanelBoxBar::kFirstSensitivityItem + 1);
    // The three numbers are knob, entry and steps. An ordinary entry is passed with 0 steps; only
    // "OTHERS" brings its own.
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"select 0 0 0"}));

    // "OTHERS": the step dialog; OK stores the value per turn it shows and its steps.
    m_manager.calls.clear();
    m_dialogs.AnswerCommand(CPanelBoxBar::kFirstSensitivityItem + 1);
    // The answer gives value and steps that agree: 5 steps * 0.5 V = 2.5 V per turn.
    m_dialogs.AnswerRecord(
        {{CPanelBoxBar::kSelectivityValueItem, L"2.50"}, {CPanelBoxBar::kSelectivityStepsItem, L"5"}});
    Click(1, Qt::RightButton);
    const auto asked = m_dialogs.Asked().back();
    EXPECT_EQ(asked.id, CPanelBoxBar::kSelectivityDialogId);
    // The dialog opens with the steps stored in the entry, still the 2 from SetUp.
    EXPECT_EQ(asked.record.at(CPanelBoxBar::kSelectivityStepsItem), L"2");
    EXPECT_EQ(asked.record.at(CPanelBoxBar::kSelectivityUnitItem), L"V");
    // The text is built anew from the value, so "2.50" appears as 2.5 and the word in front is now
    // in lower case.
    EXPECT_EQ(m_table.GetAt(1).text, CString(L"others (2.5V per turn)"));
    EXPECT_EQ(m_table.GetAt(1).steps, 5);
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"select 0 1 5"}));

    // Cancelled: the stored steps are selected and the entry stays.
    m_manager.calls.clear();
    m_dialogs.AnswerCommand(CPanelBoxBar::kFirstSensitivityItem + 1);
    // An empty answer stands for Cancel. The selection is still made, with the 5 steps stored by
    // the OK above.
    m_dialogs.Answer(platform::DialogAnswer{});
    Click(1, Qt::RightButton);
    EXPECT_EQ(m_table.GetAt(1).text, CString(L"others (2.5V per turn)"));
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"select 0 1 5"}));
}

TEST_F(KnobPanesTest, ALateTemplateLoadsAsATemplateEvenAfterASensitivityMenu) {
    m_hardware.panelbox.present = true;
    // This menu has to come first: it is what makes the bar handle the sensitivity range of
    // command ids, which the later template id falls into.
    Click(1, Qt::RightButton); // a sensitivity menu, dismissed
    // The names start at T100 and have equal length, so they sort by number and the 37th is T136.
    for (int n = 0; n < 40; ++n)
        Touch(m_user / ("T" + std::to_string(100 + n) + ".PBO"));
    // The 37th template has id 35260, inside the range of the sensitivity items the Part routed first.
    m_dialogs.AnswerCommand(CPanelBoxBar::kFirstTemplateItem + 37);
    Bar().GetButton(CPanelBoxBar::kLoadTemplateId)->click();
    EXPECT_EQ(m_manager.calls,
              (std::vector<std::string>{"pause", "load " + (m_user / "T136.PBO").string(), "resume"}));
}

TEST_F(KnobPanesTest, ASecondRefusedTurnKeepsTheFirstTextAndExtendsTheNotice) {
    TM_APP_PanelBoxExecutionPrevented refused;
    refused.m_nReason = 2;
    Bar().OnMessage(&refused);
    CPanelBoxInfoWnd* notice = Bar().GetInfoWindow();
    ASSERT_NE(notice, nullptr);
    // The bar makes the notice for the first refusal; its text is fixed by reason 2 and its timer
    // runs for 2 seconds.
    EXPECT_EQ(notice->GetText(), CString(L"The control panel is not dispatching"));
    EXPECT_EQ(notice->size(), QSize(380, 100));
    EXPECT_TRUE(notice->GetTimer()->isActive());
    EXPECT_EQ(notice->GetTimer()->interval(), 2000);

    notice->GetTimer()->stop(); // as if the time were nearly over
    refused.m_nReason = 3;
    Bar().OnMessage(&refused);
    // The second refusal reuses the same window: reason 3 does not change the text, it only
    // restarts the timer.
    EXPECT_EQ(Bar().GetInfoWindow(), notice);
    EXPECT_EQ(notice->GetText(), CString(L"The control panel is not dispatching"));
    EXPECT_TRUE(notice->GetTimer()->isActive()) << "the display starts again";

    // Calling the handler directly ends the notice without waiting for the interval.
    notice->OnTimer();
    EXPECT_EQ(Bar().GetInfoWindow(), nullptr);
    // 9 stands for an unlisted reason and gets the general text, so the notice is never blank for
    // it.
    for (LONG reason : {1, 4, 9})
        EXPECT_FALSE(CPanelBoxInfoWnd::ReasonText(reason).IsEmpty());
    EXPECT_EQ(CPanelBoxInfoWnd::ReasonText(9), CString(L"An error occurs to the control panel"));
}

} // namespace

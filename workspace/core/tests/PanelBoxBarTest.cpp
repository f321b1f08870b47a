#include "workspace/core/StatusBars.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/EventManagerFace.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// The event manager's files and pause, as the bar uses them.
class EventManager : public CEventManagerFace {
public:
    bool IsInitialized() const override { return initialized; }
    bool IsBusy() const override { return false; }
    CString GetAssignmentFile() const override { return file; }
    void PauseProcessing() override { calls.push_back("pause"); }
    void ResumeProcessing() override { calls.push_back("resume"); }
    void LoadAssignment(const CString& path) override {
        calls.push_back("load " + path.ToUtf8());
        if (failLoad)
            throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_CANNOTLOADFILE, L"Test", 1));
        file = path;
    }
    void SaveAssignment(const CString& path) override { calls.push_back("save " + path.ToUtf8()); }
    LONG GetAssignmentCount() const override { return 0; }
    void SetAssignment(LONG, const CString&) override {}
    CKnobHandlerFace* GetHandler(LONG) const override { return nullptr; }
    std::vector<HandlerEntry> GetHandlers() const override { return {}; }

    bool initialized = true;
    bool failLoad = false;
    CString file;
    std::vector<std::string> calls;
};

class PanelBoxBarTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        CUserEnvironment::GetInstance().Initialize(true);
        CEventManagerFace::Set(&m_manager);
        m_program = CAppEnvironment::GetInstance().GetPanelboxTemplatesPath().ToUtf8();
        m_user = CUserEnvironment::GetInstance().GetPanelboxTemplatesFolder().ToUtf8();
        fs::create_directories(m_program);
        fs::create_directories(m_user);
        m_owned = std::make_unique<CPanelBoxBar>();
        Bar().resize(600, 24);
        Bar().show();
        Bar().CreateButtons();
    }
    void TearDown() override {
        m_owned.reset();
        CEventManagerFace::Set(nullptr);
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }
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
    Touch(m_user / "notes.txt");
    m_manager.file = CString::FromUtf8((m_user / "mine.pbo").string());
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
    Bar().GetButton(CPanelBoxBar::kLoadTemplateId)->click();
    EXPECT_TRUE(m_manager.calls.empty());
}

TEST_F(PanelBoxBarTest, SavingWritesIntoTheUsersFolderAndAsksBeforeItOverwrites) {
    const std::string path = (m_user / "Mine.PBO").string();
    m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Mine"}});
    Bar().GetButton(CPanelBoxBar::kSaveTemplateId)->click();
    EXPECT_EQ(m_dialogs.Asked().at(0).id, CPanelBoxBar::kTemplateNameDialogId);
    EXPECT_EQ(m_dialogs.Asked().at(0).record.at(CPanelBoxBar::kTemplateNameItem), L"ControlPanelTemplate");
    EXPECT_EQ(m_manager.calls, (std::vector<std::string>{"pause", "save " + path, "resume"}));
    EXPECT_TRUE(m_boxes.Shown().empty());

    Touch(path);
    for (int answer : {IDNO, IDYES}) {
        m_manager.calls.clear();
        m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, L"Mine"}});
        m_boxes.Answer(answer);
        Bar().GetButton(CPanelBoxBar::kSaveTemplateId)->click();
        EXPECT_EQ(m_boxes.Shown().back().text, L"Do you really want to overwrite the template ?");
        EXPECT_EQ(m_manager.calls.size(), answer == IDYES ? 3u : 0u);
    }
}

TEST_F(PanelBoxBarTest, ANameThatWouldLeaveTheUsersFolderIsRefused) {
    for (const wchar_t* name : {L"../Escaped", L"..", L""}) {
        m_dialogs.AnswerRecord({{CPanelBoxBar::kTemplateNameItem, name}});
        Bar().GetButton(CPanelBoxBar::kSaveTemplateId)->click();
    }
    EXPECT_TRUE(m_manager.calls.empty());
    EXPECT_EQ(m_boxes.Shown().size(), 3u);
}

} // namespace

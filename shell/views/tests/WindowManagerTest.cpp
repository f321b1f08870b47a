/*
 * Checks how the window manager turns a panel kind into a show command. It asks an arrangement
 * source for the running application and its parameters, weighs the desktop's shape, and answers 5
 * where nothing else is asked for. Most tests feed it from a map; the last one uses a real
 * application manager and also checks that a parameter change refreshes the windows and keeps the
 * active view.
 */
#include "shell/views/WindowManager.h"

#include "Applications/core/App_ApplicationManager.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

class Arrangement : public CWindowArrangementSource {
public:
    std::optional<CString> name;
    std::map<std::wstring, UINT> commands;

    std::optional<CString> GetApplicationName() const override { return name; }
    // An absent parameter gives nullopt, which must stay distinct from a stored 0, a valid command
    // that hides the panel.
    std::optional<UINT> GetShowCommand(const wchar_t* parameter) const override {
        const auto found = commands.find(parameter);
        return found == commands.end() ? std::nullopt : std::optional<UINT>(found->second);
    }
};

class WindowManagerTest : public platform::testing::GuiTest {
protected:
    Arrangement m_arrangement;
    SIZE m_desktop{1920, 1080};
    // Declared after the two members it reads, since members are initialised in order. Later
    // changes to either are seen by the next query.
    CWindowManager m_manager{m_arrangement, [this] { return m_desktop; }};

    void Run(const wchar_t* application) {
        m_arrangement.name = CString(application);
        // Four different values, so that an answer tells which parameter it came from. The lookup
        // is by exact text, so each key must be spelled as the manager asks for it.
        m_arrangement.commands = {{L"Quorvel_Viewer_Mode", 7},
                                  {L"Quorvel_ActiveViewer", 3},
                                  {L"Quorvel_HardareCtrl", 0},
                                  {L"Quorvel_HardwareStatus", 2}};
    }
};

TEST_F(WindowManagerTest, WithoutARunningApplicationEveryKindIsShown) {
    // An empty name and no name at all both count as no running application.
    for (const wchar_t* name : {L"", static_cast<const wchar_t*>(nullptr)}) {
        m_arrangement.name = name ? std::optional<CString>(name) : std::nullopt;
        for (int kind : {1, 2, 5, 6, 9})
            EXPECT_EQ(m_manager.GetPanelMode(kind), 5) << kind;
    }
}

TEST_F(WindowManagerTest, RunningApplicationChoosesTheShowCommands) {
    Run(L"FRAP");
    EXPECT_EQ(m_manager.GetPanelMode(1), 7);
    EXPECT_EQ(m_manager.GetPanelMode(2), 3);
    EXPECT_EQ(m_manager.GetPanelMode(5), 0);
    EXPECT_EQ(m_manager.GetPanelMode(6), 2);
    // Kind 3 has no parameter of its own and falls back to 5, as kind 6 does below once its
    // parameter is erased.
    EXPECT_EQ(m_manager.GetPanelMode(3), 5);
    m_arrangement.commands.erase(L"Quorvel_HardwareStatus");
    EXPECT_EQ(m_manager.GetPanelMode(6), 5);
}

TEST_F(WindowManagerTest, DoubleWidthDesktopShowsViewersWhateverTheApplicationAsks) {
    Run(L"FRAP");
    // 2560 / 1024 is exactly 2.5 and counts as double width; with a height of 1025 the ratio falls
    // just below and the application's command holds again. Kind 5 keeps its 0 on either desktop.
    m_desktop = {2560, 1024};
    EXPECT_EQ(m_manager.GetPanelMode(1), 5);
    EXPECT_EQ(m_manager.GetPanelMode(2), 5);
    EXPECT_EQ(m_manager.GetPanelMode(5), 0);
    m_desktop = {2560, 1025};
    EXPECT_EQ(m_manager.GetPanelMode(1), 7);
}

TEST_F(WindowManagerTest, TheMainFramesWindowManagerAnswersTheWorkspacesPanels) {
    Run(L"FRAP");
    CWindowManager::SetWindowManager(&m_manager);
    EXPECT_EQ(CPanelModeSource::PanelMode(CWindowManager::kHardwareStatus), 2);
    EXPECT_FALSE(CPanelModeSource::IsShown(CWindowManager::kHardwareControl));
    // The document tree's kind is none the application names.
    EXPECT_TRUE(CPanelModeSource::IsShown(CPanelModeSource::kDocumentTree));
    // The pointer is shared by the whole process, so it is cleared before the fixture's manager is
    // destroyed; queries then get the default again.
    CWindowManager::SetWindowManager(nullptr);
    EXPECT_EQ(CPanelModeSource::PanelMode(CWindowManager::kHardwareControl), 5);
}

TEST_F(WindowManagerTest, DefaultDesktopIsTheScreens) {
    // Without a desktop function the real screen is measured, so this expects a screen narrower
    // than the double-width limit.
    CWindowManager manager(m_arrangement);
    Run(L"FRAP");
    EXPECT_EQ(manager.GetPanelMode(1), 7);
}

} // namespace

namespace {

class Viewer : public CModel, public CModelImageViewerFace {
public:
    CNDAImage* GetImage() override { return nullptr; }
    CModel* GetDocument() override { return nullptr; }
};

// An annotation sheet's window: a view that is no image viewer.
class Sheet : public CModel {};

// A root whose refresh lets another viewer become the active one, as a window shown anew may.
class Application : public CMirellApplicationFace {
public:
    CMirellExperiment* GetActiveExperiment() override { return nullptr; }
    void UpdateGUI() override {
        ++updates;
        active = &other;
    }
    CModel* GetActiveView() const override { return active; }
    void SetActiveView(CModel* view) override { active = view; }

    Viewer first, other;
    Sheet sheet;
    CModel* active = &first;
    int updates = 0;
};

TEST_F(WindowManagerTest, AChangedParameterOfTheApplicationRefreshesTheWindowsAndKeepsTheActiveView) {
    Application application;
    // Registered before the first parameter change, whose refresh goes to this face, and cleared
    // at the end because the application is a local object.
    CMirellApplicationFace::Set(&application);
    CApp_ApplicationManager manager(nullptr, nullptr);
    CApplicationManagerArrangement arrangement(manager);
    CWindowManager windows(arrangement);
    windows.ObserveApplicationManager(manager);

    manager.GetSubjectFullAccess()->SetValueByName(L"Quorvel_Viewer_Mode", UINT(3));
    EXPECT_EQ(application.updates, 1);
    // UpdateGUI has just made the other viewer active, so finding the first one here shows that it
    // was put back.
    EXPECT_EQ(application.active, &application.first);
    // A sheet in front stays so, as an image window does.
    application.active = &application.sheet;
    manager.GetSubjectFullAccess()->SetValueByName(L"ApplicationName", CString(L"FRAP"));
    EXPECT_EQ(application.updates, 2);
    EXPECT_EQ(application.active, &application.sheet);
    // The 3 set before the application had a name is now read through the real manager.
    EXPECT_EQ(windows.GetPanelMode(CWindowManager::kViewers), 3);
    CMirellApplicationFace::Set(nullptr);
}

} // namespace

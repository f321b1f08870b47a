#include "shell/frames/FrameMain.h"

#include "commands/core/CommandManager.h"
#include "commands/core/GuiAction.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/tests/FrameControls.h"
#include "shell/frames/tests/ProfileFolder.h"
#include "workspace/core/DescriptorSurface.h"
#include "workspace/core/StatusBars.h"
#include "workspace/core/SurfaceData.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {

// Runs nothing: it notes the id it is asked for and answers the enabled state the test sets.
class NotingAction : public CGUIAAction {
public:
    NotingAction(std::vector<UINT>& ran, const bool& enabled) : m_ran(ran), m_enabled(enabled) {}
    bool IsEnabled(const NMHDR*) override { return m_enabled; }
    bool FillCommands(CCommands*, UINT id, const NMHDR*) override {
        m_ran.push_back(id);
        return false;
    }

private:
    std::vector<UINT>& m_ran;
    const bool& m_enabled;
};

class FrameMenuTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        m_frame.reset();
        CCommandManager::SetTableRows({});
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }

    CFrameMain& Frame() {
        const SProfilePaths paths = ProfilePathsUnder(Root());
        CFrameMain(paths).GetLoadSaveHandling()->SaveProfile(paths.personal);
        std::vector<SGuiActionRow> rows;
        for (const UINT id : {35021u, 35010u, 35023u, 35316u, 35024u, 35307u})
            rows.push_back({id, -1, [this] { return std::make_unique<NotingAction>(m_ran, m_enabled); }});
        CCommandManager::SetTableRows(rows);
        m_frame = std::make_unique<CFrameMain>(paths);
        EXPECT_TRUE(m_frame->Create());
        m_frame->resize(800, 600);
        m_frame->show();
        return *m_frame;
    }

    QAction* Entry(const QString& text) { return MenuEntry(*m_frame, text); }

    std::vector<UINT> m_ran;
    bool m_enabled = false;
    std::unique_ptr<CFrameMain> m_frame;
};

TEST_F(FrameMenuTest, TheFileEntriesRunTheirGuiActionsAndSaveFollowsItsActionsState) {
    CFrameMain& frame = Frame();
    QAction* save = Entry("Save \tCtrl+S");
    QAction* saveAs = Entry("Save As...");
    ASSERT_NE(save, nullptr);
    ASSERT_NE(saveAs, nullptr);
    frame.UpdateCommandStates();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(saveAs->isEnabled());
    m_enabled = true;
    frame.UpdateCommandStates();
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(saveAs->isEnabled());
    for (const char* text : {"New... \tCtrl+N", "Open... \tCtrl+O", "Save \tCtrl+S", "Save As...", "Save All",
                             "Print Preview \tCtrl+P"}) {
        QAction* entry = Entry(QString::fromUtf8(text));
        ASSERT_NE(entry, nullptr) << text;
        entry->trigger();
    }
    EXPECT_EQ(m_ran, (std::vector<UINT>{35021, 35010, 35023, 35316, 35024, 35307}));
}

TEST_F(FrameMenuTest, TheViewTogglesSwitchTheirBarsAndShowTheStateTheyLeave) {
    CFrameMain& frame = Frame();
    struct Case {
        const char* text;
        std::function<bool()> shown;
    };
    CDescriptorSurface* surface = frame.GetDescriptorSurface();
    for (const Case& c :
         {Case{"&Status Bar", [&] { return frame.GetMainStatusBar()->isVisible(); }},
          Case{"Container", [&] { return surface->FindToolBarViewDescriptor()->IsShown(); }},
          Case{"Mirell-Menu", [&] { return surface->FindMenuViewDescriptor()->IsShown(); }}}) {
        QAction* entry = Entry(QString::fromUtf8(c.text));
        ASSERT_NE(entry, nullptr) << c.text;
        frame.UpdateCommandStates();
        ASSERT_TRUE(c.shown()) << c.text;
        EXPECT_TRUE(entry->isChecked()) << c.text;
        entry->trigger();
        frame.UpdateCommandStates();
        EXPECT_FALSE(c.shown()) << c.text;
        EXPECT_FALSE(entry->isChecked()) << c.text;
        entry->trigger();
        EXPECT_TRUE(c.shown()) << c.text;
    }
    Entry("&Status Bar")->trigger();
    EXPECT_EQ(frame.GetSurfaceData()->IsStatusBarVisible(), 0);
    // Without a panel box the control-panel status bar cannot be switched.
    frame.UpdateCommandStates();
    EXPECT_FALSE(Entry("Control Panel Status Bar")->isEnabled());
    EXPECT_FALSE(Entry("Image Properties")->isEnabled());
}

TEST_F(FrameMenuTest, ExitClosesTheFrame) {
    CFrameMain& frame = Frame();
    Entry("E&xit")->trigger();
    EXPECT_EQ(frame.GetDescriptorSurface(), nullptr);
    EXPECT_FALSE(frame.isVisible());
}

} // namespace

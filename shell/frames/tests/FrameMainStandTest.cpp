// The stand's windows from the main frame's Tools menu, on a stand tree: the objectives window and the
// microscope initialisation report, each opened as the operator opens them.

#include "devices/logical/Objective.h"
#include "devices/logical/Stain.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgCreateRepairDisk.h"
#include "dialogs/DlgObjective.h"
#include "dialogs/DlgStains.h"
#include "dialogs/StandDialogs.h"
#include "dialogs/tests/StandTreeFixture.h"
#include "foundation/LMessageManager.h"
#include "platform/Clipboard.h"
#include "platform/dc/WindowHandles.h"
#include "shell/core/MyAppClass.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "workspace/hardware/CtrlGridEdit.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The stand tree and microscope are started before the frame is built on them, and TearDown goes
// the other way: the frame is closed and deleted first, then the command table and message manager
// are cleared, and the tree goes last.
class FrameMainStandTest : public StandTreeFixture {
protected:
    void SetUp() override {
        StandTreeFixture::SetUp();
        RegisterDialogMakers();
        StartMicroscope();
        frame = ShownMainFrame(Root());
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        // A fatal assertion in SetUp skips the test body, yet GoogleTest still runs TearDown, so
        // the frame can be null here.
        if (frame != nullptr)
            frame->OnClose();
        frame.reset();
        CCommandManager::SetTableRows({});
        CLMessageManager::DestroyInstance();
        StandTreeFixture::TearDown();
    }
    // Looks at the direct entries of the Tools menu without descending into submenus. The text
    // must match exactly, with ampersand, tab and shortcut; a missing entry gives null.
    QAction* ToolsEntry(const QString& text) const {
        for (QAction* menu : frame->menuBar()->actions())
            if (menu->text() == "&Tools" && menu->menu() != nullptr)
                for (QAction* entry : menu->menu()->actions())
                    if (entry->text() == text)
                        return entry;
        return nullptr;
    }
    // The frame must be the active window, since Qt matches a window's shortcuts while that window
    // is active. The assertion leaves this helper but not the calling test.
    void PressKey(Qt::Key key) {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        QTest::keyClick(frame.get(), key, Qt::ControlModifier);
    }
    static void Shoot(QWidget& window, const char* name) {
        Driver::Screenshot(window, SHELL_FRAMES_ARTIFACT_DIR, QString::fromLatin1(name));
    }

    std::unique_ptr<CFrameMain> frame;
};

TEST_F(FrameMainStandTest, CtrlJOpensTheObjectivesWindowWhoseDropReachesTheStand) {
    ASSERT_NE(ToolsEntry("Objective... \tCtrl+J"), nullptr);
    PressKey(Qt::Key_J);
    CDlgObjective* window = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<CDlgObjective*>(widget); found != nullptr && found->isVisible())
            window = found;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->pos(), QPoint(50, 170));
    window->BeginDragFromTable(3);
    QTest::mouseRelease(window, Qt::LeftButton, {}, CDlgObjective::SlotRect(2).center());
    // The objective dropped on slot 2 is read at index 1: slots count from 1, the vector from 0.
    EXPECT_EQ(TurretTypes()[1], L"PL FLUOR");
    Shoot(*window, "objectives.png");
    window->OnCommand(CDlgObjective::kClose);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(FrameMainStandTest, CtrlMShowsTheInitialisationReport) {
    ASSERT_NE(ToolsEntry("&Microscope... \tCtrl+M"), nullptr);
    // The handler is queued before the key press, because the press opens the report and the
    // handler is what cancels it.
    dialogs.Next([](QDialog& shown) {
        auto& report = dynamic_cast<CDlgMicroscopeInitializationError&>(shown);
        EXPECT_EQ(report.GetErrorText(), CString(L"\r\n---"));
        Shoot(shown, "microscope-init.png");
        Driver::Click(shown, IDCANCEL);
    });
    PressKey(Qt::Key_M);
    ASSERT_FALSE(dialogs.Asked().empty());
    EXPECT_EQ(dialogs.Asked().back().id, CDlgMicroscopeInitializationError::kId);
}

// Counts the saves. The test does not hand this object to the frame; constructing it is enough for
// the Stains command to reach it.
struct TreeSavingApp : CMyAppClass {
    void SaveHardwareTree() override { ++saves; }
    int saves = 0;
};

TEST_F(FrameMainStandTest, CtrlTEditsTheStainsAndSavesTheTreeAfterOk) {
    auto* folder = Add<CFolderStains>(root);
    Add<CStain>(folder)->SetName(L"DAPI");
    TreeSavingApp app;
    const std::string pasted = "500\t1.0\n510\t0.5\n520\t0.2\n";
    platform::SetClipboardBackend({{}, [&](const std::wstring&) -> std::optional<std::vector<BYTE>> {
                                       return std::vector<BYTE>(pasted.begin(), pasted.end());
                                   }});
    ASSERT_NE(ToolsEntry("S&tains... \tCtrl+T"), nullptr);
    CStain* added = nullptr;
    // Two handlers are queued in the order the dialogs open: the editor first, then the name
    // question, which AddStain raises while the editor's handler is still running.
    dialogs.Next([&](QDialog& shown) {
        auto& editor = dynamic_cast<CDlgStains&>(shown);
        CString name;
        ASSERT_TRUE(editor.AddStain(name));
        added = editor.GetSelectedStain();
        editor.GetGrid().setCurrentCell(1, 1);
        QTest::keyClick(&editor.GetGrid(), Qt::Key_V, Qt::ControlModifier);
        editor.resize(560, 420);
        Shoot(shown, "stains.png");
        Driver::Click(shown, IDOK);
    });
    dialogs.Next([](QDialog& ask) {
        Driver::Type(ask, CDlgAddStain::kItemName, "Lucifer");
        Driver::Click(ask, IDOK);
    });
    PressKey(Qt::Key_T);
    // The backend's reader refers to the local text, so it is taken out before that text goes.
    platform::SetClipboardBackend({});
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetName(), CString(L"Lucifer"));
    // The spectrum has one value per 10 nm: 500 nm is index 20 and 520 nm is index 22. The
    // smallest pasted value, 0.2, is expected as 0.0 while the largest stays 1.0.
    EXPECT_DOUBLE_EQ(added->GetEmissionSpectrum()[20].value, 1.0) << "500 nm";
    EXPECT_DOUBLE_EQ(added->GetEmissionSpectrum()[22].value, 0.0) << "520 nm";
    EXPECT_EQ(app.saves, 1);
}

TEST_F(FrameMainStandTest, TheRepairDiskCommandOpensTheRepairDiskDialog) {
    QString title;
    dialogs.Next([&](QDialog& shown) {
        title = shown.windowTitle();
        EXPECT_NE(dynamic_cast<CDlgCreateRepairDisk*>(&shown), nullptr);
        Driver::Click(shown, IDOK);
    });
    frame->OnCommand(CFrameMain::kCommandRepairDisk);
    // The title is compared outside the handler, so a dialog that does not open leaves it empty
    // and fails here.
    EXPECT_EQ(title, "Create Repairdisk");
}

} // namespace

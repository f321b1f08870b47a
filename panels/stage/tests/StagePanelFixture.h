/*
 * Builds a simulated instrument with a stage and the application around it, and lets tests drive
 * the XY stage panel without a real main window. Open sends the latched notice of the panel's
 * button through the dispatcher and takes the view from the action that ran. Notices sent to the
 * main window arrive at the router, which notes them and passes them to the same dispatcher.
 * Commands leave their text in macro, while the controller holds the position the stage really
 * has. Messages that go through the queue are seen only after a test drains it, and TearDown has
 * to undo the process-wide registrations made in SetUp.
 */
#pragma once
// The XY stage panel on the simulated instrument with a stage of +-10 mm, opened through its button's
// GUI action as the main frame's dispatcher runs it; its stage commands are recorded as macro lines and
// the map's delay timer is ticked by hand.

#include "panels/core/StageButton.h"
#include "panels/stage/ViewXYStage.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelStage.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/PanelActions.h"
#include "commands/cmd/StageCommands.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/MainWindow.h"
#include "controls/PressBtnCtrl.h"
#include "controls/pictures/StageControl.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "dialogs/PanelDialogs.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "jobs/ModelScanner.h"
#include "jobs/tests/SimulatedStage.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "proppages/PropSheetSettings.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "shell/frames/PanelWindows.h"

#include <QDir>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace stage_testing {

// The main window as the panels see it: what reaches it as WM_NOTIFY goes to the GUI actions.
class NoticeRouter : public QWidget {
public:
    // Control id and notification code of each notice, in order of arrival. They are copied
    // because the header belongs to the sender and is only read while the event is handled.
    std::vector<std::pair<UINT, UINT>> notices;

protected:
    // Window messages arrive as a Qt event of their own type; everything else stays with QWidget.
    // A notice is noted before it is executed, so a test finds it even if the action closes the
    // panel that sent it.
    bool event(QEvent* event) override {
        if (event->type() != CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_NOTIFY) {
            const auto* header = ParamPointer<const NMHDR>(message.LParam());
            notices.emplace_back(UINT(message.WParam()), header->code);
            // The registered dispatcher is used without a check, so one has to be registered for
            // as long as the router can receive notices. SetUp and TearDown keep to that order.
            CCommandDispatcher::GetRegistered()->Execute(UINT(message.WParam()), header);
        }
        // Any window message counts as handled with TRUE, also those that are no notice.
        message.SetResult(TRUE);
        return true;
    }
};

class StagePanelTest : public SimulatedInstrumentTest {
protected:
    StagePanelTest() : SimulatedInstrumentTest(u"Quorvel") {}
    // The order matters: devices are added before the instrument is initialised, and the
    // application comes after the stand. The router is made last of the windows' needs, when the
    // dispatcher already has its actions.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        // Qt needs its application object before the first widget, which here is the router.
        platform::testing::EnsureWidgetsApplication();
        RegisterMirellTypeLibrary();
        AddGalvo(0);
        AddGalvo(1);
        AddGalvo(2);
        const SSimulatedStage added = AddSimulatedStage(root, AddStageController());
        controller = added.controller;
        stand = added.stand;
        stage = added.stage;
        // Set before anything is initialised, so that messages posted to the main queue from then
        // on land in the one the tests drain.
        platform::GuiQueue::SetMain(queue);
        Initialize();
        stand->Initialize();
        app = CModelApplication::GetInstance();
        app->Initialize();
        app->GetScanner()->Initialize();
        app->GetScanner()->SetScanMode(L"xyz");
        StageModel()->AttachStage(stage);
        CCommandDispatcher::Register(&dispatcher);
        // The rows go in before CreateGuiActions, and Action() later looks the panel's action up
        // among those created.
        InstallGuiActionRows();
        dispatcher.GetCommandManager()->CreateGuiActions();
        RegisterPanelWindows();
        router = std::make_unique<NoticeRouter>();
        SetMainWnd(router.get());
        // The recorder holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone.
        CCommandLogic::SetMacroRecorder([this](const CString& line) {
            macro.push_back(line.Str());
            return true;
        });
        // Started last, so macro is empty when a test begins and a test may compare it as a whole.
        GetCommandLogic()->StartRecording();
    }
    // The router goes first, while dispatcher, queue and application still exist for whatever its
    // widgets do as they are destroyed. The stage is detached before the application is let go,
    // because StageModel() reaches the model through app.
    void TearDown() override {
        router.reset();
        CCommandLogic::SetMacroRecorder(nullptr);
        CCommandManager::SetTableRows({});
        CCommandDispatcher::Register(nullptr);
        SetMainWnd(nullptr);
        StageModel()->AttachStage(nullptr);
        queue->Close();
        app->DeInitialize();
        CModelApplication::Disconnect();
        platform::GuiQueue::SetMain(nullptr);
        stand->DeInitialize();
        CDBLookUpTables::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        SimulatedInstrumentTest::TearDown();
    }

    CModelStage* StageModel() const { return app->GetHardware()->GetMicroscope()->GetStageModel(); }
    // Runs a notice directly through the dispatcher. It does not pass the router, so it leaves no
    // entry in the router's notices.
    bool Send(UINT id, UINT code) {
        const NMHDR notice{nullptr, id, code};
        return dispatcher.Execute(id, &notice);
    }
    CGUIActionClosingPanel* Action() {
        return dynamic_cast<CGUIActionClosingPanel*>(
            dispatcher.GetCommandManager()->FindAnyAction(kGuiActionXYStage));
    }
    // Gives null if the action is not found, has no descriptor or shows another kind of view. The
    // view belongs to the panel and must not be used after the panel has closed.
    CViewXYStage* Open() {
        Send(kGuiActionXYStage, kButtonLatched);
        CGUIActionClosingPanel* action = Action();
        QWidget* view = action && action->GetDescriptor() ? action->GetDescriptor()->GetView() : nullptr;
        return dynamic_cast<CViewXYStage*>(view);
    }
    // The pictures are for looking at only: a failure to save one does not fail the test.
    static void Screenshot(QWidget& window, const char* name) {
        QDir().mkpath(PANELS_STAGE_ARTIFACT_DIR);
        window.grab().save(QString(PANELS_STAGE_ARTIFACT_DIR) + "/" + name + ".png");
    }
    // One repeat of a held press button, as its repeat timer gives it.
    static void Repeat(QWidget& view, UINT id) { SendMessage(GetDlgItem(view, id), WM_TIMER, 1, 0); }
    // The map's delay timer once (a second).
    static void Tick(CViewXYStage& view) { view.GetStageArea()->TimerTick(); }
    // Picks the position moves out of the recorded lines, in their order. Speed and timeout lines
    // are left out, so a test can count moves whatever else was set.
    std::vector<std::wstring> StageMoves() const {
        std::vector<std::wstring> moves;
        for (const std::wstring& line : macro)
            if (line.find(L"Stage.SetPosXYZ") != std::wstring::npos)
                moves.push_back(line);
        return moves;
    }
    // The raw steps of the controller, not the metres the panel and the commands use.
    void StagePosition(LONG& x, LONG& y) const { controller->GetPositionXY(x, y); }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    // This pointer and the next three are filled in by SetUp and not deleted here; before SetUp
    // they are null.
    CDrvStageControllerSimulator* controller = nullptr;
    CMicroscopeStand* stand = nullptr;
    CXYZStage* stage = nullptr;
    CModelApplication* app = nullptr;
    // Registered by its address, so it must be unregistered before the fixture is destroyed.
    CCommandDispatcher dispatcher;
    std::unique_ptr<NoticeRouter> router;
    std::vector<std::wstring> macro;
};

} // namespace stage_testing

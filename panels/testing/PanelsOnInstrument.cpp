/*
 * Brings up a simulated instrument with the application, the command dispatcher and the panel
 * windows, and takes it all down again around each test. A plain widget serves as the main window:
 * notices sent to it are noted and passed to the registered dispatcher as commands. Recorded macro
 * lines are collected, so a test can check what a command wrote. Helpers send a command directly,
 * drag a slider or run a step while a scan is announced.
 */
#include "panels/testing/PanelsOnInstrument.h"

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/core/UserEnvironment.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/MainWindow.h"
#include "controls/ScrollSlider.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "jobs/Bleacher.h"
#include "platform/com/TypeLib.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "shell/frames/PanelWindows.h"

bool NoticeRouter::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    // The cast relies on the type check above, as other events are not of this class.
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY) {
        const auto* header = ParamPointer<const NMHDR>(message.LParam());
        notices.emplace_back(UINT(message.WParam()), header->code);
        CCommandDispatcher::GetRegistered()->Execute(UINT(message.WParam()), header);
    }
    // Every window message is answered with TRUE and ends here, also those other than WM_NOTIFY,
    // so a sender that waits for a result gets one.
    message.SetResult(TRUE);
    return true;
}

void PanelsOnInstrumentTest::SetUp() {
    SimulatedInstrumentTest::SetUp();
    platform::testing::EnsureWidgetsApplication();
    RegisterMirellTypeLibrary();
    AddDevices();
    platform::GuiQueue::SetMain(queue);
    Initialize();
    // The user's folders under the test's home, where the panels keep their settings.
    CUserEnvironment::GetInstance().Initialize(true);
    app = CModelApplication::GetInstance();
    app->Initialize();
    CCommandDispatcher::Register(&dispatcher);
    // The rows come first, since the actions are created from them on the next line.
    InstallGuiActionRows();
    dispatcher.GetCommandManager()->CreateGuiActions();
    RegisterPanelWindows();
    router = std::make_unique<NoticeRouter>();
    SetMainWnd(router.get());
    // The recorder is set before recording starts, so the first line is not missed. It captures
    // the fixture, which is why TearDown removes it.
    CCommandLogic::SetMacroRecorder([this](const CString& line) {
        macro.push_back(line.Str());
        return true;
    });
    GetCommandLogic()->StartRecording();
}

void PanelsOnInstrumentTest::TearDown() {
    // The panels go with their main window, while the models they watch still exist.
    router.reset();
    CCommandLogic::SetMacroRecorder(nullptr);
    CCommandManager::SetTableRows({});
    CCommandDispatcher::Register(nullptr);
    SetMainWnd(nullptr);
    // The queue is closed before the application goes, so nothing more is delivered to models
    // being taken down.
    queue->Close();
    app->DeInitialize();
    CModelApplication::Disconnect();
    platform::GuiQueue::SetMain(nullptr);
    CDBLookUpTables::DestroyInstance();
    CUserEnvironment::ReleaseInstance();
    platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
    SimulatedInstrumentTest::TearDown();
}

bool PanelsOnInstrumentTest::Send(UINT id, UINT code) {
    // The header lives on the stack and is valid only during the call, so a handler must not keep
    // its address.
    const NMHDR notice{nullptr, id, code};
    return dispatcher.Execute(id, &notice);
}

void PanelsOnInstrumentTest::Drag(CScrollSlider& slider, std::initializer_list<int> positions) {
    // While the slider is held down, each position counts as a move of the drag; letting go
    // afterwards marks its end.
    slider.setSliderDown(true);
    for (int position : positions)
        slider.setSliderPosition(position);
    slider.setSliderDown(false);
}

void PanelsOnInstrumentTest::WhileScanning(const std::function<void()>& step) {
    const auto announce = [this](LONG state) {
        // The queue is drained at once, so the panels know the new state before the step runs.
        CLPublisher::PublishNew(new TM_SCN_ScanState(state));
        queue->Drain();
    };
    // The step runs inside the bleacher's run, after state 1 was announced. State 0 follows only
    // when the run has returned.
    CBleacher::GetInstance()->ExecuteRun(true, 1, false, [&](int32_t) {
        announce(1);
        step();
    });
    announce(0);
}

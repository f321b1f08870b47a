#pragma once
// The control panels' tests on the simulated instrument: the application's models, the GUI actions of
// the main frame's table, the panels' windows by class name, a main window that passes the panels'
// notices to the dispatcher as the main frame does, and every command's macro line recorded.

#include "commands/core/CommandDispatcher.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "foundation/gui/ControlId.h"
#include "platform/classlib/RuntimeClass.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <QWidget>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CModelApplication;
class CScrollSlider;

// The main window as the panels see it: what reaches it as WM_NOTIFY goes to the GUI actions.
class NoticeRouter : public QWidget {
public:
    std::vector<std::pair<UINT, UINT>> notices;

protected:
    bool event(QEvent* event) override;
};

// A scan controller that allows no more channels together than the test says.
class CLimitedScanCtrl : public CDrvScanCtrlSimulator {
public:
    LONG GetMaxChannelsNow(LONG bitsPerSample, LONG direction) override {
        return std::min(maxChannels, CDrvScanCtrlSimulator::GetMaxChannelsNow(bitsPerSample, direction));
    }
    LONG maxChannels = 8;
};

// The view class made under the name while it exists, standing in for a view a panel makes by class name.
template <class View> class CStandInClass {
public:
    explicit CStandInClass(const char* name)
        : m_record{name, int32_t(sizeof(View)), kNoArchiveSchema, []() -> CObject* { return new View; },
                   RUNTIME_CLASS(CObject)},
          m_replacement(m_record) {}

private:
    const CRuntimeClass m_record;
    const CRuntimeClassReplacement m_replacement;
};

class PanelsOnInstrumentTest : public SimulatedInstrumentTest {
protected:
    PanelsOnInstrumentTest() : SimulatedInstrumentTest(u"Quorvel") {}
    void SetUp() override;
    void TearDown() override;
    // The devices a test adds before the scan path is initialised.
    virtual void AddDevices() {}

    // The notice (id, code) through the dispatcher, as a button sends it.
    bool Send(UINT id, UINT code);
    // Pressed, moved through the positions and released, as a mouse drags it.
    static void Drag(CScrollSlider& slider, std::initializer_list<int> positions);
    // Runs the step while a bleach run keeps the scanner busy, once the panels have seen the scan state
    // change; afterwards they see it change back.
    void WhileScanning(const std::function<void()>& step);
    template <class Control> static Control* Item(QWidget& view, UINT id) {
        return dynamic_cast<Control*>(GetDlgItem(view, id));
    }

    std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
    CModelApplication* app = nullptr;
    CCommandDispatcher dispatcher;
    std::unique_ptr<NoticeRouter> router;
    std::vector<std::wstring> macro;
};

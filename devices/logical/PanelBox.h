#pragma once
// The logical device of the panel box, a console of knobs: its thread "PanelBox" waits for knob counts
// from the linked panel-box driver and publishes one TM_HW_PanelBox per knob that moved. What a knob
// controls is the knob dispatcher's business, which receives the messages on the GUI thread.

#include "automation/core/PanelBoxInterfaces.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DrvPanelBoxDevice.h"
#include "platform/ManualResetEvent.h"

#include <atomic>
#include <thread>

class CPanelBox : public CLogicalDeviceDispatch<CLogicalDevice, IPanelBox> {
    DECLARE_SERIAL(CPanelBox)
public:
    static constexpr LONG kStateBase = 117;
    static constexpr LONG kDefaultShutdownTimeout = 5000;
    static constexpr LONG kIdlePriority = -15;

    ~CPanelBox() override;

    // Version 2: the shutdown time-out and the thread priority after the base part; 1 held the time-out
    // only, 0 neither. Other versions raise 0x2000200A with the name appended.
    void Serialize(CArchive& archive) override;
    bool IsInitialized() const override { return IsInitializedWithDriver(); }
    // Initialises the driver, marks the device initialised and starts the knob thread; 0x20002008
    // without a linked driver, which, like any failure, sets the error flag and de-initialises.
    void Initialize() override;
    // Stops the knob thread (waiting up to the shutdown time-out, else warning 0x20002005) and
    // de-initialises the driver.
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    void OnDeviceRemoved(CDevice* device) override;
    bool LoadFilterSetting(CFilterSetting&, const CInstrumentSettingsMask&) override { return false; }
    void GetPhysicalDeviceChoices(VARIANT* choices) override;

    // Called on the knob thread for every input whose count is not 0: publishes the knob's count,
    // Panel index + 1 for the first seven inputs, else 0.
    virtual void OnPanelEvent(LONG index, LONG count);
    // The driver's figures; -1 without a linked panel-box driver.
    LONG GetKnobCount() const;
    LONG GetStepsPerTurn() const;

    LONG GetShutdownTimeout() const { return m_nShutdownTimeout; }
    LONG GetThreadPriority() const { return m_nThreadPriority; }

    // IPanelBox.
    HRESULT get_ShuttdownTimeout(LONG* timeout) override;
    HRESULT put_ShuttdownTimeout(LONG timeout) override;
    HRESULT get_ShuttdownTimeout_Unit(BSTR* unit) override;
    HRESULT get_ThreadPriority(LONG* choice) override;
    HRESULT put_ThreadPriority(LONG choice) override;
    HRESULT get_ThreadPriority_Choices(VARIANT* choices) override;

private:
    void StartKnobThread();
    void RunKnobThread(LONG priority);
    void ReadAndPublish(CPanelBoxEventArray& counts);
    // Stops a thread that still runs (a read that would not end) and waits for it to leave.
    void JoinKnobThread();

    LONG m_nShutdownTimeout = kDefaultShutdownTimeout;
    LONG m_nThreadPriority = kIdlePriority;
    // Written by DeInitialize, read by the knob thread between its blocking reads.
    std::atomic<bool> m_bRunning{false};
    // Set while no knob thread runs, or once it left its loop normally.
    platform::ManualResetEvent m_stopped{true};
    std::thread m_knobThread;
};

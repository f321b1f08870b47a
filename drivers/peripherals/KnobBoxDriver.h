#pragma once
// What the panel-box drivers share, over the carrier device Base (a serial port device or a device of
// the USB board) whose dispatch interface holds the knob-box members: the knob count, the shut-down
// wait, the pause at the start of every poll, the fixed steps per turn, and the idle event that is
// clear while a poll runs, which DeInitialize waits for.

#include "devices/framework/PhysicalDevice.h"
#include "devices/logical/DrvPanelBoxDevice.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/ManualResetEvent.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

template <class Base> class CKnobBoxDriver : public Base, public IDrvPanelBoxDevice {
public:
    static constexpr LONG kStateBase = 117;
    // The longest count list a poll hands out, whatever the settings say.
    static constexpr LONG kMaxEntries = 255;

    CString GetDescription() const override { return L"Control Panel"; }
    LONG GetState() const override { return this->GetStateIndex(kStateBase); }
    // True while a poll runs.
    bool IsPolling() const { return !m_idle.IsSet(); }
    // Waits for a running poll at most ShuttdownTimeout ms (a warning when it does not end).
    void DeInitialize() override {
        if (!CPhysicalDevice::IsInitialized())
            return;
        if (!m_idle.WaitFor(std::chrono::milliseconds(std::max<LONG>(m_shutdownTimeout, 0))))
            CLMessageManager::GetInstance()
                ->AddWarning(E_HW_TIMEOUT, m_unit, __LINE__)
                ->AppendText(this->GetName());
        Base::DeInitialize();
    }

    LONG GetKnobCount() override { return m_panels; }
    LONG GetStepsPerTurn() override { return m_steps; }

    // The knob-box members of Base's dispatch interface.
    HRESULT get_Panels(LONG* value) override {
        return this->AutomationCall([&] { return ReturnValue(value, GetKnobCount()); });
    }
    HRESULT put_Panels(LONG value) override { return this->PutAutomationValue(m_panels, value); }
    HRESULT get_ShuttdownTimeout(LONG* value) override {
        return this->GetAutomationValue(value, m_shutdownTimeout);
    }
    HRESULT put_ShuttdownTimeout(LONG value) override {
        return this->PutAutomationValue(m_shutdownTimeout, value);
    }
    HRESULT get_ShuttdownTimeout_Unit(BSTR* unit) override { return this->GetAutomationText(unit, L"ms"); }
    HRESULT get_SleepTime(LONG* value) override { return this->GetAutomationValue(value, m_sleepTime); }
    HRESULT put_SleepTime(LONG value) override { return this->PutAutomationValue(m_sleepTime, value); }
    HRESULT get_SleepTime_Unit(BSTR* unit) override { return this->GetAutomationText(unit, L"ms"); }
    HRESULT get_Steps(LONG* value) override { return this->GetAutomationValue(value, m_steps); }
    // The steps per turn are the box's own.
    HRESULT put_Steps(LONG /*value*/) override { return S_OK; }
    HRESULT get_Steps_Unit(BSTR* unit) override { return this->GetAutomationText(unit, L"steps/turn"); }

protected:
    CKnobBoxDriver(const wchar_t* unit, LONG panels, LONG steps)
        : m_unit(unit), m_panels(panels), m_steps(steps) {}

    // The frame of a poll: the idle event clear until it ends in any way, the initialisation check, a count
    // list of that many zeros (none for a negative number, at most kMaxEntries), the pause, then the read.
    template <class Read> void Poll(CPanelBoxEventArray& counts, int64_t entries, Read&& read) {
        m_idle.Reset();
        struct IdleAtEnd {
            platform::ManualResetEvent& idle;
            ~IdleAtEnd() { idle.Set(); }
        } idleAtEnd{m_idle};
        this->CheckInitialized(false);
        counts.assign(size_t(std::clamp<int64_t>(entries, 0, kMaxEntries)), 0);
        if (m_sleepTime > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_sleepTime));
        read();
    }

    const wchar_t* m_unit;
    LONG m_panels;
    LONG m_shutdownTimeout = 5000;
    LONG m_sleepTime = 200;
    // Fixed: stored values are not taken.
    const LONG m_steps;

private:
    platform::ManualResetEvent m_idle{true};
};

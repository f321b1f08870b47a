#pragma once
// The serial base of the stage controllers that speak the framed, channel-addressed protocol: one
// command exchange at a time through the port's block transfer, and the pauses of the polls through a
// clock that tests replace.

#include "drivers/peripherals/FramedStageProtocol.h"
#include "drivers/peripherals/StageClock.h"
#include "drivers/transport/DrvV24Device.h"

#include <memory>
#include <mutex>

template <class I> class CFramedStageDevice : public CV24DeviceDispatch<CDrvV24Device, I> {
public:
    void SetClock(std::shared_ptr<CStageClock> clock) { m_clock = std::move(clock); }

protected:
    // The controller's answer block; empty when it answers with none.
    CString SendCommand(const CString& command) {
        std::lock_guard lock(m_commandLock);
        this->CheckInitialized(false);
        CString reply;
        this->TransactBlock(framedstage::Frame(command), reply);
        return reply;
    }
    template <class... Args> CString SendFormatted(const wchar_t* format, const Args&... args) {
        CString command;
        command.Format(format, args...);
        return SendCommand(command);
    }
    void Pause(std::chrono::milliseconds duration) { m_clock->Pause(duration); }

private:
    // Re-entrant, as the drivers' critical sections are.
    std::recursive_mutex m_commandLock;
    std::shared_ptr<CStageClock> m_clock = std::make_shared<CStageClock>();
};

#pragma once
// What the serial stage controller tests share: the port "COM3" on a pseudo-terminal and a clock
// that records the pauses of the drivers' polls instead of sleeping them, its time advancing by them.

#include "drivers/peripherals/StageClock.h"
#include "drivers/transport/tests/SerialTestSupport.h"
#include "platform/com/testing/Automation.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace peripherals::testing {

class CountingClock : public CStageClock {
public:
    void Pause(std::chrono::milliseconds duration) override;
    TimePoint Now() const override;
    std::vector<long> Pauses() const;
    size_t Count(long milliseconds) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    std::vector<long> m_pauses;
    TimePoint m_now{};
};

// A driver's record: its version word, the serial device's part, its own fields.
std::vector<BYTE> SerialRecord(DWORD version, const std::vector<BYTE>& serialPart,
                               const std::vector<BYTE>& fields);

class SerialStageTest : public SerialTest {
protected:
    void SetUp() override;

    // A driver on the port with the counting clock.
    template <class T> T* AddStage() {
        T* stage = Add<T>();
        stage->SetPort(port);
        stage->SetClock(clock);
        return stage;
    }

    // A property of the device, through its dispatch interface.
    template <class T> static COleVariant Property(T& device, const char16_t* name) {
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
        return platform::com::testing::GetProperty(dispatch.Get(), name).result;
    }
    template <class T> static HRESULT PutProperty(T& device, const char16_t* name, const COleVariant& value) {
        CComPtr<IDispatch> dispatch;
        EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
        return platform::com::testing::PutProperty(dispatch.Get(), name, value).hr;
    }
    std::shared_ptr<CountingClock> clock = std::make_shared<CountingClock>();
};

} // namespace peripherals::testing

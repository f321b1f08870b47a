#pragma once
// Tests of the drivers that reach the stand through the stand library: a stand controller and a z-drive
// below it, made by class name, over the simulated stand server (focus drive and lamp at mode 1), their
// configuration in the test's data folder; bus messages recorded as they arrive.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/stand/DrvSDKMicroscopeController.h"
#include "drivers/stand/DrvSDKZDrive.h"
#include "foundation/LSubscriber.h"
#include "platform/testing/PluginTestFace.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// The messages of one class, in order of arrival, on whatever thread they come.
template <class Message> class Received : public CLSubscriber {
public:
    explicit Received(int mode = kSubscribeDirect) { Subscribe(typeid(Message), mode); }
    ~Received() override { Unsubscribe(typeid(Message)); }
    void OnMessage(CLSubscriptive* message) override {
        std::lock_guard lock(m_lock);
        m_messages.push_back(*static_cast<Message*>(message));
        m_arrived.notify_all();
    }
    // The messages once one satisfies the test (waiting up to a generous bound).
    std::vector<Message> WaitFor(const std::function<bool(const Message&)>& wanted) {
        std::unique_lock lock(m_lock);
        m_arrived.wait_for(lock, std::chrono::seconds(20), [&] {
            for (const Message& message : m_messages)
                if (wanted(message))
                    return true;
            return false;
        });
        return m_messages;
    }
    std::vector<Message> Messages() {
        std::lock_guard lock(m_lock);
        return m_messages;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_arrived;
    std::vector<Message> m_messages;
};

// A clock the test moves.
class TestClock {
public:
    double Now() const { return m_seconds.load(); }
    void Advance(double seconds) { m_seconds = m_seconds.load() + seconds; }
    CDrvSDKZDrive::Clock Function() {
        return [this] { return Now(); };
    }

private:
    std::atomic<double> m_seconds = 1000.0;
};

class SDKFixture : public DeviceTest {
protected:
    // Configuration indexes of the stands the tests use.
    static constexpr LONG kJastrovel = 2;
    static constexpr LONG kKolmi2 = 7;
    static constexpr LONG kCuvel = 13;

    void SetUp() override;
    void TearDown() override;

    // Writes the stand configuration of the index with a focus drive and a lamp, both served by the
    // stand-in, and chooses it on the controller with port 2; events run when enabled.
    void Configure(LONG index, bool events = false);
    std::filesystem::path MicFile(const std::string& name) const;
    // The entry's value as the file holds it.
    std::string ConfigEntry(const char* section, const char* key) const;
    // Initialises the z-drive (and so the controller) on a clock of the test.
    void InitializeZDrive();

    // The stand-in's test face.
    std::string ServerReceived(const char* key) const;
    void InjectError(const char* key, int32_t number, int32_t errorClass) const;
    void SetAnswer(const char* key, int32_t value) const;
    void SetText(const char* key, const char* text) const;
    void SetFocusTravel(int32_t min, int32_t max, int32_t refuseAbove = INT32_MAX) const;
    void SetFocusModes(int32_t modes) const;
    int32_t Raise(int32_t id, int32_t data) const;
    // The focus component's handle in the open stand.
    void* FocusHandle() const;

    // Waits until the condition holds, up to a generous bound.
    static bool Eventually(const std::function<bool()>& condition);

    platform::testing::PluginTestFace server{"standserver.so"};
    CDeviceTreeContainer container;
    // A folder above the controller, where devices beside it go.
    CDevice* root = nullptr;
    CDrvSDKMicroscopeController* controller = nullptr;
    CDrvSDKZDrive* zdrive = nullptr;
    TestClock clock;
};

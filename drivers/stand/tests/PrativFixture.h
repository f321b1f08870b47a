#pragma once
// Tests of the drivers of the stand behind the hardware-model core: a configuration in the data folder's
// model folder, built by the stand-in driver of the plug-in folder, whose call log they read, whose
// failures they choose and whose events they raise.

#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/stand/DrvPrativDICTurret.h"
#include "drivers/stand/DrvPrativZDrive.h"
#include "foundation/LSubscriber.h"
#include "platform/PluginLibrary.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The messages of one class that the bus delivered, each as a text.
template <class Message> class PublishedTexts : public CLSubscriber {
public:
    explicit PublishedTexts(std::function<std::string(const Message&)> describe, int mode = kSubscribeDirect)
        : m_describe(std::move(describe)) {
        Subscribe(typeid(Message), mode);
    }
    ~PublishedTexts() override { Unsubscribe(typeid(Message)); }
    void OnMessage(CLSubscriptive* message) override {
        std::lock_guard lock(m_lock);
        m_texts.push_back(m_describe(*static_cast<Message*>(message)));
    }
    // What arrived since the last call.
    std::vector<std::string> Take() {
        std::lock_guard lock(m_lock);
        return std::exchange(m_texts, {});
    }

private:
    std::function<std::string(const Message&)> m_describe;
    std::mutex m_lock;
    std::vector<std::string> m_texts;
};

class PrativFixture : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit element of the configuration.
    static std::string Unit(const std::string& name, const std::string& type, const std::string& parameters);
    // Writes the model's configuration: the stand "Simulation" with its parameter elements and units.
    void WriteStand(const std::string& standParameters, const std::string& units);
    // The stand with one DIC turret unit "dic" whose parameter elements are given.
    void Configure(const std::string& turretParameters);
    // The stand with one z-drive unit "z" (0 to 1000 steps of 0.1 µm, at 100, thresholds 100 and 900
    // unless the parameters say otherwise).
    void ConfigureZDrive(const std::string& driveParameters = "");
    void WriteConfiguration(const std::string& text);
    // Initialises the turret on that configuration and clears the log.
    void Initialize(const std::string& turretParameters);
    // The stand-in's calls since the last clear.
    std::vector<std::string> Log() const;
    // The steady-clock time of each of those calls in microseconds.
    std::vector<int64_t> LogTimes() const;
    void ClearLog() const;
    void Fail(const std::string& call, int32_t classId, int32_t code, const std::string& text,
              int32_t times) const;
    void Raise(const std::string& unit, int32_t interfaceId, int32_t value,
               int32_t kind = solvik::kValueChangedEvent) const;
    void Turn(const std::string& unit, int32_t position) const;
    // Returns once the stand-in's events have been delivered.
    void Flush() const;
    CComPtr<IDispatch> Dispatch(CBase& object);
    static std::optional<DWORD> CodeOf(const std::function<void()>& action);

    CDrvPrativController controller;
    CDrvPrativDICTurret turret;
    CDrvPrativZDrive zdrive;

private:
    std::unique_ptr<platform::PluginLibrary> m_driver;
};

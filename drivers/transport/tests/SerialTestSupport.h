#pragma once
// What the serial driver tests share: a tree with the port "COM3", whose device is a pseudo-terminal
// served by a scripted peer, and the replies of a micro-controller board.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/DrvV24.h"
#include "platform/testing/ScriptedPtyPeer.h"

#include <chrono>
#include <functional>
#include <string>

class SerialTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T> T* Add(CDevice* parent = nullptr) {
        return static_cast<T*>(container.AddDevice(parent, CDeviceOwner(new T)));
    }
    CDrvV24* AddPort(const CString& name);

    // True once the condition holds, which another thread brings about; false after ten seconds.
    static bool Eventually(const std::function<bool()>& condition);

    CDeviceTreeContainer container;
    platform::testing::ScriptedPtyPeer peer;
    CDrvV24* port = nullptr;
};

// A board's answers to a command written with echo: the echo of each character, then LF, the command
// in upper case, the data line and SUB.
void ExpectBoardEchoed(platform::testing::ScriptedPtyPeer& peer, const std::string& command,
                       const std::string& data = {});
// The same for a command written plainly: the command line itself comes first.
void ExpectBoardPlain(platform::testing::ScriptedPtyPeer& peer, const std::string& command,
                      const std::string& data = {});
// A "stat" poll answered with the state.
void ExpectStat(platform::testing::ScriptedPtyPeer& peer, const std::string& state = "READY");

#pragma once
// The fixture of the Korvath and Gorvan4 controller tests: a controller of the given class linked to the
// real UDP socket transport of a tree, whose command port is the simulated head as a peer on 127.0.0.1.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"
#include "drivers/transport/DrvSocketControllerV1.h"
#include "platform/registry/Registry.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/ScriptedUdpPeer.h"

#include <string>
#include <vector>

template <class Controller> class LineHeadControllerTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        platform::RegistryKey key;
        ASSERT_EQ(platform::RegistryKey::Create(platform::RegistryRoot::LocalMachine,
                                                L"Software\\Varnok\\SocketController", key),
                  ERROR_SUCCESS);
        key.SetDword(L"DataPort", data.Port());
        key.SetDword(L"EventPort", events.Port());
        ServeOverUdp(head, command);
        head.Answer("GStorage", "12582912\r");
        transport = Add<CDrvSocketControllerV1>();
        transport->put_PortNum(command.Port());
        transport->put_TransferTimeout(5);
        controller = Add<Controller>();
        controller->SetTransport(transport);
    }
    void TearDown() override {
        container.DeleteAllDevices();
        DeviceTest::TearDown();
    }

    template <class T> T* Add() { return static_cast<T*>(container.AddDevice(nullptr, CDeviceOwner(new T))); }

    // The lines the head received since the last call.
    std::vector<std::string> NewLines() {
        const auto lines = head.Lines();
        std::vector<std::string> fresh(lines.begin() + std::ptrdiff_t(m_seen), lines.end());
        m_seen = lines.size();
        return fresh;
    }

    CSimulatedHadrel2Head head;
    platform::testing::ScriptedUdpPeer command, data, events;
    platform::testing::MessageBoxRecorder boxes;
    CDeviceTreeContainer container;
    CDrvSocketControllerV1* transport = nullptr;
    Controller* controller = nullptr;

private:
    size_t m_seen = 0;
};

#pragma once
// The fixture of the controller tests: a Hadrel2 controller of the given generation linked to the real
// SCSI transport of a tree, on a simulated bus whose scan head is the simulated Hadrel2 head.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/scanhead/testing/SimulatedHadrel2Head.h"
#include "drivers/transport/DrvSCSIControllerV2.h"
#include "platform/deviceio/ScsiPassThrough.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/SimulatedScanHead.h"

#include <string>
#include <vector>

template <class Controller> class Hadrel2ControllerTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        ServeOverScsi(head, bus);
        transport = Add<CDrvSCSIControllerV2>();
        controller = Add<Controller>();
        controller->SetTransport(transport);
    }
    void TearDown() override {
        container.DeleteAllDevices();
        DeviceTest::TearDown();
    }

    template <class T> T* Add() { return static_cast<T*>(container.AddDevice(nullptr, CDeviceOwner(new T))); }

    // The replies with which a generation-2 controller starts.
    void AnswerControllerStartUp() {
        head.Answer("INIT", "0\r");
        for (int board = 0; board < 4; ++board)
            head.Answer("version " + std::to_string(board), "1\r");
    }

    // The lines the head received since the last call.
    std::vector<std::string> NewLines() {
        const auto lines = head.Lines();
        std::vector<std::string> fresh(lines.begin() + std::ptrdiff_t(m_seen), lines.end());
        m_seen = lines.size();
        return fresh;
    }

    CSimulatedHadrel2Head head;
    platform::testing::SimulatedScanHead bus{
        platform::scsi::AdapterPath(0),
        {{6, "VARNOK", "MIRELL-ELDRIN", "1.00"}, {5, "VARNOK", "LURVIN 1000", "1.00"}}};
    platform::testing::MessageBoxRecorder boxes;
    CDeviceTreeContainer container;
    CDrvSCSIControllerV2* transport = nullptr;
    Controller* controller = nullptr;

private:
    size_t m_seen = 0;
};

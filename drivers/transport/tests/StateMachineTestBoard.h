#pragma once
// The digital I/O board's server registered for the test (its plug-in from the build's plug-in folder)
// and the test face of the simulated scan-electronics board behind it, reset for each test; a tree
// with a PIO24 driver and a state-machine board linked to it.

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "drivers/transport/DrvPIO24.h"
#include "drivers/transport/DrvStateMachineBase.h"

#include <vector>

// Registers the server's class in the classes root.
void RegisterPio24Server();
// The test face; the simulated board is the one the drivers reach.
CComPtr<IPio24BoardSimulation> Pio24Simulation();

class StateMachineBoardTest : public DeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T> T* Add(CDevice* parent = nullptr) {
        return static_cast<T*>(container.AddDevice(parent, CDeviceOwner(new T)));
    }
    // The register writes since the last ClearLog, those of one register only when reg is given.
    std::vector<Pio24RegisterWrite> Writes(LONG reg = -1) const;
    std::vector<LONG> WrittenValues(LONG reg) const;
    std::vector<LONG> DacWords() const;
    std::vector<LONG> Ram(LONG bank, LONG start, LONG count) const;
    // The object's most derived dispatch interface.
    static CComPtr<IDispatch> Dispatch(CBase& object);

    CDeviceTreeContainer container;
    CDrvPIO24* port = nullptr;
    CDrvStateMachineBase* board = nullptr;
    CComPtr<IPio24BoardSimulation> simulation;
};

/*
 * Builds the environment the state-machine tests share: a registered server for the digital I/O
 * board, the simulation's test interface, and a device tree with a linked port and board. The
 * reading helpers turn the simulation's logs and memory into vectors that tests can compare whole.
 * The board is left unstarted, so a test or derived fixture chooses when to call Initialize.
 */
#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "platform/com/InprocServer.h"
#include "platform/com/LocalServer.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

// Must run before Pio24Simulation, whose CoCreateInstance looks the class up through this key.
void RegisterPio24Server() {
    platform::RegistryKey key;
    ASSERT_EQ(platform::RegistryKey::Create(
                  platform::RegistryRoot::ClassesRoot,
                  L"CLSID\\" + platform::com::GuidText(CLSID_Pio24Board) + L"\\InprocServer32", key),
              ERROR_SUCCESS);
    ASSERT_EQ(key.SetString(L"", L"pio24.dll"), ERROR_SUCCESS);
}

CComPtr<IPio24BoardSimulation> Pio24Simulation() {
    CComPtr<IPio24BoardSimulation> simulation;
    // A failure here is recorded without stopping the test, and the pointer stays null; SetUp's
    // own assertion then ends the set-up.
    EXPECT_EQ(CoCreateInstance(CLSID_Pio24Board, nullptr, CLSCTX_INPROC_SERVER, IID_IPio24BoardSimulation,
                               reinterpret_cast<void**>(simulation.Put())),
              S_OK);
    return simulation;
}

void StateMachineBoardTest::SetUp() {
    DeviceTest::SetUp();
    RegisterPio24Server();
    simulation = Pio24Simulation();
    ASSERT_TRUE(simulation);
    // Reset comes before the drivers are created, so no state of an earlier test reaches them.
    simulation->Reset();
    // A root of its own, so that removing the port or the board takes nothing else with it.
    CDevice* root = Add<CPhysicalDevice>();
    port = Add<CDrvPIO24>(root);
    board = Add<CDrvStateMachineBase>(root);
    board->SetPort(port);
}

// The devices go first, while the simulation and the base fixture are still there, and only then
// is the test interface released.
void StateMachineBoardTest::TearDown() {
    container.DeleteAllDevices();
    simulation = CComPtr<IPio24BoardSimulation>();
    DeviceTest::TearDown();
}

// Keeps the log's order; a negative reg lets every write through.
std::vector<Pio24RegisterWrite> StateMachineBoardTest::Writes(LONG reg) const {
    std::vector<Pio24RegisterWrite> writes;
    const ULONG count = simulation->GetWriteCount();
    for (ULONG i = 0; i < count; ++i) {
        const Pio24RegisterWrite write = simulation->GetWrite(i);
        if (reg < 0 || write.reg == reg)
            writes.push_back(write);
    }
    return writes;
}

std::vector<LONG> StateMachineBoardTest::WrittenValues(LONG reg) const {
    std::vector<LONG> values;
    for (const Pio24RegisterWrite& write : Writes(reg))
        values.push_back(write.value);
    return values;
}

std::vector<LONG> StateMachineBoardTest::DacWords() const {
    std::vector<LONG> words;
    for (ULONG i = 0; i < simulation->GetDacWordCount(); ++i)
        words.push_back(simulation->GetDacWord(i));
    return words;
}

// Reads the addresses from start up to, but not including, start + count; a count of 0 gives an
// empty list.
std::vector<LONG> StateMachineBoardTest::Ram(LONG bank, LONG start, LONG count) const {
    std::vector<LONG> words;
    for (LONG address = start; address < start + count; ++address)
        words.push_back(simulation->GetRamWord(bank, address));
    return words;
}

CComPtr<IDispatch> StateMachineBoardTest::Dispatch(CBase& object) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(object.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

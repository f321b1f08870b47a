// A state-machine instrument's hardware tree as the program builds it: a generation-1 board on the
// simulated digital I/O board, the drivers on it created by class name, and the logical devices that
// start and drive them.

#include "drivers/transport/DrvSMAotf.h"
#include "drivers/transport/DrvSMGalvo.h"
#include "drivers/transport/DrvSMPinhole.h"
#include "drivers/transport/DrvSMPmt.h"
#include "drivers/transport/DrvSMShutter.h"
#include "drivers/transport/DrvStateMachineV1.h"

#include "drivers/transport/tests/StateMachineTestBoard.h"

#include "devices/framework/DeviceClassRegistry.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/Shutter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Replaces the base fixture's plain board with a generation-1 board carrying five drivers, each
// with a logical device on top. Calls go from logical device to driver to board, and the tests
// check what arrives in the simulated registers.
class StateMachineTreeTest : public StateMachineBoardTest {
protected:
    // Order matters: the board needs its port, the drivers need the board, and the logical devices
    // need their drivers. Deleting the base fixture's devices leaves its port and board pointers
    // stale, so both are assigned anew.
    void SetUp() override {
        StateMachineBoardTest::SetUp();
        // A tree that the file keeps whole, below a hardware-tree folder.
        container.DeleteAllDevices();
        root = AddByName(L"CFolderHardwareTree", nullptr);
        port = static_cast<CDrvPIO24*>(AddByName(L"CDrvPIO24", root));
        v1 = static_cast<CDrvStateMachineV1*>(AddByName(L"CDrvStateMachineV1", root));
        v1->SetPort(port);
        // The inherited helpers and tests see the generation-1 board through the base pointer,
        // while v1 keeps its full type.
        board = v1;
        pmt = OnBoard<CDrvSMPmt>(L"CDrvSMPmt");
        shutter = OnBoard<CDrvSMShutter>(L"CDrvSMShutter");
        pinhole = OnBoard<CDrvSMPinhole>(L"CDrvSMPinhole");
        aotf = OnBoard<CDrvSMAotf>(L"CDrvSMAotf");
        galvo = OnBoard<CDrvSMGalvo>(L"CDrvSMGalvo");
        ASSERT_EQ(pmt->put_DetectorNumber(0), S_OK);
        ASSERT_EQ(shutter->put_ShutterNumber(1), S_OK);
        ASSERT_EQ(galvo->put_ActuatorNumber(0), S_OK);
        for (const auto& [line, wavelength, channel] : {std::tuple{0, 488, 2}, {1, 514, 5}}) {
            ASSERT_EQ(aotf->put_LaserLineOf(line, wavelength), S_OK);
            ASSERT_EQ(aotf->put_PhysicalChannelOf(line, channel), S_OK);
        }

        unit = Logical<CDetectionUnit>(pmt);
        shutterUnit = Logical<CShutter>(shutter);
        pinholeUnit = Logical<CPinhole>(pinhole);
        aotfUnit = Logical<CAotf>(aotf);
        actuator = Logical<CScanActuator>(galvo);
    }

    // Creates the device through the class registry, as loading a tree would need, and hands its
    // ownership to the container; the returned pointer is only borrowed.
    CDevice* AddByName(const wchar_t* className, CDevice* parent) {
        CDeviceOwner created = CreateDeviceByClassName(className);
        EXPECT_TRUE(created) << CString(className).ToUtf8();
        return container.AddDevice(parent, std::move(created));
    }
    // Places the driver below the board in the tree and also links it by SetBoard; the parent
    // alone is not relied on for the link.
    template <class Driver> Driver* OnBoard(const wchar_t* className) {
        auto* driver = dynamic_cast<Driver*>(AddByName(className, v1));
        EXPECT_TRUE(driver);
        driver->SetBoard(v1);
        return driver;
    }
    // Logical devices hang below the root rather than below their driver, so SetPhysicalDevice is
    // what connects the two.
    template <class Unit> Unit* Logical(CPhysicalDevice* driver) {
        Unit* added = Add<Unit>(root);
        EXPECT_TRUE(added->SetPhysicalDevice(driver));
        return added;
    }
    // The register-14 or register-24 outputs written, as (index, value).
    std::vector<std::pair<LONG, LONG>> Outputs(LONG reg) const {
        std::vector<std::pair<LONG, LONG>> outputs;
        for (const Pio24RegisterWrite& write : Writes(reg))
            outputs.emplace_back(write.subAddress, write.value);
        return outputs;
    }
    // Binary mode keeps line-end translation out of the byte comparison. The empty braces stand
    // for the end-of-stream iterator.
    static std::string Bytes(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    CDevice* root = nullptr;
    CDrvStateMachineV1* v1 = nullptr;
    CDrvSMPmt* pmt = nullptr;
    CDrvSMShutter* shutter = nullptr;
    CDrvSMPinhole* pinhole = nullptr;
    CDrvSMAotf* aotf = nullptr;
    CDrvSMGalvo* galvo = nullptr;
    CDetectionUnit* unit = nullptr;
    CShutter* shutterUnit = nullptr;
    CPinhole* pinholeUnit = nullptr;
    CAotf* aotfUnit = nullptr;
    CScanActuator* actuator = nullptr;
};

using OutputList = std::vector<std::pair<LONG, LONG>>;

// Each part initializes one logical device, clears the log and then acts, so start-up writes do
// not mix with the writes under test. The parts share one board and run in sequence.
TEST_F(StateMachineTreeTest, TheLogicalDevicesDriveTheBoardThroughTheirDrivers) {
    unit->Initialize();
    // Only the logical unit was initialized; the start reached the board through the detector
    // driver.
    ASSERT_TRUE(v1->IsInitialized());
    // The unit starts at the lowest high voltage and the middle offset (written inverted).
    EXPECT_EQ(Outputs(24).back(), (std::pair<LONG, LONG>{0, 127}));
    EXPECT_EQ(Outputs(14).back(), (std::pair<LONG, LONG>{0, 0x2000}));
    simulation->ClearLog();
    unit->SetHighVoltage(200, false);
    // Output 0 carries the high byte 0x20, and 200 is 0xC8, hence 0x20C8.
    EXPECT_EQ(Outputs(14), (OutputList{{0, 0x20C8}}));
    EXPECT_EQ(pmt->GetChannelMask(), 0);

    shutterUnit->Initialize();
    simulation->ClearLog();
    shutterUnit->Open();
    shutterUnit->SetAutoOn();
    ASSERT_FALSE(WrittenValues(4).empty());
    ASSERT_FALSE(WrittenValues(5).empty());
    EXPECT_TRUE(WrittenValues(4).back() & 0x8);
    EXPECT_TRUE(WrittenValues(5).back() & 0x10);

    pinholeUnit->Initialize();
    simulation->ClearLog();
    pinholeUnit->SetPosition(100, false);
    ASSERT_EQ(Outputs(14).size(), 1u);
    EXPECT_EQ(Outputs(14).front().first, 7);
    // The pinhole DAC takes the position inverted.
    EXPECT_EQ(pinhole->GetPosition(), pinholeUnit->GetPosition());
    // Compares with the position the driver reports instead of a fixed 100, so the check holds for
    // whatever position the unit settles on.
    EXPECT_EQ(Outputs(14).front().second & 0xFF, 255 - pinhole->GetPosition());

    aotfUnit->Initialize();
    simulation->ClearLog();
    aotfUnit->SetLaserLineIntensity(0, 50, false, 0);
    aotfUnit->SetLaserLineIntensity(1, 60, false, 0);
    ASSERT_EQ(Outputs(14).size(), 2u);
    // Intensity outputs start at index 8, so physical channel 2 is written at 10 and channel 5 at
    // 13.
    EXPECT_EQ(Outputs(14)[0].first, 2 + 8);
    EXPECT_EQ(Outputs(14)[0].second & 0xFF, 50);
    EXPECT_EQ(Outputs(14)[1].first, 5 + 8);

    actuator->Initialize();
    ASSERT_TRUE(galvo->IsInitialized());
    simulation->ClearLog();
    // De-initializing only the actuator must park the mirror and stop its driver, yet leave the
    // board started for the other devices.
    actuator->DeInitialize();
    // Parked while the board still runs: the gain DACs (3 and 1), then the offset DACs (2 and 0) at 2047.
    const std::vector<LONG> words = DacWords();
    ASSERT_GE(words.size(), 4u);
    // Only the final four words matter, since other DAC writes may come before them; the size
    // check above keeps the iterator arithmetic in range.
    const std::vector<LONG> last(words.end() - 4, words.end());
    std::vector<LONG> subDacs;
    // Undoes the DAC word's layout: bits 6 and 7 hold the sub-DAC, and the 12 bits from bit 8 hold
    // the value.
    for (const LONG word : last)
        subDacs.push_back((word >> 6) & 3);
    EXPECT_EQ(subDacs, (std::vector<LONG>{3, 1, 2, 0}));
    EXPECT_EQ((last[2] >> 8) & 0xFFF, 2047);
    EXPECT_EQ((last[3] >> 8) & 0xFFF, 2047);
    EXPECT_EQ(v1->GetGalvoGain(0), 4095);
    EXPECT_FALSE(galvo->IsInitialized());
    EXPECT_TRUE(v1->IsInitialized());
}

// Saves the tree, loads it into a second container and compares the devices one by one in
// container order. Saving the copy again must give the same bytes, which also covers properties
// that are not compared singly.
TEST_F(StateMachineTreeTest, TheTreeFileLoadsEqual) {
    const std::filesystem::path path = Root() / "MACHINE.KZF";
    container.SaveToFile(CString(path.c_str()));
    CDeviceTreeContainer loaded;
    loaded.LoadFromFile(CString(path.c_str()));
    const std::vector<CDevice*> before = container.GetDevices();
    const std::vector<CDevice*> after = loaded.GetDevices();
    // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i]->GetClassName(), before[i]->GetClassName()) << i;
        EXPECT_EQ(after[i]->GetName(), before[i]->GetName()) << i;
    }
    auto* aotfCopy = dynamic_cast<CDrvSMAotf*>(loaded.FindByName(aotf->GetName()));
    ASSERT_TRUE(aotfCopy);
    EXPECT_EQ(aotfCopy->GetLaserLine(1), 514);
    // Looks the board up in the loaded tree, so a link still pointing into the original tree would
    // fail. The detector's link is checked the same way below.
    EXPECT_EQ(aotfCopy->GetBoard(), loaded.FindByName(L"State Machine V1"));
    auto* unitCopy = dynamic_cast<CLogicalDevice*>(loaded.FindByName(unit->GetName()));
    ASSERT_TRUE(unitCopy);
    EXPECT_EQ(unitCopy->GetPhysicalDevice(), loaded.FindByName(L"Detector 1 (SM)"));

    const std::filesystem::path again = Root() / "AGAIN.KZF";
    loaded.SaveToFile(CString(again.c_str()));
    EXPECT_EQ(Bytes(again), Bytes(path));
    loaded.DeleteAllDevices();
}

} // namespace

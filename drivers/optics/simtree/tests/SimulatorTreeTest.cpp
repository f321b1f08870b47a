/*
 * Checks the shipped hardware tree files in three ways: their structure after loading, their
 * behaviour once the devices are initialised, and their bytes against a fresh run of the tool that
 * writes them. The tree tests load one file after another into the program's own container, where
 * the device accessors look, and delete the hardware objects before the next file. The other tests
 * run InstallDefaultHardwareTree on a data folder and compare the result with the shipped files.
 * Expected counts, wavelengths and optics are written out here, so a changed tree needs new
 * shipped files and new values in this code together.
 */
#include "drivers/optics/simtree/SimulatorTree.h"

#include "automation/core/AppEnvironment.h"
#include "devices/framework/DefaultHardwareTree.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/FilterWheel.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Laser.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/Slot.h"
#include "devices/logical/Turret.h"
#include "devices/logical/XYZStage.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "drivers/optics/SimulatorClasses.h"
#include "drivers/peripherals/DrvAxis.h"
#include "drivers/peripherals/DrvSpectrumAnalyzerSimulator.h"
#include "drivers/stand/DrvPrativController.h"
#include "drivers/stand/DrvPrativTurret.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

// The folders of the shipped files come from the build as macros, so the tests read the files of
// the source tree and not an installed copy.
const std::filesystem::path kShipped = VARNOK_TEST_CALIBRATION_DATA_DIR;
const std::filesystem::path kShippedSettings =
    std::filesystem::path(VARNOK_TEST_SHARE_DIR) / "Instrument Parameter Settings";
// A bare file name, joined to the shipped settings folder, to the tool's output folder and to the
// installed settings folder.
const std::filesystem::path kStartUpSetting = "StartUp.IPS";

// Reads the whole file unchanged; binary mode keeps line ends and zero bytes as they are. A file
// that cannot be opened gives an empty string and no error, so two missing files would compare
// equal.
std::string Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pairs a shipped file with the system type stored in its scan controller. That is the value
// before initialisation; a running simulator reports eSIMULATOR for each of the files.
struct SShippedTree {
    const char* file;
    LONG systemType;
};
// The repository offers the devices of the first system.
const SShippedTree kTrees[] = {{"SimulatorBelmor.KZF", eMirell_Belmor},
                               {"SimulatorArvoka.KZF", eMirell_Arvoka},
                               {"Repository.KZF", eMirell_Belmor}};

// How many drivers of each simulator class the simulated instrument has.
const std::map<std::string, int> kDriverCounts = {{"CDrvScanCtrlSimulator", 1},
                                                  {"CDrvFrameGrabberSimulator32", 1},
                                                  {"CDrvPmtSimulator", 5},
                                                  {"CDrvActuatorSimulator", 8},
                                                  {"CDrvAotfSimulator", 4},
                                                  {"CDrvAotfCrystalSimulator", 2},
                                                  {"CDrvShutterSimulator", 4},
                                                  {"CDrvStageControllerSimulator", 1},
                                                  {"CDrvAxis", 3},
                                                  {"CDrvMirrorDeviceSimulator", 4},
                                                  {"CDrvDigitalCameraSimulator", 1},
                                                  {"CDrvLaser", 1},
                                                  {"CDrvSpectrumAnalyzerSimulator", 1},
                                                  {"CDrvPrativController", 1},
                                                  {"CDrvPrativTurret", 1}};

// Collects the wavelengths in line order, so a comparison with a list also checks the order and
// the number of the lines.
std::vector<LONG> Wavelengths(const CAotf& aotf) {
    std::vector<LONG> wavelengths;
    for (LONG line = 0; line < aotf.GetLaserLineCount(); ++line)
        wavelengths.push_back(aotf.GetLaserLineWavelength(line));
    return wavelengths;
}

// Fixture for the tests on the shipped trees. It makes sure that the driver classes can be found
// by name before a file is loaded, and removes the hardware objects afterwards.
class SimulatorTreeTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        // Called for its effect only; the result is not used. The tree's drivers are created by
        // class name, so their classes have to be linked in and known before a load.
        GetSimulatorClasses();
        // The spectrometer simulator comes from the peripherals' library, the stand's drivers from the
        // stand drivers' library.
        for (const CRuntimeClass* linked :
             {RUNTIME_CLASS(CDrvSpectrumAnalyzerSimulator), RUNTIME_CLASS(CDrvPrativController),
              RUNTIME_CLASS(CDrvPrativTurret)})
            ASSERT_NE(CRuntimeClass::FromName(linked->m_lpszClassName), nullptr);
    }
    // The tests delete the objects at the end of each pass, but a failed ASSERT leaves the test
    // body early. Deleting here as well keeps a half-checked tree from reaching the next test, and
    // it happens before the base fixture is taken down.
    void TearDown() override {
        DeleteHardwareObjects();
        DeviceTest::TearDown();
    }

    // Loads the shipped file into the program's own container, where the accessors look.
    CDeviceTreeContainer& Load(const char* file) {
        // The container belongs to the program and the fixture only borrows it, so the returned
        // reference and the device pointers taken from it must not be used once the hardware
        // objects are deleted.
        CDeviceTreeContainer& container = *GetDeviceTreeContainer();
        container.SetProgramTreeNumber(GetBuildNumber());
        container.LoadFromFile(CString((kShipped / file).c_str()));
        return container;
    }
};

// Walks the devices twice: the first pass counts the drivers by class and the logical devices
// linked to each driver, the second compares the link counts. The second has to wait for the
// first, because a driver may come before its logical devices in the list.
TEST_F(SimulatorTreeTest, EachShippedTreeHoldsEverySimulatorLinkedToItsLogicalDevice) {
    for (const SShippedTree& tree : kTrees) {
        SCOPED_TRACE(tree.file);
        CDeviceTreeContainer& container = Load(tree.file);
        std::map<std::string, int> counts;
        std::map<const CPhysicalDevice*, int> links;
        std::set<std::wstring> driverNames;
        for (CDevice* device : container.GetDevices()) {
            if (dynamic_cast<CPhysicalDevice*>(device)) {
                ++counts[device->GetClassName().ToUtf8()];
                // Inserting a name that is already in the set returns false, so two drivers with
                // the same name fail here.
                EXPECT_TRUE(driverNames.insert(device->GetName().Str()).second) << device->GetName().ToUtf8();
            } else if (auto* logical = dynamic_cast<CLogicalDevice*>(device);
                       logical && !dynamic_cast<CFolder*>(device) &&
                       device->GetClassName() != L"CSpectrophotometer" &&
                       !dynamic_cast<CObjective*>(device)) {
                EXPECT_NE(logical->GetPhysicalDevice(), nullptr) << logical->GetName().ToUtf8();
                // A wheel's slots share its driver, one for each position the driver reaches.
                if (dynamic_cast<CSlot*>(device)) {
                    // The slot's parent must be a wheel. This is an ASSERT because the next check
                    // dereferences the pointer.
                    auto* wheel = dynamic_cast<CFilterWheel*>(container.GetParent(device));
                    ASSERT_NE(wheel, nullptr) << logical->GetName().ToUtf8();
                    EXPECT_EQ(logical->GetPhysicalDevice(), wheel->GetPhysicalDevice());
                    // Slots are left out of the link counts. With them, a wheel of six slots would
                    // give its driver seven links instead of the one expected below.
                    continue;
                }
                ++links[logical->GetPhysicalDevice()];
            }
        }
        // The maps must match entirely, so a driver of an unlisted class fails just as a missing
        // one does. The listed counts add up to 38 drivers.
        EXPECT_EQ(counts, kDriverCounts);
        // Every driver but the stage's axes serves one logical device; the stage serves two, and so
        // does the scan controller: its unit and the FCS unit wired to its trigger lines.
        for (CDevice* device : container.GetDevices()) {
            auto* driver = dynamic_cast<CPhysicalDevice*>(device);
            if (driver && !dynamic_cast<CDrvAxis*>(driver)) {
                const bool shared = device->GetClassName() == L"CDrvStageControllerSimulator" ||
                                    device->GetClassName() == L"CDrvScanCtrlSimulator";
                // Indexing the map adds a zero for a driver that no logical device refers to, so
                // such a driver is reported as 0 against 1 and not passed over.
                EXPECT_EQ(links[driver], shared ? 2 : 1) << device->GetName().ToUtf8();
            }
        }

        // Where the accessors look.
        for (LONG channel = 1; channel <= 4; ++channel)
            EXPECT_NE(GetDetectionUnit(channel), nullptr) << channel;
        for (LONG axis = 1; axis <= 3; ++axis)
            EXPECT_NE(GetScanActuator(axis), nullptr) << axis;
        // Shutter 0 has no number lookup: number 0 stands for a missing driver.
        for (LONG number = 1; number <= 3; ++number)
            EXPECT_NE(GetShutter(number), nullptr) << number;
        CShutterArray shutters;
        // The list also holds shutter 0, which the loop above leaves out, so it has four entries
        // against three numbered lookups.
        GetShutters(shutters);
        EXPECT_EQ(shutters.size(), 4u);
        EXPECT_NE(GetScanDataSource(), nullptr);
        EXPECT_NE(GetPinhole(), nullptr);
        EXPECT_NE(GetRotator(), nullptr);
        EXPECT_NE(GetFCSDevice(), nullptr);
        EXPECT_NE(GetSpectrophotometerUnit(1), nullptr);
        CFilterWheelArray wheels;
        GetFilterWheels(wheels);
        EXPECT_EQ(wheels.size(), 3u);
        for (CFilterWheel* wheel : wheels)
            EXPECT_EQ(wheel->CountFilterSlots(), 6) << wheel->GetName().ToUtf8();
        // The start-up check asks for nothing: no beam expander or objective-side wheel.
        EXPECT_EQ(GetFilterWheel(120), nullptr);
        EXPECT_EQ(GetFilterWheel(140), nullptr);
        EXPECT_NE(GetMicroscopeStand(), nullptr);
        DeleteHardwareObjects();
    }
}

// Initialises the devices of each tree in the container's order, then checks the state they reach
// through the logical devices.
TEST_F(SimulatorTreeTest, EachShippedTreeInitialisesWithoutErrorAndReportsItsSystemType) {
    for (const SShippedTree& tree : kTrees) {
        SCOPED_TRACE(tree.file);
        CDeviceTreeContainer& container = Load(tree.file);
        // The stored system type; the simulator reports its own once it runs.
        std::vector<CDrvScanCtrlSimulator*> scanCtrl;
        container.CollectDrivers(scanCtrl);
        // An ASSERT, since front() on an empty vector is undefined. The stored type has to be read
        // now, before the devices are initialised.
        ASSERT_EQ(scanCtrl.size(), 1u);
        LONG stored = 0;
        scanCtrl.front()->get_SystemType(&stored);
        EXPECT_EQ(stored, tree.systemType);

        // The stand of the simulated instrument takes the shipped objective database without asking for
        // an installation; it asks only whether to initialise its stage (yes), and warns that it is a
        // manual stand with no focus drive to lower.
        platform::testing::MessageBoxRecorder boxes;
        // Folders and objectives drive nothing and are not initialised.
        std::vector<CDevice*> devices = container.GetDevices();
        // Works on a copy of the device list, so the container keeps its folders and objectives;
        // the order of the remaining devices does not change.
        std::erase_if(devices, [](CDevice* device) {
            return dynamic_cast<CFolder*>(device) != nullptr || dynamic_cast<CObjective*>(device) != nullptr;
        });
        for (CDevice* device : devices) {
            try {
                device->Initialize();
            } catch (const CLErrorPtr& error) {
                // The error is recorded with the device's name, code and text, and the loop goes
                // on, so one run shows every device that fails this way.
                ADD_FAILURE() << device->GetName().ToUtf8() << ": " << std::hex
                              << error.GetMessage()->GetCode() << " "
                              << error.GetMessage()->GetTextCopy().ToUtf8();
            }
        }
        // A separate loop after all devices have started, so that an error which a later device
        // leaves on an earlier one is noticed too.
        for (CDevice* device : devices) {
            EXPECT_TRUE(device->IsInitialized()) << device->GetName().ToUtf8();
            EXPECT_FALSE(device->HasError()) << device->GetName().ToUtf8();
        }
        std::vector<std::wstring> asked;
        // Keeps the text before the first colon; a text without a colon is kept whole, because
        // find then returns npos. The comparison below covers number and order, so an additional
        // message box fails the test.
        for (const platform::MessageBoxRequest& box : boxes.Shown())
            asked.push_back(box.text.substr(0, box.text.find(L':')));
        EXPECT_EQ(asked, (std::vector<std::wstring>{L"Initialize Stage", L"Attention"}));
        // The stand's stage moves in x and y over +-10 mm in steps of 0.1 um.
        CXYZStage* stage = GetMicroscopeStand()->GetStage();
        ASSERT_NE(stage, nullptr);
        ASSERT_TRUE(stage->IsInitialized());
        LONG xMin = 0, yMin = 0, xMax = 0, yMax = 0;
        stage->GetMinPositionXY(xMin, yMin);
        stage->GetMaxPositionXY(xMax, yMax);
        // 10 mm in steps of 0.1 um is 100000 steps to either side of zero.
        EXPECT_EQ(std::vector<LONG>({xMin, yMin, xMax, yMax}),
                  std::vector<LONG>({-100000, -100000, 100000, 100000}));
        // 12345 steps of 0.1 um are 1.2345 mm, so the expected result is in metres.
        EXPECT_NEAR(stage->ToPhysical(12345, 100), 1.2345e-3, 1e-12);
        // Different values with opposite signs, 0.2 mm and -0.3 mm, so that swapped axes or a lost
        // sign would show in the position read back.
        stage->SetPositionXY(2000, -3000, -1);
        LONG x = 0, y = 0;
        stage->GetPositionXY(x, y);
        EXPECT_EQ(std::pair(x, y), std::pair(LONG(2000), LONG(-3000)));
        for (LONG kind : {10, 20, 50, 60})
            EXPECT_NE(GetAotf(kind), nullptr) << kind;
        // The multiphoton path's modulator names its path after the tunable laser behind it.
        EXPECT_EQ(GetAotf(50)->GetLaserLineCount(), 2);
        CString names;
        GetAotf(50)->GetLaserNames(names);
        EXPECT_EQ(names, CString(L"MP"));
        ASSERT_NE(GetLaser(50), nullptr);
        EXPECT_EQ(GetLaser(50)->GetWavelengthMin(), 710);
        // The same controller gave the file's own system type before initialisation; now that it
        // runs, the value is the simulator's.
        EXPECT_EQ(GetScanCtrlUnit()->GetSystemType(), eSIMULATOR);

        EXPECT_EQ(Wavelengths(*GetAotf(10)), (std::vector<LONG>{458, 476, 488, 514, 543, 633}));
        EXPECT_EQ(Wavelengths(*GetAotf(20)), (std::vector<LONG>{351, 364}));
        // The stand's turret holds the objectives of the stand's objective database, the first in the
        // working position.
        CTurret* turret = GetMicroscopeStand()->GetTurret();
        ASSERT_NE(turret, nullptr);
        CObjectiveArray objectives;
        turret->GetHoleObjectives(objectives);
        std::vector<std::tuple<double, double, std::string>> optics;
        // The array can have null entries, so they are skipped here and in the loop below. The
        // comparison therefore checks the order of the objectives but not which holes they sit in.
        for (const CObjective* objective : objectives)
            if (objective)
                optics.emplace_back(objective->GetMagnification(), objective->GetNumericalAperture(),
                                    objective->GetImmersion().ToUtf8());
        EXPECT_EQ(optics, (std::vector<std::tuple<double, double, std::string>>{
                              {10.0, 0.3, "DRY"}, {20.0, 0.7, "DRY"}, {63.0, 1.4, "OIL"}}));
        // Holes are counted from zero, so 0 is the first one.
        EXPECT_EQ(turret->GetCurrentHole(), 0);
        // One Airy unit of every objective lies within the pinhole's travel.
        for (const CObjective* objective : objectives) {
            if (objective) {
                EXPECT_LT(GetPinhole()->GetAiryDiscSize(objective), GetPinhole()->GetPhysicalMax())
                    << objective->GetMagnification();
            }
        }
        DeleteHardwareObjects();
    }
}

TEST_F(SimulatorTreeTest, TheToolRunAgainWritesTheSameBytes) {
    // The test does not create this folder; the tool is handed a path that is new under the test's
    // root.
    const std::filesystem::path again = Root() / "again";
    platform::testing::ChildProcess tool([&] {
        // The program path appears twice because the second one becomes argv[0]. The tool's own
        // arguments are the folder for the trees and the full path of the start-up setting.
        execl(VARNOK_TEST_MAKE_SIMULATOR_TREE, VARNOK_TEST_MAKE_SIMULATOR_TREE, again.c_str(),
              (again / kStartUpSetting).c_str(), nullptr);
        // Reached only when execl fails, since a successful call does not return. The exit code
        // 127 then fails the assertion below.
        return 127;
    });
    ASSERT_EQ(tool.ExitCode(), 0);
    for (const SShippedTree& tree : kTrees) {
        const std::string shipped = Bytes(kShipped / tree.file);
        // Guards the comparison that follows, in which two unreadable files would both be empty
        // and so equal.
        EXPECT_FALSE(shipped.empty()) << tree.file;
        EXPECT_EQ(Bytes(again / tree.file), shipped) << tree.file;
    }
    EXPECT_EQ(Bytes(again / kStartUpSetting), Bytes(kShippedSettings / kStartUpSetting));
}

// Fixture for installing the defaults: the share folder is the shipped one, and the calibration
// folder is the one the program's environment reports.
class DefaultHardwareTreeTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        SetFolder("VARNOK_SHARE_DIR", VARNOK_TEST_SHARE_DIR);
        calibration = std::filesystem::path(CAppEnvironment::GetInstance().GetCalibrationDataPath().ToUtf8());
    }

    // The target folder of the installation. A test that puts its own files there creates it
    // first.
    std::filesystem::path calibration;
};

TEST_F(DefaultHardwareTreeTest, AnEmptyDataFolderGetsBothTreesTheRepositoryAndTheProgramsTreeFile) {
    ASSERT_TRUE(InstallDefaultHardwareTree());
    for (const SShippedTree& tree : kTrees)
        EXPECT_EQ(Bytes(calibration / tree.file), Bytes(kShipped / tree.file)) << tree.file;

    // The program's own tree file starts as a copy of the first system's tree.
    EXPECT_EQ(Bytes(calibration / "MACHINE.KZF"), Bytes(kShipped / "SimulatorBelmor.KZF"));
    const std::filesystem::path settings(CAppEnvironment::GetInstance().GetIPSPath().ToUtf8());
    EXPECT_EQ(Bytes(settings / kStartUpSetting), Bytes(kShippedSettings / kStartUpSetting));
}

// Existing files win one by one: the two written here keep their content, while the missing ones
// are still filled in from the defaults.
TEST_F(DefaultHardwareTreeTest, FilesInTheDataFolderAreKept) {
    std::filesystem::create_directories(calibration);
    std::ofstream(calibration / "MACHINE.KZF") << "own tree";
    std::ofstream(calibration / "SimulatorArvoka.KZF") << "changed simulator";
    ASSERT_TRUE(InstallDefaultHardwareTree());
    EXPECT_EQ(Bytes(calibration / "MACHINE.KZF"), "own tree");
    EXPECT_EQ(Bytes(calibration / "SimulatorArvoka.KZF"), "changed simulator");
    EXPECT_EQ(Bytes(calibration / "SimulatorBelmor.KZF"), Bytes(kShipped / "SimulatorBelmor.KZF"));
    // The four entries are the program's tree file, the two simulator trees and the repository; a
    // leftover temporary file would make five.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(calibration), {}), 4) << "no temporary left";
}

TEST_F(DefaultHardwareTreeTest, AMissingDefaultIsReported) {
    // Replaces the share folder set by the fixture with one that has no defaults to copy. The
    // installation must then return false and leave no program tree file behind.
    SetFolder("VARNOK_SHARE_DIR", Root() / "empty-share");
    EXPECT_FALSE(InstallDefaultHardwareTree());
    EXPECT_FALSE(std::filesystem::exists(calibration / "MACHINE.KZF"));
}

} // namespace

#include "drivers/optics/simtree/SimulatorTree.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/FilterSetting.h"
#include "automation/core/ScanEnumerations.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Laser.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Pinhole.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/Turret.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvAotfCrystalSimulator.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "drivers/optics/DrvMirrorDeviceSimulator.h"
#include "drivers/optics/DrvPmtSimulator.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "drivers/optics/DrvShutterSimulator.h"
#include "drivers/optics/SimulatorClasses.h"
#include "drivers/peripherals/DrvAxis.h"
#include "drivers/peripherals/DrvLaser.h"
#include "drivers/peripherals/DrvSpectrumAnalyzerSimulator.h"
#include "drivers/stand/DrvPrativController.h"
#include "drivers/stand/DrvPrativTurret.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <span>
#include <stdexcept>
#include <string>

namespace {

constexpr LONG kVisibleAotf = 10;
constexpr LONG kUVAotf = 20;
constexpr LONG kBeamSplitter = 60;
constexpr LONG kCrystalChannels = 8;
constexpr LONG kTransmissionChannel = 100;
// The laser lines (nm) of the visible and the UV AOTF, each on the board channel of its index.
constexpr LONG kVisibleLines[] = {458, 476, 488, 514, 543, 633};
constexpr LONG kUVLines[] = {351, 364};
// The multiphoton path: the modulator's offset and gain lines (their laser-line codes 0 and 1) and the
// tunable laser the multiphoton panel drives.
constexpr LONG kModulatorLines[] = {0, 1};
constexpr LONG kMultiphotonLaser = 50;

// Actuator types of the simulator: the scan axes, the pinhole, three filter wheels (none of them the
// beam expander or another wheel that the start-up check would ask about) and the rotator.
constexpr LONG kXActuator = 0;
constexpr LONG kYActuator = 1;
constexpr LONG kZActuator = 2;
constexpr LONG kPinholeActuator = 3;
// The z galvo focuses over +-100 um in steps of about 49 nm, fine enough for the sections of a z stack
// (the scan mirrors' default deflection of +-5 mm would make a step of several micrometres).
constexpr SScanActuatorRanges kZGalvoRanges{127, 4095, 1.0, 32.0, 512, 3583, -75e-6, 75e-6, 0, 4095};
constexpr LONG kWheelActuators[] = {5, 7, 10};
// A wheel's slots, one for each position its actuator reaches: a wheel whose positions and slots
// differ is refused as inconsistent whenever it is used.
constexpr LONG kWheelSlots = 6;
// The pinhole's travel: wide enough for one Airy unit of every objective of the turret.
constexpr LONG kPinholeSteps = 4095;
constexpr double kPinholeDiameterMax = 600e-6;

// The stand's controller type (its model code is 200 plus the type) and the turret holes that hold the
// objectives of the simulated stand's nosepiece, whose order numbers the stand's objective database
// describes: 10x/0.3 dry, 20x/0.7 dry and 63x/1.4 oil.
constexpr LONG kStandType = 1;
constexpr LONG kObjectiveHoles = 3;

// The stage's axes. X and Y travel +-10 mm in steps of 0.1 um (a thread pitch of 0.1 gives 10^7 steps a
// metre), room for a map of many fields at every objective; the z axis serves the focus drive, whose
// range stays its own.
struct SStageAxis {
    LONG type;
    LONG channel;
    bool lateral;
};
constexpr SStageAxis kStageAxes[] = {{kStageAxisX, 1, true}, {kStageAxisY, 2, true}, {kStageAxisZ, 3, false}};
constexpr LONG kStageTravelSteps = 100000;
constexpr double kStageThreadPitch = 0.1;
constexpr double kStageSpeedMin = 0.5, kStageSpeed = 1.0, kStageSpeedMax = 5.0;

void Check(HRESULT result, const char* what) {
    if (FAILED(result))
        throw std::runtime_error(std::string("the simulated tree cannot set ") + what);
}

class CSimulatorTreeBuilder {
public:
    explicit CSimulatorTreeBuilder(CDeviceTreeContainer& container) : m_container(container) {}

    void Build(LONG systemType) {
        m_root = Add(nullptr, L"CFolderHardwareTree");
        // The system type the scan controller reports into the root once it runs (it is not stored), by
        // which the stand's drivers tell the simulated instrument while the tree is built already.
        dynamic_cast<CFolderHardwareTree&>(*m_root).SetSystemType(eSIMULATOR);
        m_scanCtrl = Add(m_root, L"CScanCtrlUnit");
        auto& scanCtrlDriver = Driver<CDrvScanCtrlSimulator>(m_root, L"CDrvScanCtrlSimulator");
        Check(scanCtrlDriver.put_SystemType(systemType), "the system type");
        Link(m_scanCtrl, scanCtrlDriver);
        // The FCS unit is wired to the controller's trigger lines: its placeholder device links to the
        // controller, whose FCS trigger answers for the unit.
        Logical(L"CFCSDevice", scanCtrlDriver);

        Logical(L"CScanDataSource", Driver<CPhysicalDevice>(m_root, L"CDrvFrameGrabberSimulator32"));
        for (LONG detector = 1; detector <= 5; ++detector) {
            auto& pmt = Driver<CDrvPmtSimulator>(m_root, L"CDrvPmtSimulator");
            Check(pmt.put_DetectorNumber(detector), "a detector number");
            Check(pmt.put_LogicalChannel(detector == 5 ? kTransmissionChannel : detector), "a channel");
            Logical(L"CDetectionUnit", pmt);
        }
        Logical(L"CScanActuator", Actuator(kXActuator));
        Logical(L"CScanActuator", Actuator(kYActuator));
        dynamic_cast<CScanActuator&>(*Logical(L"CScanActuator", Actuator(kZActuator)))
            .SetRanges(kZGalvoRanges);
        AddPinhole();
        for (LONG type : kWheelActuators)
            AddFilterWheel(type);
        Logical(L"CRotator", Actuator(CDrvActuatorSimulator::kScanFieldRotator));

        Logical(L"CAotf", Aotf(kVisibleAotf, kVisibleLines));
        Logical(L"CAotf", Aotf(kUVAotf, kUVLines));
        AddMultiphotonPath(m_root, m_scanCtrl);
        CDevice* beamSplitter = Logical(L"CAotf", Aotf(kBeamSplitter));
        for (LONG crystal = 1; crystal <= 2; ++crystal) {
            auto& driver = Driver<CDrvAotfCrystalSimulator>(m_root, L"CDrvAotfCrystalSimulator");
            Check(driver.put_CrystalID(crystal), "a crystal number");
            Check(driver.put_ChannelMax(kCrystalChannels), "a crystal's channels");
            Link(Add(beamSplitter, L"CAOTFCrystal"), driver);
        }

        for (LONG number = 0; number <= 3; ++number) {
            auto& shutter = Driver<CDrvShutterSimulator>(m_root, L"CDrvShutterSimulator");
            Check(shutter.put_ShutterNumber(number), "a shutter number");
            Logical(L"CShutter", shutter);
        }

        auto& stage = Driver<CPhysicalDevice>(m_root, L"CDrvStageControllerSimulator");
        for (const SStageAxis& axis : kStageAxes)
            AddAxis(stage, axis);
        // The controller names itself after its active axes when it starts. Started once here, it
        // is stored under that name, so that a link resolved after another device started it still
        // finds it.
        stage.Initialize();
        stage.DeInitialize();
        Logical(L"CZDriveActuator", stage);

        CDevice* spectrophotometer = Add(m_scanCtrl, L"CSpectrophotometer");
        for (LONG pair = 0; pair < 4; ++pair) {
            auto& mirror = Driver<CDrvMirrorDeviceSimulator>(m_root, L"CDrvMirrorDeviceSimulator");
            Check(mirror.put_DeviceNumber(pair), "a mirror pair");
            Check(mirror.put_LogicalChannel(pair + 1), "a mirror's channel");
            Link(Add(spectrophotometer, L"CSpectrophotometerUnit"), mirror);
        }

        // Named through its class information, which links the spectrometer simulator in.
        const CString spectrometer(RUNTIME_CLASS(CDrvSpectrumAnalyzerSimulator)->m_lpszClassName);
        Logical(L"CSpectrumAnalyzer", Driver<CPhysicalDevice>(m_root, spectrometer));
        // The stand's camera and motorised XY stage: the microscope takes both from its stand.
        CDevice* stand = AddStand();
        Link(Add(stand, L"CDigitalCamera"), Driver<CPhysicalDevice>(m_root, L"CDrvDigitalCameraSimulator"));
        Link(Add(stand, L"CXYZStage"), stage);
    }

    void AddMultiphotonPath(CDevice* driverParent, CDevice* logicalParent) {
        auto& modulator = Driver<CDrvAotfSimulator>(driverParent, L"CDrvAotfSimulator");
        Check(modulator.put_AotfType(CDrvAotfSimulator::kModulator), "an AOTF kind");
        for (LONG line = 0; line < LONG(std::size(kModulatorLines)); ++line) {
            Check(modulator.put_LaserLineOf(line, kModulatorLines[line]), "a modulator line");
            Check(modulator.put_PhysicalChannelOf(line, line), "a modulator channel");
        }
        Link(Add(logicalParent, L"CAotf"), modulator);
        // Below the modulator, which names its path after the lasers among its children.
        auto& driver = Driver<CDrvLaser>(&modulator, L"CDrvLaser");
        driver.SetLaserName(L"MP");
        auto& laser = dynamic_cast<CLaser&>(*Add(logicalParent, L"CLaser"));
        laser.SetLaserType(kMultiphotonLaser);
        Link(&laser, driver);
    }

private:
    // A new activated device of the registered class, the parent's last child.
    CDevice* Add(CDevice* parent, const CString& className) {
        CDeviceOwner device = CreateDeviceByClassName(className);
        if (!device)
            throw std::runtime_error("no registered device class " + CString(className).ToUtf8());
        CDevice* added = m_container.AddDevice(parent, std::move(device));
        if (!added)
            throw std::runtime_error("the simulated tree has no place for " + CString(className).ToUtf8());
        m_container.SetActivated(added, true);
        return added;
    }
    template <class T> T& Driver(CDevice* parent, const CString& className) {
        return dynamic_cast<T&>(*Add(parent, className));
    }
    static void Link(CDevice* logical, CPhysicalDevice& driver) {
        driver.OnLinkChanged();
        dynamic_cast<CLogicalDevice&>(*logical).SetPhysicalDevice(&driver);
    }
    // A logical device of the class below the scan control unit, linked to the driver.
    CDevice* Logical(const wchar_t* className, CPhysicalDevice& driver) {
        CDevice* logical = Add(m_scanCtrl, className);
        Link(logical, driver);
        return logical;
    }
    void AddFilterWheel(LONG actuatorType) {
        auto& actuator = Actuator(actuatorType);
        Check(actuator.put_PositionDevMin(0), "a wheel's first position");
        Check(actuator.put_PositionDevMax(kWheelSlots - 1), "a wheel's last position");
        CDevice* wheel = Logical(L"CFilterWheel", actuator);
        // A slot drives nothing of its own: it reaches the hardware through its wheel's driver.
        for (LONG slot = 0; slot < kWheelSlots; ++slot)
            Link(Add(wheel, L"CFilterSlot"), actuator);
    }
    void AddPinhole() {
        auto& actuator = Actuator(kPinholeActuator);
        Check(actuator.put_PositionDevMin(0), "the pinhole's first position");
        Check(actuator.put_PositionDevMax(kPinholeSteps), "the pinhole's last position");
        Check(actuator.put_PositionMin(0.0), "the pinhole's smallest diameter");
        Check(actuator.put_PositionMax(kPinholeDiameterMax), "the pinhole's largest diameter");
        Logical(L"CPinhole", actuator);
    }
    // The stand with its objective turret, on the simulated stand that the stand's driver library
    // builds. The turret sizes its hole assignment to the holes its driver reports, so it is started
    // once to take the objectives, which its driver fills from the stand's objective database.
    CDevice* AddStand() {
        auto& controller = Driver<CDrvPrativController>(m_root, L"CDrvPrativController");
        Check(controller.put_Type(kStandType), "the stand's type");
        auto& turretDriver = Driver<CDrvPrativTurret>(&controller, L"CDrvPrativTurret");
        turretDriver.SetController(&controller);
        turretDriver.OnLinkChanged();
        CDevice* stand = Logical(L"CMicroscopeStand", controller);
        auto& turret = dynamic_cast<CTurret&>(*Add(stand, L"CTurret"));
        Link(&turret, turretDriver);
        // The objectives sit in their own folder: the turret takes its children for the objective slots
        // of older trees and removes them when it starts.
        CDevice* objectives = Add(m_root, L"CFolderObjectives");
        turret.Initialize();
        for (LONG hole = 0; hole < kObjectiveHoles; ++hole) {
            auto& objective = dynamic_cast<CObjective&>(*Add(objectives, L"CObjective"));
            turret.SetHoleObjective(hole, &objective, turret.GetActiveIdentity());
        }
        turret.DeInitialize();
        controller.DeInitialize();
        return stand;
    }
    CDrvActuatorSimulator& Actuator(LONG type) {
        auto& actuator = Driver<CDrvActuatorSimulator>(m_root, L"CDrvActuatorSimulator");
        Check(actuator.put_ActuatorType(type), "an actuator type");
        return actuator;
    }
    CDrvAotfSimulator& Aotf(LONG kind, std::span<const LONG> lines = {}) {
        auto& aotf = Driver<CDrvAotfSimulator>(m_root, L"CDrvAotfSimulator");
        Check(aotf.put_AotfType(kind), "an AOTF kind");
        for (LONG line = 0; line < LONG(lines.size()); ++line) {
            Check(aotf.put_LaserLineOf(line, lines[size_t(line)]), "a laser line");
            Check(aotf.put_PhysicalChannelOf(line, line), "a laser line's channel");
        }
        return aotf;
    }
    void AddAxis(CPhysicalDevice& stage, const SStageAxis& type) {
        auto& axis = Driver<CDrvAxis>(&stage, L"CDrvAxis");
        axis.SetType(type.type);
        axis.SetChannel(type.channel);
        SAxisSettings settings;
        axis.GetAxisSettings(settings);
        settings.Active = true;
        if (type.lateral) {
            settings.PosDevMin = -kStageTravelSteps;
            settings.PosDevMax = kStageTravelSteps;
            settings.ThreadPitch = kStageThreadPitch;
            settings.SpeedMin = kStageSpeedMin;
            settings.Speed = kStageSpeed;
            settings.SpeedMax = kStageSpeedMax;
        }
        axis.SetAxisSettings(settings);
        axis.OnLinkChanged();
    }

    CDeviceTreeContainer& m_container;
    CDevice* m_root = nullptr;
    CDevice* m_scanCtrl = nullptr;
};

// The record that opens the pinhole to one Airy unit of the objective in the turret's first hole, where
// the stand starts.
CFilterSettingRecord PinholeOpening(const CPinhole& pinhole, const CDeviceTreeContainer& container) {
    const CObjective* first = nullptr;
    for (CDevice* device : container.GetDevices())
        if (auto* objective = dynamic_cast<const CObjective*>(device); objective && !first)
            first = objective;
    CFilterSettingRecord position;
    position.m_csObjectName = pinhole.GetName();
    position.m_csClassName = L"CPinhole";
    position.m_csAttribute = L"Position";
    position.m_csDescription = pinhole.GetName();
    position.m_Variant = COleVariant(pinhole.GetAiryDiscSize(first));
    return position;
}

void WriteTree(const std::filesystem::path& file, LONG systemType) {
    CDeviceTreeContainer container;
    container.SetProgramTreeNumber(GetBuildNumber());
    BuildSimulatorTree(container, systemType);
    container.SaveToFile(CString(file.c_str()));
}

} // namespace

void FillSimulatorStartUpSetting(const CDeviceTreeContainer& container, CFilterSetting& setting) {
    for (CDevice* device : container.GetDevices()) {
        // The setting is for the system the simulator reports once it runs.
        if (auto* tree = dynamic_cast<CFolderHardwareTree*>(device)) {
            tree->SaveFilterSetting(setting, CInstrumentSettingsMask());
            for (auto& [key, record] : setting)
                if (record.m_csAttribute == CFolderHardwareTree::kMachineType)
                    record.m_Variant = COleVariant(double(eSIMULATOR));
            continue;
        }
        if (const auto* pinhole = dynamic_cast<const CPinhole*>(device)) {
            setting.AddRecord(PinholeOpening(*pinhole, container));
            continue;
        }
        const auto* unit = dynamic_cast<const CDetectionUnit*>(device);
        if (!unit || (unit->GetChannel() != 1 && unit->GetChannel() != 2))
            continue;
        // The record a detection unit reads its on/off state from.
        CFilterSettingRecord state;
        state.m_csObjectName = unit->GetName();
        state.m_csClassName = L"CDetectionUnit";
        state.m_csAttribute = L"State";
        state.m_csDescription = unit->GetName();
        state.m_dwData = DWORD(unit->GetChannel());
        state.m_Variant = CLVariant(CString(L"Active"));
        setting.AddRecord(state);
    }
}

void AddSimulatedMultiphotonPath(CDeviceTreeContainer& container, CDevice* driverParent,
                                 CDevice* logicalParent) {
    CSimulatorTreeBuilder(container).AddMultiphotonPath(driverParent, logicalParent);
}

void BuildSimulatorTree(CDeviceTreeContainer& container, LONG systemType) {
    GetSimulatorClasses();
    CSimulatorTreeBuilder(container).Build(systemType);
}

void WriteSimulatorTrees(const std::filesystem::path& folder) {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    WriteTree(folder / environment.GetSimulatorBelmorTreeFileName().ToUtf8(), eMirell_Belmor);
    WriteTree(folder / environment.GetSimulatorArvokaTreeFileName().ToUtf8(), eMirell_Arvoka);
    // The repository offers every device of the simulated instrument, so that one taken out of the
    // tree can be put back from it.
    WriteTree(folder / environment.GetRepositoryTreeFileName().ToUtf8(), eMirell_Belmor);
}

/*
 * Turns a device class name into a new device, limited to the classes in a fixed table. A request
 * is matched against the table by name, then GetAt looks up the run-time class and checks it
 * against the entry before an object is made. Each failure along the way gives null instead of an
 * exception of its own, and CDevice::Add reports that to its client as E_FAIL. The registry is one
 * shared constant object over the table, so lookups change nothing in it.
 */
#include "devices/framework/DeviceClassRegistry.h"

#include "platform/classlib/RuntimeClass.h"

#include <algorithm>

namespace {

// Each entry pairs the exact run-time class name with the schema number that class must carry. The
// two have to change together: when the number differs from the class's m_wSchema, GetAt answers
// null and the class cannot be created. An entry's position is its index for GetAt, so inserting
// one in the middle shifts those after it.
constexpr SDeviceClassEntry kDeviceClasses[] = {
    // Logical devices and tree nodes.
    {"CAotf", 0},
    {"CDetectionUnit", 0},
    {"CReferenceUnit", 0},
    {"CFilter", 0},
    {"CFilterSlot", 0},
    {"CFilterWheel", 0},
    {"CFolder", 1},
    {"CFolderFilters", 1},
    {"CFolderHardwareTree", 1},
    {"CFolderObjectives", 1},
    {"CFolderStains", 1},
    {"CMicroscopeStand", 0},
    {"CObjective", 0},
    {"CObjectiveSlot", 0},
    {"CPanelBox", 1},
    {"CPanelBoxEx", 1},
    {"CPinhole", 1},
    {"CRotator", 1},
    {"CScanActuator", 0},
    {"CScanCtrlUnit", 1},
    {"CScanDataSource", 1},
    {"CShutter", 0},
    {"CSpectrophotometer", 1},
    {"CSpectrophotometerUnit", 0},
    {"CStain", 1},
    {"CTurret", 0},
    {"CTubeOptic", 0},
    {"CTube", 0},
    {"CFluorescenceModule", 0},
    {"CXYZStage", 0},
    {"CJoystick", 0},
    {"CZDriveActuator", 0},
    {"CPhotoDiode", 0},
    {"CAOTFCrystal", 0},
    {"CDigitalCamera", 0},
    {"CFCSDevice", 0},
    {"CDICTurret", 0},
    {"CCondenserTurret", 0},
    // Drivers, simulators, and the two logical classes that stand among them.
    {"CDrvActuatorSimulator", 0},
    {"CDrvAotfSimulator", 0},
    {"CDrvTovaroMicroscopeController", 0},
    {"CDrvTovaroTurret", 1},
    {"CDrvTovaroZDrive", 1},
    {"CDrvFrameGrabberSimulator32", 1},
    {"CDrvFrameGrabberSimulatorSocket", 1},
    {"CDrvJuvet1Motor", 0},
    {"CDrvJuvet2MirrorDevice", 0},
    {"CDrvJuvet2Motor", 0},
    {"CDrvJuvet2Pinhole", 0},
    {"CDrvJuvet2Pmt", 0},
    {"CDrvJuvet1Pmt", 0},
    {"CDrvJuvet1Pinhole", 0},
    {"CDrvMCX2StageController", 1},
    {"CDrvMCX2StageControllerEx", 1},
    {"CDrvLStepStageController", 0},
    {"CDrvSM1StageController", 1},
    {"CDrvLNStageController", 1},
    {"CDrvMicroControllerV1", 0},
    {"CDrvMicroControllerV2", 0},
    {"CDrvMirrorDeviceSimulator", 0},
    {"CDrvHadrel2ControllerV1", 1},
    {"CDrvHadrel2ControllerV2", 1},
    {"CDrvHadrel2Detector", 1},
    {"CDrvHadrel2DetectorV2", 1},
    {"CDrvGorvan4DetectorV1", 1},
    {"CDrvKorvathDetectorV1", 1},
    {"CDrvHadrel2Galvo", 1},
    {"CDrvHadrel2GalvoV2", 1},
    {"CDrvGorvan4GalvoV1", 1},
    {"CDrvKorvathGalvoV1", 1},
    {"CDrvHadrel2ScanDataSource", 1},
    {"CDrvHadrel2ScanDataSourceV2", 1},
    {"CDrvGorvan4ScanDataSourceV1", 1},
    {"CDrvKorvathScanDataSourceV1", 1},
    {"CDrvHadrel2Stepper", 1},
    {"CDrvHadrel2StepperV2", 1},
    {"CDrvGorvan4StepperV1", 1},
    {"CDrvKorvathStepperV1", 1},
    {"CDrvHadrel2PinholeV2", 0},
    {"CDrvGorvan4PinholeV1", 0},
    {"CDrvKorvathPinholeV1", 0},
    {"CDrvHadrel2AotfV2", 0},
    {"CDrvGorvan4AotfV1", 0},
    {"CDrvHadrel2MotorV2", 0},
    {"CDrvGorvan4MotorV1", 0},
    {"CDrvKorvathMotorV1", 0},
    {"CDrvHadrel2MirrorDeviceV2", 0},
    {"CDrvGorvan4MirrorDeviceV1", 0},
    {"CDrvKorvathMirrorDeviceV1", 0},
    {"CDrvHadrel2Shutter", 0},
    {"CDrvHadrel2ShutterV2", 0},
    {"CDrvGorvan4ShutterV1", 0},
    {"CDrvKorvathShutterV1", 0},
    {"CDrvPanelBox", 0},
    {"CDrvPanelBoxUSB", 0},
    {"CDrvPCImage", 1},
    {"CDrvFGrabTitan", 1},
    {"CDrvPIO24", 1},
    {"CDrvPmtSimulator", 0},
    {"CDrvScanCtrlSimulator", 1},
    {"CDrvSCSIControllerV1", 1},
    {"CDrvSCSIControllerV2", 1},
    {"CDrvSocketControllerV1", 1},
    {"CDrvCypressUSBController", 1},
    {"CDrvShutterSimulator", 0},
    {"CDrvSMAotf", 0},
    {"CDrvSMGalvo", 0},
    {"CDrvSMMotor", 0},
    {"CDrvSMPinhole", 0},
    {"CDrvSMPmt", 0},
    {"CDrvSMShutter", 0},
    {"CDrvStageControllerSimulator", 1},
    {"CDrvStateMachineV1", 1},
    {"CDrvStateMachineV2", 1},
    {"CDrvV24", 1},
    {"CDrvJuvet16USB", 1},
    {"CDrvZTurretActuator", 0},
    {"CDrvZTurretActuator2", 0},
    {"CLaser", 0},
    {"CDrvLaser", 1},
    {"CDrvLaserMaiTai", 1},
    {"CDrvLaserChamaleon", 1},
    {"CDrvSpectrumAnalyzerAvantes", 1},
    {"CDrvSpectrumAnalyzerSimulator", 1},
    {"CSpectrumAnalyzer", 1},
    {"CDrvAxis", 1},
    {"CDrvSDKMicroscopeController", 0},
    {"CDrvPrativController", 0},
    {"CDrvPrativTurret", 1},
    {"CDrvPrativZDrive", 1},
    {"CDrvPrativTubeOptic", 1},
    {"CDrvPrativCondenserTurret", 1},
    {"CDrvPrativFluorescenceModule", 1},
    {"CDrvPrativDICTurret", 1},
    {"CDrvSDKTurret", 1},
    {"CDrvSDKZDrive", 1},
    {"CDrvGorvan4ControllerV1", 1},
    {"CDrvKorvathControllerV1", 1},
    {"CDrvSDKTubeOptic", 1},
    {"CDrvSDKTube", 1},
    {"CDrvSDKFluorescenceModule", 1},
    {"CDrvFilterCube", 1},
    {"CDrvWelvarController", 1},
    {"CDrvWelvarControllerCTI", 1},
    {"CDrvAotfCrystalSimulator", 0},
    {"CDrvTWAINDigitalCamera", 0},
    {"CDrvDigitalCameraSimulator", 0},
    {"CDrvDigitalCameraZeltra", 0},
    {"CDrvDigitalCameraOmbrix", 0},
    {"CDrvSDKAutofocus", 1},
    {"CDrvAOTFControllerCTI", 0},
};

// Class names are ASCII; the comparison is exact.
bool SameName(std::string_view entry, const std::wstring& name) {
    // This form of std::equal takes both ends, so lengths must agree as well: "CTube" does not
    // match "CTubeOptic". The cast to unsigned char keeps a byte above 127 from being
    // sign-extended when it is widened.
    return std::equal(entry.begin(), entry.end(), name.begin(), name.end(),
                      [](char a, wchar_t b) { return wchar_t(static_cast<unsigned char>(a)) == b; });
}

} // namespace

const CRuntimeClass* CRuntimeClasses::GetAt(LONG index) const {
    // The range is checked while the index is still signed; a negative one converted to size_t
    // would become a huge position.
    if (index < 0 || index >= GetSize())
        return nullptr;
    const SDeviceClassEntry& entry = m_entries[size_t(index)];
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(entry.className);
    // The null test has to stand first, since the others read through the pointer. An entry is
    // usable when its class is registered by name, can create objects, has the listed schema and
    // derives from CDevice. For {"CFolder", 1}, a run-time class with schema 0 would be refused.
    if (!runtimeClass || !runtimeClass->m_pfnCreateObject || runtimeClass->m_wSchema != entry.schema ||
        !runtimeClass->IsDerivedFrom(RUNTIME_CLASS(CDevice)))
        return nullptr;
    return runtimeClass;
}

CDeviceOwner CRuntimeClasses::CreateDevice(const CString& className) const {
    // A linear search in which the first matching name decides: if its class is refused by GetAt,
    // the result is null and no later entry is tried. A name matching nothing, the empty one
    // included, runs through to the null at the end.
    for (LONG index = 0; index < GetSize(); ++index) {
        if (!SameName(m_entries[size_t(index)].className, className.Str()))
            continue;
        const CRuntimeClass* runtimeClass = GetAt(index);
        if (!runtimeClass)
            return nullptr;
        // The object is held as a CObject until the cast has shown it to be a device, so one of
        // another type is destroyed on return. On success it is released first and then handed to
        // CDeviceOwner, because two owners would delete it twice, and from there on it ends
        // through CDevice::Delete.
        std::unique_ptr<CObject> object(runtimeClass->CreateObject());
        if (auto* device = dynamic_cast<CDevice*>(object.get())) {
            object.release();
            return CDeviceOwner(device);
        }
        return nullptr;
    }
    return nullptr;
}

const CRuntimeClasses& CreateDeviceClassRegistry() {
    // Built on the first call and shared by later ones; C++ makes this initialisation happen once
    // even when threads race. The table it is built from has static storage and lasts as long as
    // the program.
    static const CRuntimeClasses registry(kDeviceClasses);
    return registry;
}

// The result is null or a device without a container; CDevice::Add passes it on to the tree, which
// then takes over ownership.
CDeviceOwner CreateDeviceByClassName(const CString& className) {
    return CreateDeviceClassRegistry().CreateDevice(className);
}

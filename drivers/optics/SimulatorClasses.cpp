#include "drivers/optics/SimulatorClasses.h"

#include "drivers/optics/DrvActuatorSimulator.h"
#include "drivers/optics/DrvAotfCrystalSimulator.h"
#include "drivers/optics/DrvAotfSimulator.h"
#include "drivers/optics/DrvDigitalCameraSimulator.h"
#include "drivers/optics/DrvFrameGrabberSimulator32.h"
#include "drivers/optics/DrvFrameGrabberSimulatorSocket.h"
#include "drivers/optics/DrvMirrorDeviceSimulator.h"
#include "drivers/optics/DrvPmtSimulator.h"
#include "drivers/optics/DrvScanCtrlSimulator.h"
#include "drivers/optics/DrvShutterSimulator.h"
#include "drivers/optics/DrvStageControllerSimulator.h"
#include "drivers/peripherals/DrvAxis.h"
#include "drivers/peripherals/DrvLaser.h"

std::span<const CRuntimeClass* const> GetSimulatorClasses() {
    static const CRuntimeClass* const classes[] = {
        RUNTIME_CLASS(CDrvScanCtrlSimulator),
        RUNTIME_CLASS(CDrvFrameGrabberSimulator32),
        RUNTIME_CLASS(CDrvFrameGrabberSimulatorSocket),
        RUNTIME_CLASS(CDrvPmtSimulator),
        RUNTIME_CLASS(CDrvActuatorSimulator),
        RUNTIME_CLASS(CDrvAotfSimulator),
        RUNTIME_CLASS(CDrvAotfCrystalSimulator),
        RUNTIME_CLASS(CDrvShutterSimulator),
        RUNTIME_CLASS(CDrvStageControllerSimulator),
        RUNTIME_CLASS(CDrvAxis),
        RUNTIME_CLASS(CDrvMirrorDeviceSimulator),
        RUNTIME_CLASS(CDrvDigitalCameraSimulator),
        RUNTIME_CLASS(CDrvLaser),
    };
    return classes;
}

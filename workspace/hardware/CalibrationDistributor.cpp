/*
 * Maps a device to its calibration by class name or driver interface, and either reports that one
 * exists or starts it. Calibrate is the entry point: some kinds run a modal dialog that is gone
 * when the call returns, others get a modeless window whose handle is kept here. The motor and
 * X-blanking windows also have their device remembered, so that IsCalibrationOpen can tell for
 * whom they are shown. Window state is read from the widget each time, so a window the user has
 * closed needs no callback. The destructor closes what is left.
 */
#include "workspace/hardware/CalibrationDistributor.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/DeviceKind.h"
#include "devices/logical/DrvAotfDevice.h"
#include "devices/logical/DrvDigitalCameraDevice.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "drivers/scanhead/core/CalibrationDevices.h"
#include "drivers/scanhead/core/Hadrel2CtrlV1.h"
#include "drivers/transport/core/GalvoCalibration.h"
#include "foundation/LErrorPtr.h"
#include "platform/DialogHook.h"
#include "platform/UiHooks.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/MessageBox.h"

#include <QWidget>

namespace {

constexpr UINT kQuestionYesNo = 0x84;

// A handle without a widget and a widget that is hidden both count as closed.
bool IsOpen(HWND window) {
    const QWidget* widget = platform::WidgetOf<QWidget>(window);
    return widget != nullptr && widget->isVisible();
}

// Takes the handle by reference and empties it, so closing twice does nothing the second time and
// IsOpen then answers false.
void Close(HWND& window) {
    // A window shown by the dialog hook goes when it is closed.
    if (QWidget* widget = platform::WidgetOf<QWidget>(window))
        widget->close();
    window = HWND{};
}

} // namespace

CCalibrationDistributor::~CCalibrationDistributor() {
    for (HWND* window : {&m_microControllerSheet, &m_motorDialog, &m_xBlanking})
        Close(*window);
}

// In each branch queryOnly short-circuits the call behind it, so a query answers true without
// opening a window.
bool CCalibrationDistributor::Calibrate(CDevice* device, bool queryOnly) {
    if (device == nullptr)
        return false;
    // The first kind that matches decides. A detector of the second Hadrel2 generation decides nothing:
    // it goes on through the list.
    if (IsKindOfClassNamed(*device, "CDrvMicroControllerV2"))
        return queryOnly || OpenMicroControllerSheet(*device);
    if (IsKindOfClassNamed(*device, "CSpectrophotometer"))
        return queryOnly || RunModal(kScanHeadCalibrationSheetId, *device);
    if (IsKindOfClassNamed(*device, "CScanCtrlUnit"))
        return queryOnly || RunModal(kPhaseCalibrationId, *device);
    if (dynamic_cast<ICalibrationMotorDevice*>(device) != nullptr)
        return queryOnly || OpenMotorDialog(*device);
    if (dynamic_cast<IDrvHadrel2CtrlV1*>(device) != nullptr)
        return queryOnly || RunModal(kHadrel2ControllerId, *device);
    // The query depends on the device's state here: an AOTF that is not initialized reports no
    // calibration. Opening does not repeat that test.
    if (IsKindOfClassNamed(*device, "CDrvHadrel2AotfV2"))
        return queryOnly ? device->IsInitialized() : OpenXBlanking(*device);
    if (IsKindOfClassNamed(*device, "CDrvHadrel2GalvoV2")) {
        if (!queryOnly)
            return AskToSaveGalvo(*device);
        // A galvo offers the calibration only when it is initialized and reports code 516; with
        // code 5, for example, the query answers false.
        const auto* galvo = dynamic_cast<const IDrvGalvoCalibration*>(device);
        return device->IsInitialized() && galvo != nullptr && galvo->GetGalvoCode() == kPiezoGalvoCode;
    }
    if (IsKindOfClassNamed(*device, "CDrvSMAotf"))
        return queryOnly || RunModal(kSMXBlankingId, *device);
    if (IsKindOfClassNamed(*device, "CDrvSDKZDrive"))
        return queryOnly || RunModal(kZDriveCalibrationId, *device);
    if (IsKindOfClassNamed(*device, "CDrvTWAINDigitalCamera")) {
        auto* camera = dynamic_cast<IDrvDigitalCameraDevice*>(device);
        // Returning queryOnly serves two cases: a query answers true even without the camera
        // interface, while a real call without it answers false.
        if (queryOnly || camera == nullptr)
            return queryOnly;
        try {
            camera->RunSetup(1);
            return true;
        } catch (const CLErrorPtr&) {
            return false;
        }
    }
    return false;
}

// No device is remembered for this sheet, so while it is shown the answer is true for each device
// of the class.
bool CCalibrationDistributor::IsMicroControllerSheetOpen(const CDevice* device) const {
    return device != nullptr && IsKindOfClassNamed(*device, "CDrvMicroControllerV2") &&
           IsOpen(m_microControllerSheet);
}

bool CCalibrationDistributor::IsCalibrationOpen(const CDevice* device) const {
    if (device == nullptr)
        return false;
    // The remembered pointers are compared, not dereferenced. They are not reset when a window
    // closes, which is why each comparison is paired with IsOpen.
    return (device == m_motorDevice && IsOpen(m_motorDialog)) ||
           (device == m_xBlankingDevice && IsOpen(m_xBlanking)) ||
           IsMicroControllerSheetOpen(device);
}

// Returns once the dialog has ended; the answer is true whatever the user chose in it.
bool CCalibrationDistributor::RunModal(UINT id, CDevice& device) {
    platform::DialogRecord record;
    platform::DoModalDialogFor(id, &device, record);
    return true;
}

// A sheet that is still shown is kept and the call answers false. The motor dialog differs: it is
// closed and made anew for each call.
bool CCalibrationDistributor::OpenMicroControllerSheet(CDevice& device) {
    if (IsOpen(m_microControllerSheet))
        return false;
    Close(m_microControllerSheet);
    m_microControllerSheet = platform::CreateModelessDialog(kMicroControllerSheetId, &device, m_parent);
    return true;
}

bool CCalibrationDistributor::OpenMotorDialog(CDevice& device) {
    Close(m_motorDialog);
    m_motorDialog = platform::CreateModelessDialog(kMotorCalibrationId, &device, m_parent);
    m_motorDevice = &device;
    return true;
}

bool CCalibrationDistributor::OpenXBlanking(CDevice& aotf) {
    auto* driver = dynamic_cast<IDrvAotfDevice*>(&aotf);
    // This type gets a message instead of a dialog, and a dialog already open for another AOTF
    // stays untouched.
    if (driver != nullptr && driver->GetKind() == kWelvarAotfType) {
        platform::ShowMessageBox(
            L"Welvar Calibration must be done via seperate Arvoka2_Diag program (LabView).",
            platform::ApplicationName(), MB_OK);
        return true;
    }
    // Closed before the galvo code is known, so a code without a dialog leaves m_xBlanking empty.
    // IsCalibrationOpen then answers false although m_xBlankingDevice still holds the earlier
    // device.
    Close(m_xBlanking);
    UINT id = 0;
    switch (XGalvoCode(aotf)) {
    case 2:
        id = kXBlankingNewId;
        break;
    case 4:
        id = kXBlankingId;
        break;
    case 5:
        id = kXBlankingResonantId;
        break;
    default:
        // Also reached with code 0, when the tree has no X galvo: nothing is shown and the answer
        // is still true.
        return true;
    }
    m_xBlanking = platform::CreateModelessDialog(id, &aotf, m_parent);
    m_xBlankingDevice = &aotf;
    return true;
}

LONG CCalibrationDistributor::XGalvoCode(const CDevice& aotf) {
    CDeviceContainer* container = aotf.GetContainer();
    if (container == nullptr)
        return 0;
    CDeviceList galvos;
    const CString galvoClass(L"CDrvHadrel2GalvoV2");
    container->CollectByClassNames({&galvoClass, 1}, galvos);
    LONG code = 0;
    for (CDevice* device : galvos) {
        auto* actuator = dynamic_cast<IDrvScanActuatorDevice*>(device);
        const auto* galvo = dynamic_cast<const IDrvGalvoCalibration*>(device);
        // The axis and the code come from two interfaces, so a galvo must offer both; axis 0 is X.
        // The loop runs on after a match: X galvos with codes 2 and then 5 give 5, which selects
        // the resonant dialog.
        if (actuator != nullptr && galvo != nullptr && actuator->GetAxis() == 0)
            code = galvo->GetGalvoCode();
    }
    return code;
}

// Answers true for either button, since the question was put; the value is saved only after the
// first one.
bool CCalibrationDistributor::AskToSaveGalvo(CDevice& galvo) {
    if (ShowMessageBox(L"4 Pi Galvo Calibration...Save Value ?", L"Save Value", kQuestionYesNo) ==
        kMessageBoxFirstButton) {
        if (auto* calibration = dynamic_cast<IDrvGalvoCalibration*>(&galvo))
            calibration->SaveCalibrationValue();
    }
    return true;
}

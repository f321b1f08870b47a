/*
 * Carries what happens on the internal message bus to outside clients of the application object.
 * One table of message types drives both subscribing in the constructor and unsubscribing in the
 * destructor, and a single handler sorts incoming messages by their dynamic type. A message then
 * takes one of three paths: it fires an application event directly, it updates value nodes under
 * the Scanner branch and triggers the decoupler, or it becomes a named generic message whose
 * values are texts. The node references and the decoupler are shared by the constructor, which
 * sets them up, and the handler, which writes to them.
 */
#include "automation/COMMessageRouter.h"

#include "automation/ModelApplication.h"
#include "automation/ModelServerNodes.h"
#include "automation/core/KnobMessages.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelWelvar.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/WelvarMessages.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "store/client/VeskImage.h"
#include "store/client/VeskObject_Image.h"

#include <cwchar>
#include <typeinfo>

namespace {

// The bus messages the router follows, with how each is delivered to it.
struct SRoute {
    // A reference is enough here, since the objects that typeid yields live until the program
    // ends.
    const std::type_info& type;
    int mode;
};
// A further message type needs a row here and a branch in OnMessage: without the row it is not
// subscribed to, without the branch it is dropped silently.
const SRoute kRoutes[] = {
    {typeid(TM_HW_Phase), kSubscribeDecoupled},
    {typeid(TM_HW_DetectionUnit), kSubscribeDecoupled},
    {typeid(TM_SCN_ScanState), kSubscribeDirect},
    {typeid(TM_SCN_Update), kSubscribeDirect},
    {typeid(TM_APPLOGIC_PanelBox), kSubscribeDecoupled},
    {typeid(TM_HW_ActuatorPosition), kSubscribeDecoupled},
    {typeid(TM_HW_ZDrivePosition), kSubscribeDecoupled},
    {typeid(TM_SCN_FrameReady), kSubscribeDecoupled},
    {typeid(TM_HW_Aotf), kSubscribeDecoupled},
    {typeid(TM_SCN_WELVARIntensity), kSubscribeDecoupled},
    {typeid(TM_HW_SpectrophotometerChanged), kSubscribeDecoupled},
    {typeid(TM_HW_DetectionUnitActivate), kSubscribeDecoupled},
};

// The texts of a generic message's values.
CString IntegerText(LONG value) {
    return CString(std::to_wstring(value).c_str());
}
// Exponent form with six digits after the point, so 12.5 becomes 1.250000e+01. Its length stays
// far below the 64 characters of the buffer, however large the value.
CString DoubleText(double value) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%le", value);
    return CString(text);
}
// Flags travel as 1 or 0, not as words.
CString BooleanText(bool value) {
    return IntegerText(value ? 1 : 0);
}

// Reads the variant's LONG member without looking at its type, so the node must hold a LONG. The
// coordinate node qualifies: it is created with a LONG and later set with LONG values.
LONG IntegerOf(const CServerNodeRef& node) {
    return node->GetValue().lVal;
}

// The store's element id of the image's data, 0 without an image or data.
LONG DataContainerID(const CNDMultiDimImage* image) {
    KetraVessamo::CVeskImage* data = image ? image->GetDataObject() : nullptr;
    if (!data)
        return 0;
    const auto id = LONG(data->GetDCObject_Image()->GetElementID());
    // The id is read before this call, because the data object may not be used once its reference
    // is given back.
    data->Release();
    return id;
}

} // namespace

CCOMMessageRouter::CCOMMessageRouter(CModelApplication& application, CAotfModelsFace* aotfs)
    : m_application(application), m_pDecoupler(std::make_unique<CGenericMessageDecoupler>(
                                      application.GetEvents(), application.GetServerNodes())) {
    // The decoupler already exists at this point, since the initializer list makes it before the
    // constructor's body runs.
    for (const SRoute& route : kRoutes)
        Subscribe(route.type, route.mode);
    const CServerNodeRef root = application.GetServerNodes()->GetRoot();
    m_scannerWatcher.CreateNode(root.Get(), L"Scanner");
    m_frameNumber = m_scannerWatcher.CreateValueNode(L"FrameNumber", COleVariant(LONG(0)));
    m_scanState = m_scannerWatcher.CreateValueNode(L"ScanState", COleVariant(LONG(0)));
    // Counts the image updates since the last scan state message.
    m_currentCoord = m_scannerWatcher.CreateValueNode(L"CurrentCoord", COleVariant(LONG(0)));
    m_currentScanImageID = m_scannerWatcher.CreateValueNode(L"CurrentScanImageID", COleVariant(LONG(0)));
    // Without AOTF models the list stays null, which the destructor tests before it removes the
    // branch.
    if (aotfs) {
        m_pAotfs = std::make_unique<CVirtualAOTFList>();
        m_pAotfs->Build(root.Get(), *aotfs);
    }
}

// Subscriptions end first, before the nodes that the handler writes to leave the tree. The
// decoupler, declared last in the class, is the first member destroyed after this body.
CCOMMessageRouter::~CCOMMessageRouter() {
    for (const SRoute& route : kRoutes)
        Unsubscribe(route.type);
    if (m_pAotfs)
        m_pAotfs->GetNode()->Remove();
    m_scannerWatcher.GetNode()->Remove();
}

// The first matching cast wins, so a type derived from another one handled here must be tested
// before its base. A message that matches no branch is ignored.
void CCOMMessageRouter::OnMessage(CLSubscriptive* message) {
    // The root holds its instrument models for its whole life, longer than the router.
    CModelHardware* hardware = m_application.GetHardware();
    CModelScanner* scanner = m_application.GetScanner();
    if (dynamic_cast<TM_HW_Phase*>(message)) {
        // The message serves as a signal: the phase is read back from the hardware in device terms
        // and converted to units for the event.
        m_application.GetEvents().Fire_OnPhase(hardware->PhaseToUnits(hardware->GetPhaseDev()));
    } else if (const auto* unit = dynamic_cast<TM_HW_DetectionUnit*>(message)) {
        m_application.GetEvents().Fire_OnDetectorVoltage(
            unit->GetChannel(), double(hardware->GetSignal()->GetDetectorGain(unit->GetChannel())));
    } else if (const auto* update = dynamic_cast<TM_SCN_Update*>(message)) {
        // Both nodes are written before the trigger, so the image id and the count belong to the
        // same update.
        m_currentScanImageID->SetValue(DataContainerID(update->GetImage()));
        m_currentCoord->SetValue(LONG(IntegerOf(m_currentCoord) + 1));
        m_pDecoupler->Trigger();
    } else if (const auto* state = dynamic_cast<TM_SCN_ScanState*>(message)) {
        // Any scan state message restarts the count, whatever state it reports. Three updates
        // after it leave the coordinate at 3.
        m_currentCoord->SetValue(LONG(0));
        m_scanState->SetValue(state->GetState());
        m_pDecoupler->Trigger();
    } else if (const auto* panelBox = dynamic_cast<TM_APPLOGIC_PanelBox*>(message)) {
        m_application.GetEvents().Fire_OnPanelBox(panelBox->m_nIncrement, panelBox->m_nRange,
                                                  panelBox->m_nPanel);
    } else if (dynamic_cast<TM_HW_ActuatorPosition*>(message)) {
        // The position comes from the scanner's current Z positioner, not from the message, unlike
        // the Z drive message below, which carries its own.
        m_pDecoupler->AddMessage(
            L"ActuatorPosition",
            {{L"dActuatorPosition", DoubleText(scanner->GetZPosition(scanner->QueryZPositioner()))}});
    } else if (const auto* zDrive = dynamic_cast<TM_HW_ZDrivePosition*>(message)) {
        m_pDecoupler->AddMessage(L"ZDrivePosition", {{L"ZPosition", DoubleText(zDrive->GetPosition())}});
    } else if (const auto* frame = dynamic_cast<TM_SCN_FrameReady*>(message)) {
        // The event counts frames from one while the node keeps the message's number: frame 4
        // fires the event with 5 and sets the node to 4.
        m_application.GetEvents().Fire_OnFrameReady(frame->GetFrame() + 1);
        m_frameNumber->SetValue(frame->GetFrame());
        m_pDecoupler->Trigger();
    } else if (const auto* aotf = dynamic_cast<TM_HW_Aotf*>(message)) {
        m_pDecoupler->AddMessage(L"Aotf", {{L"eQualifier", IntegerText(aotf->GetKind())},
                                           {L"nIndexOfChangedLaserLine", IntegerText(aotf->GetLaserLine())},
                                           {L"bLowIsChanged", BooleanText(aotf->IsLowValue())}});
    } else if (const auto* welvar = dynamic_cast<TM_SCN_WELVARIntensity*>(message)) {
        // The intensity goes out twice, as the device value from the message and as the physical
        // value the hardware model converts it to.
        m_pDecoupler->AddMessage(
            L"WelvarIntensity",
            {{L"nLaserLine", IntegerText(welvar->Line)},
             {L"nIntensity", IntegerText(welvar->Intensity)},
             {L"nIntensityWorld",
              DoubleText(hardware->GetWelvar()->DevToPhysicalIntensity(welvar->Intensity))}});
    } else if (dynamic_cast<TM_HW_SpectrophotometerChanged*>(message)) {
        // Carries no values; it tells the client just that something changed.
        m_pDecoupler->AddMessage(L"SpectrophotometerChanged", {});
    } else if (const auto* activated = dynamic_cast<TM_HW_DetectionUnitActivate*>(message)) {
        // The channel is the message's, but the active flag is the hardware's state at the time of
        // handling.
        m_pDecoupler->AddMessage(L"DetectionUnitActivate",
                                 {{L"eChannel", IntegerText(activated->GetChannel())},
                                  {L"bActive", BooleanText(hardware->GetSignal()->IsDetectionUnitActive(
                                                   activated->GetChannel()))}});
    }
}

#include "automation/COMMessageRouter.h"

#include "automation/ModelApplication.h"
#include "automation/ModelServerNodes.h"
#include "devices/logical/LightPathMessages.h"
#include "drivers/stand/core/ZDrivePositionMessage.h"
#include "scanning/engine/ScanEngineMessages.h"

#include <cwchar>
#include <typeinfo>

namespace {

// The bus messages the router follows, with how each is delivered to it.
struct SRoute {
    const std::type_info& type;
    int mode;
};
const SRoute kRoutes[] = {
    {typeid(TM_SCN_ScanState), kSubscribeDirect},        {typeid(TM_SCN_Update), kSubscribeDirect},
    {typeid(TM_HW_ZDrivePosition), kSubscribeDecoupled}, {typeid(TM_SCN_FrameReady), kSubscribeDecoupled},
    {typeid(TM_HW_Aotf), kSubscribeDecoupled},
};

// The texts of a generic message's values.
CString IntegerText(LONG value) {
    return CString(std::to_wstring(value).c_str());
}
CString DoubleText(double value) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%le", value);
    return CString(text);
}
CString BooleanText(bool value) {
    return IntegerText(value ? 1 : 0);
}

LONG IntegerOf(const CServerNodeRef& node) {
    return node->GetValue().lVal;
}

} // namespace

CCOMMessageRouter::CCOMMessageRouter(CModelApplication& application, CAotfModelsFace* aotfs)
    : m_application(application), m_pDecoupler(std::make_unique<CGenericMessageDecoupler>(
                                      application.GetEvents(), application.GetServerNodes())) {
    for (const SRoute& route : kRoutes)
        Subscribe(route.type, route.mode);
    const CServerNodeRef root = application.GetServerNodes()->GetRoot();
    m_scannerWatcher.CreateNode(root.Get(), L"Scanner");
    m_frameNumber = m_scannerWatcher.CreateValueNode(L"FrameNumber", COleVariant(LONG(0)));
    m_scanState = m_scannerWatcher.CreateValueNode(L"ScanState", COleVariant(LONG(0)));
    m_currentCoord = m_scannerWatcher.CreateValueNode(L"CurrentCoord", COleVariant(LONG(0)));
    m_currentScanImageID = m_scannerWatcher.CreateValueNode(L"CurrentScanImageID", COleVariant(LONG(0)));
    if (aotfs) {
        m_pAotfs = std::make_unique<CVirtualAOTFList>();
        m_pAotfs->Build(root.Get(), *aotfs);
    }
}

CCOMMessageRouter::~CCOMMessageRouter() {
    for (const SRoute& route : kRoutes)
        Unsubscribe(route.type);
    if (m_pAotfs)
        m_pAotfs->GetNode()->Remove();
    m_scannerWatcher.GetNode()->Remove();
}

void CCOMMessageRouter::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_SCN_Update*>(message)) {
        m_currentCoord->SetValue(LONG(IntegerOf(m_currentCoord) + 1));
        m_pDecoupler->Trigger();
    } else if (const auto* state = dynamic_cast<TM_SCN_ScanState*>(message)) {
        m_currentCoord->SetValue(LONG(0));
        m_scanState->SetValue(state->GetState());
        m_pDecoupler->Trigger();
    } else if (const auto* zDrive = dynamic_cast<TM_HW_ZDrivePosition*>(message)) {
        m_pDecoupler->AddMessage(L"ZDrivePosition", {{L"ZPosition", DoubleText(zDrive->GetPosition())}});
    } else if (const auto* frame = dynamic_cast<TM_SCN_FrameReady*>(message)) {
        m_application.GetEvents().Fire_OnFrameReady(frame->GetFrame() + 1);
        m_frameNumber->SetValue(frame->GetFrame());
        m_pDecoupler->Trigger();
    } else if (const auto* aotf = dynamic_cast<TM_HW_Aotf*>(message)) {
        m_pDecoupler->AddMessage(L"Aotf", {{L"eQualifier", IntegerText(aotf->GetKind())},
                                           {L"nIndexOfChangedLaserLine", IntegerText(aotf->GetLaserLine())},
                                           {L"bLowIsChanged", BooleanText(aotf->IsLowValue())}});
    }
}

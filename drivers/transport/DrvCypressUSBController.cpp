/*
 * Supplies the constructor, storage and failing block write of a transport that carries no data.
 */
#include "drivers/transport/DrvCypressUSBController.h"

#include "foundation/LMessageManager.h"

IMPLEMENT_SERIAL(CDrvCypressUSBController, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvCypressUSBController";

const SScanHeadTransportKind kKind = SocketTransportKind(L"Cypress USB Controller", kUnit);

} // namespace

CDrvCypressUSBController::CDrvCypressUSBController()
    : CDrvSocketTransport<IDrvCypressUSBController>(kKind, L" ") {}

CDrvCypressUSBController::~CDrvCypressUSBController() {
    // Within the destructor this resolves to the class's own or inherited version, never to that
    // of a further derived class.
    DeInitialize();
}

void CDrvCypressUSBController::Serialize(CArchive& archive) {
    SerializeSocketForm(archive, nullptr);
}

void CDrvCypressUSBController::WriteBlockTimed(const BYTE* /*data*/, LONG count, LONG /*timeout*/) {
    // Only the count reaches RunBlock; the callback raises the time-out error with the device's
    // name.
    m_core.RunBlock(count, [&] {
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_TIMEOUT, kUnit, __LINE__)
                             ->AppendText(GetName()));
    });
}

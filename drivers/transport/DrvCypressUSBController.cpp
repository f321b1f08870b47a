#include "drivers/transport/DrvCypressUSBController.h"

#include "foundation/LMessageManager.h"

IMPLEMENT_SERIAL(CDrvCypressUSBController, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvCypressUSBController";

const SScanHeadTransportKind kKind = {
    L"Cypress USB Controller", kUnit, L"Socket", 0x200022B0, 0x200022B1, 0x200022B2, 0x200022B3,
    L"Socket-Error ",          60};

} // namespace

CDrvCypressUSBController::CDrvCypressUSBController()
    : CDrvSocketTransport<IDrvCypressUSBController>(kKind, L" ") {}

CDrvCypressUSBController::~CDrvCypressUSBController() {
    DeInitialize();
}

void CDrvCypressUSBController::Serialize(CArchive& archive) {
    SerializeSocketForm(archive, nullptr);
}

void CDrvCypressUSBController::WriteBlockTimed(const BYTE* /*data*/, LONG count, LONG /*timeout*/) {
    m_core.RunBlock(count, [&] {
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_TIMEOUT, kUnit, __LINE__)
                             ->AppendText(GetName()));
    });
}

#include "drivers/transport/DrvSMPinhole.h"

IMPLEMENT_SERIAL(CDrvSMPinhole, CDrvSMSubDevice, 0)

CDrvSMPinhole::CDrvSMPinhole() : CDrvSMSubDevice(L"DrvSMPinhole") {
    OnLinkChanged();
}

void CDrvSMPinhole::SetDevRange(LONG devMin, LONG devMax) {
    m_devMin = devMin;
    m_devMax = devMax;
}

void CDrvSMPinhole::SetPhysicalRange(double min, double max) {
    m_min = min;
    m_max = max;
}

void CDrvSMPinhole::MoveTo(LONG position) {
    CheckInitialized(false);
    CheckRange(position, m_devMin, m_devMax, L"Position", __LINE__);
    GetBoard()->SetPinhole(position);
}

LONG CDrvSMPinhole::GetPosition() {
    CheckInitialized(false);
    return GetBoard()->GetPinhole();
}

void CDrvSMPinhole::Serialize(CArchive& archive) {
    SerializeHead(archive, 0);
}

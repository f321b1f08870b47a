/*
 * Checks a pinhole position against the device range before handing it to the board, asks the
 * board for the current one, and serializes only the base part.
 */
#include "drivers/transport/DrvSMPinhole.h"

IMPLEMENT_SERIAL(CDrvSMPinhole, CDrvSMSubDevice, 0)

CDrvSMPinhole::CDrvSMPinhole() {
    OnLinkChanged();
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

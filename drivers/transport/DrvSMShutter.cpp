/*
 * Turns shutter calls into switches of two board lines picked by m_number. The switching calls go
 * through CheckInitialized first, which throws while the number is unset, so the board is not
 * handed kUnset as a line.
 */
#include "drivers/transport/DrvSMShutter.h"

#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CDrvSMShutter, CDrvSMSubDevice, 0)

CDrvSMShutter::CDrvSMShutter() {
    OnLinkChanged();
}

void CDrvSMShutter::Open() {
    CheckInitialized(false);
    GetBoard()->SetShutterLineA(m_number, true);
}

void CDrvSMShutter::Close() {
    CheckInitialized(false);
    GetBoard()->SetShutterLineA(m_number, false);
}

void CDrvSMShutter::SetAutoOn() {
    CheckInitialized(false);
    GetBoard()->SetShutterLineB(m_number, true);
}

void CDrvSMShutter::SetAutoOff() {
    CheckInitialized(false);
    GetBoard()->SetShutterLineB(m_number, false);
}

CString CDrvSMShutter::GetDescription() const {
    switch (m_number) {
    case 0:
        return L"Visible Shutter";
    case 1:
        return L"Scan Shutter";
    case 2:
        return L"UV Shutter";
    // Covers the unset number too, as in a new object.
    default:
        return L"??? Shutter";
    }
}

void CDrvSMShutter::Serialize(CArchive& archive) {
    const DWORD version = SerializeHead(archive, 1);
    SerializeField(archive, m_number);
    // A version 0 archive leaves both times as they were; storing always enters here, since
    // SerializeHead then returns 1.
    if (version >= 1) {
        SerializeField(archive, m_onTime);
        SerializeField(archive, m_offTime);
    }
}

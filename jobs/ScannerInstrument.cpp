#include "jobs/ScannerInstrument.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/settings/ScanSettingsResponder.h"

bool CScannerInstrument::IsUVShutterOpen() const {
    return m_responder.IsUVShutterOpen();
}

bool CScannerInstrument::IsVisibleShutterOpen() const {
    return m_responder.IsVisibleShutterOpen();
}

bool CScannerInstrument::IsMPShutterOpen() const {
    return m_responder.IsMPShutterOpen();
}

bool CScannerInstrument::IsChaserUVShutterOpen() const {
    return m_responder.IsUVChaserShutterOpen();
}

bool CScannerInstrument::IsChaserVisibleShutterOpen() const {
    return m_responder.IsVisibleChaserShutterOpen();
}

LONG CScannerInstrument::GetScanSpeed() const {
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl ? ctrl->GetSpeed() : 0;
}

void CScannerInstrument::GetScanFormat(LONG& x, LONG& y) const {
    m_responder.GetScanFormat(x, y);
}

LONG CScannerInstrument::GetZoom() const {
    return m_responder.GetZoom();
}

LONG CScannerInstrument::GetMaxZoom(LONG speed) const {
    return m_responder.GetMaxGain(speed);
}

LONG CScannerInstrument::GetScanDirection() const {
    return m_responder.GetScanDirection();
}

bool CScannerInstrument::IsRoiScan() const {
    return m_responder.GetRoiInterface().IsRoiScanEnabled();
}

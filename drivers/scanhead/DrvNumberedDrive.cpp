/*
 * Sends the controller lines of a motor that is addressed by a constant device number: its init
 * line, homing, raw moves and linear calibration points. The calibration calls check
 * initialisation first and then hand the device number to shared helpers, while homing and raw
 * moves send their line directly.
 */
#include "drivers/scanhead/DrvNumberedDrive.h"

#include "drivers/scanhead/ScanHeadMotorChannel.h"
#include "platform/classlib/Archive.h"

template <class D> bool TNumberedDrive<D>::GetMotorInitCommand(CString& command) const {
    command.Format(L"MINIT %d,2,%d", m_deviceNumber, m_motorNumber);
    return m_motorNumber != -1;
}

template <class D> void TNumberedDrive<D>::SetCalibrationPoint(LONG index, LONG raw, double value) {
    this->CheckInitialized(false);
    scanhead::SetLinearPoint(*this->m_pCtrl, m_deviceNumber, index, raw, value);
}

template <class D> void TNumberedDrive<D>::GetCalibrationPoint(LONG index, LONG& raw, double& value) {
    this->CheckInitialized(false);
    scanhead::GetLinearPoint(*this->m_pCtrl, m_deviceNumber, index, raw, value);
}

// The reply to the command is not looked at; the result comes from the motor state asked
// afterwards, where 0 means ready.
template <class D> bool TNumberedDrive<D>::RunHome() {
    CString command;
    command.Format(L"mhome %d", m_deviceNumber);
    this->SendCommand(command);
    return GetMotorState() == 0;
}

template <class D> void TNumberedDrive<D>::SendRawMove(LONG raw) const {
    CString command;
    command.Format(L"MSETPOS %d,%d", m_deviceNumber, raw);
    this->SendCommand(command);
}

// An archive older than addressFrom holds no motor number, so nothing is read and the member keeps
// its value. Reading anyway would shift every field that follows.
template <class D>
void TNumberedDrive<D>::SerializeAddress(CArchive& archive, DWORD version, DWORD addressFrom) {
    if (archive.IsStoring())
        archive << m_motorNumber;
    else if (version >= addressFrom)
        archive >> m_motorNumber;
}

template class TNumberedDrive<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathPinholeV1>>;
template class TNumberedDrive<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2PinholeV2>>;
template class TNumberedDrive<CLineHeadDeviceDispatch<CDrvKorvathControllerV1Device, IDrvKorvathStepperV1>>;
template class TNumberedDrive<CHadrel2DeviceDispatch<CDrvHadrel2ControllerV2Device, IDrvHadrel2StepperV2>>;

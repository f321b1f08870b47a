/*
 * Stands in for a mirror pair by keeping two settings, the device number and the logical channel,
 * and a fixed calibration table. The device number gives the mirror number and the name, while the
 * logical channel gives the description. Both have to be set before use: Initialize refuses a
 * missing channel, and CheckInitialized a missing device number. Serialize and the automation
 * properties are the ways to set them.
 */
#include "drivers/optics/DrvMirrorDeviceSimulator.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <fmt/format.h>
#include <fmt/xchar.h>

IMPLEMENT_SERIAL(CDrvMirrorDeviceSimulator, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvMirrorDeviceSimulator";
constexpr DWORD kArchiveVersion = 2;

} // namespace

CDrvMirrorDeviceSimulator::CDrvMirrorDeviceSimulator() {
    ReadCalibrationData();
    OnLinkChanged();
}

void CDrvMirrorDeviceSimulator::ReadCalibrationData() {
    // Emptied first, so that repeated calls still leave three records.
    m_calibration.clear();
    CSPCalibrationDataRecord record(500.0, 100.0, 100.0);
    for (const double step : {0.0, 10.0, 20.0}) {
        // The steps add up on the same record, so the three entries lie 0, 10 and 30 above the
        // starting values, not 0, 10 and 20.
        record.m_dWavelength += step;
        record.m_dLeftPosition += step;
        record.m_dRightPosition += step;
        m_calibration.push_back(record);
    }
}

LONG CDrvMirrorDeviceSimulator::GetMirrorPairNumber() {
    // Device 0 is mirror 1. Without the special case an unset number would come out as 0 instead
    // of -1.
    return m_deviceNumber == kUnset ? kUnset : m_deviceNumber + 1;
}

bool CDrvMirrorDeviceSimulator::WaitUntilReady(LONG) {
    // The time-out is ignored, as there is no motion to wait for, but a device that is not ready
    // for use still throws.
    CheckInitialized(false);
    return true;
}

void CDrvMirrorDeviceSimulator::OnLinkChanged() {
    SetName(CString(fmt::format(L"SP Mirror {} (Sim)", GetMirrorPairNumber()).c_str()));
}

void CDrvMirrorDeviceSimulator::Initialize() {
    InitializeOrFail([this] {
        if (!IsInitialized())
            CPhysicalDevice::Initialize();
        // Tested on every call, even when the base is already initialised, so a channel reset to 0
        // is caught by the next Initialize.
        if (m_logicalChannel == 0)
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_HW_CONFIGERROR, kUnit, 90)
                                 ->AddParam(GetName()));
    });
}

void CDrvMirrorDeviceSimulator::DeInitialize() {
    DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
}

void CDrvMirrorDeviceSimulator::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (m_deviceNumber == kUnset)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, kUnit, 134)
                             ->AddParam(GetName()));
}

CString CDrvMirrorDeviceSimulator::GetDescription() const {
    if (m_logicalChannel == 0)
        return L"SP Mirror ?";
    return CString(fmt::format(L"SP Mirror {}", m_logicalChannel).c_str());
}

void CDrvMirrorDeviceSimulator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        archive << m_deviceNumber << m_logicalChannel;
        return;
    }
    // Version 0 holds neither setting, version 1 the device number, version 2 both; what an
    // archive lacks keeps its present value. Fields are read in the order they were written, so a
    // new one belongs at the end, with a higher kArchiveVersion.
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    if (version >= 1)
        archive >> m_deviceNumber;
    if (version == 2)
        archive >> m_logicalChannel;
    // The name depends on the device number just read.
    OnLinkChanged();
}

HRESULT CDrvMirrorDeviceSimulator::get_DeviceNumber(LONG* value) {
    return GetAutomationValue(value, m_deviceNumber);
}
HRESULT CDrvMirrorDeviceSimulator::put_DeviceNumber(LONG value) {
    return AutomationCall([&] {
        m_deviceNumber = value;
        OnLinkChanged();
        return S_OK;
    });
}
HRESULT CDrvMirrorDeviceSimulator::get_Position(LONG* value) {
    return AutomationCall([&] { return ReturnValue(value, GetMirrorPairNumber()); });
}
HRESULT CDrvMirrorDeviceSimulator::get_LogicalChannel(LONG* value) {
    return GetAutomationValue(value, m_logicalChannel);
}
HRESULT CDrvMirrorDeviceSimulator::put_LogicalChannel(LONG value) {
    // No renaming is needed, as the name uses the device number only. The value is not compared
    // with the offered choices.
    return PutAutomationValue(m_logicalChannel, value);
}
HRESULT CDrvMirrorDeviceSimulator::get_LogicalChannel_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices, {{L"Channel 1", 1},
                                       {L"Channel 2", 2},
                                       {L"Channel 3", 3},
                                       {L"Channel 4", 4},
                                       {L"Channel 5", 5},
                                       {L"Channel 6", 6},
                                       {L"Channel 7", 7},
                                       {L"Channel 8", 8}});
    });
}

#include "drivers/optics/WelvarCrystalController.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <cmath>
#include <stdexcept>
#include <thread>

namespace {

// What the scan-head AOTF drivers pass when their sensor's reply could not be read.
constexpr double kUnreadTemperature = -273.16;

bool IsCalibrationIndex(LONG index, bool longField) {
    return index >= 0 && index < kCalibrationRecordCount * kCalFieldCount &&
           IsCalibrationLongField(index % kCalFieldCount) == longField;
}

} // namespace

template <class Dispatch>
CWelvarCrystalController<Dispatch>::CWelvarCrystalController(LONG powerMax) : m_powerMax(powerMax) {
    OnLinkChanged();
}

template <class Dispatch> ACTIVELINES CWelvarCrystalController<Dispatch>::GetActiveLine(LONG channel) const {
    std::lock_guard lock(m_lineLock);
    return m_activeLines.at(size_t(channel));
}

template <class Dispatch> double CWelvarCrystalController<Dispatch>::GetLastTemperature() const {
    std::lock_guard lock(m_lineLock);
    return m_lastTemperature;
}

template <class Dispatch>
bool CWelvarCrystalController<Dispatch>::SetLine(LONG line, LONG channel, LONG valueSet) {
    if (valueSet != 1 && valueSet != 2)
        return false;
    CheckChannel(channel);
    std::lock_guard lock(m_lineLock);
    const std::optional<size_t> record = m_stored.Find(line);
    if (!record)
        throw CLErrorPtr(NewError(E_PHD_WELVAR_LINENOTCALIBRATED, __LINE__)->AddParamInt(line));
    ProgramLine(*record, channel, valueSet);
    m_activeLines[size_t(channel)] = {line, valueSet};
    return true;
}

template <class Dispatch> bool CWelvarCrystalController<Dispatch>::ClearChannel(LONG channel) {
    if (channel < 0 || channel >= kChannelCount)
        throw std::invalid_argument("no RF channel of that number");
    std::lock_guard lock(m_lineLock);
    m_activeLines[size_t(channel)] = {};
    return true;
}

template <class Dispatch> void CWelvarCrystalController<Dispatch>::SetTemperature(double temperature) {
    if (temperature == kUnreadTemperature || temperature <= 0.0)
        ThrowText(__LINE__, L"%s:\nTemperature sensor measurement error!\n\nValue: %d", this->GetName(),
                  LONG(temperature));
    if (std::isnan(temperature))
        return;
    std::lock_guard lock(m_lineLock);
    if (std::fabs(temperature - m_lastTemperature) <= std::fabs(m_tempUpdateThreshold))
        return;
    m_working.CompensateTemperature(m_stored, temperature);
    m_lastTemperature = temperature;
    for (LONG channel = 0; channel < kChannelCount; ++channel) {
        const ACTIVELINES active = m_activeLines[size_t(channel)];
        if (!active.IsActive())
            continue;
        if (const std::optional<size_t> record = m_stored.Find(active.laserLine))
            ProgramLine(*record, channel, active.valueSet);
    }
}

template <class Dispatch> void CWelvarCrystalController<Dispatch>::OnLinkChanged() {
    CString name;
    name.Format(L"Welvar Crystal Ctrl (%d)", m_crystalId);
    this->SetName(name);
}

template <class Dispatch> CString CWelvarCrystalController<Dispatch>::GetDescription() const {
    CString description;
    description.Format(L"Welvar Controller (%d)", m_crystalId);
    return description;
}

template <class Dispatch>
void CWelvarCrystalController<Dispatch>::ProgramDds(size_t record, LONG channel, LONG valueSet) {
    std::lock_guard lock(m_lineLock);
    CheckChannel(channel);
    const double frequency = CheckedFrequency(record, channel, valueSet);
    CString command;
    command.Format(L"dds f %d %03.6f", channel, frequency);
    Send(command);
    WaitAfterTransmit();
    Receive();
    WaitAfterReply();
    command.Format(L"dds a %d %d", channel, CheckedPower(record, channel, valueSet));
    Send(command);
    WaitAfterTransmit();
    Receive();
    WaitAfterReply();
}

template <class Dispatch>
template <class Transfer>
void CWelvarCrystalController<Dispatch>::Step(Transfer&& transfer) {
    this->CheckInitialized(false);
    const auto lock = m_commandLock.Take(this->GetName(), ErrorUnit());
    transfer();
}

template <class Dispatch> void CWelvarCrystalController<Dispatch>::Send(const CString& text) {
    Step([&] { TransmitLine(text); });
}

template <class Dispatch> CString CWelvarCrystalController<Dispatch>::Receive() {
    CString reply;
    Step([&] { reply = TakeReply(); });
    return reply;
}

template <class Dispatch>
double CWelvarCrystalController<Dispatch>::CheckedFrequency(size_t record, LONG channel,
                                                            LONG valueSet) const {
    const double frequency =
        CWelvarCalibrationTable::Frequency(m_working.at(record), valueSet).value_or(-1.0);
    if (!(frequency >= m_freqMin && frequency <= m_freqMax)) {
        CString text;
        text.Format(L"%f", frequency);
        throw CLErrorPtr(
            NewError(E_PHD_WELVAR_FREQUENCYNOTVALID, __LINE__)->AddParam(text)->AddParamInt(channel));
    }
    return frequency;
}

template <class Dispatch>
LONG CWelvarCrystalController<Dispatch>::CheckedPower(size_t record, LONG channel, LONG valueSet) const {
    const LONG power = CWelvarCalibrationTable::Power(m_stored.at(record), valueSet).value_or(-1);
    if (power < m_powerMin || power > m_powerMax)
        throw CLErrorPtr(
            NewError(E_PHD_WELVAR_POWERNOTVALID, __LINE__)->AddParamInt(power)->AddParamInt(channel));
    return power;
}

template <class Dispatch> void CWelvarCrystalController<Dispatch>::CheckChannel(LONG channel) const {
    if (channel < 0 || channel >= kChannelCount)
        throw CLErrorPtr(NewError(E_PHD_WELVAR_CHANNELNOTVALID, __LINE__)->AddParamInt(channel));
}

template <class Dispatch> LONG CWelvarCrystalController<Dispatch>::CountActiveChannels() const {
    std::lock_guard lock(m_lineLock);
    LONG count = 0;
    for (const ACTIVELINES& active : m_activeLines)
        count += active.IsActive() ? 1 : 0;
    return count;
}

template <class Dispatch> void CWelvarCrystalController<Dispatch>::SerializeRanges(CArchive& archive) {
    if (archive.IsStoring())
        archive << m_freqMin << m_freqMax << m_powerMin << m_powerMax << m_crystalId;
    else
        archive >> m_freqMin >> m_freqMax >> m_powerMin >> m_powerMax >> m_crystalId;
}

template <class Dispatch> void CWelvarCrystalController<Dispatch>::SerializeSensor(CArchive& archive) {
    if (archive.IsStoring())
        archive << m_tempUpdateThreshold << m_tempSensorChannel;
    else
        archive >> m_tempUpdateThreshold >> m_tempSensorChannel;
}

template <class Dispatch>
void CWelvarCrystalController<Dispatch>::SerializeLastTemperature(CArchive& archive) {
    std::lock_guard lock(m_lineLock);
    if (archive.IsStoring())
        archive << m_lastTemperature;
    else
        archive >> m_lastTemperature;
}

template <class Dispatch> void CWelvarCrystalController<Dispatch>::CopyCalibratedFrequencies() {
    std::lock_guard lock(m_lineLock);
    m_working.CopyCalibratedFrequencies(m_stored);
}

template <class Dispatch>
CLMessageBase* CWelvarCrystalController<Dispatch>::NewError(DWORD code, int line) const {
    return CLMessageManager::GetInstance()
        ->AddErrorGeneral(code, ErrorUnit(), line)
        ->AddParam(this->GetName());
}

// ---- automation ----

template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_CrystalID(LONG* value) {
    return this->GetAutomationValue(value, m_crystalId);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::put_CrystalID(LONG value) {
    return this->AutomationCall([&] {
        m_crystalId = value;
        OnLinkChanged();
        return S_OK;
    });
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_ChannelMax(LONG* value) {
    return this->GetAutomationValue(value, kChannelCount);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_FreqMin(double* value) {
    return this->GetAutomationValue(value, m_freqMin);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::put_FreqMin(double value) {
    return this->PutAutomationValue(m_freqMin, value);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_FreqMax(double* value) {
    return this->GetAutomationValue(value, m_freqMax);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::put_FreqMax(double value) {
    return this->PutAutomationValue(m_freqMax, value);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_PowerMin(LONG* value) {
    return this->GetAutomationValue(value, m_powerMin);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::put_PowerMin(LONG value) {
    return this->PutAutomationValue(m_powerMin, value);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_PowerMax(LONG* value) {
    return this->GetAutomationValue(value, m_powerMax);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::put_PowerMax(LONG value) {
    return this->PutAutomationValue(m_powerMax, value);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_TempUpdateThreshold(double* value) {
    return this->GetAutomationValue(value, m_tempUpdateThreshold);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::put_TempUpdateThreshold(double value) {
    return this->AutomationCall([&] {
        std::lock_guard lock(m_lineLock);
        m_tempUpdateThreshold = value;
        return S_OK;
    });
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::get_TempSensorChannel(LONG* value) {
    return this->GetAutomationValue(value, m_tempSensorChannel);
}
template <class Dispatch> HRESULT CWelvarCrystalController<Dispatch>::put_TempSensorChannel(LONG value) {
    return this->PutAutomationValue(m_tempSensorChannel, value);
}

template <class Dispatch>
HRESULT CWelvarCrystalController<Dispatch>::get_CalibrationLong(LONG index, LONG* value) {
    return this->AutomationCall([&] {
        if (!IsCalibrationIndex(index, true))
            return E_INVALIDARG;
        std::lock_guard lock(m_lineLock);
        const WELVAR_CAL_VALUES& record = m_stored[size_t(index / kCalFieldCount)];
        const LONG field = index % kCalFieldCount;
        return ReturnValue(value, field == kCalLaserline ? record.Laserline
                                  : field == kCalPower1  ? record.Power1
                                                         : record.Power2);
    });
}
template <class Dispatch>
HRESULT CWelvarCrystalController<Dispatch>::put_CalibrationLong(LONG index, LONG value) {
    return this->AutomationCall([&] {
        if (!IsCalibrationIndex(index, true))
            return E_INVALIDARG;
        std::lock_guard lock(m_lineLock);
        WELVAR_CAL_VALUES& record = m_stored[size_t(index / kCalFieldCount)];
        const LONG field = index % kCalFieldCount;
        (field == kCalLaserline ? record.Laserline
         : field == kCalPower1  ? record.Power1
                                : record.Power2) = value;
        return S_OK;
    });
}
template <class Dispatch>
HRESULT CWelvarCrystalController<Dispatch>::get_CalibrationDouble(LONG index, double* value) {
    return this->AutomationCall([&] {
        if (!IsCalibrationIndex(index, false))
            return E_INVALIDARG;
        std::lock_guard lock(m_lineLock);
        const WELVAR_CAL_VALUES& record = m_stored[size_t(index / kCalFieldCount)];
        const LONG field = index % kCalFieldCount;
        return ReturnValue(value, field == kCalFreq1   ? record.Freq1
                                  : field == kCalFreq2 ? record.Freq2
                                                       : record.Temp);
    });
}
template <class Dispatch>
HRESULT CWelvarCrystalController<Dispatch>::put_CalibrationDouble(LONG index, double value) {
    return this->AutomationCall([&] {
        if (!IsCalibrationIndex(index, false))
            return E_INVALIDARG;
        std::lock_guard lock(m_lineLock);
        WELVAR_CAL_VALUES& record = m_stored[size_t(index / kCalFieldCount)];
        const LONG field = index % kCalFieldCount;
        (field == kCalFreq1 ? record.Freq1 : field == kCalFreq2 ? record.Freq2 : record.Temp) = value;
        return S_OK;
    });
}

// ---- serial controllers ----

template <class Dispatch> HRESULT CWelvarSerialController<Dispatch>::get_TestDelay1(LONG* value) {
    return this->GetAutomationValue(value, m_testDelay1);
}
template <class Dispatch> HRESULT CWelvarSerialController<Dispatch>::put_TestDelay1(LONG value) {
    return this->PutAutomationValue(m_testDelay1, value);
}
template <class Dispatch> HRESULT CWelvarSerialController<Dispatch>::get_TestDelay2(LONG* value) {
    return this->GetAutomationValue(value, m_testDelay2);
}
template <class Dispatch> HRESULT CWelvarSerialController<Dispatch>::put_TestDelay2(LONG value) {
    return this->PutAutomationValue(m_testDelay2, value);
}

template <class Dispatch> void CWelvarSerialController<Dispatch>::Wait(LONG milliseconds) {
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

template <class Dispatch>
LONG CWelvarSerialController<Dispatch>::LineUpdateTime(LONG transmissionsPerLine) const {
    return transmissionsPerLine * (m_testDelay1 + m_testDelay2) * this->CountActiveChannels();
}

template <class Dispatch>
void CWelvarSerialController<Dispatch>::SerializeSerialRecord(CArchive& archive, bool withLastTemperature) {
    this->SerializeRanges(archive);
    if (archive.IsStoring())
        archive << m_testDelay1 << m_testDelay2;
    else
        archive >> m_testDelay1 >> m_testDelay2;
    this->SerializeSensor(archive);
    if (withLastTemperature)
        this->SerializeLastTemperature(archive);
    this->SerializeCalibration(archive);
}

template class CWelvarCrystalController<CDeviceDispatch<CPhysicalDevice, IDrvAOTFControllerCTI>>;
template class CWelvarCrystalController<CV24DeviceDispatch<CDrvV24Device, IDrvWelvarControllerCTI>>;
template class CWelvarCrystalController<CV24DeviceDispatch<CDrvV24Device, IDrvWelvarController>>;
template class CWelvarSerialController<CV24DeviceDispatch<CDrvV24Device, IDrvWelvarControllerCTI>>;
template class CWelvarSerialController<CV24DeviceDispatch<CDrvV24Device, IDrvWelvarController>>;

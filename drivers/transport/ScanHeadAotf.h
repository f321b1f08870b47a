#pragma once
// What the AOTF drivers of the scan-head controllers (the Hadrel2 generation 2 and the Gorvan4) do
// alike, on the controller's sub-device base DispatchBase: the laser lines with their intensities, the
// blanking switches, the beam splitter's crystal temperatures on the hardware poller and the
// automation members of the lines. The driver says how a line maps to the controller's channel, which
// "SETBLNK" index is its own and which number a crystal is asked by.

#include "devices/framework/PollableDevice.h"
#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DrvAotfDevice.h"
#include "devices/logical/LaserNames.h"
#include "drivers/transport/AotfLaserLines.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Scan.h"

#include <algorithm>

template <class DispatchBase>
class TScanHeadAotf : public DispatchBase, public IDrvAotfDevice, public CPollableDevice {
public:
    static constexpr LONG kLineCount = CAotfLaserLines::kLineCount;
    static constexpr LONG kVisible = 10;
    static constexpr LONG kUV = 20;
    static constexpr LONG kModulator = 50;
    static constexpr LONG kBeamSplitter = 60;
    static constexpr int32_t kTemperatureContext = 0;

    void SetLaserLine(LONG line, LONG wavelength, LONG channel) {
        CheckIndex(line);
        m_lines[line] = {wavelength, channel};
    }
    LONG GetPhysicalChannel(LONG line) const {
        CheckIndex(line);
        return m_lines[line].physicalChannel;
    }
    // The physical channel plus the kind's offset.
    virtual LONG GetControllerChannel(LONG line) const = 0;
    // The first argument of "SETBLNK" for the kind; -1 for an unknown kind.
    virtual LONG GetBlankingIndex() const = 0;
    LONG GetPollPeriod() const { return m_pollPeriod; }

    // IDrvAotfDevice. Line and value-set indexes lie in 0 to 7, intensities in the device range
    // (0x20009001 otherwise, unsent).
    LONG GetIntensityDevMin() override { return m_lines.intensityMin; }
    LONG GetIntensityDevMax() override { return m_lines.intensityMax; }
    LONG GetIntensityDevRange() override { return m_lines.intensityMax - m_lines.intensityMin; }
    // Nothing for a line without a channel; the modulator's set 0 also sets the low intensity.
    void SetIntensity(LONG line, LONG value, LONG valueSet) override {
        this->CheckInitialized(false);
        CheckIndex(line);
        CheckIntensity(value);
        CheckIndex(valueSet);
        if (m_lines[line].physicalChannel == -1)
            return;
        this->SendCommand(Formatted(L"SAOTFH %d,%d, %d", GetControllerChannel(line), value, valueSet));
        m_lines.Intensity(line, valueSet) = value;
        if (m_type == kModulator && valueSet == 0)
            SetLowIntensity(line, value);
    }
    void SetLowIntensity(LONG line, LONG value) override {
        this->CheckInitialized(false);
        CheckIndex(line);
        CheckIntensity(value);
        this->SendCommand(Formatted(L"SAOTFL %d,%d", GetControllerChannel(line), value));
        m_lines.LowIntensity(line) = value;
    }
    LONG GetLowIntensity(LONG line) override {
        this->CheckInitialized(false);
        CheckIndex(line);
        return m_lines.LowIntensity(line);
    }
    LONG GetLaserLine(LONG line) override {
        CheckIndex(line);
        return m_lines[line].wavelength;
    }
    // "nm"; empty for the modulator.
    CString GetLaserLineUnit() override { return m_type == kModulator ? L"" : L"nm"; }
    CString GetLaserNames() override { return GetLaserNamesBelow(*this); }
    void EnableBlanking() override {
        this->CheckInitialized(false);
        m_blanking.Activate(Blanker());
    }
    void DisableBlanking() override {
        if (!m_blanking.IsActivated())
            return;
        SwitchOff();
        m_blanking.Release();
    }
    bool IsBlankingEnabled() override {
        this->CheckInitialized(false);
        return m_blanking.IsActivated();
    }
    void SwitchOn() override {
        this->CheckInitialized(false);
        m_blanking.SwitchOn(Blanker());
    }
    void SwitchOff() override {
        this->CheckInitialized(false);
        m_blanking.SwitchOff(Blanker());
    }
    bool IsSwitchedOn() override {
        this->CheckInitialized(false);
        return m_blanking.IsOn();
    }
    void SetBlankingMode(bool first, bool second) override { m_blanking.SetMode(first, second, Blanker()); }
    LONG GetKind() override { return m_type; }
    // The lines from line 0 up to the first without a channel (or, but for the beam splitter, without
    // a wavelength).
    LONG GetLaserLineCount() override { return CountLines(); }
    void PollTemperatures() override { Poll(kTemperatureContext); }

    // CPollableDevice: context 0 hands each crystal below the beam splitter its temperature; a reply
    // without one leaves that crystal as it is, with a warning.
    void Poll(int32_t context) override {
        if (context != kTemperatureContext)
            return;
        if (m_crystalCount == -1) {
            GetWelvarCrystals(m_crystals);
            m_crystalCount = LONG(m_crystals.size());
        }
        for (CAOTFCrystal* crystal : m_crystals) {
            const LONG number = GetTemperatureNumber(*crystal);
            const CString reply = this->SendCommand(Formatted(L"TEMPERATURE %d", number));
            double temperature = 0.0;
            // Another crystal's reading would re-tune this crystal wrongly: it keeps its own.
            if (platform::Scan(reply.Str(), L"%lf", &temperature) != 1) {
                CLMessageManager::GetInstance()
                    ->AddWarning(E_GENERALMESSAGE, m_lines.Unit(), __LINE__)
                    ->AppendText(this->GetName() +
                                 Formatted(L": no temperature of crystal %d in \"%s\"", number, reply.Str()));
                continue;
            }
            crystal->SetTemperature(temperature);
        }
    }

    void OnDeviceRemoved(CDevice* device) override {
        if (std::find(m_crystals.begin(), m_crystals.end(), device) != m_crystals.end())
            ForgetCrystals();
        DispatchBase::OnDeviceRemoved(device);
    }

    HRESULT get_IntensityMin(LONG* value) override {
        return this->GetAutomationValue(value, m_lines.intensityMin);
    }
    HRESULT put_IntensityMin(LONG value) override {
        return this->PutAutomationValue(m_lines.intensityMin, value);
    }
    HRESULT get_IntensityMax(LONG* value) override {
        return this->GetAutomationValue(value, m_lines.intensityMax);
    }
    HRESULT put_IntensityMax(LONG value) override {
        return this->PutAutomationValue(m_lines.intensityMax, value);
    }
    HRESULT get_NumberOfLaserLines(LONG* value) override {
        return this->GetAutomationValue(value, CountLines());
    }
    HRESULT get_LaserLineOf(LONG line, LONG* value) override {
        return LineMember(line, [&](SLaserLine& laser) { return ReturnValue(value, laser.wavelength); });
    }
    HRESULT get_LaserLineUnitOf(LONG line, BSTR* unit) override {
        return LineMember(line, [&](SLaserLine&) { return ReturnText(unit, GetLaserLineUnit()); });
    }
    HRESULT get_PhysicalChannelOf(LONG line, LONG* value) override {
        return LineMember(line, [&](SLaserLine& laser) { return ReturnValue(value, laser.physicalChannel); });
    }
    // Stored unchecked; renames the device.
    HRESULT put_PhysicalChannelOf(LONG line, LONG value) override {
        return LineMember(line, [&](SLaserLine& laser) {
            laser.physicalChannel = value;
            this->OnLinkChanged();
            return S_OK;
        });
    }
    HRESULT get_Type(LONG* value) override { return this->GetAutomationValue(value, m_type); }
    // Stored unchecked; renames the device.
    HRESULT put_Type(LONG value) override {
        return this->AutomationCall([&] {
            m_type = value;
            this->OnLinkChanged();
            return S_OK;
        });
    }

protected:
    using SLaserLine = CAotfLaserLines::SLaserLine;

    explicit TScanHeadAotf(const wchar_t* unit) : m_lines(unit) {}
    ~TScanHeadAotf() override { Unregister(); }

    // The number the crystal's temperature is asked by.
    virtual LONG GetTemperatureNumber(CAOTFCrystal& crystal) const = 0;

    LONG CountLines() const { return m_lines.Count(m_type == kBeamSplitter); }
    void CheckIndex(LONG index) const { m_lines.CheckIndex(this->GetName(), index); }
    void CheckIntensity(LONG value) const { m_lines.CheckIntensity(this->GetName(), value); }
    void SendBlanking(LONG mode) { this->SendCommand(Formatted(L"SETBLNK %d,%d", GetBlankingIndex(), mode)); }
    // Registers with the poller at the poll period (nothing for 0), after any earlier registration.
    void RegisterForPolling() {
        Unregister();
        RegisterPollableDevice(this, kTemperatureContext, m_pollPeriod);
        m_polled = m_pollPeriod > 0;
    }
    void Unregister() {
        if (!m_polled)
            return;
        UnregisterPollableDevice(this, kTemperatureContext);
        m_polled = false;
    }
    // The crystals are looked up again at the next poll.
    void ForgetCrystals() {
        m_crystals.clear();
        m_crystalCount = -1;
    }
    // A per-line automation member: E_INVALIDARG outside the lines.
    template <class Body> HRESULT LineMember(LONG line, Body&& body) {
        return this->AutomationCall([&] {
            if (line < 0 || line >= kLineCount)
                return E_INVALIDARG;
            return body(m_lines[line]);
        });
    }
    static CString Formatted(const wchar_t* format, auto... values) {
        CString text;
        text.Format(format, values...);
        return text;
    }

    CAotfBlanking m_blanking;
    CAotfLaserLines m_lines;
    LONG m_type = kVisible;
    LONG m_pollPeriod = 0;

private:
    auto Blanker() {
        return [this](LONG mode) { SendBlanking(mode); };
    }

    CAOTFCrystalArray m_crystals;
    LONG m_crystalCount = -1;
    bool m_polled = false;
};

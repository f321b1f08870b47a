#pragma once
// The stand's tube reached through the stand library: the prism that switches the light between the
// tube's exits. Initialisation reads the description and the exits and finds out by a test movement
// whether the prism is motorised; a prism that does not follow stays "Manual".

#include "automation/core/StandSDKTubeInterfaces.h"
#include "devices/logical/DrvStandComponentDevices.h"
#include "drivers/stand/DrvSDKTubeShared.h"

class CDrvSDKTube : public IDrvTubeDevice, public CSDKDeviceDispatch<CDrvSDKTubePart, IDrvSDKTube> {
    DECLARE_SERIAL(CDrvSDKTube)
public:
    CDrvSDKTube() { m_strDeviceType = L"Tube"; }
    ~CDrvSDKTube() override;

    // IDrvTubeDevice. The stand calls answer 0 (false) while stand access is off.
    bool IsManual() override { return m_bManual; }
    LONG GetPosition(LONG prism) override;
    // The position reached; a port the stand does not accept throws 0x20009002; -1 without stand access.
    LONG SetPosition(LONG position, LONG prism) override;
    LONG GetPositionCount(CString& text) override;
    bool IsValidPort(LONG port, LONG prism) override;
    // Only prism 1 names its exits; 100 and an empty name for any other.
    LONG GetPortName(CString& text, LONG port, LONG prism) override;
    LONG GetSensorMode() override;
    bool IsSimulated() override { return m_bSimulated; }

    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(132); }
    CString GetDescription() const override { return CDrvSDKDevice::GetDescription() + L" Tube"; }

    // IDrvSDKTube.
    HRESULT get_ControlMode(LONG* mode) override { return AnswerControlMode(mode); }
    HRESULT get_ControlMode_Choices(VARIANT* choices) override { return AnswerControlModeChoices(choices); }
    HRESULT get_ActiveExitCount(LONG* count) override;
    HRESULT put_ActiveExitCount(LONG count) override;
    HRESULT get_ActiveExits(BSTR* exits) override;
    // In units of 100 ms.
    HRESULT get_PollSensorFreq(LONG* period) override;
    HRESULT put_PollSensorFreq(LONG period) override;
    HRESULT get_PollSensorFreq_Unit(BSTR* unit) override;
    HRESULT get_IsSimulated(LONG* simulated) override { return AnswerSimulated(simulated); }
    HRESULT get_IsSimulated_Choices(VARIANT* choices) override { return AnswerSimulatedChoices(choices); }

protected:
    const wchar_t* Unit() const override { return L"DrvSDKTube"; }
    // The sensor's poll period in milliseconds.
    LONG& RecordValue() override { return m_nPollSensorPeriod; }

private:
    // Moves prism 1 to another valid port and back; motorised when it got there.
    void TestPrism();

    CString m_strExits = L"no tube";
    LONG m_nExitCount = 0;
    LONG m_nPollSensorPeriod = 0;
    bool m_bKolmi2Tube = false;
};

#pragma once
// What the tube and tube-optic drivers share: the component's handle, the device type the stand's
// description gives, the control mode that a test movement finds, whether the component is simulated,
// the stand queries and the record (version 1: the driver base, the control mode, one value of the
// driver's own; version 0 without that value).

#include "drivers/stand/DrvSDKDevice.h"
#include "drivers/stand/StandLibraryLock.h"

#include <cstdint>
#include <functional>

class CDrvSDKTubePart : public CDrvSDKDevice {
public:
    void DeInitialize() override;
    // 0x20002009 (source the driver's unit) without the component's handle, whatever noCheck says.
    void CheckInitialized(bool noCheck) const override;
    CString GetDeviceType() const override { return m_strDeviceType; }
    void Serialize(CArchive& archive) override;

protected:
    using DescriptionCall = char* (*)(void* handle, char* buffer, int32_t size, int32_t* errorFlag);

    // The source of the driver's errors.
    virtual const wchar_t* Unit() const = 0;
    // The record's value of the driver's own.
    virtual LONG& RecordValue() = 0;

    // Takes the component's handle (the framework's initialisation throws 0x20002009 without one) and,
    // under the lock, the device type: the stand's description followed by the suffix; then the rest.
    void InitializeComponent(SDKComponentKind kind, DescriptionCall describe, const wchar_t* typeSuffix,
                             const std::function<void()>& rest);

    // A query of the stand under the lock, after a pause of 1 ms that paces the stand: the offline
    // answer without stand access, else the call's (which sees the error flag it set).
    template <class T, class Call> T QueryStand(T offline, Call&& call) {
        StandLibraryLock lock;
        PauseBeforeQuery();
        if (!HasStandAccess())
            return offline;
        int32_t flag = 0;
        const T answer = call(&flag);
        CheckStandError(flag);
        return answer;
    }

    [[noreturn]] void ThrowNotInitialized(int line) const;

    HRESULT AnswerControlMode(LONG* mode);
    HRESULT AnswerControlModeChoices(VARIANT* choices);
    HRESULT AnswerSimulated(LONG* simulated);
    HRESULT AnswerSimulatedChoices(VARIANT* choices);

    void* m_hComponent = nullptr;
    CString m_strDeviceType;
    bool m_bManual = true;
    bool m_bSimulated = true;

private:
    static void PauseBeforeQuery();
};

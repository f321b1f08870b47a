#pragma once
// The driver of the micro-controller board on USB: it opens the board's kernel device as it is
// initialised and passes each vendor request of the device drivers on the board to it. A request that
// has not completed in time is cancelled, and waited for, before it is reported failed, so that its
// buffers outlive it. The board may keep a log in the log folder.

#include "automation/core/TransportInterfaces.h"
#include "devices/framework/PhysicalDevice.h"
#include "platform/deviceio/DeviceHandle.h"
#include "platform/deviceio/UsbBoardDevice.h"

#include <chrono>

class CDrvJuvet16USB : public CDeviceDispatch<CPhysicalDevice, IDrvJuvet16USB> {
    DECLARE_SERIAL(CDrvJuvet16USB)
public:
    static constexpr const wchar_t* kBoardName = L"Juvet16USBPort";
    // How long an overlapped request may take before it counts as still pending.
    static constexpr auto kCompletionTime = std::chrono::milliseconds(50);

    CDrvJuvet16USB();
    ~CDrvJuvet16USB() override;

    void Serialize(CArchive& archive) override;
    void OnLinkChanged() override { SetName(kBoardName); }
    void DeInitialize() override;
    void Initialize() override;
    LONG GetState() const override { return GetStateIndex(90); }
    CString GetDescription() const override { return kBoardName; }

    // True when the request completed.
    bool SendRequest(const platform::usbboard::SRequest& request);
    // The buffer takes the request's length of bytes.
    bool SendRequestRead(const platform::usbboard::SRequest& request, BYTE* buffer);
    // Sends the data beside the request's block; the request's length is the data's.
    bool SendRequestWithData(const platform::usbboard::SRequest& request, std::span<const BYTE> data);
    // Ends a request that waits in another thread.
    void CancelRead();

    // IDrvJuvet16USB.
    HRESULT get_OverlappedMode(LONG* value) override { return GetAutomationValue(value, m_nOverlappedMode); }
    HRESULT put_OverlappedMode(LONG value) override { return PutAutomationValue(m_nOverlappedMode, value); }
    HRESULT get_OverlappedMode_Choices(VARIANT* choices) override;
    HRESULT get_LogFilePathRelative(BSTR* path) override {
        return GetAutomationText(path, m_logFilePathRelative);
    }
    HRESULT put_LogFilePathRelative(BSTR path) override;
    HRESULT get_LogFileName(BSTR* name) override { return GetAutomationText(name, m_logFileName); }
    HRESULT put_LogFileName(BSTR name) override;
    HRESULT get_Logging(LONG* value) override { return GetAutomationValue(value, m_nLogging); }
    HRESULT put_Logging(LONG value) override { return PutAutomationValue(m_nLogging, value); }
    HRESULT get_Logging_Choices(VARIANT* choices) override;
    HRESULT Init() override;
    HRESULT DeInit() override;

private:
    bool IsLogging() const { return m_nLogging == 1; }
    void Log(DWORD code);
    void Open();
    // With data, the request goes with the data buffer beside its block.
    bool Transfer(const platform::usbboard::SRequest& request, std::span<uint8_t> output,
                  std::span<uint8_t> data = {});

    LONG m_nOverlappedMode = 1;
    CString m_logFileName;
    CString m_logFilePathRelative = L"Log\\";
    LONG m_nLogging = 0;
    platform::DeviceHandle m_handle;
};

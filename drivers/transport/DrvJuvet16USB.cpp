/*
 * Owns the handle of a USB board and passes vendor requests to it, either bare, with a buffer to
 * fill or with data to send. The three request methods all end in Transfer, which runs on the
 * calling thread or, in overlapped mode, on a helper thread with a time limit. Initialize opens
 * the log before the device and DeInitialize closes them the other way round, so that both steps
 * can be logged.
 */
#include "drivers/transport/DrvJuvet16USB.h"

#include "drivers/transport/AutomationValues.h"
#include "drivers/transport/DeviceLog.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <cerrno>
#include <future>
#include <vector>

IMPLEMENT_SERIAL(CDrvJuvet16USB, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvJuvet16USB";
constexpr DWORD E_USB_OPENED = 0x200022C0, E_USB_CLOSED = 0x200022C1, E_USB_READCANCELLED = 0x200022C4,
                E_USB_CANTCANCEL = 0x200022C5;
const wchar_t* const kBusyText =
    L"\n\nAnother process is using the selected USB Port.\nPlease retry after the other "
    L"process completes or restart system.";

CLMessageManager& Messages() {
    return *CLMessageManager::GetInstance();
}

} // namespace

CDrvJuvet16USB::CDrvJuvet16USB() = default;

CDrvJuvet16USB::~CDrvJuvet16USB() {
    // Returns at once if the device is not initialized. DeInitialize catches CLErrorPtr itself, so
    // a failed close does not throw that out of the destructor.
    DeInitialize();
}

void CDrvJuvet16USB::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(0);
        CPhysicalDevice::Serialize(archive);
        archive << m_nOverlappedMode << m_logFileName << m_logFilePathRelative << m_nLogging;
        return;
    }
    // Version 0 is the only layout; a new field needs a higher number on both sides and a version
    // test here.
    ReadArchiveVersion(archive, 0, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    archive >> m_nOverlappedMode >> m_logFileName >> m_logFilePathRelative >> m_nLogging;
}

// ---- life cycle ----

void CDrvJuvet16USB::Initialize() {
    if (IsInitialized())
        return;
    try {
        CPhysicalDevice::Initialize();
        if (IsLogging()) {
            OpenDeviceLog(GetName(), m_logFilePathRelative,
                          m_logFileName.IsEmpty() ? GetName() + L"_.log" : m_logFileName, 0, kUnit);
            Log(E_USB_OPENED);
        }
        Open();
    } catch (const CLErrorPtr&) {
        // Undoes whatever was reached before the failure. DeInitialize finishes handling its own
        // errors internally, so the throw below still passes on the original one.
        SetError(true);
        DeInitialize();
        throw;
    }
}

void CDrvJuvet16USB::Open() {
    // An open handle is refused rather than reopened, which keeps the existing connection intact.
    if (m_handle.IsOpen())
        throw CLErrorPtr(
            Messages().AddErrorGeneral(E_HW_INVALIDHANDLE, kUnit, __LINE__)->AppendText(GetName()));
    if (!m_handle.Open(platform::usbboard::kDevicePath))
        throw CLErrorPtr(
            Messages().AddErrorGeneral(DWORD(errno), kUnit, __LINE__)->AppendText(GetName() + kBusyText));
}

void CDrvJuvet16USB::DeInitialize() {
    if (!IsInitialized())
        return;
    try {
        // The device closes first, its notice is logged next, and only then is the log closed,
        // since the notice needs it open.
        m_handle.Close();
        if (IsLogging()) {
            Log(E_USB_CLOSED);
            Messages().CloseLog(GetName());
        }
        CPhysicalDevice::DeInitialize();
    } catch (const CLErrorPtr&) {
        // Already in the error list.
    }
}

void CDrvJuvet16USB::Log(DWORD code) {
    if (IsLogging())
        Messages().AddNotifyToList(GetName(), code, kUnit, __LINE__)->AddParam(GetName());
}

// ---- requests ----

bool CDrvJuvet16USB::Transfer(const platform::usbboard::SRequest& request, std::span<uint8_t> output,
                              std::span<uint8_t> data) {
    const auto block = request.Bytes();
    // Captures by reference, so the block and both spans must outlive every run of it, including
    // one on the helper thread.
    const auto send = [&] {
        uint32_t returned = 0;
        // An empty data span selects the call without a payload, so sending zero bytes equals a
        // bare request.
        if (data.empty())
            return m_handle.Control(platform::usbboard::kVendorRequest, block, output, returned);
        return m_handle.Control(platform::usbboard::kVendorRequest, block, output, data, returned);
    };
    // Any mode other than 1 runs on the calling thread with no time limit.
    if (m_nOverlappedMode != 1)
        return send();
    // The async policy is required: a deferred task would never become ready within wait_for and
    // would run only when waited for.
    auto pending = std::async(std::launch::async, send);
    if (pending.wait_for(kCompletionTime) == std::future_status::ready)
        return pending.get();
    // Still pending: it is cancelled and waited for, since its block and buffer go with this call.
    m_handle.Cancel();
    // The outcome is dropped, so a request that finishes just after the time limit still counts as
    // failed.
    pending.wait();
    return false;
}

bool CDrvJuvet16USB::SendRequest(const platform::usbboard::SRequest& request) {
    return Transfer(request, {});
}

bool CDrvJuvet16USB::SendRequestRead(const platform::usbboard::SRequest& request, BYTE* buffer) {
    // The buffer must hold at least request.length bytes; its real size is not known here.
    return Transfer(request, {buffer, request.length});
}

bool CDrvJuvet16USB::SendRequestWithData(const platform::usbboard::SRequest& request,
                                         std::span<const BYTE> data) {
    // Transfer takes a writable span, so the caller's constant data is copied; the copy lives
    // until Transfer returns.
    std::vector<uint8_t> buffer(data.begin(), data.end());
    return Transfer(request, {}, buffer);
}

void CDrvJuvet16USB::CancelRead() {
    CheckInitialized(false);
    // Transfer blocks its caller, so cancelling a running request has to come from another thread.
    // Outside overlapped mode the call is refused by throwing a warning.
    if (m_nOverlappedMode != 1)
        throw CLErrorPtr(Messages().AddWarning(E_USB_CANTCANCEL, kUnit, __LINE__)->AddParam(GetName()));
    m_handle.Cancel();
    Log(E_USB_READCANCELLED);
}

// ---- automation ----

HRESULT CDrvJuvet16USB::get_OverlappedMode_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return GetAutomationChoices(choices, {{L"Non-Overlapped Mode", 0}, {L"Overlapped Mode", 1}});
    });
}

HRESULT CDrvJuvet16USB::put_LogFilePathRelative(BSTR path) {
    return PutAutomationValue(m_logFilePathRelative,
                              WithTrailingBackslash(CString(platform::BstrToWide(path))));
}

HRESULT CDrvJuvet16USB::put_LogFileName(BSTR name) {
    // Takes effect at the next Initialize, the only place that opens the log.
    return PutAutomationValue(m_logFileName, CString(platform::BstrToWide(name)));
}

HRESULT CDrvJuvet16USB::get_Logging_Choices(VARIANT* choices) {
    return AutomationCall([&] { return GetAutomationChoices(choices, {{L"Off", 0}, {L"On", 1}}); });
}

HRESULT CDrvJuvet16USB::Init() {
    return AutomationCall([&] {
        // Initialize returns at once on a device that is already up, so a repeated call also
        // answers S_OK.
        Initialize();
        return S_OK;
    });
}

HRESULT CDrvJuvet16USB::DeInit() {
    return AutomationCall([&] {
        // A CLErrorPtr raised while closing is caught inside DeInitialize, so the answer is S_OK
        // even then.
        DeInitialize();
        return S_OK;
    });
}

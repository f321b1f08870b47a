#include "drivers/transport/ScanHeadTransportCore.h"

#include "drivers/transport/DeviceLog.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

namespace {

CLMessageManager& Messages() {
    return *CLMessageManager::GetInstance();
}

} // namespace

CScanHeadTransportCore::CScanHeadTransportCore(CDevice& device, const SScanHeadTransportKind& kind)
    : transferTimeout(kind.transferTimeout), m_device(device), m_kind(kind) {}

CString CScanHeadTransportCore::EffectiveLogFileName() const {
    return logFileName.IsEmpty() ? CString(m_kind.logKind) + L".log" : logFileName;
}

void CScanHeadTransportCore::Notify(DWORD code, const CString& text) {
    if (IsLogging())
        Messages().AddNotifyToList(m_device.GetName(), code, m_kind.unit, __LINE__)->AppendText(text);
}

void CScanHeadTransportCore::RunCommand(const CString& command, CString& reply,
                                        const std::function<CString()>& exchange) {
    const std::lock_guard guard(m_lock);
    m_device.CheckInitialized(false);
    Notify(m_kind.sendCode, command);
    CString answer;
    try {
        answer = exchange();
    } catch (const CLErrorPtr&) {
        Messages()
            .AddWarning(E_GENERALMESSAGE, m_kind.unit, __LINE__)
            ->AppendText(m_kind.errorPrefix + command);
        throw;
    }
    Notify(m_kind.receiveCode, answer);
    reply = answer;
}

void CScanHeadTransportCore::RunBlock(LONG count, const std::function<void()>& transfer) {
    const std::lock_guard guard(m_lock);
    m_device.CheckInitialized(false);
    Notify(m_kind.sendCode, CString(L"Data Block, Size = ") + CString(std::to_wstring(count).c_str()));
    transfer();
}

void CScanHeadTransportCore::OpenLog() {
    // The limit is in MByte; a negative one would wrap round to a huge size.
    const DWORD limit = logFileLimit > 0 ? DWORD(logFileLimit) << 20 : 0;
    OpenDeviceLog(m_device.GetName(), logFilePathRelative, EffectiveLogFileName(), limit, m_kind.unit);
    Notify(m_kind.openCode, m_device.GetName());
}

void CScanHeadTransportCore::CloseLog() {
    Notify(m_kind.closeCode, m_device.GetName());
    Messages().CloseLog(m_device.GetName());
}

void CScanHeadTransportCore::SerializeLogSettings(CArchive& archive) {
    if (archive.IsStoring())
        archive << logFileName << logFilePathRelative << logging << logFileLimit;
    else
        archive >> logFileName >> logFilePathRelative >> logging >> logFileLimit;
}

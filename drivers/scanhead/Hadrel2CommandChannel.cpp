/*
 * Passes command lines to the attached transport and turns each raw reply into a value, an empty
 * text or a thrown error. Send obtains the transport, which must have been attached before, and
 * hands the reply to ParseReply with the check mode and unit fixed at construction. SendForLong
 * and SendForDouble scan what ParseReply leaves. The transport is held by a plain pointer and is
 * not deleted here.
 */
#include "drivers/scanhead/Hadrel2CommandChannel.h"

#include "devices/framework/Device.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Scan.h"

namespace {

[[noreturn]] void ThrowReplyError(DWORD code, const wchar_t* unit, const CString& deviceName,
                                  const CString* reply, int line) {
    CLMessageBase* error =
        CLMessageManager::GetInstance()->AddErrorGeneral(code, unit, line)->AddParam(deviceName);
    // The reply becomes a second parameter only when given; the busy error carries the device name
    // alone.
    if (reply)
        error->AddParam(*reply);
    throw CLErrorPtr(error);
}

} // namespace

CString CHadrel2CommandChannel::OwnerName() const {
    return m_owner.GetName();
}

IDrvSCSICtrlV1& CHadrel2CommandChannel::Transport() const {
    if (!m_pTransport)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_PERFORMACTIONERROR, m_unit, __LINE__)
                             ->AddParam(m_owner.GetName()));
    return *m_pTransport;
}

CString CHadrel2CommandChannel::Send(const CString& command, std::optional<LONG> timeout) const {
    IDrvSCSICtrlV1& transport = Transport();
    CString raw;
    if (timeout)
        transport.SendCommandTimed(command, raw, *timeout);
    else
        transport.SendCommand(command, raw);
    return ParseReply(m_owner.GetName(), raw, m_check, m_unit);
}

LONG CHadrel2CommandChannel::SendForLong(const CString& command, LONG fallback) const {
    // The by-value fallback doubles as the output. An "OK" reply arrives here as empty text and
    // therefore also yields the fallback.
    platform::Scan(Send(command).Str(), L"%ld", &fallback);
    return fallback;
}

double CHadrel2CommandChannel::SendForDouble(const CString& command, double fallback) const {
    platform::Scan(Send(command).Str(), L"%lf", &fallback);
    return fallback;
}

CString CHadrel2CommandChannel::ParseReply(const CString& deviceName, const CString& raw, EReplyCheck check,
                                           const wchar_t* unit) {
    // This mode returns before the terminator is removed, so a trailing carriage return stays in
    // the result.
    if (check == EReplyCheck::None)
        return raw;
    // An empty reply has no carriage return either: it is checked before its last character is read.
    if (raw.IsEmpty() || raw[raw.GetLength() - 1] != L'\r')
        ThrowReplyError(E_PHD_HADREL2_SCSIPROTOCOLERROR, unit, deviceName, &raw, __LINE__);
    CString rest = raw.Left(raw.GetLength() - 1);
    if (check == EReplyCheck::Hadrel2 && rest.CompareNoCase(L"HUH??") == 0)
        ThrowReplyError(E_PHD_HADREL2_SCSICOMMANDERROR, unit, deviceName, &rest, __LINE__);
    if (rest.CompareNoCase(L"BUSY") == 0)
        ThrowReplyError(E_PHD_HADREL2_ISBUSY, unit, deviceName, nullptr, __LINE__);
    if (rest.CompareNoCase(L"OK") == 0 || rest.CompareNoCase(L"O.K.") == 0)
        return CString();
    return rest;
}

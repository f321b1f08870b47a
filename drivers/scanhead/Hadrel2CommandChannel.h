#pragma once
// A scan-head controller's exchange of command lines with its transport and the check of every reply:
// it must end with a carriage return; "OK" or "O.K." come back as an empty text, "HUH??" (not
// understood, Hadrel2 only) and "BUSY" are errors, anything else is the value. The Korvath electronics'
// replies pass unchecked. Nothing is retried. The transport serialises each exchange under its own
// lock; the channel adds none.

#include "drivers/transport/core/ScanHeadTransport.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <optional>

class CDevice;

// How a generation checks the replies of its electronics.
enum class EReplyCheck { Hadrel2, Gorvan4, None };

class CHadrel2CommandChannel {
public:
    // unit names the controller's source in the errors the channel raises.
    explicit CHadrel2CommandChannel(const CDevice& owner, EReplyCheck check = EReplyCheck::Hadrel2,
                                    const wchar_t* unit = L"DrvHadrel2Controller")
        : m_owner(owner), m_check(check), m_unit(unit) {}

    void Attach(IDrvSCSICtrlV1* transport) { m_pTransport = transport; }
    void Detach() { m_pTransport = nullptr; }
    bool IsAttached() const { return m_pTransport != nullptr; }
    CString OwnerName() const;
    // Throws 0x20002009 with the owner's name while no transport is attached.
    IDrvSCSICtrlV1& Transport() const;

    // With a time-out in seconds, else the transport's own.
    CString Send(const CString& command, std::optional<LONG> timeout = std::nullopt) const;
    // The reply read as "%ld" or "%lf"; an unreadable one gives the fallback.
    LONG SendForLong(const CString& command, LONG fallback) const;
    double SendForDouble(const CString& command, double fallback) const;

    static CString ParseReply(const CString& deviceName, const CString& raw,
                              EReplyCheck check = EReplyCheck::Hadrel2,
                              const wchar_t* unit = L"DrvHadrel2Controller");

private:
    const CDevice& m_owner;
    EReplyCheck m_check;
    const wchar_t* m_unit;
    IDrvSCSICtrlV1* m_pTransport = nullptr;
};

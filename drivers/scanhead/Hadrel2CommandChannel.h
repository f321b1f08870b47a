#pragma once
// A Hadrel2 controller's exchange of command lines with its SCSI transport and the check of every
// reply: it must end with a carriage return; "OK" or "O.K." come back as an empty text, "HUH??" (not
// understood) and "BUSY" are errors, anything else is the value. Nothing is retried. The transport
// serialises each exchange under its own lock; the channel adds none.

#include "drivers/transport/core/ScanHeadTransport.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <optional>

class CDevice;

class CHadrel2CommandChannel {
public:
    explicit CHadrel2CommandChannel(const CDevice& owner) : m_owner(owner) {}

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

    static CString ParseReply(const CString& deviceName, const CString& raw);

private:
    const CDevice& m_owner;
    IDrvSCSICtrlV1* m_pTransport = nullptr;
};

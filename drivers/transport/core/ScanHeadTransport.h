#pragma once
// How a scan-head controller reaches its electronics: through the UDP socket transport
// (IDrvSocketCtrlV1) or a SCSI transport (IDrvSCSICtrlV1), found by a run-time cast of the transport
// device it is linked to. The first operations are common to both; time-outs are in seconds, commands
// and replies the controller's ASCII lines, failures thrown as the program's error objects.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class IDrvSocketCtrlV1 {
public:
    virtual ~IDrvSocketCtrlV1() = default;
    virtual void WriteBlock(const BYTE* data, LONG count) = 0;
    virtual void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) = 0;
    virtual void SendCommandTimed(const CString& command, CString& reply, LONG timeout) = 0;
    virtual void SendCommand(const CString& command, CString& reply) = 0;
    // Waits a short time for one event datagram; the number of its bytes, 0 when none came.
    virtual LONG WaitEvent() = 0;
    virtual void Spare() = 0;
    virtual void ReadBlock(BYTE* buffer, LONG count, LONG block) = 0;
    virtual void WaitReadBlock() = 0;
};

class IDrvSCSICtrlV1 {
public:
    virtual ~IDrvSCSICtrlV1() = default;
    virtual void WriteBlock(const BYTE* data, LONG count) = 0;
    virtual void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) = 0;
    virtual void SendCommandTimed(const CString& command, CString& reply, LONG timeout) = 0;
    virtual void SendCommand(const CString& command, CString& reply) = 0;
    virtual void Spare1() = 0;
    virtual void Spare2() = 0;
    // The scanner the bus search of the next initialisation looks for.
    virtual void SetScannerIdentity(const CString& vendor, const CString& product) = 0;
    // May return before the data is there: the caller keeps the buffer until WaitReadBlock returns.
    virtual void ReadBlock(BYTE* buffer, LONG count, LONG block) = 0;
    virtual void WaitReadBlock() = 0;
};

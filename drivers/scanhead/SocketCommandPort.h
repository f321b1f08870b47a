#pragma once
// The socket transport of the Korvath and Gorvan4 controllers seen through the SCSI transport's face, so
// that one command channel, one flash and one calibration file serve every scan-head generation. Every
// command line leaves with a carriage return, appended unless it ends with one. The SCSI-only
// operations do nothing.

#include "drivers/transport/core/ScanHeadTransport.h"

class CSocketCommandPort : public IDrvSCSICtrlV1 {
public:
    void Attach(IDrvSocketCtrlV1* socket) { m_pSocket = socket; }
    IDrvSocketCtrlV1* Socket() const { return m_pSocket; }

    void WriteBlock(const BYTE* data, LONG count) override { m_pSocket->WriteBlock(data, count); }
    void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) override {
        m_pSocket->WriteBlockTimed(data, count, timeout);
    }
    void SendCommandTimed(const CString& command, CString& reply, LONG timeout) override {
        m_pSocket->SendCommandTimed(Line(command), reply, timeout);
    }
    void SendCommand(const CString& command, CString& reply) override {
        m_pSocket->SendCommand(Line(command), reply);
    }
    void Spare1() override {}
    void Spare2() override {}
    void SetScannerIdentity(const CString& /*vendor*/, const CString& /*product*/) override {}
    void ReadBlock(BYTE* buffer, LONG count, LONG block) override {
        m_pSocket->ReadBlock(buffer, count, block);
    }
    void WaitReadBlock() override { m_pSocket->WaitReadBlock(); }

private:
    static CString Line(const CString& command) {
        return command.Right(1) == L"\r" ? command : command + L"\r";
    }

    IDrvSocketCtrlV1* m_pSocket = nullptr;
};

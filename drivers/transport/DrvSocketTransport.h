#pragma once
// What the UDP socket controller and its USB placeholder share: the host names and the protocol
// setting, their automation members and archive, and the operations of the socket capability interface
// that only forward.

#include "drivers/transport/DrvScanHeadTransport.h"
#include "drivers/transport/core/ScanHeadTransport.h"
#include "platform/classlib/Archive.h"

// The constants of a socket transport: both log as "Socket" with the same codes and wait 60 s.
constexpr SScanHeadTransportKind SocketTransportKind(const wchar_t* defaultName, const wchar_t* unit) {
    return {defaultName, unit,       L"Socket",        0x200022B0, 0x200022B1,
            0x200022B2,  0x200022B3, L"Socket-Error ", 60};
}

template <class Dispatch>
class CDrvSocketTransport : public CDrvScanHeadTransport<Dispatch>, public IDrvSocketCtrlV1 {
public:
    // The longest host name the settings take.
    static constexpr int kMaxHostName = 79;

    CDrvSocketTransport(const SScanHeadTransportKind& kind, const CString& defaultHost)
        : CDrvScanHeadTransport<Dispatch>(kind), m_hostName(defaultHost), m_imgHostName(defaultHost) {}

    void WriteBlock(const BYTE* data, LONG count) override {
        WriteBlockTimed(data, count, this->GetTransferTimeout());
    }
    void SendCommand(const CString& command, CString& reply) override {
        SendCommandTimed(command, reply, this->GetTransferTimeout());
    }
    void Spare() override {}
    void WaitReadBlock() override {}
    using IDrvSocketCtrlV1::SendCommandTimed;
    using IDrvSocketCtrlV1::WriteBlockTimed;

    const CString& GetHostName() const { return m_hostName; }
    const CString& GetImgHostName() const { return m_imgHostName; }

    HRESULT get_HostName(BSTR* name) override { return this->GetAutomationText(name, m_hostName); }
    HRESULT put_HostName(BSTR name) override {
        return this->PutAutomationValue(m_hostName, CString(platform::BstrToWide(name)));
    }
    HRESULT get_Protocol(LONG* protocol) override { return this->GetAutomationValue(protocol, m_nProtocol); }
    HRESULT put_Protocol(LONG protocol) override { return this->PutAutomationValue(m_nProtocol, protocol); }
    HRESULT get_Protocol_Choices(VARIANT* choices) override {
        return this->AutomationCall([&] {
            return GetAutomationChoices(choices, {{L"UDP", 2}, {L"TCP", 3}, {L"RAW", 1}});
        });
    }
    HRESULT get_ImgHostName(BSTR* name) override { return this->GetAutomationText(name, m_imgHostName); }
    HRESULT put_ImgHostName(BSTR name) override {
        return this->PutAutomationValue(m_imgHostName, CString(platform::BstrToWide(name)));
    }

protected:
    // Version 1; version 0 lacked the data host. The command port is in the socket controller's form
    // only; the transfer time-out is not kept.
    void SerializeSocketForm(CArchive& archive, LONG* port) {
        if (archive.IsStoring()) {
            archive << DWORD(1);
            CPhysicalDevice::Serialize(archive);
            archive << m_hostName << m_imgHostName;
            if (port)
                archive << *port;
            archive << m_nProtocol;
        } else {
            const DWORD version = ReadArchiveVersion(archive, 1, this->m_core.Kind().unit, this->GetName());
            CPhysicalDevice::Serialize(archive);
            archive >> m_hostName;
            if (version >= 1)
                archive >> m_imgHostName;
            if (port)
                archive >> *port;
            archive >> m_nProtocol;
        }
        this->m_core.SerializeLogSettings(archive);
    }

    CString m_hostName;
    CString m_imgHostName;
    LONG m_nProtocol = 0;
};

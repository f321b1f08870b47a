#pragma once
// The placeholder transport of the scan-head controllers meant for a USB connection: the settings and
// automation of the socket transport, but it moves nothing. Block writes fail as timed out; commands,
// events and reads return at once.

#include "drivers/transport/DrvSocketTransport.h"

class CDrvCypressUSBController : public CDrvSocketTransport<IDrvCypressUSBController> {
    DECLARE_SERIAL(CDrvCypressUSBController)
public:
    CDrvCypressUSBController();
    ~CDrvCypressUSBController() override;

    void Serialize(CArchive& archive) override;

    void WriteBlockTimed(const BYTE* data, LONG count, LONG timeout) override;
    void SendCommandTimed(const CString& /*command*/, CString& /*reply*/, LONG /*timeout*/) override {}
    LONG WaitEvent() override { return 0; }
    void ReadBlock(BYTE* /*buffer*/, LONG /*count*/, LONG /*block*/) override {}

    // No command port: reads 0, ignores puts.
    HRESULT get_PortNum(LONG* port) override { return GetAutomationValue(port, LONG(0)); }
    HRESULT put_PortNum(LONG /*port*/) override { return S_OK; }
};

#pragma once
// Small device classes for the tree tests and the loader's fuzz target: a folder, a driver with a field
// and a description, a logical device with a field, and a serial-port driver with scripted replies.

#include "devices/framework/LogicalDevice.h"
#include "devices/framework/PhysicalDevice.h"
#include "drivers/transport/core/SerialPort.h"

#include <deque>
#include <vector>

class CTestGroup : public CDevice {
    DECLARE_SERIAL(CTestGroup)
public:
    void Serialize(CArchive& archive) override;
};

class CTestLaserDriver : public CPhysicalDevice {
    DECLARE_SERIAL(CTestLaserDriver)
public:
    CString GetDescription() const override { return m_description; }
    void Serialize(CArchive& archive) override;

    CString m_description;
    LONG m_power = 0;
};

class CTestShutter : public CLogicalDevice {
    DECLARE_SERIAL(CTestShutter)
public:
    void Serialize(CArchive& archive) override;
    // Counts the removals the container reports, besides what the logical device does with them.
    void OnDeviceRemoved(CDevice* device) override;

    LONG m_openTime = 0;
    std::vector<CDevice*> m_removed;
};

// Replies are handed out in order, one per Read; every text sent is recorded.
class CTestSerialPort : public CPhysicalDevice, public IDrvSerialPort {
    DECLARE_SERIAL(CTestSerialPort)
public:
    void Query(const CString& text, int timeout) override;
    void ClearReceiveBuffer() override {}
    CString Read(wchar_t terminator, int timeout, int maxLength) override;

    std::deque<CString> m_replies;
    std::vector<CString> m_sent;
    bool m_failQueries = false;
};

/*
 * Stores and loads small test devices and plays back scripted port traffic. A record holds the
 * version, the base class's part and then the class's own fields, and loading must read them in
 * that order because the archive carries no field names. The port adds no Serialize, so its script
 * and recorded texts are not stored.
 */
#include "devices/framework/tests/TreeTestDevices.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

IMPLEMENT_SERIAL(CTestGroup, CDevice, 1)
IMPLEMENT_SERIAL(CTestLaserDriver, CPhysicalDevice, 1)
IMPLEMENT_SERIAL(CTestShutter, CLogicalDevice, 0)
IMPLEMENT_SERIAL(CTestSerialPort, CPhysicalDevice, 1)

namespace {

// Each test class writes version 0 before its base's record; another version is damage.
void SerializeVersion(CArchive& archive, const CDevice& device) {
    if (archive.IsStoring()) {
        archive << LONG(0);
        return;
    }
    LONG version;
    archive >> version;
    // Thrown before the base class reads, so no field is filled from a record of unknown layout.
    if (version != 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, L"TestDevice", __LINE__)
                             ->AppendText(device.GetName()));
}

} // namespace

void CTestGroup::Serialize(CArchive& archive) {
    SerializeVersion(archive, *this);
    CDevice::Serialize(archive);
}

void CTestLaserDriver::Serialize(CArchive& archive) {
    SerializeVersion(archive, *this);
    CPhysicalDevice::Serialize(archive);
    if (archive.IsStoring())
        archive << m_description << m_power;
    else
        archive >> m_description >> m_power;
}

void CTestShutter::Serialize(CArchive& archive) {
    SerializeVersion(archive, *this);
    CLogicalDevice::Serialize(archive);
    if (archive.IsStoring())
        archive << m_openTime;
    else
        archive >> m_openTime;
}

void CTestShutter::OnDeviceRemoved(CDevice* device) {
    m_removed.push_back(device);
    CLogicalDevice::OnDeviceRemoved(device);
}

void CTestSerialPort::Query(const CString& text, int) {
    // Throws before recording, so m_sent holds just the texts of successful queries.
    if (m_failQueries)
        throw CLErrorPtr(
            CLMessageManager::GetInstance()->AddErrorGeneral(E_HW_V24_COMMUNICATION, L"TestPort", 1));
    m_sent.push_back(text);
}

CString CTestSerialPort::Read(wchar_t, int, int) {
    // An exhausted script answers with an empty string at once; the terminator, timeout and length
    // are ignored.
    if (m_replies.empty())
        return CString();
    CString reply = m_replies.front();
    m_replies.pop_front();
    return reply;
}

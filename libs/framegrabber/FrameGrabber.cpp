#include "libs/framegrabber/FrameGrabber.h"

#include "libs/framegrabber/CameraCommands.h"
#include "libs/framegrabber/CameraSelection.h"
#include "libs/framegrabber/DeviceStatus.h"
#include "platform/profile/Profile.h"

#include <cstdio>

namespace pellix {
namespace {

constexpr DWORD kDriverNameChars = 260;
constexpr uint32_t kNoCurrentCamera = uint32_t(-2);

} // namespace

int FrameGrabber::Open(const char* iniFile, char* message) {
    if (m_device || !iniFile)
        return -1;
    CString driver;
    platform::GetPrivateProfileString(L"FrameGrabber", L"Driver", L"", driver, kDriverNameChars, iniFile);
    if (driver.IsEmpty())
        return -1;
    m_slot = m_slots.Load(driver.ToUtf8());
    if (!m_slot)
        return -1;
    m_cameras.emplace();
    uint16_t openStatus = 0;
    if (CameraCommands::Register(m_slot->addUserFunction, *m_cameras))
        m_device = m_slot->openDevice(iniFile, iniFile, 0, &openStatus, m_slot->boardInit);
    if (!m_device) {
        Unload();
        return -1;
    }
    m_slot->boardId = m_device->boardId;
    TakeStatusText(message);
    if (openStatus != 0) {
        Close();
        return -1;
    }
    return 0;
}

int FrameGrabber::Close() {
    if (!m_device)
        return -1;
    const int result = m_slot->closeDevice(m_device);
    m_device = nullptr;
    Unload();
    return result;
}

void FrameGrabber::Unload() {
    CameraCommands::Detach();
    m_cameras.reset();
    DriverSlots::Free(*m_slot);
    m_slot = nullptr;
}

void FrameGrabber::TakeStatusText(char* message) {
    if (message) {
        const char* text = m_device->message ? m_device->message : "";
        if ((m_device->status & kMvStatusNumberMask) == 0)
            std::snprintf(message, kMvMessageBytes, "No Error");
        else if (!(m_device->status & kMvStatusBit15))
            std::snprintf(message, kMvMessageBytes, "Fatal Error: %s", text);
        else if (!(m_device->status & kMvStatusBit14))
            std::snprintf(message, kMvMessageBytes, "Warning: %s", text);
        else
            std::snprintf(message, kMvMessageBytes, "%s", text);
    }
    MvClearStatus(*m_device);
}

std::optional<MvDeviceInfo> FrameGrabber::Info() {
    MvDeviceInfo info{};
    if (!m_device->getInfo || m_device->getInfo(m_device, &info) != 0)
        return std::nullopt;
    return info;
}

std::optional<MvMemoryDescriptor> FrameGrabber::Memory() {
    MvMemoryDescriptor memory{};
    if (!m_device->getMemory || m_device->getMemory(m_device, &memory) != 0)
        return std::nullopt;
    return memory;
}

uint32_t FrameGrabber::SetFormat(int width, int height) {
    CameraRecord* camera = m_cameras ? m_cameras->Current() : nullptr;
    if (!camera)
        return kNoCurrentCamera;
    if (width < 0 || height < 0) {
        MvReportStatus(*m_device, kStatusBadArgument, "fnPellixSetFormat(), a negative width or height");
        return StatusNumber();
    }
    camera->horizontalAcquire.length = uint32_t(width);
    camera->verticalAcquire.length = uint32_t(height);
    return ProgramCamera(*m_device, *camera, kPartAll);
}

uint32_t FrameGrabber::EnableAcquisition() {
    if (m_device->writeRegister) {
        m_device->writeRegister(m_device, 0, 5, 0x48);
        m_device->writeRegister(m_device, 0, 4, 0x80);
    }
    if (m_device->startAcquisition)
        m_device->startAcquisition(m_device);
    return StatusNumber();
}

uint32_t FrameGrabber::DisableAcquisition() {
    if (m_device->stopAcquisition)
        m_device->stopAcquisition(m_device);
    return StatusNumber();
}

} // namespace pellix

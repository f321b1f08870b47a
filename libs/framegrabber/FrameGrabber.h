#pragma once
// The one frame-grabber device of the process: the board library that the INI file names, the opened
// device, and the camera table that the library's interpreter fills through the camera commands.

#include "libs/framegrabber/CameraTable.h"
#include "libs/framegrabber/DriverSlots.h"

#include <filesystem>
#include <optional>
#include <string>

namespace pellix {

class FrameGrabber {
public:
    // Opens the board through the library named by key "Driver" of section "FrameGrabber"; writes the
    // status text into message (at most kMvMessageBytes bytes with the terminator) once the library has
    // opened a device. 0 on success, -1 on any failure; a device that reports a status at the open is
    // closed again.
    int Open(const char* iniFile, char* message);
    // -1 when no device is open, else the library's close result.
    int Close();
    bool IsOpen() const { return m_device != nullptr; }

    // Each needs an open device.
    MvDevice& Device() { return *m_device; }
    std::optional<MvDeviceInfo> Info();
    std::optional<MvMemoryDescriptor> Memory();
    // Programs the current camera for that format; -2 without a current camera.
    uint32_t SetFormat(int width, int height);
    uint32_t EnableAcquisition();
    uint32_t DisableAcquisition();
    uint32_t StatusNumber() const { return m_device->status & kMvStatusNumberMask; }

private:
    // "No Error", or the device message after "Warning: " or "Fatal Error: "; clears the status.
    void TakeStatusText(char* message);
    // Forgets the camera table and unloads the board library.
    void Unload();

    DriverSlots m_slots;
    DriverSlot* m_slot = nullptr;
    MvDevice* m_device = nullptr;
    std::optional<CameraTable> m_cameras;
};

} // namespace pellix

#pragma once
// A camera served by the maker's camera-server library, loaded from the plug-in folder when the driver
// is initialised and bound by name. The server opens the camera, tells its resolution, sets and reads
// the exposure, acquires and hands out each image as a device-independent bitmap, and shows its own
// setup dialogs; every other setting is only kept here. Requests are announced by the decoupler thread.

#include "automation/core/CameraInterfaces.h"
#include "drivers/optics/CameraDecoupler.h"
#include "drivers/optics/CameraDispatch.h"
#include "drivers/optics/CameraKeptSettings.h"
#include "platform/PluginLibrary.h"

#include <array>
#include <memory>
#include <string>

class CDrvDigitalCameraOmbrix : public CCameraKeptSettings, public CCameraDispatch<IDrvDigitalCameraOmbrix> {
    DECLARE_SERIAL(CDrvDigitalCameraOmbrix)
public:
    static constexpr LONG kStateBase = 39;
    static constexpr size_t kEntryCount = 250;
    // The camera kinds the capability answers give.
    static constexpr LONG kKindLive = 1;

    CDrvDigitalCameraOmbrix();
    ~CDrvDigitalCameraOmbrix() override;

    // IDrvDigitalCameraDevice.
    void SetHostWindow(HWND window) override { m_owner = window; }
    bool IsSourceOpen() override { return false; }
    bool ProcessEvent(const MSG&) override { return false; }
    void EnableSource() override {}
    void DisableSource() override {}
    // Acquires and copies at most byteCount bytes of the image.
    void GetImage(BYTE* buffer, size_t byteCount) override;
    // Starts the camera's acquisition when a server is open, then requests the announcement.
    void Acquire() override;
    // Copies the pixels of the server's bitmap as they stand, at most as many bytes as the current
    // size and the format's bits give and as the format's buffer holds. Always false.
    bool ReadImage(BYTE* buffer, const SCameraImageFormat& format, bool firstMirror,
                   bool secondMirror) override;
    bool GetImageInfo(SCameraImageFormat& format) override;
    void GetSensorSize(LONG& width, LONG& height) override;
    // From the server when initialised, else 0.01 s.
    float GetExposureTime() override;
    void SetExposureTime(float seconds) override;
    void GetSensorDimensions(double& width, double& height) override {
        m_optics.GetSensorSize(width, height);
    }
    double GetMountFactor() override { return m_optics.GetMagnification(); }
    void Start() override {}
    bool IsStarted() override { return true; }
    bool IsPhysicalCamera() override { return true; }
    // The live-image dialog for a camera of the live kind, the image-setup dialog for the others; the
    // resolution is read again afterwards.
    void RunSetup(LONG argument) override;
    // Kept; the server offers no way to end an acquisition.
    void RequestStop() override { m_abort = true; }

    LONG GetCameraKind() const { return m_kind; }

    // Binds the library and opens the server; a missing library or server leaves the driver not
    // initialised, silently.
    void Initialize() override;
    void DeInitialize() override;
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    CString GetDescription() const override { return L"Digital Camera (Zeltra unknown)"; }
    // Version 1; version 0 has the same form.
    void Serialize(CArchive& archive) override;

protected:
    // Loads the server library of that file name in the plug-in folder.
    explicit CDrvDigitalCameraOmbrix(std::string libraryFile);

private:
    void BindLibrary();
    void ResetEntries();
    template <class Function> Function Entry(size_t index) const;
    void ReadResolution();
    void CloseServer();
    size_t CopyImage(BYTE* buffer, size_t capacity, LONG bits);

    const std::string m_libraryFile;
    std::unique_ptr<platform::PluginLibrary> m_library;
    std::array<void*, kEntryCount> m_entries{};
    HWND m_owner;
    DWORD m_server = 0;
    LONG m_kind = 0;
    LONG m_width = 1392;
    LONG m_height = 1040;
    bool m_abort = false;
    CCameraDecoupler m_decoupler;
};

#pragma once
// Which calibration belongs to which device of the hardware tree: the hardware-tree window asks it
// whether a device can be calibrated and has it open that calibration. It tests the device's class by
// its run-time record and the drivers' interfaces, so no driver is linked; the dialogs and sheets are
// asked for by id with the device as their subject. The modeless ones stay open between calls.

#include "platform/wintypes.h"

class CDevice;

class CCalibrationDistributor {
public:
    static constexpr UINT kScanHeadCalibrationSheetId = 9001;
    static constexpr UINT kMicroControllerSheetId = 9002;
    static constexpr UINT kPhaseCalibrationId = 651;
    static constexpr UINT kMotorCalibrationId = 807;
    static constexpr UINT kHadrel2ControllerId = 808;
    static constexpr UINT kXBlankingId = 839;
    static constexpr UINT kXBlankingNewId = 987;
    static constexpr UINT kXBlankingResonantId = 1124;
    static constexpr UINT kSMXBlankingId = 863;
    static constexpr UINT kZDriveCalibrationId = 105;
    // The AOTF type of the beam splitter whose calibration has a service program of its own.
    static constexpr LONG kWelvarAotfType = 60;
    static constexpr LONG kPiezoGalvoCode = 516;

    CCalibrationDistributor() = default;
    // Closes the modeless windows that are still open.
    virtual ~CCalibrationDistributor();
    CCalibrationDistributor(const CCalibrationDistributor&) = delete;
    CCalibrationDistributor& operator=(const CCalibrationDistributor&) = delete;

    // The owner of the modeless windows.
    void SetParentWindow(HWND parent) { m_parent = parent; }

    // With queryOnly: whether the device has a calibration, showing nothing. Otherwise opens it and
    // answers whether it was opened; false for a device of no known kind.
    virtual bool Calibrate(CDevice* device, bool queryOnly);
    bool IsMicroControllerSheetOpen(const CDevice* device) const;
    // Whether a modeless calibration window that was opened for the device is still shown.
    virtual bool IsCalibrationOpen(const CDevice* device) const;

    HWND GetMicroControllerSheet() const { return m_microControllerSheet; }
    HWND GetMotorDialog() const { return m_motorDialog; }
    // The one X-blanking dialog that the last AOTF calibration opened, or null.
    HWND GetXBlankingDialog() const { return m_xBlanking; }

private:
    bool OpenMicroControllerSheet(CDevice& device);
    bool OpenMotorDialog(CDevice& device);
    bool OpenXBlanking(CDevice& aotf);
    // The code of the last X galvo of the AOTF's tree; 0 without one.
    static LONG XGalvoCode(const CDevice& aotf);
    static bool AskToSaveGalvo(CDevice& galvo);
    static bool RunModal(UINT id, CDevice& device);

    HWND m_parent{};
    HWND m_microControllerSheet{};
    HWND m_motorDialog{};
    HWND m_xBlanking{};
    // The devices the motor and X-blanking windows were opened for.
    const CDevice* m_motorDevice = nullptr;
    const CDevice* m_xBlankingDevice = nullptr;
};

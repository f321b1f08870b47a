#pragma once
// The service dialog that calibrates the stand's z-drive: it measures the drive's usable range (and
// optionally tests its speeds) and, on the operator's confirmation, stores the result in the driver and
// saves the hardware tree. The dialog can run the calibration any number of times while it is open.

#include "dialogs/DialogWindow.h"

#include <functional>

class IZDriveRangeCalibration;

class CDlgCalSDKMic : public CDialogWindow {
public:
    static constexpr UINT kId = 105;
    static constexpr UINT kItemCalibrate = 1948, kItemNoSpeedTest = 2107, kItemStatus = 1234;

    explicit CDlgCalSDKMic(QWidget* parent = nullptr);

    // Not owned; set before the dialog runs.
    void SetZDrive(IZDriveRangeCalibration* zDrive) { m_zDrive = zDrive; }
    // Saves the hardware tree after a calibration was kept; the tree's own file by default.
    void SetTreeSaver(std::function<void()> save) { m_saveTree = std::move(save); }
    void Calibrate();

private:
    void Save(LONG minimum, LONG maximum, LONG mode);
    void SetStatus(const QString& text);

    IZDriveRangeCalibration* m_zDrive = nullptr;
    bool m_withSpeedTest = true;
    std::function<void()> m_saveTree;
};

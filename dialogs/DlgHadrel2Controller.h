#pragma once
// The service dialog of a Hadrel2 scan-head controller: it lists, deletes and re-registers the motors,
// steppers, pinholes and mirrors the controller drives, saves the motor settings and the detector
// offsets into the controller's permanent memory, calibrates the detectors, exports and imports the
// controller's calibration as an INI backup and opens the galvanometer calibration sheet. Each action
// ends its entry in one of the two logs with a line of hyphens. Beside it the per-device question of
// an update and the single-detector calibration.

#include "dialogs/DialogWindow.h"

class CDevice;
class CDrvHadrel2Controller;
class CDrvHadrel2DetectorV2;
class QPlainTextEdit;

// "Update device %s ?" with Yes, Yes all, No and Cancel.
class CDlgHadrel2ConfirmBox : public CDialogWindow {
public:
    static constexpr UINT kId = 834;
    static constexpr UINT kItemYes = 1447, kItemYesAll = 4, kItemNo = 3, kItemCancel = 2, kItemText = 1290;
    enum EAnswer : short { kNone = 0, kYes = 1, kYesAll = 2, kAnswerNo = 3, kAnswerCancel = 4 };

    explicit CDlgHadrel2ConfirmBox(const CString& deviceName, QWidget* parent = nullptr);
    // The button pressed; Cancel also when the box was closed.
    EAnswer Ask();

private:
    void OnInitDialog() override;

    CString m_deviceName;
};

class CDlgHadrel2Detector : public CDialogWindow {
public:
    static constexpr UINT kId = 826;
    static constexpr UINT kItemCalibrate = 1424;

    explicit CDlgHadrel2Detector(CDrvHadrel2DetectorV2* detector, QWidget* parent = nullptr);

private:
    CDrvHadrel2DetectorV2* m_detector;
};

class CDlgHadrel2Controller : public CDialogWindow {
public:
    static constexpr UINT kId = 808;
    static constexpr UINT kItemDetectorLog = 1233, kItemMotorLog = 1235;
    static constexpr UINT kItemCalibrateDetectors = 1015, kItemSaveOffsets = 1016, kItemListDevices = 1017,
                          kItemDeleteDevices = 1019, kItemUpdateDevices = 1018, kItemSaveSettings = 1014,
                          kItemCalibrateGalvo = 1121, kItemImport = 2, kItemExport = 3, kItemClose = 1;
    // The galvanometer calibration sheet, which the property pages' library makes.
    static constexpr UINT kGalvoSheetId = 9003;
    static constexpr int kDeviceSlots = 32;

    // The device the dialog was opened for; it works only when that is a Hadrel2 controller.
    explicit CDlgHadrel2Controller(CDevice* device, QWidget* parent = nullptr);

    CDrvHadrel2Controller* GetController() const { return m_controller; }
    const CString& GetMotorLog() const { return m_motorLog; }
    const CString& GetDetectorLog() const { return m_detectorLog; }

    void OnListDevices();
    void OnDeleteDevices();
    void OnUpdateDevices();
    void OnSaveSettings();
    void OnSaveOffsets();
    void OnCalibrateDetectors();
    void OnImport();
    void OnExport();
    void OnCalibrateGalvo();

private:
    // The Close button ends the dialog; Escape does the same.
    void OnCancel() override { done(IDOK); }

    void AddAction(UINT id, const QString& text, int row, int column,
                   void (CDlgHadrel2Controller::*action)());
    // Appends the closing hyphens and shows the whole log at its end.
    void ShowLog(CString& log, QPlainTextEdit* pane);
    // The text into the pane at once, without the closing line.
    static void Refresh(const CString& log, QPlainTextEdit* pane);
    void SendDeletions();
    // The devices of the controller of the class names, in the tree's order.
    std::vector<CDevice*> ControllerDevices(std::initializer_list<const wchar_t*> classNames) const;
    // The backup file the operator chose; false when the dialog was cancelled.
    bool ChooseBackupFile(bool open, std::wstring& path) const;

    CDrvHadrel2Controller* m_controller = nullptr;
    QPlainTextEdit* m_motorPane = nullptr;
    QPlainTextEdit* m_detectorPane = nullptr;
    CString m_detectorLog;
    CString m_motorLog;
    CDlgHadrel2ConfirmBox::EAnswer m_answer = CDlgHadrel2ConfirmBox::kNone;
};

// The text of the hardware tree's root folder, the proposed backup name; "???.???" without a root.
CString GetHardwareTreeRoot();

#pragma once
// The parameter step of the FCS wizard: it keeps the imaging settings found at its start and the
// measurement settings apart and switches between them around every scan, turns the cross cursor into
// the measurement point corrected by the calibrated offset and kept inside the image, runs the fine
// calibration of that offset, and edits the multi-point list on the form's requests.

#include "Applications/core/App_StatusBarWnd.h"
#include "Applications/fcs/App_WizSubValidator_FCS.h"
#include "Applications/fcs/FcsSettingSnapshots.h"
#include "foundation/LSubscriber.h"

#include <limits>

class CApp_WizSubValidator_FCS_Param : public CApp_WizSubValidator_FCS, public CLSubscriber {
public:
    static constexpr const wchar_t* kScanNotStartedNote = L"The series scan could not be started!";
    static constexpr double kCalibrationTime = 5.0;
    static constexpr double kCalibrationPosition = 0.5;
    static constexpr double kOffsetLimitNm = 2000.0;
    // The scanner's z-use mode in which z moves with the scan actuator, and that actuator.
    static constexpr LONG kZGalvoMode = 1;
    static constexpr LONG kZGalvoAxis = 3;

    CApp_WizSubValidator_FCS_Param(uint32_t uiId, const SFcsParamIds& ids, const SWizardCommonIds& common,
                                   CApp_PersistentInformation_FCS* persistent);
    ~CApp_WizSubValidator_FCS_Param() override;

    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;
    void OnMessage(CLSubscriptive* message) override;

    // The calibrated offset from the bleached spot the operator marked; written to "FCS.ini".
    void SetCalibration();
    void AddPoint();
    // In selection order; negative indices are skipped.
    void RemoveSelectedPoints();
    void RemoveAllPoints();
    void RefreshPoints();

    CFcsSettingSnapshots& GetSnapshots() { return m_snapshots; }
    bool IsCalibrating() const { return m_calibrating; }
    const SFcsSettingSnapshot& GetImagingSettings() const { return m_imaging; }
    const SFcsSettingSnapshot& GetMeasurementSettings() const { return m_measurement; }

protected:
    void Check() override;

private:
    // The cursor, the frame, the calibration and the point-list requests, in this order.
    void FollowRequests();
    // The measurement settings taken and applied when the step is left: the calibration's bleach
    // AOTF values during a fine calibration. The answer of applying the shutters.
    bool TakeMeasurementSettings();
    // One axis of the cursor: the cursor and position fractions, the pixel offset, and the measurement
    // point clamped so that point and offset stay inside the image.
    void FollowCursor(uint32_t kind, uint32_t size, double offset, double& cursor, double& position,
                      double& pixelOffset, uint32_t positionId);
    // The cursor's z plane and, in z-galvo mode, the z position of its section.
    void FollowFrame();
    // Moves z to the section's place once it lies in the z range; false, with a note, when it does not.
    bool MoveZToSection(const CQuantity& z);
    // The series scan the calibration waits for; false, and said, when the scanner cannot start one.
    bool StartCalibrationScan();
    // False when its scan did not start.
    bool StartFineCalibration();
    void StartCalibrationBleach();
    void ClearBleachRois();
    void ShowNote(const wchar_t* text);
    // The imaging settings found now, the measurement settings of the last run, the checks of the
    // image and scan mode, and the pixel offsets of the calibration file.
    void TakeInitialSettings();
    void StoreSettings();
    void RestoreImagingSettings();

    CFcsSettingSnapshots m_snapshots;
    SFcsSettingSnapshot m_imaging;
    SFcsSettingSnapshot m_measurement;
    std::vector<int> m_bleachAotf;
    LONG m_imageHandle = 0;
    bool m_nextAllowed = true;
    bool m_scanEndPending = false;
    bool m_calibrating = false;
    bool m_notAnXyImage = false;
    bool m_calibrationBleachPending = false;
    double m_savedTime = 60.0;
    LONG m_imagingZoom = 0;
    LONG m_imagingFormatX = 0;
    LONG m_imagingFormatY = 0;
    CString m_imagingScanMode;
    int m_frame = 1;
    // The z position last asked for by the cursor's section.
    LONG m_zTarget = std::numeric_limits<LONG>::min();
    CApp_StatusBarWnd::SPositionalData m_positional;
    bool m_multiPointActive = false;
};

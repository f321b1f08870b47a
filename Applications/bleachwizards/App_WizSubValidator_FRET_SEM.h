#pragma once
// The FRET sensitized-emission wizard's steps: the donor's and the acceptor's settings, the specimen
// acquisitions, the calibration measurements and the FRET series with its calculation. Each step reads
// and writes the wizard's parameters through the SE id table and keeps its progress in the SE record.

#include "Applications/bleachwizards/App_PersistentInformation_Wizards.h"
#include "Applications/bleachwizards/App_WizSubValidator_FRET.h"
#include "foundation/LParamChangeTracker.h"

class CApp_QuantiCalculation_FRETSensitizedEmission;

// The FRET SE parameter-id table: the wizard's own parameters by fixed index; 2 stays 0.
struct SFretSemParamIds {
    enum EIndex : size_t {
        eSequMethod = 0,
        eSequMode = 1,
        eScaleParam = 3,
        eCurDyeScanMode = 4,
        eCalibScanMode = 5,
        eDoCommand = 6,
        eDoCalibrationCommand = 7,
        eDoLoadSaveConfig = 8,
        eGraphsAndStatistic = 9,
        eEnableConfigDialog = 10,
        eFRETImageDialogOn = 11,
        eShowChartView = 12,
        eThreshold_A = 13,
        eBackground_A = 16,
        eFactorEmission = 19,
        eFactorEfficency = 20,
        eFilterBeforCalc = 21,
        eIsOfflineMode = 22,
        eIsJobRunning = 23,
        eCurrentMeasurementID = 24,
        eFactorA = 25,
        eManualCorrection = 28,
        eScanAndCalc = 29,
        eApplyZoom = 30,
        eSpecimenType = 31,
        eAcquireFRET = 32,
        eViewerImageDescription = 33,
        eViewerImageDescription_Eff = 34,
        eViewerImageDescription_Sens = 35,
        eQuantificationMode = 36,
        eQuantificationDescription = 37,
        eGraphLUTOptionID = 38,
        eShowFRETViewer = 39,
        ePreViewDataStatusFRET = 40,
        ePreViewDataStatusFRETEff = 41,
        eViewerCoorPosition = 42,
    };
    static constexpr size_t kCount = 43;

    uint32_t operator[](size_t index) const { return ids[index]; }
    uint32_t& operator[](size_t index) { return ids[index]; }

    std::array<uint32_t, kCount> ids{};
};

// The calculation of the quantification the description parameter names; null without one.
CApp_QuantiCalculation_FRETSensitizedEmission* FindFretSemCalculation(const CLSubject& subject,
                                                                      uint32_t quantificationId);

class CApp_WizSubValidator_FRET_SEM : public TCApp_WizTableStep<SFretSemParamIds> {
public:
    CApp_WizSubValidator_FRET_SEM(uint32_t uiId, const SFretSemParamIds& ids,
                                  CApp_PersistentInformation_FRET_SEM& record);

    // Shows the message that the active image cannot be calibrated on (it has not 3 or 4 channels) and
    // answers false unless it can.
    bool RequireCalibrationImage() const;

protected:
    bool ActiveImageHasCalibrationChannels() const;
    // The active image takes the first free name from the base (base, underscore, two digits) and the
    // wizard's record with the current measurement id and the kind; the answer is the experiment's name,
    // a slash and the image's name, empty without an active image.
    CString NameAndTagActiveImage(const CString& base, DWORD kind);

    CApp_PersistentInformation_FRET_SEM& m_record;
};

// The donor's and the acceptor's settings: "CurDyeScanMode" says which one the instrument shows.
class CApp_WizSubValidator_FRET_SEM_SetDonor : public CApp_WizSubValidator_FRET_SEM {
public:
    enum EDye : int32_t { eDonor = 0, eAcceptor = 1 };

    using CApp_WizSubValidator_FRET_SEM::CApp_WizSubValidator_FRET_SEM;

    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;

    void ApplyDyeSetting(int32_t dye, bool full);
    // Stores the settings of the dye being left, then shows the new dye's when they are stored.
    void SwitchDyeScanMode(int32_t dye);
    // Reads a saved configuration's donor and acceptor settings into the record and the instrument; true
    // only when the file, both attributes and both companion files were read.
    bool LoadConfiguration(const CString& path);

protected:
    void Check() override;

private:
    const CString& SettingPath(int32_t dye) const;

    CDyeSettingMask m_mask;
    bool m_entered = false;
};

// The donor-only, acceptor-only and FRET specimens, each acquired with one series scan and named after
// its kind.
class CApp_WizSubValidator_FRET_SEM_Acquisition : public CApp_WizSubValidator_FRET_SEM {
public:
    using CApp_WizSubValidator_FRET_SEM::CApp_WizSubValidator_FRET_SEM;

    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;
    bool CanLeaveForward() override;

protected:
    void Check() override;

private:
    bool m_started = false;
    bool m_seenRunning = false;
    CString m_specimenName{L"Donor_Specimen"};
    LONG m_savedTimePoints = 0;
};

// The calibration measurements: the page's choice says what the calculation measures.
class CApp_WizSubValidator_FRET_SEM_Calibrate : public CApp_WizSubValidator_FRET_SEM {
public:
    using CApp_WizSubValidator_FRET_SEM::CApp_WizSubValidator_FRET_SEM;
    ~CApp_WizSubValidator_FRET_SEM_Calibrate() override;

    bool OnEnter() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override;

protected:
    void Check() override;

private:
    bool m_seenRunning = false;
};

// The FRET series: the calibrated factors handed to the calculation, the series scanned in "xyt".
class CApp_WizSubValidator_FRET_SEM_Calc : public CApp_WizSubValidator_FRET_SEM {
public:
    static constexpr LONG kSeriesTimePoints = 30;
    static constexpr const wchar_t* kJobName = L"FretSens";

    // Makes the wizard's scan job when the record names none.
    CApp_WizSubValidator_FRET_SEM_Calc(uint32_t uiId, const SFretSemParamIds& ids,
                                       CApp_PersistentInformation_FRET_SEM& record);
    ~CApp_WizSubValidator_FRET_SEM_Calc() override;

    bool CanEnter() override;
    bool OnEnter() override;
    bool CanLeaveForward() override;
    bool OnLeave(bool forward) override;
    bool IsNextAllowed() override { return false; }

protected:
    void Check() override;

private:
    void StartAcquisition();
    void StopAcquisition();
    // The job writes the measurement, the factors and the backgrounds into each image it acquires.
    void HandJobTheRecords(const CString& measurementId);
    CApp_QuantiCalculation_FRETSensitizedEmission* Calculation() const;

    // What the FRET images are computed from; a change during an acquisition empties the previews.
    CLIDChangeTracker m_imageInputs;

    bool m_seenRunning = false;
    bool m_acquiring = false;
    bool m_lastScanAndCalc = false;
    bool m_timeSaved = false;
    SYSTEMTIME m_savedPeriod{}, m_savedUnit{};
    LONG m_savedTimePoints = 0;
    LONG m_lastTimePointsSet = 0;
};

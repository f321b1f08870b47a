#pragma once
// The tile scan's settings sheet: overlap of neighbouring tiles and whether raw tiles are kept
// (General), the wait between cycles and their count (Cycles), and the grid corrections with the axis
// flags (Calibration). Each page keeps what its controls last gave (the exchange values) apart from
// what the tile-scan object reads and writes (the applied values); a value is applied only by the
// page's own handlers and only once every field of the page has passed its check.

#include "jobs/MirellJobBioMapScan.h"
#include "proppages/PropSheetFrame.h"

#include <QWidget>
#include <vector>

class QCheckBox;
class QLineEdit;

class CPropPageBioMapping : public QWidget {
public:
    static constexpr UINT kTemplateId = 989;
    static constexpr UINT kOverlapId = 2090, kApplyId = 2091, kKeepRawId = 2115;

    CPropPageBioMapping();

    // The page's start each time the sheet runs.
    void OnInitDialog();
    void GetAppliedOverlap(float& x, float& y) const {
        x = m_fOverlapXApplied;
        y = m_fOverlapYApplied;
    }
    void SetAppliedOverlap(float x, float y) {
        m_fOverlapXApplied = x;
        m_fOverlapYApplied = y;
    }
    LONG GetAppliedKeepRaw() const { return m_bKeepRawApplied; }
    void SetAppliedKeepRaw(LONG keep) { m_bKeepRawApplied = keep; }

private:
    bool ReadPage();
    void OnApply();
    void OnKeepRaw();

    QLineEdit* m_overlap = nullptr;
    QCheckBox* m_keepRaw = nullptr;
    float m_fOverlapXEdit = 0.0f;
    float m_fOverlapYEdit = 0.0f;
    LONG m_bKeepRawEdit = 1;
    float m_fOverlapXApplied = 0.0f;
    float m_fOverlapYApplied = 0.0f;
    LONG m_bKeepRawApplied = 1;
};

class CPropPageBioMappingCorr : public QWidget {
public:
    static constexpr UINT kTemplateId = 1177;
    static constexpr UINT kXCorrId = 2093, kYCorrId = 2092, kInvertXId = 2106, kInvertYId = 1212,
                          kSwapXYId = 1211, kApplyId = 2094;

    CPropPageBioMappingCorr();

    void OnInitDialog();
    void GetAppliedValues(LONG& invertX, LONG& invertY, LONG& swapXY, float& xCorr, float& yCorr) const;
    void SetAppliedValues(LONG invertX, LONG invertY, LONG swapXY, float xCorr, float yCorr);

private:
    bool ReadPage();
    void OnApply();
    void OnFlag(LONG& applied, const LONG& edit);

    QLineEdit* m_xCorr = nullptr;
    QLineEdit* m_yCorr = nullptr;
    QCheckBox* m_flags[3] = {};
    float m_fXCorrEdit = 0.0f;
    float m_fYCorrEdit = 0.0f;
    LONG m_bInvertXEdit = 0;
    LONG m_bInvertYEdit = 0;
    LONG m_bSwapXYEdit = 0;
    float m_fXCorrApplied = 0.0f;
    float m_fYCorrApplied = 0.0f;
    LONG m_bInvertXApplied = 0;
    LONG m_bInvertYApplied = 0;
    LONG m_bSwapXYApplied = 0;
};

class CPropPageBioMappingCycle : public QWidget {
public:
    static constexpr UINT kTemplateId = 1178;
    static constexpr UINT kHoursId = 2095, kMinutesId = 2094, kSecondsId = 2096, kCountId = 2127;
    static constexpr long kMaxHours = 480, kMaxCount = 500;

    CPropPageBioMappingCycle();

    void OnInitDialog();
    // The intervals into the caller's array, which takes their number; answers the applied count.
    LONG GetIntervals(std::vector<STimeIntervals>& intervals) const;

private:
    bool ReadPage();
    // After a read: the first count intervals become the applied one; the array never shrinks.
    void SpreadInterval();
    void OnIntervalChanged(LONG STimeIntervals::*field, const LONG& edit);
    void OnCountChanged();

    QLineEdit* m_edits[4] = {};
    LONG m_nHoursEdit = 0;
    LONG m_nMinutesEdit = 0;
    LONG m_nSecondsEdit = 0;
    LONG m_nCountEdit = 1;
    LONG m_nCountApplied = 1;
    STimeIntervals m_intervalApplied;
    std::vector<STimeIntervals> m_aIntervals;
};

class CPropSheetBioMapping : public CPropSheetFrame {
public:
    // Asked for through the dialog hook by the id of the stage panel's Options button.
    static constexpr UINT kId = 118;

    // Page choice 0: General, Cycles, Calibration, General shown first.
    CPropSheetBioMapping(const QString& caption, QWidget* parent, int pageChoice);

    // Starts the pages and runs the sheet; IDOK when the operator confirmed it.
    int DoModal();
    CPropPageBioMapping& GetGeneralPage() { return *m_general; }
    CPropPageBioMappingCorr& GetCalibrationPage() { return *m_calibration; }
    CPropPageBioMappingCycle& GetCyclesPage() { return *m_cycles; }

private:
    CPropPageBioMapping* m_general = nullptr;
    CPropPageBioMappingCycle* m_cycles = nullptr;
    CPropPageBioMappingCorr* m_calibration = nullptr;
};

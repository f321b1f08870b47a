#pragma once
// The stage panel's link to the map scan job: it marks positions, lays out the map from them or from
// tile counts, hands the run its options and starts it; it keeps the calibration store, one record per
// objective of the grid's corrections, axis flags and overlap, and loads and saves it with the
// merged-output switches ("TileScan.ini", else "biomap.dat"). A plain object, never a window.

#include "jobs/MirellJobBioMapScan.h"
#include "panels/stage/TileScanCalData.h"
#include "platform/classlib/CString.h"

#include <memory>
#include <vector>

class CPropSheetBioMapping;

// The records keyed by objective, in file order.
class CTileScanCalibrationStore {
public:
    // The first record of the key, true; false when none has it. The work record is the last one
    // looked at either way.
    bool FindFirst(float magnification, float aperture);
    // The index of the last record of the key, -1 for none; every record is looked at.
    LONG FindLast(float magnification, float aperture);
    // Overwrites the record at the index, or appends it for -1; the work record is the one stored.
    void Put(LONG index, const STileScanCalData& record);
    const std::vector<STileScanCalData>& GetRecords() const { return m_records; }
    const STileScanCalData& GetWorkRecord() const { return m_work; }
    void Read(const std::string& text) { ParseCalibrationFile(text, m_records, m_work); }

private:
    std::vector<STileScanCalData> m_records;
    STileScanCalData m_work;
};

class CViewXYStageBioMap {
public:
    static constexpr const wchar_t* kJobName = L"JOB_SCAN_BIOMAP";
    static constexpr const wchar_t* kDisplayName = L"Biomapping";
    static constexpr const wchar_t* kCalibrationFile = L"TileScan.ini";
    static constexpr const wchar_t* kFallbackFile = L"biomap.dat";
    static constexpr const wchar_t* kSaveFailed = L"Saving Tile Scan.ini file failed!";

    // Finds the job or creates it, then reads the job's axis flags and the stored settings.
    CViewXYStageBioMap();
    ~CViewXYStageBioMap();

    void MarkCurrentPosition();
    LONG GetPositionCount() const;
    void GetTileCounts(LONG& x, LONG& y) const;
    void ClearPositions();
    void RequestStop();
    void GetFinishMessage(CString& text) const;
    void GoToPosition(LONG index, bool withZ);
    LONG GetCurrentPositionIndex() const;
    void GetMergeOutputs(LONG& topo, LONG& proj, LONG& raw) const;
    void SetMergeOutputs(LONG topo, LONG proj, LONG raw);
    // The current objective's record becomes the values in force; without one the corrections are 0.
    void ApplyCalibration();
    // The values in force become the current objective's record.
    void StoreCalibration();
    // Lengths in metres; 0 when there is no job list or the field is no stage step wide.
    LONG SetMapFromMarks(double width, double height);
    LONG SetMapWithCounts(double width, double height, LONG countX, LONG countY);
    // 0, nothing started, also when the z source changed since the positions were marked.
    LONG StartTileScan(double width, double height, LONG topo, LONG proj, LONG raw);
    void ShowProperties(int pageChoice);
    // Throws 0x20000003 naming "biomap.dat" when that cannot be written.
    void SaveAll();
    void LoadSettings();
    void SaveSettings();

    const CTileScanCalibrationStore& GetStore() const { return m_store; }
    CPropSheetBioMapping* GetSheet() const { return m_pSheet.get(); }
    void GetOverlap(float& x, float& y) const {
        x = m_fOverlapX;
        y = m_fOverlapY;
    }
    LONG GetCycleCount() const { return m_nCycleCount; }

private:
    CMirellJobBioMapScan* Job() const;
    // Magnification and aperture of the objective in the working position; kept without one.
    void ReadCurrentObjective();
    void TakeCyclesFromSheet();
    void TakeOverlapFromSheet();
    void TakeKeepRawFromSheet();
    void ReadAxisFlagsFromJob();
    // The map's geometry in stage steps; false for a field narrower than a step.
    struct SGeometry {
        LONG fieldX = 0, fieldY = 0, corrX = 0, corrY = 0, overlapX = 0, overlapY = 0;
    };
    bool Geometry(double width, double height, SGeometry& geometry);
    bool LoadCalibrationFile();
    bool SaveCalibrationFile() const;
    STileScanCalData CurrentRecord() const;
    void TakeRecord(const STileScanCalData& record);

    std::unique_ptr<CPropSheetBioMapping> m_pSheet;
    LONG m_bKeepRawImages = 1;
    LONG m_bTopography = 0;
    LONG m_bProjection = 0;
    LONG m_bRaw = 0;
    LONG m_nZFromStand = 0;
    LONG m_nFileVersion = SBioMapValues::kVersion;
    LONG m_nCycleCount = 1;
    std::vector<STimeIntervals> m_aTimeIntervals;
    CTileScanCalibrationStore m_store;
    LONG m_nInvertX = 0;
    LONG m_nInvertY = 0;
    LONG m_nSwapXY = 0;
    float m_fXCorr = 0.0f;
    float m_fYCorr = 0.0f;
    float m_fMagnification = 0.0f;
    float m_fNumAperture = 0.0f;
    float m_fOverlapX = 0.0f;
    float m_fOverlapY = 0.0f;
};

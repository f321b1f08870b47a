#pragma once
// The map scan: the stage visits single marked positions (list mode) or the tiles of a grid spanned by
// marked positions (grid mode), a scan runs at each, and the pass repeats for a number of cycles with
// waits between them. Afterwards the tiles of each cycle can be joined into one map image, first turned
// into topography or projection images where asked, and the tile images taken out of the experiment.
// The stage panel sets the job up on the GUI thread while it is idle; Run works on the job thread, and
// only RequestStop may come while it does.

#include "automation/support/Waiter.h"
#include "devices/framework/DeviceMoniker.h"
#include "jobs/MirellJobScan.h"

#include <atomic>
#include <vector>

class CNDAImage;
class CNDILToolCP;
class CNDMultiDimImage;
class CScanActuator;
class CXYZStage;
class CZDriveActuator;

// A stage position in stage and actuator device units, and the image scanned there.
struct SXYPositionStage {
    CString Name;
    LONG X = 0;
    LONG Y = 0;
    LONG Z = 0;
};

// The wait after one cycle.
struct STimeIntervals {
    LONG Hours = 0;
    LONG Minutes = 0;
    LONG Seconds = 0;
    double TotalSeconds() const { return (double(Hours) * 60.0 + double(Minutes)) * 60.0 + double(Seconds); }
};

class CMirellJobBioMapScan : public CMirellJobScan {
public:
    explicit CMirellJobBioMapScan(LONG number);
    ~CMirellJobBioMapScan() override;

    bool Run() override;

    void SetOrientation(LONG invertX, LONG invertY, LONG swapXY);
    void GetOrientation(LONG& invertX, LONG& invertY, LONG& swapXY) const;
    ULONG GetPositionCount() const { return m_positionCount; }
    void GetGridSize(ULONG& columns, ULONG& rows) const;
    double GetLastZ() const { return m_currentZ; }
    // A changed z source clears every position first.
    void AddCurrentPosition(bool useZDrive);
    // Removes the entry from both lists, so that list mode no longer visits it; invalid-argument error
    // for an index outside the defined positions.
    void RemoveDefinedPosition(LONG index);
    void ClearPositions();
    // False without a stage; invalid-argument error for an index outside the defined positions.
    bool MoveToDefinedPosition(LONG index, bool withZ);
    // The first defined position at the stage's X and Y; -1 for none or without a stage.
    LONG FindCurrentPosition() const;
    void BuildGridFromPositions(LONG dx, LONG dy, LONG shiftXPerRow, LONG shiftYPerColumn, LONG offsetX,
                                LONG offsetY);
    void BuildGridAtCurrentPosition(LONG dx, LONG dy, LONG shiftXPerRow, LONG shiftYPerColumn, LONG offsetX,
                                    LONG offsetY, LONG columns, LONG rows);
    void SetProcessing(bool topography, bool projection, bool merge, bool keepPositionImages, bool useZDrive,
                       ULONG cycleCount);
    void SetIntervals(const std::vector<STimeIntervals>& intervals) { m_intervals = intervals; }
    // Any thread: ends the present step, a move's settling or the wait between cycles at once.
    void RequestStop();
    void GetErrorText(CString& text) const { text = m_errorText; }
    // The stage device units of z, read from the z scan actuator or, when asked, the stand's z drive.
    LONG GetCurrentZ(bool useZDrive);

    // The tiles of the cycle with their merge positions.
    void BuildMergeList(ULONG cycle);
    bool MergeTiles(const CString& stem, CString& errorText, ULONG cycle);
    bool MergeCycle(CString& errorText, ULONG cycle) { return MergeTiles(m_seriesPrefix, errorText, cycle); }
    bool TopographyTiles(CString& errorText, ULONG cycle);
    bool ProjectTiles(CString& errorText, ULONG cycle);
    // Takes the tile images of the first cycles out of the experiment unless they are to be kept.
    void RemovePositionImages(ULONG cycles);

    const std::vector<SXYPositionStage>& GetDefinedPositions() const { return m_definedPositions; }
    const std::vector<SXYPositionStage>& GetScanPositions() const { return m_scanPositions; }
    const std::vector<SXYPositionStage>& GetNominalPositions() const { return m_nominalPositions; }
    const std::vector<SXYPositionStage>& GetMergeList() const { return m_mergeList; }

private:
    void InitOrientation();
    void ResetBoundingBox();
    // Tile k of the serpentine at the origin: nominal and corrected positions at z.
    void LayOutGrid(LONG originX, LONG originY, LONG z, LONG dx, LONG dy, LONG shiftXPerRow,
                    LONG shiftYPerColumn, LONG offsetX, LONG offsetY);
    void MoveZ(LONG z);
    void ReturnToFirstPosition();
    // Waits on the process's clock; a stop request ends it at once.
    void Sleep(double seconds);
    // Scans the cycles; false when a stop request ended them, which has then been answered.
    bool ScanCycles(LONG count, LONG scanMode);
    // Keeps the newest image as the tile scanned at the position, under the record's index.
    void RecordTile(ULONG index, LONG position, SXYPositionStage tile);
    // The image a tile record names, when it is a valid image: of the open experiments when the program's
    // analyser is registered, else of the target experiment.
    CNDMultiDimImage* FindImage(const CString& path) const;
    CString ImagePath(const CString& imageName) const;
    // Runs the tool over the tile image alone and takes the first image of its result; null for none.
    static CNDAImage* ProcessTile(CNDILToolCP& tool, CNDMultiDimImage& tile);
    // The first image of the tool's result, taken out of it; the rest goes with the result.
    static CNDAImage* ProcessedImage(CNDILToolCP& tool);
    // The stem with the experiment's image counter, the counter moved on until the name is free.
    CString FreeImageName(const CString& stem, const wchar_t* suffix) const;
    bool ProcessTiles(CString& errorText, ULONG cycle, bool topography);
    ULONG TileCount() const { return m_columnCount * m_rowCount; }
    bool IsGridMode() const { return m_columnCount != 0; }

    CXYZStage* m_stage = nullptr;
    LONG m_invertX = 0;
    LONG m_invertY = 0;
    LONG m_swapXY = 0;
    ULONG m_positionCount = 0;
    ULONG m_columnCount = 0;
    ULONG m_rowCount = 0;
    std::atomic<bool> m_stopRequested{false};
    LONG m_minX = 0;
    LONG m_maxX = 0;
    LONG m_minY = 0;
    LONG m_maxY = 0;
    bool m_topographyEnabled = false;
    bool m_projectionEnabled = false;
    bool m_mergeEnabled = false;
    bool m_keepPositionImages = true;
    bool m_useZDrive = false;
    ULONG m_cycleCount = 0;
    double m_intervalSeconds = 0.0;
    double m_currentZ = 0.0;
    CString m_errorText;
    CString m_seriesPrefix = L"Series";
    CString m_topographyPrefix = L"Topo";
    CString m_projectionPrefix = L"Projection";
    CString m_mergePrefix;
    std::vector<SXYPositionStage> m_definedPositions{SXYPositionStage{}};
    std::vector<SXYPositionStage> m_scanPositions;
    std::vector<SXYPositionStage> m_mergeList;
    std::vector<SXYPositionStage> m_nominalPositions;
    std::vector<STimeIntervals> m_intervals;
    CDevicePtr<CScanActuator> m_zActuator;
    CZDriveActuator* m_zDrive = nullptr;
    CWaiter<double> m_waiter;
};

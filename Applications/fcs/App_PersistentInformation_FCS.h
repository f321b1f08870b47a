#pragma once
// What the FCS application keeps for the program run: the last measurement point and cursor, the
// calibrated bleach offset, the measurement settings of the last parameter step and the multi-point
// list. The calibrated offset alone is also kept in the calibration file "FCS.ini".

#include "Applications/core/App_PersistentInformation.h"
#include "Applications/fcs/FcsPoints.h"

#include <filesystem>
#include <vector>

class CApp_PersistentInformation_FCS : public CApp_PersistentInformation {
public:
    explicit CApp_PersistentInformation_FCS(const CString& name);

    // The measurement settings and the point list back to their start; with skipStore the next
    // parameter step stores nothing when it ends.
    void Reset(bool skipStore);

    bool IsSkipStore() const { return m_skipStore; }
    void SetSkipStore(bool skip) { m_skipStore = skip; }
    void SetPinhole(int pinhole) { m_pinhole = pinhole; }
    int GetPinhole() const { return m_pinhole; }
    void SetFilterName(const CString& name) { m_filterName = name; }
    const CString& GetFilterName() const { return m_filterName; }
    double GetTime() const { return m_time; }
    void SetTime(double time) { m_time = time; }
    int SetCurrentFrame(int frame) { return m_currentFrame = frame; }
    int GetCurrentFrame() const { return m_currentFrame; }

    void AppendPoint(const FcsPoints::SBleachPoint& point) { m_points.push_back(point); }
    // Nothing for an index outside the list.
    void RemovePointAt(int index);
    void ClearPoints() { m_points.clear(); }
    const FcsPoints::CSBleachPointList& GetPoints() const { return m_points; }
    // False for an index outside the list.
    bool GetPointAt(int index, FcsPoints::SBleachPoint& point) const;
    // The points of the current frame (all for frame 0).
    FcsPoints::CViewerPointList GetViewerPointList() const;

    // "FCS.ini" in the calibration data folder.
    static std::filesystem::path CalibrationFilePath();
    // The three header lines and the line of the raw offsets and the nanometre values, in the C
    // locale; false, with the error shown and logged, when the file could not be written.
    bool WriteCalibrationFile(double xNm, double yNm) const;
    // The offsets of the last "[Version 1.0]" entry; nothing changes without file or entry.
    void ReadCalibrationFile();

    // Fractions of the image: the measurement point, the calibration bleach and the cross cursor.
    double positionX = 0.5, positionY = 0.5;
    double calibrationX = 0.5, calibrationY = 0.5;
    // Fractions of the image width at zoom ratio 1.
    double offsetX = 0.0, offsetY = 0.0;
    double cursorX = 0.5, cursorY = 0.5;
    // The offsets in pixels of the current image.
    double pixelOffsetX = 0.0, pixelOffsetY = 0.0;
    std::vector<int> aotfValues;
    std::vector<int> welvarValues;

private:
    FcsPoints::CSBleachPointList m_points;
    int m_pinhole = 0;
    CString m_filterName;
    double m_time = 60.0;
    bool m_skipStore = false;
    int m_currentFrame = 0;
};

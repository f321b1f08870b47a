#pragma once
// Scans at a list of stage positions: the points in visiting order, what a point carries into the scan
// besides x and y (the stage mode), and where the stage loop runs among the scan mode's dimensions (the
// placement). The scan settings own one, bound to the stage of the current microscope stand; the
// engine reads it inside the global scan lock while it prepares and runs a series.

#include "automation/core/StagePoint.h"
#include "foundation/LSubscriber.h"
#include "foundation/LTime.h"
#include "imagemodel/NDInterScanActions.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <vector>

class CFilterSetting;
class CScanSettingsResponder;
class CXYZStage;
struct SScanModes;

class CXYStageConfigurator : public CLSubscriber {
public:
    enum EStageMode : LONG {
        kNoStage = 0,
        kPositionsWithZ = 1,
        kPositionsOnly = 2,
        kPositionsWithStacks = 4
    };
    enum EPlacement : LONG { kNowhere = 0, kBeforeZ = 1, kBeforeT = 2, kLastDimension = 3 };
    // What MoveToPoint applies besides the stage position.
    enum EMoveWhat : LONG { kPointZUnlessKept = 0, kStageOnly = 1, kZ = 2, kZAndStack = 3, kStack = 4 };

    explicit CXYStageConfigurator(CScanSettingsResponder& responder);
    ~CXYStageConfigurator() override;

    // The stage of the current microscope stand; false without one.
    bool BindStage();
    // Points, mode, placement, stage and the per-position flags go; keep current z stays.
    void Reset();
    bool OnScanModeChanged(const SScanModes& mode);
    void OnMessage(CLSubscriptive* message) override;

    void SetStageMode(LONG mode) { m_stageMode = mode; }
    LONG GetStageMode() const { return m_stageMode; }
    void SetPlacement(LONG placement) { m_placement = placement; }
    LONG GetPlacement() const { return m_placement; }
    void SetKeepCurrentZ(bool keep) { m_keepCurrentZ = keep; }
    bool GetKeepCurrentZ() const { return m_keepCurrentZ; }
    // Switching on needs placement 3; false, and the flag left off, otherwise.
    bool SetCyclePerPosition(bool on);
    bool GetCyclePerPosition() const { return m_cyclePerPosition; }
    bool SetWaitPerPosition(bool on);
    bool GetWaitPerPosition() const { return m_waitPerPosition; }
    // The settings above by selector, as the panels reach them through the scanner model.
    enum EStageValue : LONG { kStageModeValue = 0, kPlacementValue = 1 };
    enum EStageOption : LONG {
        kKeepCurrentZOption = 0,
        kCyclePerPositionOption = 1,
        kWaitPerPositionOption = 2
    };
    // False, changing nothing, for an unknown selector or a switch that its own setter refuses.
    bool SetStageValue(LONG which, LONG value);
    // 0, respectively false, for an unknown selector.
    LONG GetStageValue(LONG which) const;
    bool SetStageOption(LONG which, bool on);
    bool IsStageOptionSet(LONG which) const;
    CXYZStage* GetStage() const { return m_stage; }
    bool IsBound() const { return m_bound; }
    bool StageMovesInZ() const { return m_stageMovesInZ; }

    void AddPoint(const SStagePoint& point) { m_points.push_back(point); }
    bool RemovePoint(LONG index);
    bool RemoveMatchingPoint(const SStagePoint& point);
    void RemoveAllPoints() { m_points.clear(); }
    // Unless doNotMove, a linked stage then moves to the new point.
    bool ReplacePoint(LONG index, const SStagePoint& point, bool doNotMove);
    bool GetPoint(LONG index, SStagePoint& point) const;
    LONG GetPointCount() const { return LONG(m_points.size()); }
    void GetPoints(CStagePointList& points) const { points = m_points; }
    bool LoadPoints(const CString& fileName);
    // False without points.
    bool SavePoints(const CString& fileName) const;
    // -1 checks every point; a corrected point replaces the one that failed.
    bool ValidatePoints(LONG index);

    bool IsStageLoopActive(LONG& count) const;
    bool IsStageLoopActive() const;
    // 1 inside, 0 outside, -1 without an active loop or without the dimension.
    LONG IsStageLoopInsideT() const;
    LONG IsStageLoopInsideZ() const;
    void GetPlacementChoices(std::vector<CString>& choices) const;
    double GetPointZMicrons(LONG value, LONG index) const;
    double ZNonStageToMicrons(LONG value, const SStagePoint& point) const;
    // The reverse of GetPointZMicrons: 0 outside the list, for other z modes and without the device.
    LONG MicronsToPointZ(double microns, LONG index) const;
    CString GetPointZUnit(LONG index) const;
    // Seconds: the slower of the x and y axes.
    double GetTravelTime(LONG i, LONG j) const;
    double GetTravelTime(const SStagePoint& from, const SStagePoint& to) const;
    double GetPathTravelTime(bool closed) const;
    // The series at that period and count (at least 1) with the stage loop; zero while the loop is not
    // active. The period may be raised to what the scan needs.
    CLTime GetSeriesDuration(SYSTEMTIME& period, LONG count) const;
    void WritePointToFilterSetting(LONG index, CFilterSetting& setting) const;
    // Errors while moving are reported, never passed on.
    void MoveToPoint(LONG index, LONG what);

private:
    CScanSettingsResponder& m_responder;
    CStagePointList m_points;
    LONG m_stageMode = kNoStage;
    LONG m_placement = kNowhere;
    CXYZStage* m_stage = nullptr;
    bool m_bound = false;
    bool m_cyclePerPosition = false;
    bool m_waitPerPosition = false;
    bool m_keepCurrentZ = false;
    bool m_stageMovesInZ = false;
};

// Moves the stage to one point between two scans of a series.
class CISAMoveStage : public CNDInterScanActionBase {
public:
    // The targets are held within the stage's range; false without a stage.
    bool Init(LONG x, LONG y, LONG z, LONG tag);
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    bool Execute(void* context) override;

    LONG GetX() const { return m_x; }
    LONG GetY() const { return m_y; }
    LONG GetZ() const { return m_z; }
    LONG GetTag() const { return m_tag; }

private:
    CXYZStage* m_stage = nullptr;
    LONG m_x = 0;
    LONG m_y = 0;
    LONG m_z = 0;
    bool m_movesInZ = false;
    LONG m_tag = 0;
};

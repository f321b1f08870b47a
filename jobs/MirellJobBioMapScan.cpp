/*
 * Collects stage positions, lays a grid over them if asked, and scans at each place for a number
 * of cycles before starting the merge, topography and projection passes. AddCurrentPosition fills
 * the defined and the scan positions in step; building a grid replaces the scan positions with
 * corrected tile places and keeps the uncorrected ones as nominal positions. Run visits the first
 * scan positions in every cycle and files one record per tile, cycle after cycle, which the passes
 * later look up by the same index. Positions and processing settings must therefore be in place
 * before Run. The stop flag is shared by the scan loop, the waiter and the passes.
 */
#include "jobs/MirellJobBioMapScan.h"

#include "automation/core/MirellExperiment.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanActuator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveActuator.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/JobMessages.h"
#include "jobs/ScanJobEngine.h"
#include "platform/classlib/InvalidArgException.h"

#include <array>

namespace {

constexpr LONG kSingleMode = 2;
constexpr LONG kSeriesMode = 3;
constexpr LONG kContinuousState = 1;
constexpr LONG kZActuator = 3;
constexpr LONG kNoTag = -1;
// Time given to the stage after each move before the scan starts.
constexpr double kSettleSeconds = 0.1;

CXYZStage* StandStage() {
    CMicroscopeStand* stand = GetMicroscopeStand();
    return stand ? stand->GetStage() : nullptr;
}

// Throws before the caller has changed or moved anything.
void CheckIndex(LONG index, size_t size) {
    if (index < 0 || size_t(index) >= size)
        throw CInvalidArgException("position index out of range");
}

struct SOrientation {
    LONG invertX, invertY, swapXY;
};

// By system type: with the stand flag off, and on.
SOrientation OrientationOf(LONG systemType, bool standFlag) {
    switch (systemType) {
    case 1:
        return standFlag ? SOrientation{0, 1, 1} : SOrientation{1, 1, 0};
    case 3:
        return standFlag ? SOrientation{0, 1, 1} : SOrientation{1, 0, 1};
    case 5:
        return standFlag ? SOrientation{0, 0, 0} : SOrientation{1, 0, 0};
    case 7:
    case 8:
        return standFlag ? SOrientation{1, 0, 0} : SOrientation{0, 0, 0};
    default:
        return {0, 0, 0};
    }
}

} // namespace

CMirellJobBioMapScan::CMirellJobBioMapScan(LONG number) : CMirellJobScan(number, L"JOB_SCAN_BIOMAP") {
    // The stage has to be known before the bounding box is reset, as the box starts from its
    // travel limits.
    m_stage = StandStage();
    InitOrientation();
    ResetBoundingBox();
    // The waiter watches the job's own flag, so a stop request can cut a wait short. The flag is
    // declared before the waiter and so outlives it.
    m_waiter.SetStopFlag(&m_stopRequested);
}

CMirellJobBioMapScan::~CMirellJobBioMapScan() = default;

void CMirellJobBioMapScan::InitOrientation() {
    // Cleared first, so that a missing scan controller leaves the axes unchanged. A missing stand
    // counts as flag off.
    m_invertX = m_invertY = m_swapXY = 0;
    CScanCtrlUnit* scanCtrl = GetScanCtrlUnit();
    if (!scanCtrl)
        return;
    CMicroscopeStand* stand = GetMicroscopeStand();
    const SOrientation orientation =
        OrientationOf(scanCtrl->GetSystemType(), stand && stand->GetStandModeFlag(false));
    m_invertX = orientation.invertX;
    m_invertY = orientation.invertY;
    m_swapXY = orientation.swapXY;
}

// Inverted, so that the first position widened into it becomes the box.
void CMirellJobBioMapScan::ResetBoundingBox() {
    if (!m_stage)
        return;
    // The limits go in crosswise: with a travel of 0 to 100000 the box starts at low 100000 and
    // high 0, and a first position at 5000 makes both 5000.
    m_stage->GetMaxPositionXY(m_minX, m_minY);
    m_stage->GetMinPositionXY(m_maxX, m_maxY);
}

void CMirellJobBioMapScan::SetOrientation(LONG invertX, LONG invertY, LONG swapXY) {
    m_invertX = invertX;
    m_invertY = invertY;
    m_swapXY = swapXY;
}

void CMirellJobBioMapScan::GetOrientation(LONG& invertX, LONG& invertY, LONG& swapXY) const {
    invertX = m_invertX;
    invertY = m_invertY;
    swapXY = m_swapXY;
}

void CMirellJobBioMapScan::GetGridSize(ULONG& columns, ULONG& rows) const {
    columns = m_columnCount;
    rows = m_rowCount;
}

// Besides reading z, this selects the device that MoveZ will drive and stores the converted value
// for GetLastZ. The result 0 also stands for a missing device, in which case the stored value
// stays as it was. The actuator is required even when the z drive is asked for.
LONG CMirellJobBioMapScan::GetCurrentZ(bool useZDrive) {
    m_zActuator = GetScanActuator(kZActuator);
    m_zDrive = nullptr;
    if (!m_zActuator)
        return 0;
    if (!useZDrive) {
        const LONG position = m_zActuator->GetPosition();
        m_currentZ = m_zActuator->DevToPhysicalPosition(position);
        return position;
    }
    CMicroscopeStand* stand = GetMicroscopeStand();
    if (!stand || !stand->IsInitialized())
        return 0;
    m_zDrive = stand->GetZDrive();
    if (!m_zDrive || !m_zDrive->IsInitialized())
        return 0;
    const LONG position = m_zDrive->GetPosition();
    m_currentZ = m_zDrive->ControlToMicrons(position, false);
    return position;
}

void CMirellJobBioMapScan::AddCurrentPosition(bool useZDrive) {
    // Stored z values are in the units of the device they were read from, so positions of the two
    // sources cannot be mixed.
    if (m_useZDrive != useZDrive)
        ClearPositions();
    m_useZDrive = useZDrive;
    const LONG z = GetCurrentZ(useZDrive);
    if (!m_stage)
        return;
    SXYPositionStage position;
    m_stage->GetPositionXY(position.X, position.Y);
    position.Z = z;
    // Written at the count instead of appended, because the defined positions start out with one
    // blank entry: the first position replaces it, and the second grows the list to two.
    for (auto* list : {&m_scanPositions, &m_definedPositions}) {
        if (list->size() <= m_positionCount)
            list->resize(m_positionCount + 1);
        (*list)[m_positionCount] = position;
    }
    ++m_positionCount;
}

void CMirellJobBioMapScan::RemoveDefinedPosition(LONG index) {
    CheckIndex(index, m_definedPositions.size());
    m_definedPositions.erase(m_definedPositions.begin() + index);
    // List mode visits the first entries of the scan positions, which were added alongside.
    if (size_t(index) < m_scanPositions.size() && !IsGridMode())
        m_scanPositions.erase(m_scanPositions.begin() + index);
    // The count is unsigned and must not pass below zero. On a new job index 0 passes the check,
    // thanks to the blank entry, while the count is still 0.
    if (m_positionCount > 0)
        --m_positionCount;
}

void CMirellJobBioMapScan::ClearPositions() {
    m_definedPositions.clear();
    m_scanPositions.clear();
    m_mergeList.clear();
    m_zActuator = nullptr;
    m_zDrive = nullptr;
    // A column count of 0 puts the job back into list mode.
    m_positionCount = m_columnCount = m_rowCount = 0;
    ResetBoundingBox();
}

bool CMirellJobBioMapScan::MoveToDefinedPosition(LONG index, bool withZ) {
    CheckIndex(index, m_definedPositions.size());
    if (!m_stage)
        return false;
    const SXYPositionStage& position = m_definedPositions[size_t(index)];
    m_stage->SetPositionXY(position.X, position.Y, kNoTag);
    // The z device is known only after GetCurrentZ has run; without it the move is in X and Y
    // alone and still reports true.
    if (withZ && m_zActuator)
        MoveZ(position.Z);
    return true;
}

LONG CMirellJobBioMapScan::FindCurrentPosition() const {
    if (!m_stage)
        return -1;
    LONG x = 0, y = 0;
    m_stage->GetPositionXY(x, y);
    // Compares exact device units and ignores z. The bound by the count keeps the blank first
    // entry of a new job from matching a stage at (0, 0).
    for (ULONG i = 0; i < m_positionCount && i < m_definedPositions.size(); ++i)
        if (m_definedPositions[i].X == x && m_definedPositions[i].Y == y)
            return LONG(i);
    return -1;
}

// Callers must have checked the actuator, which is used here unchecked when no z drive is
// selected.
void CMirellJobBioMapScan::MoveZ(LONG z) {
    if (m_zDrive)
        m_zDrive->SetPosition(z, false, true, false);
    else
        m_zActuator->SetPosition(z, false);
}

void CMirellJobBioMapScan::BuildGridFromPositions(LONG dx, LONG dy, LONG shiftXPerRow, LONG shiftYPerColumn,
                                                  LONG offsetX, LONG offsetY) {
    if (m_positionCount == 0)
        return;
    // The box is widened, not restarted, so it keeps what earlier calls put in until
    // ClearPositions or Run resets it.
    for (ULONG i = 0; i < m_positionCount && i < m_definedPositions.size(); ++i) {
        const SXYPositionStage& position = m_definedPositions[i];
        m_minX = std::min(m_minX, position.X);
        m_maxX = std::max(m_maxX, position.X);
        m_minY = std::min(m_minY, position.Y);
        m_maxY = std::max(m_maxY, position.Y);
    }
    if (!m_stage)
        return;
    LONG limitX = 0, limitY = 0;
    m_stage->GetMaxPositionXY(limitX, limitY);
    // The stage goes to the low corner before z is read, and both happen even if a zero step then
    // ends the call without a grid.
    m_stage->SetPositionXY(m_minX, m_minY, kNoTag);
    const LONG z = GetCurrentZ(m_useZDrive);
    if (dx == 0 || dy == 0)
        return;
    // Spans of a box wider than half the travel must not overflow.
    const auto span = [](LONG low, LONG high, LONG step) {
        // The positions are tile origins, so one step is added to cover the last tile: 0 to 800 in
        // steps of 400 gives 1200 and thus 3 columns.
        return ULONG(std::abs(int64_t(high) - low + step));
    };
    const ULONG spanX = span(m_minX, m_maxX, dx), spanY = span(m_minY, m_maxY, dy);
    const ULONG stepX = ULONG(std::abs(int64_t(dx))), stepY = ULONG(std::abs(int64_t(dy)));
    m_columnCount = spanX / stepX;
    m_rowCount = spanY / stepY;
    // A remainder earns one more column if the stage can still reach it. For 0 to 1000 in steps of
    // 400 the span is 1400, which gives 3 columns, and a fourth at 1200 is added when 1000 + 400
    // is within the limit.
    if (m_columnCount * stepX != spanX && int64_t(m_maxX) + dx <= limitX)
        ++m_columnCount;
    if (m_rowCount * stepY != spanY && int64_t(m_maxY) + dy <= limitY)
        ++m_rowCount;
    LayOutGrid(m_minX, m_minY, z, dx, dy, shiftXPerRow, shiftYPerColumn, offsetX, offsetY);
}

void CMirellJobBioMapScan::BuildGridAtCurrentPosition(LONG dx, LONG dy, LONG shiftXPerRow,
                                                      LONG shiftYPerColumn, LONG offsetX, LONG offsetY,
                                                      LONG columns, LONG rows) {
    if (!m_stage)
        return;
    LONG x = 0, y = 0;
    m_stage->GetPositionXY(x, y);
    const LONG z = GetCurrentZ(m_useZDrive);
    // Negative counts become 0 before the cast, which would otherwise turn -1 into billions of
    // columns.
    m_columnCount = ULONG(std::max<LONG>(columns, 0));
    m_rowCount = ULONG(std::max<LONG>(rows, 0));
    LayOutGrid(x, y, z, dx, dy, shiftXPerRow, shiftYPerColumn, offsetX, offsetY);
}

void CMirellJobBioMapScan::LayOutGrid(LONG originX, LONG originY, LONG z, LONG dx, LONG dy, LONG shiftXPerRow,
                                      LONG shiftYPerColumn, LONG offsetX, LONG offsetY) {
    m_scanPositions.assign(TileCount(), SXYPositionStage{});
    m_nominalPositions.assign(TileCount(), SXYPositionStage{});
    size_t k = 0;
    for (ULONG c = 0; c < m_columnCount; ++c)
        for (ULONG step = 0; step < m_rowCount; ++step, ++k) {
            // Odd columns run backwards, so the stage steps to the neighbouring tile instead of
            // travelling back: with 3 rows, tile 3 is column 1, row 2.
            const LONG r = LONG(c % 2 == 0 ? step : m_rowCount - 1 - step);
            const LONG column = LONG(c);
            const LONG nominalX = originX + column * dx, nominalY = originY + r * dy;
            m_nominalPositions[k] = {CString(), nominalX, nominalY, z};
            // The shift grows with each row or column, while the offset is added once to
            // everything past the first. With dx and dy 100, a shift of 2 per row and offsetX 5,
            // column 1, row 2 has nominal X 100 and is scanned at 100 + 4 + 5 = 109.
            m_scanPositions[k] = {CString(), nominalX + r * shiftXPerRow + (column > 0 ? offsetX : 0),
                                  nominalY + column * shiftYPerColumn + (r > 0 ? offsetY : 0), z};
        }
}

void CMirellJobBioMapScan::SetProcessing(bool topography, bool projection, bool merge,
                                         bool keepPositionImages, bool useZDrive, ULONG cycleCount) {
    m_topographyEnabled = topography;
    m_projectionEnabled = projection;
    m_mergeEnabled = merge;
    m_keepPositionImages = keepPositionImages;
    m_useZDrive = useZDrive;
    m_cycleCount = cycleCount;
    m_seriesPrefix = L"Series";
    m_intervalSeconds = 0.0;
}

void CMirellJobBioMapScan::RequestStop() {
    // The flag is set before the wake, so that the woken thread finds it set.
    m_stopRequested = true;
    m_waiter.Wake();
}

void CMirellJobBioMapScan::Sleep(double seconds) {
    m_waiter.Set(seconds, eSecond);
    m_waiter.Wait();
}

void CMirellJobBioMapScan::ReturnToFirstPosition() {
    if (!m_scanPositions.empty())
        m_stage->SetPositionXY(m_scanPositions.front().X, m_scanPositions.front().Y, kNoTag);
}

CString CMirellJobBioMapScan::ImagePath(const CString& imageName) const {
    return GetExperiment()->GetPathName() + L"/" + imageName;
}

void CMirellJobBioMapScan::RecordTile(ULONG index, LONG position, SXYPositionStage tile) {
    CNDImageCollection* images = GetExperiment()->GetImageCollection();
    if (!images || images->GetCount() == 0)
        return;
    // The newest image is the last in the collection, so this must be called after the scan has
    // ended and before another adds its own.
    CNDAImage* image = images->GetAt(images->GetCount() - 1);
    tile.Name = ImagePath(image->GetName());
    if (m_scanPositions.size() <= index)
        m_scanPositions.resize(index + 1);
    m_scanPositions[index] = tile;
    if (!IsGridMode()) {
        CString name;
        // The index runs on through the cycles, but the name carries the place in the list counted
        // from 1, so position 0 gets "_Pos1".
        name.Format(L"%s_Pos%d", image->GetName().GetString(), position + 1);
        image->SetNameAndComment(name, L"");
    }
}

bool CMirellJobBioMapScan::ScanCycles(LONG count, LONG scanMode) {
    CScanJobEngine& engine = Engine();
    ULONG cycle = 0;
    ULONG base = 0;
    bool last = false;
    do {
        for (LONG i = 0; i < count && !m_stopRequested && size_t(i) < m_scanPositions.size(); ++i) {
            const SXYPositionStage position = m_scanPositions[size_t(i)];
            // The stage must not move while an earlier scan is still running.
            WaitForScanEnd();
            m_stage->SetPositionXY(position.X, position.Y, kNoTag);
            Sleep(kSettleSeconds);
            // In list mode each position brings its own focus; grid tiles are all scanned at the
            // present one.
            if (!IsGridMode() && m_zActuator)
                MoveZ(position.Z);
            engine.SetScanMode(scanMode);
            const bool started = DoScan(nullptr);
            PublishNew(new TM_JobBioMapWorking(i));
            // The stop is answered completely here, messages included, which is why Run returns
            // straight away on false.
            if (m_stopRequested) {
                ReturnToFirstPosition();
                PublishNew(new TM_JobBioMapFinish(0));
                WaitForScanEnd();
                PublishJobsFinished();
                return false;
            }
            WaitForScanEnd();
            // A scan that did not start made no tile: the newest image is another's.
            if (started)
                RecordTile(base + ULONG(i), i, position);
        }
        WaitForScanEnd();
        ReturnToFirstPosition();
        // With 3 cycles, cycles 0 and 1 go on and cycle 2 is the last, with no wait after it.
        last = !(cycle < m_cycleCount - 1);
        if (!last)
            PublishNew(new TM_JobBioMapFinish(LONG(m_cycleCount)));
        // Cycles beyond the list keep the last interval given.
        if (cycle < m_intervals.size())
            m_intervalSeconds = m_intervals[cycle].TotalSeconds();
        if (m_intervalSeconds != 0.0 && !last)
            Sleep(m_intervalSeconds);
        // Moves the records on by one cycle: with 6 positions, position 2 of cycle 1 is filed as
        // record 8.
        base += ULONG(count);
        // A stop during the wait between cycles leaves through here with true; the passes in Run
        // then see the flag and do no work.
        ++cycle;
    } while (!last && !m_stopRequested);
    return true;
}

bool CMirellJobBioMapScan::Run() {
    m_stage = StandStage();
    if (!m_stage) {
        PublishJobsFinished();
        return false;
    }
    ResetBoundingBox();
    m_errorText.Empty();
    // A request left from an earlier run must not end this one.
    m_stopRequested = false;
    if (!GetExperiment())
        return false;
    const LONG count = LONG(IsGridMode() ? TileCount() : m_positionCount);
    CScanJobEngine& engine = Engine();
    // More than one section at each position calls for the series mode.
    const LONG scanMode = engine.GetSections() > 1 ? kSeriesMode : kSingleMode;
    engine.SetScanMode(scanMode);
    if (!engine.CanScan(scanMode))
        return false;
    bool result = true;
    if (engine.GetScanState() == kContinuousState)
        result = engine.StopScan(true);
    // An empty list would repeat empty cycles as fast as the machine goes.
    if (count == 0) {
        m_errorText = L"Map is not defined!";
        PublishNew(new TM_JobBioMapFinish(0));
        return false;
    }
    if (!ScanCycles(count, scanMode))
        return result;

    // Each pass counts its rounds also where it skips them; a stop before the passes leaves one.
    const auto pass = [&](bool enabled, const auto& operation) {
        ULONG rounds = 0;
        for (ULONG k = 0; k < m_cycleCount; ++k) {
            rounds = k + 1;
            if (m_stopRequested)
                break;
            if (!enabled)
                continue;
            try {
                result = operation(k);
            } catch (...) {
                // The error ends the work of every pass; it must not leave the run reported as done.
                m_stopRequested = true;
                result = false;
            }
        }
        return rounds;
    };
    // Merging the raw tiles comes first, because the later passes write their result names into
    // the nominal records, and this pass would then join those results instead.
    pass(m_mergeEnabled, [&](ULONG k) { return MergeTiles(m_seriesPrefix, m_errorText, k); });
    // The result is read when the pass is called, so a failed merge keeps topography and
    // projection from running.
    pass(m_topographyEnabled && result, [&](ULONG k) { return TopographyTiles(m_errorText, k); });
    const ULONG rounds =
        pass(m_projectionEnabled && result, [&](ULONG k) { return ProjectTiles(m_errorText, k); });
    PublishJobsFinished();
    // Tile images can go only now, since topography and projection both read the raw tiles. The
    // count is that of the projection pass, whether or not it was enabled.
    RemovePositionImages(rounds);
    PublishNew(new TM_JobBioMapFinish(0));
    return result;
}

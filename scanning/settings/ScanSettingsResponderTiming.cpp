// Line, frame and stack times of the scan settings, the dead time between images and the z travel
// between sections, as the time series and the series actions need them.

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ZDriveActuator.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/QuantityRange.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/lowlevel/PositionInterface.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/settings/XYStageConfigurator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The scan direction value for which the calculations below count about half the time per line.
constexpr LONG kBidirectional = 2;
constexpr double kStageMoveSecondsWithoutConfigurator = 0.5;

// A missing reference unit counts as correction switched off, so GetFrameCycleTime adds no time
// for it.
bool IsReferenceCorrectionOn() {
    CReferenceUnit* unit = GetReferenceUnit(CScanSettingsResponder::kCorrectionReferenceUnit);
    return unit && unit->IsReferenceCorrectionEnabled();
}

} // namespace

// Throws instead of returning null, so the calculations that divide by the line frequency need no
// check of their own. GetLinePeriod asks for the unit directly and reports its absence as false.
CScanCtrlUnit& CScanSettingsResponder::TimingCtrl() const {
    CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    if (!ctrl)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(L"No scan control unit found.",
                                                                          __FILE__, __LINE__));
    return *ctrl;
}

double CScanSettingsResponder::GetLineFrequency() const {
    const CScanCtrlUnit& ctrl = TimingCtrl();
    return ctrl.GetLineFrequency(ctrl.GetSpeed());
}

// A negative cache value means not read yet. A failure is not cached, so the next call asks the
// unit again. Once filled, the cache is served without asking, so it must be set negative when the
// line period changes.
bool CScanSettingsResponder::GetLinePeriod(CLTime& time) {
    time = CLTime();
    if (m_cachedLinePeriod < 0.0) {
        const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
        double seconds = 0.0;
        if (!ctrl || !ctrl->GetLinePeriod(seconds))
            return false;
        m_cachedLinePeriod = seconds;
    }
    time = CLTime(m_cachedLinePeriod);
    return true;
}

// Time for one line with all its repetitions. Frame average 2, line average 4 and accumulation 1
// at 400 Hz give 8 / 400 = 0.02 s, or 0.01 s when scanning in both directions.
CLTime CScanSettingsResponder::GetLineScanTime() const {
    CheckInitialized();
    const double repetitions = double(m_lowLevel->GetFrameAverage()) * m_lowLevel->GetLineAverage() *
                               m_lowLevel->GetFrameAccumulation();
    double seconds = repetitions / GetLineFrequency();
    if (GetScanDirection() == kBidirectional)
        seconds *= 0.5;
    return CLTime(seconds);
}

// With 1024 lines of 0.0025 s in 2 pages there is one pause: (1024 + 8) * 0.0025 = 2.58 s. The
// limit at 0 keeps a page count of 0 from shortening the time.
CLTime CScanSettingsResponder::GetXtTotalTime(const CLTime& lineTime, LONG lines, LONG pages) {
    // Eight line times of pause between two transfer blocks.
    return CLTime(lineTime.GetSeconds() * (double(lines) + 8.0 * std::max<LONG>(pages - 1, 0)));
}

void CScanSettingsResponder::GetTLinePeriod(CLTime& lineTime, LONG& lines, LONG& lineModeHeight, LONG& pages,
                                            CLTime& total) const {
    lineTime = GetLineScanTime();
    lines = m_lines;
    lineModeHeight = m_lineModeHeight;
    pages = m_pages;
    total = GetXtTotalTime(lineTime, lines, pages);
}

void CScanSettingsResponder::FitLineCount(LONG& lines, LONG& block, LONG& pages) const {
    lines = std::max<LONG>(lines, 1);
    block =
        std::max<LONG>(m_lowLevel->GetTransferBlockLines(m_formatWidth, GetScanBits(), GetChannelCount()), 1);
    pages = (lines + block - 1) / block;
    lines = block * pages;
}

// Factors below 1 are refused before anything is stored. Valid ones are kept even if the line
// period cannot be read and the call returns false.
bool CScanSettingsResponder::SetTimeOnlyFactors(LONG a, LONG b, CLTime& total) {
    if (a < 1 || b < 1)
        return false;
    m_timeOnlyFactors[0] = a;
    m_timeOnlyFactors[1] = b;
    CLTime block;
    return GetTimeOnlyTime(total, block);
}

bool CScanSettingsResponder::GetTimeOnlyTime(CLTime& total, CLTime& block) {
    total = block = CLTime();
    CLTime line;
    if (!GetLinePeriod(line))
        return false;
    // The conversion to double comes first, so the product of width, height and factor cannot
    // overflow a LONG.
    block = CLTime(double(m_formatWidth) * m_formatHeight * m_timeOnlyFactors[0] * line.GetSeconds());
    total = CLTime(block.GetSeconds() * m_timeOnlyFactors[1]);
    return true;
}

// An estimate in seconds built from fixed steps. Width 512, height 64 and one channel give a ratio
// of 4 and b = (0.0005 + 0.001) * 4 * 0.75 = 0.0045; with the constant 0.005 that makes 0.0095 s.
CLTime CScanSettingsResponder::GetFrameOverhead() const {
    const LONG width = m_formatWidth;
    const LONG height = m_formatHeight;
    const LONG channels = GetChannelCount();
    const double frequency = GetLineFrequency();
    // Whole-number division, limited to 4: 512 over 32 counts as 4, and a width below the height
    // as 0. A height of 0 is caught before the division.
    const double ratio = std::min<LONG>(height > 0 ? width / height : 0, 4);
    double a = 0.0;
    if (height == 32 && GetScanDirection() == kBidirectional && !m_minimizeInForce) {
        a = channels == 1 ? 0.0015 : channels == 2 || channels == 4 ? 0.005 : channels == 3 ? 0.007 : 0.0;
        if (frequency < 800.0)
            a *= 0.5;
    }
    const double base = height == 32 ? 0.0015 : height == 64 ? 0.0005 : 0.0;
    double b = height <= 128 ? (base + 0.001) * ratio : 0.0;
    if (height == 512 && frequency == 800.0)
        b += 0.004;
    // Applied after the 800 Hz addition, so that is reduced too: 0.004 becomes 0.003 for one or
    // two channels.
    if (channels <= 2)
        b *= 0.75;
    return CLTime(0.005 + a + b);
}

// Counts only if the fourth dimension of the mode is the spectral one. Up to one active detector
// costs 0.2 s, from two on 0.25 s each, so three cost 0.75 s.
CLTime CScanSettingsResponder::GetLambdaStepTime() const {
    if (m_currentMode.KindAt(3) != NDKind::Lambda)
        return CLTime();
    LONG active = 0;
    for (LONG channel = 1; channel <= 10; ++channel)
        if (CDetectionUnit* unit = GetDetectionUnit(channel); unit && unit->IsActive())
            ++active;
    return CLTime(active < 2 ? 0.2 : active * 0.25);
}

// At least 1, so it can be used as a plain multiplier.
LONG CScanSettingsResponder::GetSequenceFactor() const {
    const CSequentialConfigurator& sequential = *m_sequentialConfigurator;
    return sequential.IsSequential() && sequential.GetSequenceCount() >= 1 ? sequential.GetSequenceCount()
                                                                           : 1;
}

double CScanSettingsResponder::GetFrameRepetitions() const {
    return double(m_lowLevel->GetFrameAccumulation()) * m_lowLevel->GetFrameAverage() *
           m_lowLevel->GetLineAverage();
}

// Covers the lines beyond the image and the pauses, not the image lines themselves, which
// GetFrameCycleTime counts. 8 extra lines at 400 Hz, scanned in both directions without
// minimizing, take 8 / 400 * 0.54 = 0.0108 s before the overhead.
CLTime CScanSettingsResponder::GetFrameTime() const {
    CheckInitialized();
    const LONG lines = CountScannedDimensions() >= 2 ? m_formatHeight : m_lineModeHeight;
    const double frequency = GetLineFrequency();
    const double k = GetScanDirection() == kBidirectional ? (m_minimizeInForce ? 0.5 : 0.54) : 1.0;
    const LONG extraLines = m_lowLevel->GetYLength() - lines;
    const LONG sequences = GetSequenceFactor();
    double seconds = extraLines / frequency * GetFrameRepetitions() * sequences * k;
    if (m_sequentialConfigurator->IsSequential() &&
        m_sequentialConfigurator->eSequentialMode == CSequentialConfigurator::kBetweenFrames && sequences > 1)
        seconds += sequences * (GetWelvar() ? 1.0 : 0.2);
    // The order matters: the 10 percent also applies to the sequence switching above, but not to
    // the overhead and the spectral step added below.
    if (!m_minimizeInForce && frequency >= 3000.0)
        seconds *= 1.1;
    if (!m_minimizeInForce)
        seconds += GetFrameOverhead().GetSeconds();
    return CLTime(seconds + GetLambdaStepTime().GetSeconds());
}

CLTime CScanSettingsResponder::GetFrameCycleTime() {
    CheckInitialized();
    const double frequency = GetLineFrequency();
    const double k = GetScanDirection() == kBidirectional ? 0.5 : 1.0;
    // Cut to whole milliseconds: 512 lines in both directions at 600 Hz take 0.42667 s and count
    // as 0.426 s.
    const double base = std::trunc(k * m_formatHeight / frequency * 1000.0) / 1000.0;
    const double extra = IsReferenceCorrectionOn() ? 0.4 + 0.05 * (GetChannelCount() - 1) : 0.0;
    // The reference correction time sits inside the bracket and recurs with each repetition and
    // sequence; the move to the next section is added once.
    double seconds = (base + extra) * (double(m_lowLevel->GetFrameAverage()) * m_lowLevel->GetLineAverage()) *
                         m_lowLevel->GetFrameAccumulation() * GetSequenceFactor() +
                     GetSectionMoveTime(false, false, nullptr).GetSeconds();
    if (!m_minimizeInForce && frequency >= 3000.0)
        seconds = seconds * 110 / 100;
    return CLTime(seconds);
}

// Frame time and cycle time complement each other: pauses and extra lines from one, image lines
// and the section move from the other.
CLTime CScanSettingsResponder::GetMinimumStep() {
    return GetFrameTime() + GetFrameCycleTime();
}

bool CScanSettingsResponder::UpdateShutterTiming() {
    // The new cycle time has to reach the low level before the query below, which reports the
    // state after the update.
    m_lowLevel->UpdateShutterMode(GetFrameCycleTime().GetSeconds());
    return m_lowLevel->IsAutomaticShutterSwitching();
}

// Gives zero unless the mode is a stack repeated over time, or force is set. With a point, its own
// marks and section count replace the current ones.
CLTime CScanSettingsResponder::GetSectionMoveTime(bool wholeRange, bool force, const SStagePoint* point) {
    const uint32_t stack = m_currentMode.KindAt(3);
    const bool stackSeries = m_currentMode.GetDimensionCount() > 4 &&
                             (stack == NDKind::Z || stack == NDKind::Y) &&
                             m_currentMode.KindAt(4) == NDKind::T;
    if (!stackSeries && !force)
        return CLTime();
    const LONG z = m_currentMode.FindDimension(NDKind::Z, true);
    LONG sections = point ? point->Sections : m_sections;
    // A z found at position 0 or 1 is scanned within the image, so there is no step between
    // sections. Excluding counts up to 1 also keeps the divisor below from being 0.
    if (z <= 1 || sections <= 1)
        return CLTime();
    // 11 sections have 10 gaps: a range of 10 gives a step of 1, or the full 10 with wholeRange.
    const double divisor = wholeRange ? 1.0 : double(sections - 1);
    double distance = 0.0;
    if (point) {
        const CXYStageConfigurator& stage = *m_xyStageConfigurator;
        distance = std::fabs(stage.ZNonStageToMicrons(point->End, *point) -
                             stage.ZNonStageToMicrons(point->Begin, *point)) /
                   divisor;
    } else {
        LONG count = 0;
        CQuantityRange range;
        if (!GetDimensionRange(z, NDKind::Z, count, range))
            return CLTime();
        distance = std::fabs(range.GetSpan().GetValue()) / divisor;
    }
    // Written as a negation so that a distance that is not a number ends here too.
    if (!(distance > 0.0))
        return CLTime();
    // The galvo takes a fixed time whatever the distance; only the drive's settling time depends
    // on it.
    if (m_zUseMode == kZUseGalvo)
        return GetZGalvo() ? CLTime(CPositionInterface::kGalvoMoveSeconds) : CLTime();
    CZDriveActuator* drive = GetZWide();
    return drive ? CLTime(drive->GetSettleTime(distance)) : CLTime();
}

LONG CScanSettingsResponder::CountFramesInPeriod(const SYSTEMTIME& total, const SYSTEMTIME& period) {
    // In whole milliseconds, the records' own resolution: the seconds' ratio of a complete time the
    // period made, 14.652 s over 3.663 s, falls just short of 4 and would lose a frame.
    const auto milliseconds = [](const SYSTEMTIME& time) {
        return std::llround(CLTime(time).GetSeconds() * 1000.0);
    };
    const long long step = milliseconds(period);
    // A period of zero cannot divide the total; -1 tells the caller that no count exists.
    if (step <= 0)
        return -1;
    // The 1 added is the frame at time zero: 14652 ms over 3663 ms gives 4 periods and so 5
    // frames. The limit is applied before narrowing to LONG.
    return LONG(std::min<long long>(milliseconds(total) / step + 1, std::numeric_limits<LONG>::max()));
}

CLTime CScanSettingsResponder::GetStageMoveTime(const SStagePoint& from, const SStagePoint& to) const {
    return m_xyStageConfigurator ? CLTime(m_xyStageConfigurator->GetTravelTime(from, to))
                                 : CLTime(kStageMoveSecondsWithoutConfigurator);
}

// Sends the same message as ReadTimeSeries, but without testing for a change.
void CScanSettingsResponder::PublishTPeriode() {
    PublishNew(new TM_SCN_TPeriode(m_timePeriod, m_repeatActions));
}

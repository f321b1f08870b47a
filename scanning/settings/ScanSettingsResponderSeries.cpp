// The time series, xt lines, scan bits, wavelength marks and availability tests of the scan settings.

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanPath.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "scanning/engine/ScanND.h"
#include "scanning/lowlevel/ScanLowLevel.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <algorithm>
#include <cmath>

namespace {

double ToSeconds(const SYSTEMTIME& time) {
    return ((time.wDay * 24.0 + time.wHour) * 60.0 + time.wMinute) * 60.0 + time.wSecond +
           time.wMilliseconds * 0.001;
}

SYSTEMTIME FromSeconds(double seconds) {
    auto milliseconds = static_cast<long long>(std::llround(std::max(seconds, 0.0) * 1000.0));
    SYSTEMTIME time{};
    time.wMilliseconds = WORD(milliseconds % 1000);
    milliseconds /= 1000;
    time.wSecond = WORD(milliseconds % 60);
    milliseconds /= 60;
    time.wMinute = WORD(milliseconds % 60);
    milliseconds /= 60;
    time.wHour = WORD(milliseconds % 24);
    time.wDay = WORD(std::min<long long>(milliseconds / 24, 0xFFFF));
    return time;
}

// One period per replication: the complete time is the period times the count.
void DeriveTiming(SYSTEMTIME& period, LONG& count, SYSTEMTIME& complete, LONG calculation) {
    count = std::max<LONG>(count, 1);
    switch (calculation) {
    case 1:
        period = FromSeconds(ToSeconds(complete) / count);
        break;
    case 2:
        if (ToSeconds(period) > 0.0)
            count = std::max<LONG>(1, LONG(std::floor(ToSeconds(complete) / ToSeconds(period))));
        break;
    case 3:
        complete = FromSeconds(ToSeconds(period) * count);
        break;
    default:
        break;
    }
}

} // namespace

void CScanSettingsResponder::SetTimePeriod(SYSTEMTIME& period, LONG& count, SYSTEMTIME& complete,
                                           LONG calculation) {
    CheckInitialized();
    DeriveTiming(period, count, complete, calculation);
    m_timePeriod = period;
    m_repeatActions = count;
    m_completeTime = complete;
    m_periodEntryMode = calculation;
}

void CScanSettingsResponder::GetTimePeriod(SYSTEMTIME& period, LONG& count, SYSTEMTIME& complete) const {
    CheckInitialized();
    period = m_timePeriod;
    count = m_repeatActions;
    complete = m_completeTime;
}

void CScanSettingsResponder::SetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                                           SYSTEMTIME& complete, LONG calculation) {
    CheckInitialized();
    DeriveTiming(period, lines, complete, calculation);
    SetReplications(lines, linesPerPage, pages);
    m_linePeriod = period;
    m_lineCompleteTime = complete;
}

void CScanSettingsResponder::GetLinePeriod(SYSTEMTIME& period, LONG& lines, LONG& linesPerPage, LONG& pages,
                                           SYSTEMTIME& complete) const {
    CheckInitialized();
    period = m_linePeriod;
    lines = m_lines;
    linesPerPage = m_lineModeHeight;
    pages = m_pages;
    complete = m_lineCompleteTime;
}

void CScanSettingsResponder::SetReplications(LONG& lines, LONG& linesPerPage, LONG& pages) {
    CheckInitialized();
    lines = std::max<LONG>(lines, 1);
    linesPerPage = std::max<LONG>(linesPerPage, 1);
    pages = (lines + linesPerPage - 1) / linesPerPage;
    lines = pages * linesPerPage;
    m_lines = lines;
    m_lineModeHeight = linesPerPage;
    m_pages = pages;
}

void CScanSettingsResponder::SetScanBits(LONG bits) {
    CheckInitialized();
    m_lowLevel->SetBitDepth(bits);
}

void CScanSettingsResponder::SetLambdaSections(LONG sections) {
    CheckInitialized();
    m_lambdaSections = std::max<LONG>(sections, 1);
    PublishLambda();
}

bool CScanSettingsResponder::CanChangeLineAverage() const {
    return IsScanIdle() && m_lowLevel->CanAverageLines();
}

bool CScanSettingsResponder::CanChangeSections() const {
    if (!m_initialized)
        return false;
    const auto& kinds = m_currentMode.m_dimensions;
    for (size_t index = 2; index < kinds.size(); ++index)
        if (kinds[index] == NDKind::Y || kinds[index] == NDKind::Z)
            return true;
    return false;
}

bool CScanSettingsResponder::CanChangeScanDirection() const {
    if (!IsScanIdle() || m_directionLock == 2)
        return false;
    const CScanCtrlUnit* ctrl = GetScanCtrlUnit();
    return ctrl &&
           ctrl->IsBidirectionalPossible(GetScanBits(), GetChannelCount(), m_formatWidth, ctrl->GetSpeed());
}

bool CScanSettingsResponder::CanSetLambdaBegin() const {
    return IsLambdaMode() && !GetSpectrophotometerUnits().empty();
}

void CScanSettingsResponder::ToggleLambdaMark(bool end) {
    CheckInitialized();
    bool& valid = end ? m_lambdaEndValid : m_lambdaBeginValid;
    std::vector<double>& left = end ? m_lambdaEndLeft : m_lambdaBeginLeft;
    std::vector<double>& right = end ? m_lambdaEndRight : m_lambdaBeginRight;
    left.clear();
    right.clear();
    valid = !valid;
    if (valid)
        for (CSpectrophotometerUnit* unit : GetSpectrophotometerUnits()) {
            double begin = 0.0;
            double finish = 0.0;
            unit->GetRange(begin, finish);
            left.push_back(begin);
            right.push_back(finish);
        }
    PublishLambda();
}

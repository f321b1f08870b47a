/*
 * Keeps the time points of a series on a fixed grid. The synchronisation writes the first due time
 * into a shared, locked time base. A period action waits for that time and then adds its period to
 * the due time, not to the clock, so one late time point does not shift the next. Clones share the
 * time base through counted references. Pause and period actions recognise the first position by
 * the coordinate passed as context, and their waits go through the scan engine where there is one.
 */
#include "jobs/scancore/ISATiming.h"

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "platform/WaitClock.h"
#include "scanning/core/InterScanSettingsFace.h"
#include "scanning/core/SeriesTimingFace.h"

#include <algorithm>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace {

// The period action looks at the stop at least this often.
constexpr double kLongestSleep = 0.1;

// Without a coordinate (a series run without one) the position counts as a later one.
bool IsFirstPosition(const void* context) {
    const auto* coordinate = static_cast<const CNDGenericCoordinate*>(context);
    if (!coordinate)
        return false;
    // A coordinate of size 0 also passes as the first position, since no index differs from 0.
    for (int32_t i = 0; i < coordinate->GetSize(); ++i)
        if (coordinate->GetAt(i) != 0)
            return false;
    return true;
}

// True when a stop of the scan ended the wait; without an engine nothing can stop it.
bool WaitSeconds(double seconds) {
    if (CSeriesTimingFace* engine = CSeriesTimingFace::GetInstance())
        return engine->WaitForStop(seconds);
    // Both are local, so nobody can wake the wait and it runs its full time.
    std::mutex lock;
    std::condition_variable wake;
    std::unique_lock held(lock);
    return platform::WaitUntilOrStopped(held, wake, platform::WaitClock::Get().Now() + seconds,
                                        [] { return false; });
}

double RegulationSeconds(const CAotf& splitter) {
    LONG milliseconds = 0;
    // The crystals' switching times are summed: 30 ms and 20 ms give 0.05 s.
    ForEachChildOf<CAOTFCrystal>(splitter,
                                 [&](CAOTFCrystal& crystal) { milliseconds += crystal.GetSwitchingTime(); });
    return milliseconds * 0.001;
}

} // namespace

CLTime CSysTimeRefCount::GetTime() const {
    std::lock_guard lock(m_lock);
    return m_time;
}

void CSysTimeRefCount::SetTime(const CLTime& time) {
    std::lock_guard lock(m_lock);
    m_time = time;
}

void CSysTimeRefCount::Advance(const CLTime& period) {
    std::lock_guard lock(m_lock);
    // Reading and writing under one lock keeps a SetTime from another thread from being lost in
    // between.
    m_time = m_time + period;
}

CLTime CSysTimeRefCount::Now() {
    return CLTime(platform::WaitClock::Get().Now());
}

CSysTimeRef::CSysTimeRef(CSysTimeRefCount* time) : m_time(time) {
    if (m_time)
        m_time->AddRef();
}

CSysTimeRef& CSysTimeRef::operator=(const CSysTimeRef& other) {
    if (this != &other) {
        // The copy takes the new reference before the old one is released, which happens when the
        // copy, holding the old pointer after the swap, leaves the block.
        CSysTimeRef copy(other);
        std::swap(m_time, copy.m_time);
    }
    return *this;
}

CSysTimeRef::~CSysTimeRef() {
    if (m_time)
        m_time->Release();
}

void CISATimeSync::SetTimeSync(const SYSTEMTIME& delay, CSysTimeRefCount* time) {
    m_delay = delay;
    m_time = CSysTimeRef(time);
}

std::unique_ptr<CNDInterScanActionBase> CISATimeSync::Clone() const {
    return std::make_unique<CISATimeSync>(*this);
}

bool CISATimeSync::Execute(void* /*context*/) {
    if (CSysTimeRefCount* time = m_time.Get())
        time->SetTime(CSysTimeRefCount::Now() + CLTime(m_delay));
    return true;
}

void CISATPeriode::SetTimePeriod(const SYSTEMTIME& period, const SYSTEMTIME& step, CSysTimeRefCount* time) {
    m_period = period;
    m_step = step;
    m_time = CSysTimeRef(time);
    const CAotf* splitter = GetWelvar();
    // A period of 10 s with a step of 8 s leaves 2 s, so the check is made only if regulation
    // takes less than 2 s. This is decided once, when the action is set.
    m_checkRegulation =
        splitter && (CLTime(period).GetSeconds() - CLTime(step).GetSeconds()) > RegulationSeconds(*splitter);
}

std::unique_ptr<CNDInterScanActionBase> CISATPeriode::Clone() const {
    return std::make_unique<CISATPeriode>(*this);
}

bool CISATPeriode::Execute(void* context) {
    CSysTimeRefCount* time = m_time.Get();
    if (IsFirstPosition(context) || !time)
        return false;
    const CLTime period(m_period);
    const double margin = period.GetSeconds() * 10 / 100;
    if (m_checkRegulation)
        if (CAotf* splitter = GetWelvar())
            splitter->CheckTemperatureRegulation();
    const double due = time->GetTime().GetSeconds();
    bool waited = false;
    for (;;) {
        const double now = CSysTimeRefCount::Now().GetSeconds();
        // With a due time of 100 s and a period of 20 s the margin is 2 s: at 101 s the scan
        // starts at once without a count, at 103 s one timing problem is counted. The waited flag
        // keeps an overshoot of the wait itself from counting. Either way the next due time is 120
        // s.
        if (now > due + margin) {
            if (!waited)
                if (CSeriesTimingFace* engine = CSeriesTimingFace::GetInstance())
                    engine->CountTimingProblem();
            break;
        }
        if (now >= due)
            break;
        waited = true;
        if (WaitSeconds(std::min(due - now, kLongestSleep)))
            break;
    }
    time->Advance(period);
    return true;
}

void CISAPause::SetPause(const SYSTEMTIME& time) {
    m_time = time;
    // Computed in 64 bits because large hour values would overflow a LONG; 1 min 30 s gives 90000.
    // The date fields are ignored.
    const int64_t milliseconds =
        ((int64_t(time.wHour) * 60 + time.wMinute) * 60 + time.wSecond) * 1000 + time.wMilliseconds;
    // The sum stops at the largest LONG instead of wrapping to a negative pause.
    m_pause = LONG(std::min<int64_t>(m_pause + milliseconds, std::numeric_limits<LONG>::max()));
}

std::unique_ptr<CNDInterScanActionBase> CISAPause::Clone() const {
    return std::make_unique<CISAPause>(*this);
}

bool CISAPause::Execute(void* context) {
    if (IsFirstPosition(context))
        return false;
    if (m_pause != 0)
        WaitSeconds(m_pause * 0.001);
    return true;
}

std::unique_ptr<CNDInterScanActionBase> CISASetTPeriode::Clone() const {
    return std::make_unique<CISASetTPeriode>(*this);
}

bool CISASetTPeriode::Execute(void* /*context*/) {
    if (CInterScanSettingsFace* settings = CInterScanSettingsFace::GetInstance()) {
        // Local copies are passed, so the stored times stay the same for the next execution; a
        // count below 1 goes out as 1.
        SYSTEMTIME period = m_period;
        SYSTEMTIME total = m_total;
        LONG count = std::max<LONG>(m_count, 1);
        settings->SetTimePeriod(period, count, total, m_mode);
    }
    return true;
}

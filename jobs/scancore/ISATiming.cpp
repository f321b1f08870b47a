#include "jobs/scancore/ISATiming.h"

#include "devices/logical/AOTFCrystal.h"
#include "devices/logical/Aotf.h"
#include "devices/logical/DeviceAccess.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "scanning/core/SeriesTimingFace.h"

#include <chrono>
#include <thread>

namespace {

bool IsFirstPosition(const void* context) {
    const auto* coordinate = static_cast<const CNDGenericCoordinate*>(context);
    if (!coordinate)
        return false;
    for (int32_t i = 0; i < coordinate->GetSize(); ++i)
        if (coordinate->GetAt(i) != 0)
            return false;
    return true;
}

// True when a stop ended the wait.
bool WaitSeconds(double seconds) {
    if (CSeriesTimingFace* engine = CSeriesTimingFace::GetInstance())
        return engine->WaitForStop(seconds);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return false;
}

double RegulationSeconds(const CAotf& splitter) {
    LONG milliseconds = 0;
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
    m_time = m_time + period;
}

CLTime CSysTimeRefCount::Now() {
    return CLTime(std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

CSysTimeRef::CSysTimeRef(CSysTimeRefCount* time) : m_time(time) {
    if (m_time)
        m_time->AddRef();
}

CSysTimeRef& CSysTimeRef::operator=(const CSysTimeRef& other) {
    if (this != &other) {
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
        if (now > due + margin) {
            if (!waited)
                if (CSeriesTimingFace* engine = CSeriesTimingFace::GetInstance())
                    engine->CountTimingProblem();
            break;
        }
        if (now >= due)
            break;
        waited = true;
        if (WaitSeconds(due - now))
            break;
    }
    time->Advance(period);
    return true;
}

#pragma once
// The time base of a series and the two actions that keep it: a synchronisation that starts the clock
// and a period action at the start of every later time point that waits for the due time and moves it
// on by one period; a plain pause, and the change of the time series' timing. Their times are on the
// process's wait clock, and every wait ends at once when the scan engine stops.

#include "foundation/LTime.h"
#include "foundation/RefCount.h"
#include "imagemodel/NDInterScanActions.h"
#include "platform/wintypes.h"

#include <mutex>

// The due time of the next time point, on the wait clock, shared by one synchronisation and the
// period actions after it; it deletes itself with its last reference.
class CSysTimeRefCount : public CSelfDestruct {
public:
    CLTime GetTime() const;
    void SetTime(const CLTime& time);
    void Advance(const CLTime& period);
    // Seconds on the wait clock.
    static CLTime Now();

private:
    mutable std::mutex m_lock;
    CLTime m_time;
};

// Holds one reference; copies take their own.
class CSysTimeRef {
public:
    CSysTimeRef() = default;
    explicit CSysTimeRef(CSysTimeRefCount* time);
    CSysTimeRef(const CSysTimeRef& other) : CSysTimeRef(other.m_time) {}
    CSysTimeRef& operator=(const CSysTimeRef& other);
    ~CSysTimeRef();
    CSysTimeRefCount* Get() const { return m_time; }

private:
    CSysTimeRefCount* m_time = nullptr;
};

class CISATimeSync : public CNDInterScanActionBase {
public:
    // Takes a reference on the time base.
    void SetTimeSync(const SYSTEMTIME& delay, CSysTimeRefCount* time);
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Due time := now + delay.
    bool Execute(void* context) override;
    const SYSTEMTIME& GetDelay() const { return m_delay; }
    CSysTimeRefCount* GetTimeBase() const { return m_time.Get(); }

private:
    SYSTEMTIME m_delay{};
    CSysTimeRef m_time;
};

class CISATPeriode : public CNDInterScanActionBase {
public:
    // Takes a reference on the time base. With the beam splitter, its temperature regulation is checked
    // before each wait when the wait is longer than the regulation takes.
    void SetTimePeriod(const SYSTEMTIME& period, const SYSTEMTIME& step, CSysTimeRefCount* time);
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Nothing, and false, at the first position of the series. Otherwise waits for the due time on the
    // engine's stop condition (a time point later than a tenth of the period counts one timing problem
    // and does not wait), then moves the due time on by one period, also after a stop.
    bool Execute(void* context) override;
    const SYSTEMTIME& GetPeriod() const { return m_period; }
    const SYSTEMTIME& GetStep() const { return m_step; }
    CSysTimeRefCount* GetTimeBase() const { return m_time.Get(); }

private:
    bool m_checkRegulation = false;
    SYSTEMTIME m_period{};
    SYSTEMTIME m_step{};
    CSysTimeRef m_time;
};

class CISAPause : public CNDInterScanActionBase {
public:
    // Adds the time's hours, minutes, seconds and milliseconds to the pause.
    void SetPause(const SYSTEMTIME& time);
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // Nothing, and false, at the first position of the series; else waits the pause.
    bool Execute(void* context) override;
    LONG GetPauseMilliseconds() const { return m_pause; }

private:
    SYSTEMTIME m_time{};
    LONG m_pause = 0;
};

// Sets the time series' period, count and total through the scan settings; its values come only with
// a copy.
class CISASetTPeriode : public CNDInterScanActionBase {
public:
    std::unique_ptr<CNDInterScanActionBase> Clone() const override;
    // The mode says which value the scan settings derive (1 the period, 2 the count, 3 the total).
    bool Execute(void* context) override;

private:
    SYSTEMTIME m_period{};
    LONG m_count = 0;
    SYSTEMTIME m_total{};
    LONG m_mode = 0;
};

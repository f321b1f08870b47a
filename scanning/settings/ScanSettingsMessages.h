#pragma once
// The bus messages of the scan settings: mode, format, sections, z-use mode, spectral bounds, a saved
// instrument parameter setting, changed scan properties, and the positioner and sequential switches
// the settings follow.

#include "foundation/LSubscriptive.h"
#include "jobs/core/ScanModes.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

// Carries a copy of the mode now current.
class TM_SCN_ScanMode : public CLSubscriptive {
public:
    explicit TM_SCN_ScanMode(const SScanModes& mode) : m_mode(mode) {}
    const SScanModes& GetScanMode() const { return m_mode; }

private:
    SScanModes m_mode;
};

// The width, and the height of a mode with two scanned dimensions or else the lines.
class TM_SCN_ScanFormat : public CLSubscriptive {
public:
    TM_SCN_ScanFormat(LONG width, LONG height) : m_width(width), m_height(height) {}
    LONG GetWidth() const { return m_width; }
    LONG GetHeight() const { return m_height; }

private:
    LONG m_width;
    LONG m_height;
};

template <typename Value> class CScanSettingValueMessage : public CLSubscriptive {
public:
    explicit CScanSettingValueMessage(Value value) : m_value(value) {}
    Value GetValue() const { return m_value; }

private:
    Value m_value;
};

class TM_SCN_SectionsCount : public CScanSettingValueMessage<LONG> {
public:
    using CScanSettingValueMessage::CScanSettingValueMessage;
};
// 0 none, 1 z galvo, 2 z-wide drive.
class TM_SCN_ZUseMode : public CScanSettingValueMessage<LONG> {
public:
    using CScanSettingValueMessage::CScanSettingValueMessage;
};
// The z positioner now in use: 0 galvo, 1 z-wide drive.
class TM_SCN_Positioner : public CScanSettingValueMessage<LONG> {
public:
    using CScanSettingValueMessage::CScanSettingValueMessage;
};

// The spectral series: sections, the two valid flags, the begin band and the end band (nm).
class TM_SCN_Lambda : public CLSubscriptive {
public:
    struct SBand {
        double left = 0.0;
        double right = 0.0;
    };
    TM_SCN_Lambda(LONG sections, bool beginValid, bool endValid, SBand begin, SBand end)
        : m_sections(sections), m_beginValid(beginValid), m_endValid(endValid), m_begin(begin), m_end(end) {}
    LONG GetSections() const { return m_sections; }
    bool IsBeginValid() const { return m_beginValid; }
    bool IsEndValid() const { return m_endValid; }
    SBand GetBegin() const { return m_begin; }
    SBand GetEnd() const { return m_end; }

private:
    LONG m_sections;
    bool m_beginValid;
    bool m_endValid;
    SBand m_begin;
    SBand m_end;
};

class TM_SCN_FILTERSETTING_SAVED : public CLSubscriptive {
public:
    TM_SCN_FILTERSETTING_SAVED(const CString& path, bool newFile) : m_path(path), m_newFile(newFile) {}
    const CString& GetPath() const { return m_path; }
    bool IsNewFile() const { return m_newFile; }

private:
    CString m_path;
    bool m_newFile;
};

class TM_SCN_UpdateProperties : public CLSubscriptive {};

// The sequential mode and whether sequential scanning is on.
class TM_SCN_Sequential : public CLSubscriptive {
public:
    TM_SCN_Sequential(LONG mode, bool on) : m_mode(mode), m_on(on) {}
    LONG GetMode() const { return m_mode; }
    bool IsOn() const { return m_on; }

private:
    LONG m_mode;
    bool m_on;
};

// The stack's begin and end marks: valid flag, mark in the z positioner's units, physical position;
// the end also tells whether the step computation moved it.
class TM_SCN_Begin : public CLSubscriptive {
public:
    TM_SCN_Begin(bool valid, LONG mark, double position)
        : m_valid(valid), m_mark(mark), m_position(position) {}
    bool IsValid() const { return m_valid; }
    LONG GetMark() const { return m_mark; }
    double GetPosition() const { return m_position; }

private:
    bool m_valid;
    LONG m_mark;
    double m_position;
};

class TM_SCN_End : public TM_SCN_Begin {
public:
    TM_SCN_End(bool valid, LONG mark, double position, bool moved)
        : TM_SCN_Begin(valid, mark, position), m_moved(moved) {}
    bool WasMoved() const { return m_moved; }

private:
    bool m_moved;
};

// The zoom as the first actuator's gain and as a zoom factor.
class TM_SCN_ZoomDev : public CLSubscriptive {
public:
    TM_SCN_ZoomDev(LONG gain, double factor) : m_gain(gain), m_factor(factor) {}
    LONG GetGain() const { return m_gain; }
    double GetFactor() const { return m_factor; }

private:
    LONG m_gain;
    double m_factor;
};

// The period of a time series (a duration) and its number of time points.
class TM_SCN_TPeriode : public CLSubscriptive {
public:
    TM_SCN_TPeriode(const SYSTEMTIME& period, LONG count) : m_period(period), m_count(count) {}
    const SYSTEMTIME& GetPeriod() const { return m_period; }
    LONG GetCount() const { return m_count; }

private:
    SYSTEMTIME m_period;
    LONG m_count;
};

// Whether minimize mode can be chosen for the time series now.
class TM_SCN_TMinimize : public CScanSettingValueMessage<bool> {
public:
    using CScanSettingValueMessage::CScanSettingValueMessage;
};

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

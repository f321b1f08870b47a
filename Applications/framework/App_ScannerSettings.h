#pragma once
// One complete instrument state kept by an application: the settings of every logical device and of
// the scanner, with the mask of setting groups that applies when the state is put back. Wizards capture
// the instrument before a step and restore it afterwards, or keep it as a setting file.

#include "platform/classlib/CString.h"

#include <memory>

class CFilterSetting;
class CInstrumentSettingsMask;
class CScannerSetting;

class CApp_ScannerSettings {
public:
    // The mask starts as the scanner's current one, with averaging, ROIs, zoom, speed and phase added.
    CApp_ScannerSettings();
    CApp_ScannerSettings(const CApp_ScannerSettings&) = delete;
    CApp_ScannerSettings& operator=(const CApp_ScannerSettings&) = delete;
    virtual ~CApp_ScannerSettings();

    // Replaces what the record holds by the instrument's settings now.
    bool Capture();
    // Reads an instrument parameter setting file; an unreadable file or another version throws the
    // scan settings' load error and leaves both settings empty.
    bool Load(const CString& path);
    // False for a record that holds nothing; announce publishes the save.
    bool Save(const CString& path, bool announce);
    // Under the given mask, or the record's own without one.
    bool Apply(const CInstrumentSettingsMask* mask = nullptr);
    CScannerSetting* GetScannerSetting() const { return m_scanner.get(); }
    void Release();

private:
    // Creates the settings when missing and empties them.
    void Prepare();

    std::unique_ptr<CFilterSetting> m_filter;
    std::unique_ptr<CScannerSetting> m_scanner;
    std::unique_ptr<CInstrumentSettingsMask> m_mask;
};

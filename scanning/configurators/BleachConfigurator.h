#pragma once
// The bleach configuration that the bleacher keeps: whether bleaching is switched on, which groups of a
// bleach point's own setting a bleach applies (shutters and AOTFs), and the bleach point list file. This
// form holds no bleach points yet: it is switched off, and its file holds an empty list.

#include "foundation/LPublisher.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/classlib/CString.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"

class CScannerSetting;

class CBleachConfigurator : public CLPublisher {
public:
    static constexpr int kGroupShutter = 9000;

    CBleachConfigurator();

    bool IsEnabled() const { return m_bEnabled; }
    const CInstrumentSettingsMask& GetBleachMask() const { return m_bleachMask; }
    // The bleach configuration adds nothing to a scanner-setting record and takes nothing from it.
    bool WriteSetting(CScannerSetting& /*setting*/) { return true; }
    bool ReadSetting(CScannerSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) { return true; }
    // The bleach point list: the program's XML frame around the element "BleachPointList". False when
    // the file cannot be written.
    bool SaveBleachFile(const CString& path) const;

private:
    CInstrumentSettingsMask m_bleachMask;
    bool m_bEnabled = false;
};

// The facade through which the scan settings reach the bleach configuration.
class CBleachInterface : public CConfiguratorInterface<CBleachConfigurator> {
public:
    using CConfiguratorInterface::CConfiguratorInterface;
};

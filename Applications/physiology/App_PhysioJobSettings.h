#pragma once
// A job's settings record in the virtual scanner settings store, held for the caller's use and released
// when it goes; empty for id 0, an unknown id or without store.

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "foundation/LErrorPtr.h"

class CPhysioJobSettings {
public:
    explicit CPhysioJobSettings(DWORD id) {
        if (CVirtualScannerSettingsStore* store = CVirtualScannerSettingsStore::GetInstance();
            store && id != 0)
            m_record = store->GetAt(id);
    }
    ~CPhysioJobSettings() {
        if (m_record)
            m_record->Release();
    }
    CPhysioJobSettings(const CPhysioJobSettings&) = delete;
    CPhysioJobSettings& operator=(const CPhysioJobSettings&) = delete;

    CVirtualScannerSettings* operator->() const { return m_record; }
    explicit operator bool() const { return m_record != nullptr; }

    // The job takes the instrument's current scan settings; a failing read keeps the job's own.
    void CaptureInstrument() const {
        if (!m_record)
            return;
        try {
            m_record->CaptureFromHardware(false);
        } catch (const CLErrorPtr&) {
            // The device layer logged why the instrument could not be read.
        }
    }

private:
    CVirtualScannerSettings* m_record = nullptr;
};

#pragma once
// The virtual-mode switch that the hardware model passes on to its sub-models, and the reference on
// the store's current virtual settings record that each operation in virtual mode takes and releases.

#include "automation/core/VirtualScannerSettings.h"
#include "automation/core/VirtualScannerSettingsStore.h"

// The current record of a store with a reference held for the holder's lifetime; empty when the store
// has none.
class CCurrentVirtualRecord {
public:
    explicit CCurrentVirtualRecord(const CVirtualScannerSettingsStore& store)
        : m_pRecord(store.GetCurrent()) {}
    CCurrentVirtualRecord(const CCurrentVirtualRecord&) = delete;
    CCurrentVirtualRecord& operator=(const CCurrentVirtualRecord&) = delete;
    ~CCurrentVirtualRecord() {
        if (m_pRecord)
            m_pRecord->Release();
    }

    explicit operator bool() const { return m_pRecord != nullptr; }
    CVirtualScannerSettings* operator->() const { return m_pRecord; }

private:
    CVirtualScannerSettings* m_pRecord;
};

class CVirtualMode {
public:
    // The store is not owned; without one the mode stays off.
    explicit CVirtualMode(CVirtualScannerSettingsStore* store) : m_pStore(store) {}

    // The context is the scanner's and changes nothing here.
    void SetVirtualMode(bool on, LONG /*context*/ = 0) { m_bVirtualMode = on && m_pStore; }
    bool IsVirtual() const { return m_bVirtualMode; }
    CVirtualScannerSettingsStore* GetStore() const { return m_pStore; }

    // In virtual mode: answer := the body's value for the current record, the fallback without one,
    // and true. False outside virtual mode, where the caller takes the device path.
    template <class R, class Body> bool OnRecord(R& answer, R fallback, Body&& body) const {
        if (!m_bVirtualMode)
            return false;
        CCurrentVirtualRecord record(*m_pStore);
        answer = record ? body(*record.operator->()) : fallback;
        return true;
    }
    // In virtual mode: the body's work on the current record, nothing without one, and true.
    template <class Body> bool OnRecord(Body&& body) const {
        if (!m_bVirtualMode)
            return false;
        CCurrentVirtualRecord record(*m_pStore);
        if (record)
            body(*record.operator->());
        return true;
    }

private:
    bool m_bVirtualMode = false;
    CVirtualScannerSettingsStore* m_pStore;
};

#pragma once
// The one process-wide store of virtual scanner settings: numbered records (from 1), one of them
// current, and the scan controller's trigger inputs and outputs. The application object makes it
// before its models and deletes it after them.

#include "automation/core/VirtualScannerSettings.h"
#include "platform/wintypes.h"

#include <map>
#include <mutex>
#include <vector>

class CScanCtrlUnit;

// The scan controller's trigger lines: inputs 0 to 3, outputs 4 to 7.
enum ETriggerQualifier : int32_t {
    eNoTrigger = -1,
    eInTrigger1 = 0,
    eInTrigger2 = 1,
    eInTrigger3 = 2,
    eInTrigger4 = 3,
    eOutTrigger1 = 4,
    eOutTrigger2 = 5,
    eOutTrigger3 = 6,
    eOutTrigger4 = 7,
};

class CVirtualScannerSettingsStore {
public:
    // Registers itself as the process-wide store.
    CVirtualScannerSettingsStore();
    CVirtualScannerSettingsStore(const CVirtualScannerSettingsStore&) = delete;
    CVirtualScannerSettingsStore& operator=(const CVirtualScannerSettingsStore&) = delete;
    // Drops the store's reference of every record; records still held elsewhere live on. The
    // process-wide pointer is cleared, so that nothing reaches a deleted store.
    ~CVirtualScannerSettingsStore();

    // Null before the application object has made the store and after it has deleted it.
    static CVirtualScannerSettingsStore* GetInstance();

    // Takes over the caller's reference and gives the record's number.
    DWORD Add(CVirtualScannerSettings* record);
    bool Remove(DWORD number);
    // A new reference for the caller to release, or null.
    CVirtualScannerSettings* GetAt(DWORD number) const;
    CVirtualScannerSettings* GetCurrent() const;
    // False for a number without a record; 0 clears the current record.
    bool SetCurrent(DWORD number);
    DWORD GetCurrentNumber() const;
    size_t GetCount() const;

    bool AreTriggerListsFilled() const { return m_bTriggerListsFilled; }
    void SetTriggerLists(CScanCtrlUnit* unit, std::vector<ETriggerQualifier> inputs,
                         std::vector<ETriggerQualifier> outputs);
    const std::vector<ETriggerQualifier>& GetTriggerInList() const { return m_TriggerInList; }
    const std::vector<ETriggerQualifier>& GetTriggerOutList() const { return m_TriggerOutList; }
    CScanCtrlUnit* GetScanCtrlUnit() const { return m_pScanCtrlUnit; }

private:
    std::map<DWORD, CVirtualScannerSettings*> m_Records;
    DWORD m_nCurrent = 0;
    DWORD m_nextNumber = 1;
    mutable std::recursive_mutex m_Lock;
    bool m_bTriggerListsFilled = false;
    std::vector<ETriggerQualifier> m_TriggerInList;
    std::vector<ETriggerQualifier> m_TriggerOutList;
    CScanCtrlUnit* m_pScanCtrlUnit = nullptr;
};

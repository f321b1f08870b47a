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

enum ETriggerQualifier : int32_t {
    eNoTrigger = 0,
    eInTrigger1 = 1,
    eInTrigger2 = 2,
    eInTrigger3 = 3,
    eInTrigger4 = 4,
    eOutTrigger1 = 5,
    eOutTrigger2 = 6,
    eOutTrigger3 = 7,
    eOutTrigger4 = 8,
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

#pragma once
// The one process-wide store of virtual scanner settings: numbered records (from 1), one of them
// current, and the scan controller's trigger inputs and outputs. The application object makes it
// before its models and deletes it after them.

#include "automation/core/TriggerQualifier.h"
#include "platform/wintypes.h"

#include <map>
#include <mutex>
#include <vector>

class CScanCtrlUnit;
class CVirtualScannerSettings;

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

    // A new record, numbered from 1 and never reusing a number, captured from the instrument with its
    // flags cleared. A failing capture adds nothing and passes its error on.
    DWORD Create();
    // Takes over the caller's reference of a record made elsewhere and gives it the next number.
    DWORD Add(CVirtualScannerSettings* record);
    // False for 0, the current record and a number without a record; a record still held lives on.
    bool Remove(DWORD number);
    // A new reference for the caller to release; null for a number without a valid record.
    CVirtualScannerSettings* GetAt(DWORD number) const;
    CVirtualScannerSettings* GetCurrent() const;
    // False, the current record kept, for a number without a record; 0 clears the current record.
    bool SetCurrent(DWORD number);
    DWORD GetCurrentId() const;
    size_t GetCount() const;
    // Every number, in ascending order, replacing the array's content.
    void GetIds(std::vector<DWORD>& ids) const;
    // Takes the record's trigger input from every other record that uses the same one.
    void ClaimTriggerIn(DWORD number);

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

/*
 * Keeps a numbered map of settings records and owns one reference to each. Records enter through
 * Create or Add, which draw from one counter, and leave through Remove or the destructor; lookups
 * hand out an extra reference, so a record can outlive its entry. The map and the current number
 * share one re-entrant lock. Claiming a trigger input takes record locks inside it, so code
 * holding a record's lock must not wait for the store's.
 */
#include "automation/core/VirtualScannerSettingsStore.h"

#include "automation/core/VirtualScannerSettings.h"

#include <atomic>

namespace {

std::atomic<CVirtualScannerSettingsStore*> s_instance{nullptr};

} // namespace

CVirtualScannerSettingsStore::CVirtualScannerSettingsStore() {
    s_instance = this;
}

CVirtualScannerSettingsStore::~CVirtualScannerSettingsStore() {
    CVirtualScannerSettingsStore* self = this;
    // Clears the pointer only if it still names this store, so a store constructed later stays
    // registered. The exchange needs a modifiable local because a mismatch overwrites it.
    s_instance.compare_exchange_strong(self, nullptr);
    std::lock_guard lock(m_Lock);
    for (const auto& [number, record] : m_Records)
        record->Release();
    m_Records.clear();
    m_nCurrent = 0;
}

CVirtualScannerSettingsStore* CVirtualScannerSettingsStore::GetInstance() {
    return s_instance;
}

DWORD CVirtualScannerSettingsStore::Create() {
    std::lock_guard lock(m_Lock);
    // The number is spent before the capture: if record 1 fails, the next one becomes 2.
    const DWORD number = m_nextNumber++;
    auto* record = new CVirtualScannerSettings(number);
    try {
        record->CaptureFromHardware(true);
    } catch (...) {
        record->Release();
        throw;
    }
    m_Records.emplace(number, record);
    return number;
}

DWORD CVirtualScannerSettingsStore::Add(CVirtualScannerSettings* record) {
    if (!record)
        return 0;
    std::lock_guard lock(m_Lock);
    const DWORD number = m_nextNumber++;
    m_Records.emplace(number, record);
    return number;
}

bool CVirtualScannerSettingsStore::Remove(DWORD number) {
    std::lock_guard lock(m_Lock);
    const auto found = m_Records.find(number);
    // Refusing the current number keeps m_nCurrent from naming an erased entry; select another
    // record or 0 first.
    if (number == 0 || number == m_nCurrent || found == m_Records.end())
        return false;
    found->second->Release();
    m_Records.erase(found);
    return true;
}

CVirtualScannerSettings* CVirtualScannerSettingsStore::GetAt(DWORD number) const {
    std::lock_guard lock(m_Lock);
    const auto found = m_Records.find(number);
    if (found == m_Records.end() || !CLValidObject<1>::IsValidChecked(found->second))
        return nullptr;
    found->second->AddRef();
    return found->second;
}

CVirtualScannerSettings* CVirtualScannerSettingsStore::GetCurrent() const {
    std::lock_guard lock(m_Lock);
    // GetAt locks again, which the recursive mutex permits.
    return m_nCurrent == 0 ? nullptr : GetAt(m_nCurrent);
}

bool CVirtualScannerSettingsStore::SetCurrent(DWORD number) {
    std::lock_guard lock(m_Lock);
    if (number != 0 && !m_Records.contains(number))
        return false;
    m_nCurrent = number;
    return true;
}

DWORD CVirtualScannerSettingsStore::GetCurrentId() const {
    std::lock_guard lock(m_Lock);
    return m_nCurrent;
}

size_t CVirtualScannerSettingsStore::GetCount() const {
    std::lock_guard lock(m_Lock);
    return m_Records.size();
}

void CVirtualScannerSettingsStore::GetIds(std::vector<DWORD>& ids) const {
    std::lock_guard lock(m_Lock);
    ids.clear();
    for (const auto& entry : m_Records)
        ids.push_back(entry.first);
}

void CVirtualScannerSettingsStore::ClaimTriggerIn(DWORD number) {
    std::lock_guard lock(m_Lock);
    CVirtualScannerSettings* claimer = GetAt(number);
    if (!claimer)
        return;
    const LONG line = claimer->GetTriggerIn();
    if (line != -1)
        for (const auto& [other, record] : m_Records)
            if (other != number && record->GetTriggerIn() == line)
                record->SetTriggerIn(-1);
    claimer->Release();
}

void CVirtualScannerSettingsStore::SetTriggerLists(CScanCtrlUnit* unit, std::vector<ETriggerQualifier> inputs,
                                                   std::vector<ETriggerQualifier> outputs) {
    // The unit is stored without ownership; the destructor leaves it alone.
    m_pScanCtrlUnit = unit;
    m_TriggerInList = std::move(inputs);
    m_TriggerOutList = std::move(outputs);
    m_bTriggerListsFilled = true;
}

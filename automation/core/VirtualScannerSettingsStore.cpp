#include "automation/core/VirtualScannerSettingsStore.h"

#include <atomic>

namespace {

std::atomic<CVirtualScannerSettingsStore*> s_instance{nullptr};

} // namespace

CVirtualScannerSettingsStore::CVirtualScannerSettingsStore() {
    s_instance = this;
}

CVirtualScannerSettingsStore::~CVirtualScannerSettingsStore() {
    CVirtualScannerSettingsStore* self = this;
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
    if (found == m_Records.end())
        return false;
    found->second->Release();
    m_Records.erase(found);
    if (m_nCurrent == number)
        m_nCurrent = 0;
    return true;
}

CVirtualScannerSettings* CVirtualScannerSettingsStore::GetAt(DWORD number) const {
    std::lock_guard lock(m_Lock);
    const auto found = m_Records.find(number);
    if (found == m_Records.end())
        return nullptr;
    found->second->AddRef();
    return found->second;
}

CVirtualScannerSettings* CVirtualScannerSettingsStore::GetCurrent() const {
    std::lock_guard lock(m_Lock);
    return m_nCurrent == 0 ? nullptr : GetAt(m_nCurrent);
}

bool CVirtualScannerSettingsStore::SetCurrent(DWORD number) {
    std::lock_guard lock(m_Lock);
    if (number != 0 && !m_Records.contains(number))
        return false;
    m_nCurrent = number;
    return true;
}

DWORD CVirtualScannerSettingsStore::GetCurrentNumber() const {
    std::lock_guard lock(m_Lock);
    return m_nCurrent;
}

size_t CVirtualScannerSettingsStore::GetCount() const {
    std::lock_guard lock(m_Lock);
    return m_Records.size();
}

void CVirtualScannerSettingsStore::SetTriggerLists(CScanCtrlUnit* unit, std::vector<ETriggerQualifier> inputs,
                                                   std::vector<ETriggerQualifier> outputs) {
    m_pScanCtrlUnit = unit;
    m_TriggerInList = std::move(inputs);
    m_TriggerOutList = std::move(outputs);
    m_bTriggerListsFilled = true;
}

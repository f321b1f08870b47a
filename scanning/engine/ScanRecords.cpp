/*
 * Implements the array helpers for sequential modes, the pinhole forwarder and the
 * reference-counted lists of virtual scanner settings. The pinhole calls go through a configurator
 * pointer that may be null, so the getters fall back to neutral values and the setters do nothing.
 * Writing a setting stores the Airy value that reading later compares with the live one. The list
 * manager lives in one process-wide slot that Create fills and Destroy empties.
 */
#include "scanning/engine/ScanRecords.h"

#include "automation/core/ScannerSetting.h"
#include "automation/core/VirtualScannerSettings.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "platform/com/OleVariant.h"
#include "scanning/core/AiryDiscFace.h"

#include <algorithm>
#include <stdexcept>

LONG CSequentialModeArray::FindByValue(LONG value) const {
    const auto found =
        std::find_if(begin(), end(), [&](const CSequentialMode& mode) { return mode.m_value == value; });
    return found == end() ? -1 : LONG(found - begin());
}

bool CSequentialModeArray::RemoveByValue(LONG value) {
    const LONG index = FindByValue(value);
    // Index 0 is a valid hit, so only a negative result means that no mode has the value.
    if (index < 0)
        return false;
    erase(begin() + index);
    return true;
}

void CSequentialModeArray::RemoveAt(size_t index, size_t count) {
    // The count is compared with what remains after the index, because index + count could wrap
    // round. With 5 modes, index 3 and count 3 fail since 3 > 2, while index 5 with count 0 passes
    // and removes nothing.
    if (index > size() || count > size() - index)
        throw std::invalid_argument("sequential modes: range outside the array");
    erase(begin() + ptrdiff_t(index), begin() + ptrdiff_t(index + count));
}

void CAiryDiscInterface::SetPinholeAiry(double airy) {
    if (m_configurator)
        m_configurator->SetPinholeAiry(airy);
}

LONG CAiryDiscInterface::GetPinholePosition() const {
    return m_configurator ? m_configurator->GetPinholePosition() : 0;
}

double CAiryDiscInterface::GetPinholeAiry() const {
    return m_configurator ? m_configurator->GetPinholeAiry() : 1.0;
}

void CAiryDiscInterface::SetPinholePhysical(double metres) {
    if (m_configurator)
        m_configurator->SetPinholePhysical(metres);
}

void CAiryDiscInterface::SetPinholeDev(LONG position) {
    if (m_configurator)
        m_configurator->SetPinholeDev(position);
}

bool CAiryDiscInterface::HasPinhole() const {
    // A configurator alone is not enough: it must also report a pinhole. GetPinholeMetres and both
    // setting methods rely on this test.
    return m_configurator && m_configurator->HasPinhole();
}

double CAiryDiscInterface::GetPinholeMetres() const {
    return HasPinhole() ? m_configurator->GetPinholeMetres() : 0.0;
}

void CAiryDiscInterface::WriteSetting(CScannerSetting& setting) const {
    CScannerSettingRecord airy;
    // The Airy record is written even without a pinhole, then as 1.0, so a reader finds the key in
    // either case.
    airy.Set(L"dblPinholeAiry", COleVariant(HasPinhole() ? GetPinholeAiry() : 1.0), 0, L"",
             L"Pinhole [airy]");
    setting.AddRecord(airy);
    if (!HasPinhole())
        return;
    CScannerSettingRecord metres;
    metres.Set(L"dblPinhole", COleVariant(GetPinholeMetres()), 0, L"", L"Pinhole [m]");
    setting.AddRecord(metres);
}

void CAiryDiscInterface::ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask) {
    CLVariant stored;
    DWORD data = 0;
    double airy = 0.0;
    // The value counts only when the pinhole group is selected, the record exists and its type is
    // exactly a double; otherwise the pinhole stays as it is.
    if (!mask.IsGroupSet(kGroupPinhole) || !setting.GetValue(L"dblPinholeAiry", stored, data) ||
        stored.GetAsDouble(airy) != VT_R8)
        return;
    // An equal value is not sent again, which spares the configurator a needless pinhole change.
    if (HasPinhole() && airy != GetPinholeAiry())
        SetPinholeAiry(airy);
}

CApp_VirtualScannerSettingList::~CApp_VirtualScannerSettingList() {
    // Gives back the one reference per entry that Add took; settings added twice are released
    // twice.
    for (CVirtualScannerSettings* settings : m_settings)
        settings->Release();
}

void CApp_VirtualScannerSettingList::Add(CVirtualScannerSettings* settings) {
    settings->AddRef();
    m_settings.push_back(settings);
}

namespace {

// The slot is a function-local static, so it exists at the first call, whatever the order in which
// other statics are initialised.
std::unique_ptr<CApp_VirtualScannerSettingListManager>& Manager() {
    static std::unique_ptr<CApp_VirtualScannerSettingListManager> manager;
    return manager;
}

} // namespace

CApp_VirtualScannerSettingListManager* CApp_VirtualScannerSettingListManager::Create() {
    // A second call returns the existing manager and keeps its lists.
    if (!Manager())
        Manager() = std::make_unique<CApp_VirtualScannerSettingListManager>();
    return Manager().get();
}

CApp_VirtualScannerSettingListManager* CApp_VirtualScannerSettingListManager::GetInstance() {
    return Manager().get();
}

void CApp_VirtualScannerSettingListManager::Destroy() {
    // Pointers handed out earlier dangle from here on, while GetInstance answers null until the
    // next Create.
    Manager().reset();
}

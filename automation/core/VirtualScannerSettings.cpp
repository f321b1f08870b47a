#include "automation/core/VirtualScannerSettings.h"

#include "foundation/LPublisher.h"

#include <algorithm>
#include <atomic>

namespace {

std::atomic<IVirtualScannerInstrument*> s_instrument{nullptr};

} // namespace

void CVirtualScannerSettings::SetInstrument(IVirtualScannerInstrument* instrument) {
    s_instrument = instrument;
}

IVirtualScannerInstrument* CVirtualScannerSettings::GetInstrument() {
    return s_instrument;
}

void CVirtualScannerSettings::MarkChanged(ECategory category) {
    std::lock_guard lock(m_lock);
    m_changed[category] = true;
    m_anyChanged = true;
}

bool CVirtualScannerSettings::IsCategoryChanged(ECategory category) const {
    std::lock_guard lock(m_lock);
    return m_changed[category];
}

void CVirtualScannerSettings::ClearChangeFlags() {
    std::lock_guard lock(m_lock);
    m_anyChanged = false;
    const bool roiScanChanged = m_changed[eRoiScan];
    m_changed.fill(false);
    m_changed[eRoiScan] = roiScanChanged;
}

void CVirtualScannerSettings::SetScanSpeed(LONG speed) {
    std::lock_guard lock(m_lock);
    const bool raised = speed > m_scanSpeed;
    SetFlagged(m_scanSpeed, speed, eScanSpeed);
    if (raised)
        ClampZoom();
}

void CVirtualScannerSettings::SetZoom(LONG zoom) {
    std::lock_guard lock(m_lock);
    const bool raised = zoom > m_zoom;
    SetFlagged(m_zoom, zoom, eZoom);
    if (raised)
        ClampZoom();
}

LONG CVirtualScannerSettings::GetMaxZoom() const {
    std::lock_guard lock(m_lock);
    const IVirtualScannerInstrument* instrument = GetInstrument();
    return instrument ? instrument->GetMaxZoom(m_scanSpeed) : m_zoom;
}

void CVirtualScannerSettings::ClampZoom() {
    const LONG maximum = GetMaxZoom();
    if (m_zoom > maximum)
        SetFlagged(m_zoom, maximum, eZoom);
}

void CVirtualScannerSettings::SetFormat(LONG x, LONG y) {
    std::lock_guard lock(m_lock);
    if (m_formatX == x && m_formatY == y)
        return;
    m_formatX = x;
    m_formatY = y;
    MarkChanged(eFormat);
}

void CVirtualScannerSettings::GetFormat(LONG& x, LONG& y) const {
    std::lock_guard lock(m_lock);
    x = m_formatX;
    y = m_formatY;
}

void CVirtualScannerSettings::SetScanDirection(LONG direction) {
    {
        std::lock_guard lock(m_lock);
        SetFlagged(m_scanDirection, direction, eScanDirection);
    }
    CLPublisher::PublishNew(new TM_Virtual_Scan_Update(m_id));
}

void CVirtualScannerSettings::AddSequentialMethod(const CString& name) {
    std::lock_guard lock(m_lock);
    m_sequentialMethods.push_back(name);
}

bool CVirtualScannerSettings::RemoveSequentialMethod(const CString& name) {
    std::lock_guard lock(m_lock);
    const auto found = std::find_if(m_sequentialMethods.begin(), m_sequentialMethods.end(),
                                    [&](const CString& entry) { return entry.CompareNoCase(name) == 0; });
    if (found == m_sequentialMethods.end())
        return false;
    m_sequentialMethods.erase(found);
    return true;
}

bool CVirtualScannerSettings::RemoveSequentialMethodAt(size_t index) {
    std::lock_guard lock(m_lock);
    if (index >= m_sequentialMethods.size())
        return false;
    m_sequentialMethods.erase(m_sequentialMethods.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::vector<CString> CVirtualScannerSettings::GetSequentialMethods() const {
    std::lock_guard lock(m_lock);
    return m_sequentialMethods;
}

void CVirtualScannerSettings::SetSequentialMethods(std::vector<CString> names) {
    std::lock_guard lock(m_lock);
    m_sequentialMethods = std::move(names);
}

bool CVirtualScannerSettings::EnableRoiScan(bool on) {
    SetFlagged(m_roiScan, on, eRoiScan);
    return true;
}

void CVirtualScannerSettings::CaptureFromHardware(bool clearFlags) {
    const IVirtualScannerInstrument* instrument = GetInstrument();
    if (instrument) {
        SetUVShutter(instrument->IsUVShutterOpen());
        SetVisibleShutter(instrument->IsVisibleShutterOpen());
        SetMPShutter(instrument->IsMPShutterOpen());
        SetChaserUVShutter(instrument->IsChaserUVShutterOpen());
        SetChaserVisibleShutter(instrument->IsChaserVisibleShutterOpen());
        SetScanSpeed(instrument->GetScanSpeed());
        LONG x = 0;
        LONG y = 0;
        instrument->GetScanFormat(x, y);
        SetFormat(x, y);
        SetZoom(instrument->GetZoom());
        SetScanDirection(instrument->GetScanDirection());
        std::lock_guard lock(m_lock);
        m_roiScan = instrument->IsRoiScan();
    }
    if (clearFlags)
        ClearChangeFlags();
}

void CVirtualScannerSettings::AddChannel(LONG channel) {
    std::lock_guard lock(m_lock);
    m_channels.try_emplace(channel);
}

bool CVirtualScannerSettings::HasChannel(LONG channel) const {
    std::lock_guard lock(m_lock);
    return m_channels.contains(channel);
}

bool CVirtualScannerSettings::GetSpectralBand(LONG channel, double& left, double& right) const {
    std::lock_guard lock(m_lock);
    const auto entry = m_channels.find(channel);
    if (entry == m_channels.end())
        return false;
    left = entry->second.bandLeft;
    right = entry->second.bandRight;
    return true;
}

void CVirtualScannerSettings::SetSpectralBand(LONG channel, double left, double right) {
    std::lock_guard lock(m_lock);
    WriteChannel(channel, &SChannel::bandLeft, left, eMultiBands);
    WriteChannel(channel, &SChannel::bandRight, right, eMultiBands);
}

bool CVirtualScannerSettings::HasFilter(LONG kind) const {
    std::lock_guard lock(m_lock);
    return m_filters.contains(kind);
}

void CVirtualScannerSettings::SetFilterIndex(LONG kind, LONG index) {
    std::lock_guard lock(m_lock);
    SFilter& filter = m_filters[kind];
    SetFlagged(filter.index, index, eFilterWheels);
    filter.forcedMovePending = false;
}

void CVirtualScannerSettings::SetFilterName(LONG kind, const CString& name) {
    std::lock_guard lock(m_lock);
    SetFlagged(m_filters[kind].name, name, eFilterWheels);
}

void CVirtualScannerSettings::SetSpectrumPosition(LONG kind, LONG position) {
    std::lock_guard lock(m_lock);
    SFilter& filter = m_filters[kind];
    SetFlagged(filter.spectrumPosition, position, eFilterWheels);
    filter.forcedMovePending = true;
}

/*
 * Holds the burst modes the scan data source supports, the current mode and the one to return to,
 * and hands each accepted choice to the data source. Initialize has to come first: until then the
 * list is empty and SetBurstMode finds nothing to select. After that messages drive the work, as
 * every message received re-evaluates the automatic mode and a scan state message may also swap
 * the mode for the length of a continuous scan. ClearModes lets go of the data source, so later
 * calls no longer reach it.
 */
#include "scanning/configurators/BurstConfigurator.h"

#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/InvalidArgException.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"

#include <algorithm>
#include <typeinfo>

namespace {

constexpr LONG kArchiveVersion = 1000;
constexpr LONG kRatioWithoutDataSource = 10;
constexpr double kAutomaticFrameLimit = 0.2;
constexpr LONG kContinuousScan = 1;
constexpr LONG kIdle = 0;

// Constructor and destructor both walk this table, so a type added here is subscribed and
// unsubscribed alike.
const std::type_info* const kSubscriptions[] = {&typeid(TM_SCN_ScanFormat),    &typeid(TM_SCN_AverageFrame),
                                                &typeid(TM_SCN_AverageLine),   &typeid(TM_HW_Speed),
                                                &typeid(TM_SCN_Bidirectional), &typeid(TM_SCN_ScanState)};

// The order here becomes the order of the offered list, and its first supported entry is the
// default when "Automatic" is not available. "Automatic" is absent because it is no mode of the
// data source; Initialize appends it.
const CBurstModeEx kOfferedModes[] = {{CBurstConfigurator::kNoBurst, L"No Burst"},
                                      {CBurstConfigurator::kFrameBurst, L"Frame Burst"},
                                      {CBurstConfigurator::kCompleteBurst, L"Complete Burst"},
                                      {CBurstConfigurator::kFreeRatioBurst, L"Free Ratio Burst"}};

} // namespace

int CBurstModeArrayEx::Find(LONG mode) const {
    const auto found =
        std::find_if(begin(), end(), [&](const CBurstModeEx& entry) { return entry.m_mode == mode; });
    return found == end() ? -1 : int(found - begin());
}

CBurstConfigurator::CBurstConfigurator(SBurstScanState scanState) : m_scanState(std::move(scanState)) {
    for (const std::type_info* type : kSubscriptions)
        Subscribe(*type, kSubscribeDecoupled);
}

CBurstConfigurator::~CBurstConfigurator() {
    for (const std::type_info* type : kSubscriptions)
        Unsubscribe(*type);
}

void CBurstConfigurator::Initialize() {
    m_modes.clear();
    m_dataSource = GetScanDataSource();
    if (!m_dataSource)
        return;
    CBurstModeList supported;
    m_dataSource->GetBurstModes(supported);
    auto isSupported = [&](LONG mode) {
        return std::any_of(supported.begin(), supported.end(),
                           [&](const auto& entry) { return entry.first == mode; });
    };
    for (const CBurstModeEx& mode : kOfferedModes)
        if (isSupported(mode.m_mode))
            m_modes.push_back(mode);
    if (m_modes.empty())
        throw CInvalidArgException("the scan data source offers no burst mode");
    // "Automatic" needs both modes 0 and 1 and goes last, which is why the next step looks for it
    // at the back. A source with modes 0, 1 and 3 gives the list 0, 1, 3, 4 and starts in 4; one
    // with 1 and 2 starts in 1.
    if (m_modes.Find(kNoBurst) >= 0 && m_modes.Find(kFrameBurst) >= 0)
        m_modes.push_back({kAutomatic, L"Automatic"});
    m_current = m_modes.back().m_mode == kAutomatic ? m_modes.back() : m_modes.front();
    m_remembered = m_current;
}

void CBurstConfigurator::ClearModes() {
    m_dataSource = nullptr;
    m_modes.clear();
}

// A missing scanIdle callback counts as idle. SetBurstMode does not ask this method, which is what
// lets OnScanState switch modes during a scan.
bool CBurstConfigurator::CanChangeBurstMode() const {
    const bool idle = !m_scanState.scanIdle || m_scanState.scanIdle();
    return idle && m_modes.size() > 1;
}

void CBurstConfigurator::SetBurstMode(LONG mode) {
    const int index = m_modes.Find(mode);
    if (index < 0)
        return;
    m_current = m_remembered = m_modes[size_t(index)];
    if (mode == kAutomatic)
        UpdateAutomaticBurst();
    else if (m_dataSource)
        m_dataSource->SetBurstMode(mode);
}

// Without a data source the ratio is dropped, not kept for a later one.
void CBurstConfigurator::SetFreeBurstRatio(int ratio) {
    if (m_dataSource)
        m_dataSource->SetBurstParameter(ratio);
}

int CBurstConfigurator::GetFreeBurstRatio() const {
    return m_dataSource ? int(m_dataSource->GetBurstParameter()) : int(kRatioWithoutDataSource);
}

void CBurstConfigurator::UpdateAutomaticBurst() {
    if (m_current.m_mode != kAutomatic || !m_dataSource)
        return;
    // Without a frame time callback the time is 0, which selects mode 0. The current mode stays
    // "Automatic" throughout; only the data source is given the concrete mode.
    const double frameTime = m_scanState.frameSeconds ? m_scanState.frameSeconds() : 0.0;
    const double ratio = m_dataSource->GetBurstParameter();
    if (frameTime < kAutomaticFrameLimit)
        m_dataSource->SetBurstMode(kNoBurst);
    else if (frameTime * ratio < kAutomaticFrameLimit)
        m_dataSource->SetBurstMode(kFrameBurst);
    else
        m_dataSource->SetBurstMode(kFreeRatioBurst);
}

void CBurstConfigurator::OnMessage(CLSubscriptive* message) {
    UpdateAutomaticBurst();
    if (const auto* state = dynamic_cast<const TM_SCN_ScanState*>(message))
        OnScanState(state->GetState());
}

void CBurstConfigurator::OnScanState(LONG state) {
    if (state == kContinuousScan) {
        if (m_current.m_mode == kCompleteBurst || m_current.m_mode == kFreeRatioBurst) {
            // SetBurstMode overwrites the remembered mode too, so the old one is copied first and
            // put back afterwards. If frame burst is not offered, both stay equal and the return
            // to idle has nothing to restore.
            const CBurstModeEx before = m_current;
            SetBurstMode(kFrameBurst);
            m_remembered = before;
        }
    } else if (state == kIdle && m_remembered.m_mode != m_current.m_mode) {
        SetBurstMode(m_remembered.m_mode);
        // Matters when the remembered mode is no longer offered: SetBurstMode then changes
        // nothing, and this gives up the stale mode instead of retrying at each idle message.
        m_remembered = m_current;
    }
}

void CBurstConfigurator::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion << LONG(GetFreeBurstRatio());
        return;
    }
    LONG version = 0;
    LONG ratio = 0;
    // Both values are read even without a data source, so that the archive stands behind them for
    // whatever is read next.
    archive >> version >> ratio;
    if (m_dataSource && m_dataSource->IsInitialized())
        m_dataSource->SetBurstParameter(ratio);
}

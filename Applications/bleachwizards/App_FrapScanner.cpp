/*
 * Adapts the application root's scanner, hardware and image viewer models to the instrument
 * interface that the FRAP steps call. Create picks the source: an installed factory wins, and
 * otherwise a new adapter is built around the current application's models. Most adapter calls go
 * straight to the scanner model, so scan state lives there and is shared by all adapters on the
 * same scanner. Channel counts come from the hardware model instead, and bleach regions from the
 * active viewer's ROI sets.
 */
#include "Applications/bleachwizards/App_FrapScanner.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelROISets.h"
#include "jobs/ModelScanner.h"
#include "roi/core/ROIContainer.h"

namespace {

// Matched against the set's ID by GetItemByID; it is not a position in the list of sets.
constexpr int32_t kBleachRoiSet = 12;

// The scanner model and hardware model of the application root. This scan engine offers neither the
// fast acquisition mode nor the unidirectional fly mode, and answers no numbered capability; the
// application mode is kept for the engine to read.
class CModelFrapScanner final : public CApp_FrapScanner {
public:
    // The scanner and application are held by reference and not owned, so both must outlive the
    // adapter. The hardware stays a pointer because it may be null.
    CModelFrapScanner(CModelScanner& scanner, CModelHardware* hardware, CModelApplication& application)
        : m_scanner(scanner), m_hardware(hardware), m_application(application) {}

    bool IsScanRunning() const override { return m_scanner.IsScanRunning(); }
    bool StopScanning(LONG wait) override { return m_scanner.StopScanning(wait); }
    CString GetScanMode() const override { return m_scanner.GetScanMode(); }
    void SetScanMode(const CString& name) override { m_scanner.SetScanMode(name); }
    void GetScanFormat(LONG& width, LONG& height) const override { m_scanner.GetScanFormat(width, height); }
    LONG GetScanSpeed() const override { return m_scanner.GetScanSpeed(); }
    LONG GetScanBits() const override { return m_scanner.GetScanBits(); }
    LONG GetScanDirection() const override { return m_scanner.GetScanDirection(); }
    void SetScanDirection(LONG direction) override { m_scanner.SetScanDirection(direction); }
    // Reads the scanner's own value, so a preceding SetScanDirectionY call does not show up here.
    LONG GetScanDirectionY() const override { return m_scanner.GetScanDirectionY(); }
    // The engine scans y in one direction only.
    void SetScanDirectionY(LONG) override {}
    void GetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit) const override {
        m_scanner.GetTimePeriod(period, frames, unit);
    }
    void SetTimePeriod(SYSTEMTIME& period, LONG& frames, SYSTEMTIME& unit, LONG mode) override {
        m_scanner.SetTimePeriod(period, frames, unit, mode);
    }
    // Does nothing, in line with IsFastModeAvailable returning false, so a step may call it
    // without asking first.
    void SetFastMode(bool) override {}
    bool IsFastModeAvailable() const override { return false; }
    // Tells only whether bleach or ROI zoom-in stands in the way. It can be true while
    // IsFastModeAvailable is false, so one does not replace the other.
    bool IsFastModeFree() const override {
        return !m_scanner.IsBleachEnabled() && !m_scanner.IsRoiZoomInEnabled();
    }
    bool IsFlyModeAvailable() const override { return false; }
    bool HasCapability(LONG) const override { return false; }
    void SetApplicationMode(LONG mode) override {
        if (mode >= 0 && mode <= 2)
            m_applicationMode = mode;
    }
    bool IsSequentialScan() const override { return m_scanner.IsSequentialScan(); }
    void EnableSequentialScan(bool on) override { m_scanner.EnableSequentialScan(on); }
    void EnableRoiScan(bool on) override { m_scanner.EnableRoiScan(on); }
    bool IsChangeFormatZoomInEnabled() const override { return m_scanner.IsChangeFormatZoomInEnabled(); }
    void SetChangeFormatZoomIn(bool on) override { m_scanner.SetChangeFormatZoomIn(on); }
    void EnableRoiZoomIn(bool on) override { m_scanner.EnableRoiZoomIn(on); }
    bool IsRoiZoomInEnabled() const override { return m_scanner.IsRoiZoomInEnabled(); }
    void SetZoomInValue(LONG mode) override { m_scanner.SetZoomInValue(mode); }
    void EnableZoomIn(bool on) override { m_scanner.EnableZoomIn(on); }
    LONG GetScanRoiCount() const override { return m_scanner.GetScanRoiCount(); }
    // Empties the scanner's own ROI container; the viewer's bleach set counted by
    // GetBleachRegionCount is a different one.
    void RemoveAllScanRois() override { m_scanner.GetScanRoiContainer().DeleteAllROIs(); }
    bool StoreSetting(const CString& path) override { return m_scanner.StoreSetting(path); }
    bool ExecuteSetting(const CString& path, const CInstrumentSettingsMask& mask) override {
        return m_scanner.ExecuteSetting(path, mask);
    }
    LONG CountActiveChannels(LONG& confocal, LONG& transmission, LONG& nonDescanned) const override {
        // Without hardware the arguments are read, not written, so the caller must initialise
        // them: 2, 1 and 0 passed in return 3.
        if (m_hardware == nullptr)
            return confocal + transmission + nonDescanned;
        return m_hardware->CountDetectionUnitsByKind(confocal, transmission, nonDescanned);
    }
    bool HasImageViewer() const override { return m_application.GetImageViewer() != nullptr; }
    LONG GetBleachRegionCount() const override {
        // Each lookup may yield null and the next one checks for it; a viewer of another type or a
        // set without a container also ends in -1. A result of 0 means that the set exists but
        // holds no regions.
        const auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        const CModelROISets* sets = viewer ? viewer->GetROISetsModel() : nullptr;
        const CModelROISet* set = sets ? sets->GetItemByID(kBleachRoiSet) : nullptr;
        CROIContainer* container = set ? set->GetContainer() : nullptr;
        return container ? LONG(container->GetROICount()) : -1;
    }

private:
    CModelScanner& m_scanner;
    CModelHardware* m_hardware;
    CModelApplication& m_application;
    LONG m_applicationMode = 0;
};

} // namespace

namespace {

// The static is built on the first call, so a factory can be installed even during static
// initialisation elsewhere. It starts empty, which makes Create use the application root.
CApp_FrapScanner::Factory& InstalledFactory() {
    static CApp_FrapScanner::Factory factory;
    return factory;
}

} // namespace

std::shared_ptr<CApp_FrapScanner> CApp_FrapScanner::Create() {
    // The factory's result is returned as it is, including null, with no fallback to the
    // application root.
    if (InstalledFactory())
        return InstalledFactory()();
    CModelApplication* application = CModelApplication::GetInstance();
    // Both checks must precede the dereferences below; missing hardware is accepted.
    if (application == nullptr || application->GetScanner() == nullptr)
        return nullptr;
    return std::make_shared<CModelFrapScanner>(*application->GetScanner(), application->GetHardware(),
                                               *application);
}

// Affects later Create calls only; scanners already handed out keep working on their own source.
void CApp_FrapScanner::SetFactory(Factory factory) {
    InstalledFactory() = std::move(factory);
}

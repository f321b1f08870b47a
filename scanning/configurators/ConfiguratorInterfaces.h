/*
 * Gives each configurator a thin facade built on one class template, which stores the pointer
 * while the derived classes inherit its constructor and add the calls. The facades keep no state
 * of their own, so several on one configurator all act on the same settings. No call checks the
 * pointer: it must not be null, and the configurator must still exist whenever a facade is used.
 * Most calls map to one method, but a few touch a public field or go through the configurator's
 * container.
 */
#pragma once
// The facades through which the rest of the program reaches the configurators of the scan settings:
// each holds its configurator, not owned, and forwards unchanged.

#include "scanning/configurators/BurstConfigurator.h"
#include "scanning/configurators/LutConfigurator.h"
#include "scanning/configurators/RoiConfigurator.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/configurators/ZoomInConfigurator.h"

// Constness stops at the pointer: inside a const method the configurator itself is still
// modifiable, so the compiler does not object if a const forward calls something that changes it.
// Whoever adds a forward has to choose const with care.
template <class Configurator> class CConfiguratorInterface {
public:
    explicit CConfiguratorInterface(Configurator* configurator) : m_configurator(configurator) {}
    // Deleting the copy operations also suppresses the implicit moves, so a facade is handed on by
    // reference or pointer and stays bound to the configurator it was built with.
    CConfiguratorInterface(const CConfiguratorInterface&) = delete;
    CConfiguratorInterface& operator=(const CConfiguratorInterface&) = delete;
    // Virtual, so a facade can be deleted through this base. Only the pointer is reset; the
    // configurator lives on.
    virtual ~CConfiguratorInterface() { m_configurator = nullptr; }

protected:
    Configurator* m_configurator;
};

class CSequentialInterface : public CConfiguratorInterface<CSequentialConfigurator> {
public:
    using CConfiguratorInterface::CConfiguratorInterface;
    bool IsSequential() const { return m_configurator->IsSequential(); }
    bool IsMultiPassSequential() const { return m_configurator->IsMultiPassSequential(); }
    // Reads a field, not a method, so the field's type has to convert to LONG implicitly.
    LONG GetSequentialMode() const { return m_configurator->eSequentialMode; }
    LONG GetSequenceCount() const { return m_configurator->GetSequenceCount(); }
    LONG GetTotalChannelCount() const { return m_configurator->GetTotalChannelCount(); }
    bool PrepareLineMux() { return m_configurator->PrepareLineMux(); }
    bool CheckMemory() const { return m_configurator->CheckMemory(); }
};

class CRoiInterface : public CConfiguratorInterface<CRoiConfigurator> {
public:
    using CConfiguratorInterface::CConfiguratorInterface;
    bool IsRoiScanEnabled() const { return m_configurator->IsRoiScanEnabled(); }
    bool EnableRoiScan(bool on) { return m_configurator->EnableRoiScan(on); }
    bool SetRoiScanFlag(bool on) { return m_configurator->SetRoiScanFlag(on); }
    void OnRoisChanged() { m_configurator->OnRoisChanged(); }
    bool UpdateAotfRoiMode() { return m_configurator->UpdateAotfRoiMode(); }
    void ProgramPendingRois() { m_configurator->ProgramPendingRois(); }
    bool CanRoiScan() const { return m_configurator->CanRoiScan(); }
    bool SetRoiContext(const CROIContext& context) { return m_configurator->SetRoiContext(context); }
    // Both arguments are non-const references, so the configurator may write to either.
    bool GetRoisBoundingBox(CROI& roi, SROIRect& box) { return m_configurator->GetRoisBoundingBox(roi, box); }
    bool Reprogram() { return m_configurator->Reprogram(); }
    double GetAotfRoiRatio() const { return m_configurator->GetAotfRoiRatio(); }
    // Hands out the container itself: changes made through the reference bypass the other methods
    // of this facade, and the reference must not outlive the configurator.
    CROIContainer& GetScanRoiContainer() const { return m_configurator->GetRoiContainer(); }
    int GetScanRoiCount() const { return m_configurator->GetRoiContainer().GetROICount(); }
    // The value comes before the index. Swapped arguments still compile through the implicit
    // conversions: SetEntryFlag(3, true) would set the flag of entry 1.
    void SetEntryFlag(bool value, int index) { m_configurator->GetRoiContainer().SetEntryFlag(value, index); }
    bool GetEntryFlag(int index) const { return m_configurator->GetRoiContainer().GetEntryFlag(index); }
    // Marks the ROIs to keep their shapes while the scan field changes under them.
    void SetHoldMark(bool hold) { m_configurator->LockRoiContexts(hold); }
};

// Also an IZoomInTarget, so code that knows only that interface can ask for a zoom without
// depending on the configurator.
class CZoomInInterface : public CConfiguratorInterface<CZoomInConfigurator>, public IZoomInTarget {
public:
    using CConfiguratorInterface::CConfiguratorInterface;
    bool PrepareScan() { return m_configurator->PrepareScan(); }
    bool GetZoom(const SROIRect& rectangle, const SZoomInField& field, SROIRect& result) override {
        return m_configurator->GetZoom(rectangle, field, result);
    }
    // The rectangle is passed on as a modifiable reference, whereas GetZoom leaves its input const
    // and has a separate result.
    bool ZoomIn(SROIRect& rectangle, const SZoomInField& field) override {
        return m_configurator->ZoomIn(rectangle, field);
    }
    bool IsZoomInEnabled() const { return m_configurator->zoomInEnabled; }
    // Assigns the field directly; no method of the configurator runs, so nothing reacts at this
    // point.
    void EnableZoomIn(bool on) { m_configurator->zoomInEnabled = on; }
    bool CanZoomIn(bool bleachEnabled) const { return m_configurator->CanZoomIn(bleachEnabled); }
    bool Undo() { return m_configurator->Undo(); }
    bool CanUndo() const { return m_configurator->CanUndo(); }
    CRoiZoomInContainer& GetZoomInContainer() { return m_configurator->GetZoomInContainer(); }
    LONG SetZoomKind(LONG kind) { return m_configurator->SetZoomKind(kind); }
};

class CLutInterface : public CConfiguratorInterface<CLutConfigurator> {
public:
    using CConfiguratorInterface::CConfiguratorInterface;
    const CLutIdentifierArray& GetLuts() const { return m_configurator->GetLuts(); }
    // False means that no held entry has the number of the given one; the change message goes out
    // in either case.
    bool SetLut(const CLutIdentifier& lut) { return m_configurator->SetLut(lut); }
    // Unlike SetLut this publishes no message, and the list is held sorted by number, not in the
    // order given.
    void SetLuts(const CLutIdentifierArray& luts) { m_configurator->SetLuts(luts); }
};

// Initialize and ClearModes are not forwarded, so holding this facade is not enough to attach or
// detach the data source. Before Initialize the mode list is empty.
class CBurstInterface : public CConfiguratorInterface<CBurstConfigurator> {
public:
    using CConfiguratorInterface::CConfiguratorInterface;
    void Serialize(CArchive& archive) { m_configurator->Serialize(archive); }
    bool CanChangeBurstMode() const { return m_configurator->CanChangeBurstMode(); }
    const CBurstModeArrayEx& GetBurstModes() const { return m_configurator->GetBurstModes(); }
    const CBurstModeEx& GetCurrentMode() const { return m_configurator->GetCurrentMode(); }
    // Does not test whether a change is allowed; a caller that must not disturb a scan asks
    // CanChangeBurstMode first.
    void SetBurstMode(LONG mode) { m_configurator->SetBurstMode(mode); }
    void SetFreeBurstRatio(int ratio) { m_configurator->SetFreeBurstRatio(ratio); }
    int GetFreeBurstRatio() const { return m_configurator->GetFreeBurstRatio(); }
    void UpdateAutomaticBurst() { m_configurator->UpdateAutomaticBurst(); }
};

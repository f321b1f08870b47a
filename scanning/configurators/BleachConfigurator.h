#pragma once
// The bleach configuration that the bleacher keeps: the bleach ROIs in their container, which groups of
// a bleach ROI's own setting a bleach applies (shutters and AOTFs), whether bleaching is switched on,
// the operations on the ROIs by bleach identifier, and the bleach point list file.

#include "foundation/LPublisher.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/scancore/RoiBleachContainer.h"
#include "platform/classlib/CString.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"

#include <memory>
#include <vector>

class CScanActuator;
class CScannerSetting;

using CBleachIdArray = std::vector<ULONG>;
using CBleachRecordArray = std::vector<SBleachRecord>;

class CBleachConfigurator : public CLPublisher, public CBleachRoiOwner {
public:
    static constexpr int kGroupShutter = 9000;
    // The kinds of TM_SCN_RoiBleachModified it publishes.
    static constexpr LONG kEnabled = 1;
    static constexpr LONG kSettingCaptured = 2;
    static constexpr LONG kPointChanged = 4;
    static constexpr LONG kSelectionSet = 5;
    static constexpr LONG kPointsDeleted = 6;

    CBleachConfigurator();
    CBleachConfigurator(const CBleachConfigurator&) = delete;
    CBleachConfigurator& operator=(const CBleachConfigurator&) = delete;
    ~CBleachConfigurator() override;

    // An xy scan mode on a square format.
    bool CanBleach() const;
    bool IsEnabled() const { return m_bEnabled; }
    // Switches bleaching on, announced.
    void Enable();
    // Switches bleaching on or off; answers the previous state.
    bool SetEnabled(bool on);
    bool SetFlag(bool flag);
    bool GetFlag() const { return m_bFlag; }
    CRoiBleachContainer& GetContainer() { return *m_container; }
    const CInstrumentSettingsMask& GetBleachMask() const { return m_bleachMask; }
    bool HasBleachROIs() const { return m_bHasBleachROIs; }
    void OnROIAdded() override;

    // Empties the selection and the container, switches bleaching off; true.
    bool ClearAll();
    // Identifiers no ROI has are skipped; bleaching goes off with the last ROI.
    void DeleteBleachPoints(const CBleachIdArray& ids);
    void SelectBleachPoints(const CBleachIdArray& ids);
    // Appends the records of the selected, respectively of all ROIs, in container order.
    void GetSelectedBleachPoints(CBleachRecordArray& records);
    void GetBleachPoints(CBleachRecordArray& records);
    // Appends the identifier of every ROI in container order; answers the count.
    LONG GetBleachIDs(CBleachIdArray& ids);
    // The ROI with the record's identifier takes the record and its name. False.
    bool SetBleachPoint(const SBleachRecord& record);
    // The record and name of the ROI with the record's identifier; unchanged without one. True.
    bool GetBleachPoint(ULONG id, SBleachRecord& record);
    void NotifyChanged();
    // Takes the current setting once and gives each listed ROI its copy. True.
    bool AssignCurrentSetting(const CBleachIdArray& ids);
    // The ROI's own setting under the bleach mask. True; the settings' errors pass on.
    bool ApplyPointSetting(ULONG id);
    bool HasOwnSetting(ULONG id);
    void SetPointOffset(ULONG id, double dx, double dy);
    void OpenShutters(ULONG id);
    void CloseShutters(ULONG id);
    // Parks the beam on the ROI.
    void BleachPoint(ULONG id, CScanActuator& x, CScanActuator& y);
    // With ROIs, the actuators' current positions become the field centre of every bleach ROI.
    void StoreReferencePosition(CScanActuator* x, CScanActuator* y);
    void SaveCurrentSetting();
    bool RestoreCurrentSetting();
    // Replaces the ROIs by copies of the list's bleach ROIs, respectively adds such copies, each
    // with the lowest free number; announced. True.
    bool SetBleachRois(const CROIs& rois);
    bool AddBleachRois(const CROIs& rois);

    // The bleach configuration adds nothing to a scanner-setting record and takes nothing from it.
    bool WriteSetting(CScannerSetting& /*setting*/) { return true; }
    bool ReadSetting(CScannerSetting& /*setting*/, const CInstrumentSettingsMask& /*mask*/) { return true; }

    // The bleach point list, written beside the file and renamed over it. A ROI whose entry fails the
    // check is left out with a box; own settings go beside the file. True; a failed write raises
    // 0x20000003 with the path.
    bool SaveBleachFile(const CString& path);
    // Replaces the ROIs by the file's points for an image of that size, after every point passed the
    // check; a file that does not load, or the first wrong point, raises its error with the ROIs
    // unchanged.
    void LoadBleachFile(const CString& path, LONG width, LONG height);

private:
    CRoiBleach* Find(ULONG id) { return m_container->FindByBleachId(id); }
    void Announce(LONG kind);
    // Copies of the list's bleach ROIs into the container.
    void AdoptCopies(const CROIs& rois);

    std::unique_ptr<CRoiBleachContainer> m_container;
    CInstrumentSettingsMask m_bleachMask;
    bool m_bHasBleachROIs = false;
    bool m_bEnabled = false;
    bool m_bFlag = false;
};

// The facade through which the scan settings, the bleach model and the time lapse reach the bleach
// configuration.
class CBleachInterface : public CConfiguratorInterface<CBleachConfigurator> {
public:
    using CConfiguratorInterface::CConfiguratorInterface;
    bool CanBleach() const { return m_configurator->CanBleach(); }
    bool IsBleachEnabled() const { return m_configurator->IsEnabled(); }
    bool EnableBleach(bool on) { return m_configurator->SetEnabled(on); }
    CRoiBleachContainer* GetBleachRois() const { return &m_configurator->GetContainer(); }
    bool SetFlag(bool flag) { return m_configurator->SetFlag(flag); }
    bool GetFlag() const { return m_configurator->GetFlag(); }
    bool DeleteBleachRois() { return m_configurator->ClearAll(); }
    bool SetBleachRois(const CROIs& rois) { return m_configurator->SetBleachRois(rois); }
    bool AddBleachRois(const CROIs& rois) { return m_configurator->AddBleachRois(rois); }
    void DeleteBleachPoints(const CBleachIdArray& ids) { m_configurator->DeleteBleachPoints(ids); }
    void SelectBleachPoints(const CBleachIdArray& ids) { m_configurator->SelectBleachPoints(ids); }
    void GetSelectedBleachRecords(CBleachRecordArray& records) {
        m_configurator->GetSelectedBleachPoints(records);
    }
    void GetBleachPoints(CBleachRecordArray& records) { m_configurator->GetBleachPoints(records); }
    LONG GetBleachIDs(CBleachIdArray& ids) { return m_configurator->GetBleachIDs(ids); }
    bool GetBleachRecord(ULONG id, SBleachRecord& record) {
        return m_configurator->GetBleachPoint(id, record);
    }
    bool SetBleachRecord(const SBleachRecord& record) { return m_configurator->SetBleachPoint(record); }
    void MarkBleachRoisChanged() { m_configurator->NotifyChanged(); }
    bool StoreCurrentSettingsInRois(const CBleachIdArray& ids) {
        return m_configurator->AssignCurrentSetting(ids);
    }
    bool ApplyRoiSettings(ULONG id) { return m_configurator->ApplyPointSetting(id); }
    bool HasOwnSettings(ULONG id) { return m_configurator->HasOwnSetting(id); }
    void SaveCurrentSetting() { m_configurator->SaveCurrentSetting(); }
    bool RestoreCurrentSetting() { return m_configurator->RestoreCurrentSetting(); }
};

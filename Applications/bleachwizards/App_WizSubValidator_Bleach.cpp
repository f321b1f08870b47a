/*
 * Carries the scanner and file work that the wizard steps have in common. Callers hand in the
 * scanner and references to fields of their record, so nothing is held here between calls. A
 * setting lives both as an object in memory and as a working copy on disk, and the functions fill
 * the two together. A configuration is one file naming three companions, taken in the same order
 * when reading and writing: init setting, bleach setting, regions. KeepImagingSettings and
 * WriteConfiguration turn a thrown CLErrorPtr into a message and a false result.
 */
#include "Applications/bleachwizards/App_WizSubValidator_Bleach.h"

#include "Applications/bleachwizards/App_PersistentInformation_FRAP.h"
#include "Applications/bleachwizards/App_WizSubValidator_FRAP.h"
#include "Applications/bleachwizards/WizardConfigurationFile.h"
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/framework/App_ScannerSettings.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "foundation/SystemUtilities.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/UiHooks.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIs.h"
#include "roi/core/RoiXMLWriter.h"
#include "workspace/core/MessageBox.h"

namespace BleachWizardSteps {

void PrepareImagingScan(CApp_WizardInstrument& scanner) {
    scanner.StopScanning(1);
    if (scanner.IsSequentialScan())
        scanner.EnableSequentialScan(false);
    // Read once, after sequential scanning is off, and used for both axes. A direction of 2
    // survives only where this is true; other directions are left alone.
    const bool fastFree = scanner.IsFastModeFree();
    if (scanner.GetScanDirection() == 2 && !fastFree)
        scanner.SetScanDirection(1);
    if (scanner.GetScanDirectionY() == 2 && !fastFree)
        scanner.SetScanDirectionY(1);
    scanner.EnableRoiScan(false);
    scanner.SetApplicationMode(1);
}

bool KeepImagingSettings(CApp_WizardInstrument* scanner, CApp_ScannerSettings& initSetting,
                         bool& initSettingValid, const CString& initSettingPath) {
    using Step = CApp_WizSubValidator_FRAP_SetLowIntParams;
    try {
        // Without a scanner only the stop is skipped: the settings are still captured and stored.
        if (scanner)
            scanner->StopScanning(0);
        if (CApp_ApplicationManager* manager = CApp_ApplicationManager::GetMainManager()) {
            manager->PostFrameNotice(Step::kParameterPanelId, Step::kParameterPanelHidden);
            manager->PostFrameNotice(Step::kTimePanelId, Step::kTimePanelClosed);
        }
        initSetting.Capture();
        // The flag speaks for the captured object, not for the file, so it is already true when
        // storing throws and the answer is false.
        initSettingValid = true;
        CApp_PersistentInformation_FRAP::StoreCurrentSettings(scanner, initSettingPath);
        return true;
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

CString TagAcquiredImage(CApp_WizardInstrument& scanner, const CString& kind, DWORD role,
                         std::initializer_list<std::pair<const wchar_t*, int32_t>> parameters,
                         const CString& base, CString& measurementId) {
    // Emptied before the first test, so an early return leaves no id of an earlier measurement
    // with the caller.
    measurementId.Empty();
    CString id;
    if (!scanner.HasActiveImage() || !CreateUniqueID(id))
        return CString();
    const CString name = NameAndTagActiveImage(scanner, kind, id, role, base, parameters);
    // The id is handed out only once the image has its name: the caller gets both or neither.
    if (!name.IsEmpty())
        measurementId = id;
    return name;
}

CString NameAndTagActiveImage(CApp_WizardInstrument& scanner, const CString& kind,
                              const CString& measurementId, DWORD role, const CString& base,
                              std::initializer_list<std::pair<const wchar_t*, int32_t>> parameters) {
    // Tagging comes first. When it is refused, the image keeps its name and gets no parameter
    // records.
    if (!scanner.HasActiveImage() || !scanner.TagActiveImage(kind, measurementId, role))
        return CString();
    for (const auto& [name, value] : parameters)
        scanner.SetActiveImageParameter(name, value);
    const CString name = scanner.RenameActiveImage(base);
    // The settings the image was scanned with go with it into the store, for the report's description.
    if (CNDMultiDimImage* image = scanner.GetActiveImage())
        image->WriteHardwareSettings();
    return name;
}

CNDMultiDimImage* FindMeasurementImage(const CApp_WizardInstrument* scanner, const CLSubject* subject,
                                       uint32_t measurementIdParameter, const wchar_t* kind, DWORD role) {
    CString measurementId;
    // A subject that lacks the parameter counts the same as no subject at all.
    if (!scanner || !subject || !subject->GetValue(measurementIdParameter, measurementId))
        return nullptr;
    return scanner->FindExperimentImage(kind, measurementId, role);
}

void ShowNoReportData() {
    ShowMessageBox(L"No valid data for creating a report", nullptr, 0x41);
}

void ShowInvalidSourceImage(const wchar_t* caption) {
    ShowMessageBox(L"Invalid source image", caption, 0x900);
}

bool HasReportDataOrSay(bool present) {
    if (!present)
        ShowNoReportData();
    return present;
}

bool ReadConfiguration(CApp_WizardInstrument* scanner, const CString& path, const char16_t* root,
                       const std::array<const char16_t*, 3>& attributes, const SConfigurationTarget& target) {
    const platform::WaitCursor waiting;
    CWizardConfigurationFile file(root);
    if (!file.Load(path, root))
        return false;
    const CString folder = CWizardConfigurationFile::FolderOf(path);
    // The three paths are worked out before anything is changed, so a missing attribute leaves the
    // record and the scanner as they were.
    std::array<CString, 3> paths;
    for (size_t i = 0; i < attributes.size(); ++i) {
        CString name;
        if (!file.GetAttribute(attributes[i], name) ||
            !CWizardConfigurationFile::CompanionPath(folder, name, paths[i]))
            return false;
    }
    const auto& [initPath, bleachPath, roisPath] = paths;
    try {
        // The old list gives way only to one that was really read. After a null result or an error
        // the loop at the end puts the old regions into the scanner again.
        if (std::unique_ptr<CROIs> regions = CRoiXMLWriter().Read(roisPath)) {
            target.regions->DeleteAll();
            target.regions = std::move(regions);
        }
    } catch (const CLErrorPtr&) {
        // The configuration's settings still load; the regions stay as they were.
    }
    if (scanner) {
        scanner->ClearBleachRegions();
        if (scanner->GetScanRoiCount() > 0)
            scanner->RemoveAllScanRois();
    }
    // Loads a companion file and saves it at once as the working copy, so that object and copy
    // agree; true needs both to succeed.
    const auto loadInto = [](CApp_ScannerSettings& setting, const CString& source, const CString& copy) {
        try {
            if (!setting.Load(source))
                return false;
            return setting.Save(copy, true);
        } catch (const CLErrorPtr&) {
            return false;
        }
    };
    // The bleach setting is tried even when the init setting failed; the two flags are combined
    // only in the result.
    target.initSettingValid = loadInto(target.initSetting, initPath, target.initSettingPath);
    target.bleachSettingValid = loadInto(target.bleachSetting, bleachPath, target.bleachSettingPath);
    try {
        if (scanner)
            scanner->ExecuteSetting(initPath, target.executeMask);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
    target.firstRegion.reset();
    for (const CROI* region : *target.regions) {
        std::unique_ptr<CROI> copy = region->Clone();
        // The free number is asked for after the previous copy was added, so each copy is numbered
        // against those before it. Without a scanner each gets 1.
        copy->SetNumber(scanner ? scanner->GetFreeBleachRegionNumber() : 1, true);
        // Cloned before the move below gives the copy away, and after the numbering, so
        // firstRegion has the same number.
        if (!target.firstRegion)
            target.firstRegion = copy->Clone();
        if (scanner)
            scanner->AddBleachRegion(std::move(copy));
    }
    return target.initSettingValid && target.bleachSettingValid;
}

bool WriteConfiguration(const CString& path, const char16_t* root,
                        const std::array<const char16_t*, 3>& attributes,
                        const std::array<const wchar_t*, 3>& fileNames, const SConfigurationTarget& source) {
    try {
        CWizardConfigurationFile file(root);
        // Bare file names are stored, because ReadConfiguration resolves them against the folder
        // the configuration lies in.
        for (size_t i = 0; i < attributes.size(); ++i)
            file.SetAttribute(attributes[i], CString(fileNames[i]));
        // A false result becomes an exception, so that it ends in the same message box as the
        // errors thrown further down.
        if (!file.Save(path))
            throw CLErrorPtr(CLMessageManager::GetInstance()
                                 ->AddErrorGeneral(E_CANNOTSAVEFILE, L"BleachWizardSteps", __LINE__)
                                 ->AppendText(path));
        const CString folder = CWizardConfigurationFile::FolderOf(path);
        // Reloading replaces the settings in memory, so what gets written is what was last kept on
        // disk. Indexes 0, 1 and 2 of fileNames must stay in step with the attributes, which
        // reading unpacks by position.
        source.initSetting.Load(source.initSettingPath);
        source.initSetting.Save(folder + fileNames[0], false);
        source.bleachSetting.Load(source.bleachSettingPath);
        source.bleachSetting.Save(folder + fileNames[1], false);
        CRoiXMLWriter().Write(folder + fileNames[2], *source.regions, false);
        return true;
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

void Tell(const wchar_t* text) {
    ShowMessageBox(text, nullptr, 0x841);
}

} // namespace BleachWizardSteps

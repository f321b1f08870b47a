/*
 * Copies the instrument's configuration files from the program's folders to a chosen medium, one
 * kind of file per step. Every copy goes through CopyFileChecked, which separates two outcomes: a
 * failed copy is noted and the step goes on, while a file that does not fit ends the step with 0
 * so that the caller can change the medium and run it again. The target root has to be set and
 * CreateFolders run before the copy steps, because copying makes no folders. Failures gather in
 * one success flag that stays false until it is reset.
 */
#include "devices/logical/RepairDiskEnvironment.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/ScanEnumerations.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

#include <algorithm>
#include <cwctype>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace {

const wchar_t* const kUnit = L"RepairDiskEnvironment";

// The object is made on first use. After DeleteInstance the next GetInstance makes a fresh one
// without a target root, and references taken earlier are no longer valid.
std::unique_ptr<CRepairDiskEnvironment>& Instance() {
    static std::unique_ptr<CRepairDiskEnvironment> instance;
    return instance;
}

std::optional<ULONGLONG> AvailableSpace(const fs::path& path) {
    // The error_code overload turns a medium that cannot be read into nullopt instead of an
    // exception.
    std::error_code error;
    const fs::space_info space = fs::space(path, error);
    if (error)
        return std::nullopt;
    return ULONGLONG(space.available);
}

fs::path PathOf(const CString& text) {
    return fs::path(text.ToUtf8());
}

// A real scan controller: the hardware tree and the exported calibration belong on the disk.
bool HasRealScanController() {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    return unit && unit->GetSystemType() != eSIMULATOR;
}

// The path's extension() includes the leading dot, so the extension passed in needs it too in
// order to match.
bool HasExtension(const fs::path& file, const CString& extension) {
    return CString(file.extension().wstring()).CompareNoCase(extension.Str().c_str()) == 0;
}

} // namespace

CRepairDiskEnvironment& CRepairDiskEnvironment::GetInstance() {
    if (!Instance())
        Instance() = std::make_unique<CRepairDiskEnvironment>();
    return *Instance();
}

void CRepairDiskEnvironment::DeleteInstance() {
    Instance().reset();
}

CRepairDiskEnvironment::CRepairDiskEnvironment() : m_freeSpace(AvailableSpace) {}

// Writes into the program's own calibration folder, not onto the medium. CopyCalibrationFiles
// takes the file from there, so the export has to come first for the medium to get the current
// calibration.
void CRepairDiskEnvironment::ExportCalibration() {
    CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (!unit || unit->GetSystemType() == eSIMULATOR)
        return;
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    if (!unit->ExportControllerCalibration(
            environment.GetCalibrationDataPath() + environment.GetCalibrationFileName(), GetVersionText())) {
        CLMessageManager::GetInstance()->AddNotify(E_AL_CANNOTCREATECALIBINIFILE, kUnit, __LINE__);
        m_success = false;
    }
}

fs::path CRepairDiskEnvironment::TargetFolder(const CString& name) const {
    return m_targetRoot / PathOf(name);
}

void CRepairDiskEnvironment::CreateFolders() {
    // Without a chosen medium nothing is made, least of all below the working directory.
    if (m_targetRoot.empty())
        return;
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    for (const CString& name :
         {environment.GetCalibrationDataFolderName(), environment.GetTemplatesFolderName(),
          environment.GetIPSFolderName(), environment.GetPanelboxTemplatesFolderName(),
          environment.GetUserSettingsFolderName()}) {
        // An existing folder is no error here. A folder that cannot be made is not reported at
        // this point; the copies into it fail later and are noted then.
        std::error_code error;
        fs::create_directories(TargetFolder(name), error);
    }
}

void CRepairDiskEnvironment::NoteFailedCopy(const fs::path& source) {
    CLMessageManager::GetInstance()
        ->AddNotify(E_AL_CANNOTCOPYFIlE, kUnit, __LINE__)
        ->AppendText(CString(source.wstring()));
    m_success = false;
}

int CRepairDiskEnvironment::CopyFileChecked(const fs::path& source, const fs::path& target) {
    std::error_code error;
    const uintmax_t size = fs::file_size(source, error);
    // A missing source or a folder counts as a failure, not as a full medium, so the answer is 1
    // and the step goes on to its next file.
    if (error || !fs::is_regular_file(source, error)) {
        NoteFailedCopy(source);
        return 1;
    }
    // Asked anew for each file, since every copy uses up space. Without a target root the space
    // counts as unknown, which is noted as a failure.
    const std::optional<ULONGLONG> free = m_targetRoot.empty() ? std::nullopt : m_freeSpace(m_targetRoot);
    if (!free) {
        NoteFailedCopy(source);
        return 1;
    }
    // The file must be strictly smaller than the free space: with 1000 bytes free, 999 bytes are
    // copied and 1000 bytes answer 0. Nothing is noted and the success flag stays as it is,
    // because another medium may still take the file.
    if (ULONGLONG(size) >= *free)
        return 0;
    const bool copied = fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
    if (!copied || error) {
        NoteFailedCopy(source);
        return 1;
    }
    // A copy can inherit read-only permissions from its source; write permission for the owner
    // lets a later run replace it. If this fails, the file counts as failed although its contents
    // were copied.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
    if (error)
        NoteFailedCopy(source);
    return 1;
}

// After a 0 the next call starts again with the first file, so a changed medium receives the whole
// set.
int CRepairDiskEnvironment::CopyCalibrationFiles() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    const fs::path source = PathOf(environment.GetCalibrationDataPath());
    const fs::path target = TargetFolder(environment.GetCalibrationDataFolderName());
    // These files are required, and a missing one is noted as a failure. With a real scan
    // controller there are four, otherwise just the two simulator trees.
    std::vector<CString> always;
    if (HasRealScanController()) {
        always.push_back(environment.GetHardwareTreeFileName());
        always.push_back(environment.GetCalibrationFileName());
    }
    always.push_back(environment.GetSimulatorBelmorTreeFileName());
    always.push_back(environment.GetSimulatorArvokaTreeFileName());
    for (const CString& name : always)
        if (CopyFileChecked(source / PathOf(name), target / PathOf(name)) == 0)
            return 0;
    for (const CString& name : {environment.GetDiagnosisFileName(), environment.GetWelvarTestFileName(),
                                environment.GetTileScanFileName()}) {
        // The files of this group are optional: a missing one is skipped without a note.
        std::error_code error;
        if (fs::exists(source / PathOf(name), error) &&
            CopyFileChecked(source / PathOf(name), target / PathOf(name)) == 0)
            return 0;
    }
    return 1;
}

int CRepairDiskEnvironment::CopyByExtension(const CString& sourceFolder, const CString& extension,
                                            const CString& targetFolder) {
    std::error_code error;
    // Looks at the folder itself, not at its subfolders. A folder that cannot be opened gives an
    // empty list, so the step answers 1 with nothing noted.
    std::vector<fs::path> files;
    for (fs::directory_iterator entry(PathOf(sourceFolder), error), end; !error && entry != end;
         entry.increment(error))
        if (entry->is_regular_file(error) && HasExtension(entry->path(), extension))
            files.push_back(entry->path());
    // Directory order is unspecified; sorting makes the copy order, and so the file at which a
    // full medium stops the step, repeatable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files)
        if (CopyFileChecked(file, TargetFolder(targetFolder) / file.filename()) == 0)
            return 0;
    return 1;
}

int CRepairDiskEnvironment::CopyTemplates() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    return CopyByExtension(environment.GetTemplatesPath(), environment.GetPrtExtension(),
                           environment.GetTemplatesFolderName());
}

int CRepairDiskEnvironment::CopyParameterSettings() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    return CopyByExtension(environment.GetIPSPath(), environment.GetIPSExtension(),
                           environment.GetIPSFolderName());
}

int CRepairDiskEnvironment::CopyPanelBoxTemplates() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    return CopyByExtension(environment.GetPanelboxTemplatesPath(), environment.GetPanelboxExtension(),
                           environment.GetPanelboxTemplatesFolderName());
}

int CRepairDiskEnvironment::CopyCompanyProfiles() {
    const CAppEnvironment& environment = CAppEnvironment::GetInstance();
    const fs::path source = PathOf(environment.GetUserSettingsPath());
    const fs::path target = TargetFolder(environment.GetUserSettingsFolderName());
    // Both profiles are expected: a missing one is noted as a failure, and the loop still goes on
    // to the other.
    for (const wchar_t* profile : {L"CompanyProfile", L"BasicCompanyProfile"}) {
        const fs::path name = PathOf(CString(profile) + environment.GetProfileExtension());
        if (CopyFileChecked(source / name, target / name) == 0)
            return 0;
    }
    return 1;
}

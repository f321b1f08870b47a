#pragma once
// The repair disk: a copy of what rebuilds the instrument's configuration elsewhere (hardware tree,
// calibrations, templates, parameter settings, panel-box templates, company profiles) on a medium the
// caller chooses. A dialog runs the steps in order and changes the medium when one is full.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <filesystem>
#include <functional>
#include <optional>

class CRepairDiskEnvironment {
public:
    // Bytes available to the program on the file system of the path; nullopt when it cannot be told.
    using FreeSpaceQuery = std::function<std::optional<ULONGLONG>(const std::filesystem::path&)>;

    static CRepairDiskEnvironment& GetInstance();
    static void DeleteInstance();

    CRepairDiskEnvironment();
    virtual ~CRepairDiskEnvironment() = default;

    // The medium's root folder; empty until the caller chooses one.
    void SetTargetRoot(const std::filesystem::path& root) { m_targetRoot = root; }
    const std::filesystem::path& GetTargetRoot() const { return m_targetRoot; }
    void SetFreeSpaceQuery(FreeSpaceQuery query) { m_freeSpace = std::move(query); }

    void ResetResult() { m_success = true; }
    // False once a copy or the export failed.
    bool GetResult() const { return m_success; }

    // The scan control unit's controller calibration into "Calibration.ini", unless the tree's scan
    // control unit is the simulator.
    void ExportCalibration();
    void CreateFolders();
    // Each answers 1 when done (whether or not every file could be copied) and 0 when a file did not fit
    // on the medium; the step stops at the first 0.
    int CopyCalibrationFiles();
    int CopyTemplates();
    int CopyParameterSettings();
    int CopyPanelBoxTemplates();
    int CopyCompanyProfiles();

    // 1 after a copy or a failure (noted, success cleared); 0 when the file is not smaller than the free
    // space. The copy replaces a file of the same name and ends writable by its owner.
    int CopyFileChecked(const std::filesystem::path& source, const std::filesystem::path& target);

private:
    // Every file of the folder with the extension (compared ignoring case) into the medium's folder.
    int CopyByExtension(const CString& sourceFolder, const CString& extension, const CString& targetFolder);
    std::filesystem::path TargetFolder(const CString& name) const;
    void NoteFailedCopy(const std::filesystem::path& source);

    bool m_success = true;
    std::filesystem::path m_targetRoot;
    FreeSpaceQuery m_freeSpace;
};

#pragma once
// The operator's maintenance of a hardware tree that has drifted: finding, copying, inserting and
// replacing devices against a repository tree, the analysis of the tree into a device-list report, and
// the update of the tree from the repository. Everything runs on the program's own tree in memory, on
// the GUI thread, while the hardware is not initialised; the steps log into the list "HWM".

#include "devices/framework/DeviceContainer.h"
#include "devices/logical/HWTMDeviceList.h"

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

// A test a device passes or not.
class CHWTMHelperBase {
public:
    virtual ~CHWTMHelperBase() = default;
    virtual bool IsMatch(const CDevice* device) const = 0;
};

// Passes every T, derived classes included.
template <class T> class TCHWTMHelperBase : public CHWTMHelperBase {
public:
    bool IsMatch(const CDevice* device) const override { return dynamic_cast<const T*>(device) != nullptr; }
};

// A detached copy of a subtree: the archive image from which each insertion makes devices of its own,
// so that nothing inserted shares an object with the tree it was copied from.
using CHWTMSubtree = std::vector<BYTE>;

// Loads a repository tree written by this program from the file. False for a missing file (warning
// 0x2000200D from the source with the path, shown; the repository left as it was) and for a file that
// does not load (its error shown captioned "Load Repository Error!").
bool LoadRepositoryTree(CDeviceTreeContainer& repository, const CString& path, const wchar_t* source);

class CHardwareManipulation {
public:
    static constexpr const wchar_t* kLogList = L"HWM";
    static constexpr const wchar_t* kUnit = L"HardwareManipulation";
    static constexpr const wchar_t* kReportName = L"Analyse.xml";

    CHardwareManipulation();
    CHardwareManipulation(const CHardwareManipulation&) = delete;
    CHardwareManipulation& operator=(const CHardwareManipulation&) = delete;
    virtual ~CHardwareManipulation();

    void SetRepository(const CString& path);
    // False for an empty path, a missing file (warning 0x2000200D in a box; the container stays, empty)
    // and a file that does not load (its error in a box captioned "Load Repository Error!").
    bool LoadRepository(const CString& path);

    // The n-th (from 0) device of exactly that class whose name is the name, in tree order.
    CDevice* FindInTree(const CString& name, const CString& className, size_t n = 0) const;
    // The first such device of the repository; null without one.
    CDevice* FindInRepository(const CString& name, const CString& className) const;

    // The node with its subtree, of the device tree or of the repository; false for null.
    bool CopySubtree(const CDevice* node, CHWTMSubtree& target, bool fromDeviceTree) const;
    // The first child of the parent that passes the test, copied with its subtree.
    bool FindChildAndCopy(const CDevice* parent, CDevice*& child, const CHWTMHelperBase& test,
                          CHWTMSubtree& target) const;
    // Fresh devices of the copy below the parent; the inserted top device, null when nothing was
    // inserted.
    CDevice* InsertTree(CDevice* parent, const CHWTMSubtree& tree);
    // The repository node with its subtree below the parent, its top device's activation mark set to the
    // flag.
    CDevice* InsertCopy(CDevice* parent, const CDevice* repositoryNode, bool activated);
    // Replaces the old device by a copy of the repository node below the parent, with the old device's
    // activation mark. Without a repository node (or when the copy cannot be taken) the old device stays
    // and the answer is false.
    bool ReplaceDevice(CDevice* oldDevice, CDevice* parent, const CDevice* repositoryNode);

    void StartLog(const CString& step);
    void EndLog(const CString& step);

    // Analysis: the report under the name (by default after the local time) in the analysis folder.
    void Analyse(const CString& reportName = CString());

    // Update: the steps in the order UpdateHardwareTree runs them.
    void UpdateFromAnalysis();
    void RemoveDoubleDevices(const std::vector<HWTMDoubleDevice>& records);
    // The old serial stand controllers and their stands by the stand-library controllers and stands of
    // the repository, records of the group "Microscope".
    void MicroscopeReplacement(const std::vector<HWTMReplacement>& records);
    // The old stage controllers and stages, records of the group "Stage".
    void StageReplacement(const std::vector<HWTMReplacement>& records);
    void FilterUpdate();
    void StainsUpdate();
    void ObjectiveUpdate();
    bool CorrectObjectiveOrderNumbers(CDevice* folder);
    bool ActivateLogicalLayer();

    // The folders of the update's log and of the analysis, and the analysis script's place.
    static CString GetAnalyseFolder();
    static CString GetScriptPath();
    static CString GetUpdateFolder(const std::tm& time);
    // The full path of the last analysis report; empty until the first analysis.
    static CString GetLastReportPath();

private:
    static std::tm Now();
    // Adds "text" (and, when given, a blank and the appended text) to the list "HWM".
    void Log(const CString& text, const CString& appended = CString()) const;
    // Runs the body between "start" and "end" and the log's bounds; an escaping program error ends the
    // log with "(error occurred)" and is thrown on.
    void RunStep(const CString& step, const std::function<void()>& body);
    void ReferenceUpdate(const wchar_t* step, const CString& folderClass, const CString& folderName,
                         const CHWTMHelperBase& member,
                         const std::function<bool(const CDevice& folder, const CDevice& candidate)>& present);
    // The layer folder by its current name, else by its older one.
    CDevice* FindLayerFolder(bool logical) const;
    void RemoveDevice(CDevice* device);
    void ReplaceStand(HWTMReplacement& record, CDevice* logicalLayer, CString& stageDriverName);
    void ReplaceStandController(const HWTMReplacement& record, CDevice* driverLayer,
                                const CString& stageDriverName);
    void ReplaceStage(HWTMReplacement record, CDevice* driverLayer);

    std::unique_ptr<CDeviceTreeContainer> m_repository;
    CString m_repositoryPath;
    bool m_logOpen = false;
    // Where the current step writes its files.
    CString m_logFolder;
};

// Entry points of the hardware panel's commands. The update runs every step on the program's tree; an
// error passes to the caller.
void UpdateHardwareTree(const CString& repositoryPath);
void AnalyseHardwareTree();
CString GetAnalyseFileName();

#include "devices/logical/HardwareManipulation.h"

#include "automation/core/AppEnvironment.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/LogicalDevice.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorList.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"

#include <filesystem>

namespace {

CLMessageManager& Messages() {
    return *CLMessageManager::GetInstance();
}

} // namespace

CHardwareManipulation::CHardwareManipulation() = default;

CHardwareManipulation::~CHardwareManipulation() = default;

std::tm CHardwareManipulation::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

void CHardwareManipulation::SetRepository(const CString& path) {
    m_repositoryPath = path;
    LoadRepository(path);
}

bool CHardwareManipulation::LoadRepository(const CString& path) {
    m_repository.reset();
    if (path.IsEmpty())
        return false;
    m_repository = std::make_unique<CDeviceTreeContainer>();
    return LoadRepositoryTree(*m_repository, path, kUnit);
}

bool LoadRepositoryTree(CDeviceTreeContainer& repository, const CString& path, const wchar_t* source) {
    // A repository is written by this program, as the tree is.
    repository.SetProgramTreeNumber(GetBuildNumber());
    std::error_code error;
    if (!std::filesystem::is_regular_file(path.ToUtf8(), error)) {
        Messages().AddWarning(E_HW_MACHINEDATNOTFOUND, source, __LINE__)->AddParam(path)->Show();
        return false;
    }
    try {
        repository.LoadFromFile(path);
        return true;
    } catch (const CLErrorPtr& failure) {
        failure->Show(L"Load Repository Error!");
        return false;
    }
}

CDevice* CHardwareManipulation::FindInTree(const CString& name, const CString& className, size_t n) const {
    CDeviceList devices;
    GetDeviceTreeContainer()->CollectByClassNames(std::span(&className, 1), devices);
    for (CDevice* device : devices)
        if (device->GetName() == name && n-- == 0)
            return device;
    return nullptr;
}

CDevice* CHardwareManipulation::FindInRepository(const CString& name, const CString& className) const {
    if (!m_repository)
        return nullptr;
    CDeviceList devices;
    m_repository->CollectByClassNames(std::span(&className, 1), devices);
    for (CDevice* device : devices)
        if (device->GetName() == name)
            return device;
    return nullptr;
}

bool CHardwareManipulation::CopySubtree(const CDevice* node, CHWTMSubtree& target,
                                        bool fromDeviceTree) const {
    if (!node)
        return false;
    const CDeviceTreeContainer* source = fromDeviceTree ? GetDeviceTreeContainer() : m_repository.get();
    if (!source)
        return false;
    target = source->CopySubTreeToData(node);
    return !target.empty();
}

bool CHardwareManipulation::FindChildAndCopy(const CDevice* parent, CDevice*& child,
                                             const CHWTMHelperBase& test, CHWTMSubtree& target) const {
    const CDeviceTreeContainer* tree = GetDeviceTreeContainer();
    for (LONG index = 0; parent && index < tree->GetChildCount(parent); ++index) {
        CDevice* candidate = tree->GetChild(parent, index);
        if (test.IsMatch(candidate)) {
            child = candidate;
            return CopySubtree(candidate, target, true);
        }
    }
    return false;
}

CDevice* CHardwareManipulation::InsertTree(CDevice* parent, const CHWTMSubtree& tree) {
    CDeviceTreeContainer* container = GetDeviceTreeContainer();
    if (!parent || tree.empty() || !container->InsertSubTreeFromData(parent, tree))
        return nullptr;
    CDevice* inserted = container->GetChild(parent, container->GetChildCount(parent) - 1);
    Log(L"insert new Device ", inserted->GetName());
    return inserted;
}

CDevice* CHardwareManipulation::InsertCopy(CDevice* parent, const CDevice* repositoryNode, bool activated) {
    CHWTMSubtree copy;
    if (!CopySubtree(repositoryNode, copy, false))
        return nullptr;
    CDevice* inserted = InsertTree(parent, copy);
    if (inserted)
        GetDeviceTreeContainer()->SetActivated(inserted, activated);
    return inserted;
}

bool CHardwareManipulation::ReplaceDevice(CDevice* oldDevice, CDevice* parent,
                                          const CDevice* repositoryNode) {
    // The copy is taken first: a repository without the device must not cost the tree its old one.
    CHWTMSubtree copy;
    if (!oldDevice || !CopySubtree(repositoryNode, copy, false)) {
        if (oldDevice)
            Log(L"keep old Device (no replacement in the repository)", oldDevice->GetName());
        return false;
    }
    const bool activated = GetDeviceTreeContainer()->IsActivated(oldDevice);
    Log(L"delete old Device ", oldDevice->GetName());
    RemoveDevice(oldDevice);
    CDevice* inserted = InsertTree(parent, copy);
    if (!inserted)
        return false;
    GetDeviceTreeContainer()->SetActivated(inserted, activated);
    return true;
}

void CHardwareManipulation::RemoveDevice(CDevice* device) {
    GetDeviceTreeContainer()->RemoveDevice(device);
}

void CHardwareManipulation::StartLog(const CString& step) {
    if (!m_logOpen) {
        const CString path = CAppEnvironment::GetInstance().ResolveLogPath(L"Log\\HWM.log");
        platform::CreateFolders(std::filesystem::path(path.ToUtf8()).parent_path());
        Messages().OpenLog(kLogList, path, CLErrorList::kDefaultMaxLogSize);
        m_logOpen = true;
    }
    Messages().AddGenericError(L"Hardware-Tree changer " + step + L" start", kUnit, __LINE__);
}

void CHardwareManipulation::EndLog(const CString& step) {
    if (m_logOpen) {
        Messages().CloseLog(kLogList);
        m_logOpen = false;
    }
    Messages().AddGenericError(L"Hardware-Tree changer " + step + L" end", kUnit, __LINE__);
}

void CHardwareManipulation::Log(const CString& text, const CString& appended) const {
    CLMessageBase* message = Messages().AddGenericErrorToList(kLogList, text, kUnit, __LINE__);
    if (!appended.IsEmpty())
        message->AppendText(appended);
}

void CHardwareManipulation::RunStep(const CString& step, const std::function<void()>& body) {
    try {
        body();
    } catch (const CLErrorPtr&) {
        EndLog(step + L" (error occurred)");
        throw;
    }
}

CString CHardwareManipulation::GetAnalyseFolder() {
    return CAppEnvironment::GetInstance().ResolveLogPath(L"Log\\HWTreeAnalyse");
}

CString CHardwareManipulation::GetScriptPath() {
    return CAppEnvironment::GetInstance().ResolveLogPath(L"Log\\Test.xml");
}

CString CHardwareManipulation::GetUpdateFolder(const std::tm& time) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d_%H_%M", &time);
    return CAppEnvironment::GetInstance().ResolveLogPath(L"Log\\HWTUpdate" + CString(stamp));
}

void UpdateHardwareTree(const CString& repositoryPath) {
    CHardwareManipulation manipulation;
    manipulation.SetRepository(repositoryPath);
    manipulation.UpdateFromAnalysis();
    manipulation.FilterUpdate();
    manipulation.ObjectiveUpdate();
    manipulation.StainsUpdate();
    manipulation.ActivateLogicalLayer();
}

void AnalyseHardwareTree() {
    CHardwareManipulation manipulation;
    manipulation.Analyse();
}

CString GetAnalyseFileName() {
    return CHardwareManipulation::GetLastReportPath();
}

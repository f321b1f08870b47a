/*
 * Keeps automation models in a tree: a parent lists its children, and each child points back
 * without holding a reference. A GUI refresh walks the tree, collects the models that need one in
 * a single message and publishes it. Errors go to a registered root model or, without one, into
 * the thread's COM error information. COM identity and lifetime run through the Identity methods,
 * which delete the model on the last release.
 */
#include "automation/core/Model.h"

#include "automation/core/ModelMessages.h"
#include "foundation/LMessageManager.h"
#include "platform/Utf.h"
#include "platform/classlib/Archive.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

IMPLEMENT_DYNAMIC(CModel, CObject)

namespace {

constexpr DWORD kModelVersion = 0;
std::atomic<CModel*> s_errorRoot{nullptr};

// The interfaces whose members set error information.
constexpr const IID* kErrorInfoInterfaces[] = {
    &IID_IModel,      &IID_IModelDocument, &IID_Hardware,       &IID_Scanner,
    &IID_Experiments, &IID_Annotations,    &IID_QuorvelWindows, &IID_Experiment,
    &IID_Annotation,  &IID_QuorvelWindow,  &IID_ImageWindow,
};

// IDispatch and IModel both lead to the same automation helper, so a late-bound client and an
// IModel client reach the same methods.
constexpr platform::com::ComInterfaceEntry<CModel> kModelMap[] = {
    platform::com::ComInterface<CModel, CLComAutomationHelper<IModel>>(IID_IDispatch),
    platform::com::ComInterface<CModel, CLComAutomationHelper<IModel>>(IID_IModel),
    platform::com::ComInterface<CModel, ISupportErrorInfo>(IID_ISupportErrorInfo),
};

} // namespace

CModel::CModel() {
    // The creator starts out owning this reference and must release it or pass it on to a parent.
    InternalAddRef();
}

CModel::~CModel() {
    RemoveAllChildren();
}

CModel* CModel::GetErrorRoot() {
    return s_errorRoot;
}

void CModel::SetErrorRoot(CModel* root) {
    s_errorRoot = root;
}

HRESULT CModel::IdentityQueryInterface(REFIID iid, void** result) {
    return QueryFromMap<CModel>(this, kModelMap, iid, result);
}

ULONG CModel::IdentityAddRef() {
    return InternalAddRef();
}

ULONG CModel::IdentityRelease() {
    // The count is kept in a local because the object no longer exists after the delete.
    const ULONG count = InternalRelease();
    if (count == 0)
        delete this;
    return count;
}

HRESULT CModel::InterfaceSupportsErrorInfo(REFIID iid) {
    for (const IID* supported : kErrorInfoInterfaces)
        if (*supported == iid)
            return S_OK;
    // S_FALSE is also a success code, so callers have to compare with S_OK instead of using
    // SUCCEEDED.
    return S_FALSE;
}

void CModel::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kModelVersion;
        return;
    }
    DWORD version = 0;
    archive >> version;
    // Only an exact match is accepted: an archive that stored version 1 is rejected, not read in
    // part.
    if (version != kModelVersion)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_GENERALFILEERROR, L"Model", 192)
                             ->AddParam(CString(platform::Utf8ToWide(GetRuntimeClass()->m_lpszClassName))));
}

bool CModel::IsWorking() const {
    for (CModel* child : m_children)
        if (child->IsWorking())
            return true;
    return false;
}

// Takes over the caller's reference without adding one. A child must be added once only, since
// RemoveAllChildren releases once per entry.
bool CModel::AddChild(CModel* child) {
    {
        std::lock_guard lock(m_modelLock);
        m_children.push_back(child);
    }
    child->m_pParent = this;
    return true;
}

// Does not release the child: the reference the list held passes to the caller. Returns false if
// the model is not a child.
bool CModel::RemoveChild(CModel* child) {
    if (m_children.empty())
        return false;
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return false;
    child->m_pParent = nullptr;
    std::lock_guard lock(m_modelLock);
    // Found again under the lock: an insertion since the unlocked search may have moved the entry.
    m_children.erase(std::find(m_children.begin(), m_children.end(), child));
    return true;
}

void CModel::RemoveAllChildren() {
    for (size_t i = 0; i < m_children.size(); ++i) {
        CModel* child = m_children[i];
        child->m_pParent = nullptr;
        {
            std::lock_guard lock(m_modelLock);
            child->RemoveAllChildren();
        }
        // May delete the child, so its parent link and its own children are dealt with first.
        child->Release();
    }
    std::lock_guard lock(m_modelLock);
    m_children.clear();
}

CModel* CModel::GetChild(int32_t index) const {
    // With three children, index 2 gives the last, 3 gives null and -1 throws.
    if (index < 0)
        throw std::invalid_argument("negative child index");
    return size_t(index) < m_children.size() ? m_children[size_t(index)] : nullptr;
}

// Already adds this model to the parent's list, so calling AddChild as well would enter it twice.
// The parent must not be null.
bool CModel::SetParent(CModel* parent) {
    m_pParent = parent;
    return parent->AddChild(this);
}

void CModel::CollectUpdates(TM_APPLOGIC_UpdateGUI& message) {
    if (NeedsGUIUpdate())
        message.AddModel(this);
    // Runs for each model visited, whether or not it was added to the message; parents come before
    // their children.
    OnUpdateGUI();
    for (CModel* child : m_children)
        child->CollectUpdates(message);
}

void CModel::UpdateGUI() {
    auto* message = new TM_APPLOGIC_UpdateGUI;
    // Released also when a model or a receiver throws.
    const CRefCountPtr creatorsReference(message);
    CollectUpdates(*message);
    Publish(typeid(TM_APPLOGIC_UpdateGUI), message);
}

void CModel::EndProgress() {
    PublishNew(new TM_GLO_Progress_Dialog(false));
}

HRESULT CModel::ReportError(CLErrorPtr /*error*/) {
    return S_OK;
}

void CModel::PublishNewModel(CModel* model) {
    PublishNew(new TM_APPLOGIC_NewModel(model));
}

void CModel::PublishRemoveModel(CModel* model) {
    PublishNew(new TM_APPLOGIC_RemoveModel(model));
}

HRESULT CModel::GetChildInterface(CModel* model, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (!model)
        return E_FAIL;
    // On success the caller receives a reference that it must release.
    return model->IdentityQueryInterface(iid, result);
}

HRESULT CModel::ReportToRoot(const CLErrorPtr& error) {
    CModel* root = GetErrorRoot();
    return root ? root->ReportError(error) : SetAutomationErrorInfo(error, L"Model");
}

CLErrorPtr CModel::ErrorFromException(const std::exception& error) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(
        CString(platform::Utf8ToWide(error.what())), L"Model", __LINE__));
}

HRESULT SetAutomationErrorInfo(const CLErrorPtr& error, const CString& source) {
    // An error without a message gives an empty text; the call still reports failure.
    const CString text = error.GetMessage() ? error->GetText() : CString();
    platform::com::SetThreadErrorInfo(GUID_NULL, source.ToUtf16(), text.ToUtf16());
    // Tells an IDispatch caller that details are in the error information just set.
    return DISP_E_EXCEPTION;
}

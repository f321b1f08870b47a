/*
 * Keeps the open experiments as children and runs each new, opened or restored one through the
 * same attach step, which registers it, makes it active and gives it a window, or takes it back
 * and releases it. Creation and opening go through AddExperiment, restoring goes from the store's
 * root element through RestoreExperiment. Lookups, window notifications and digests walk the
 * children by index and pass over a child that is no experiment. The automation methods at the end
 * are thin layers over these functions, with numbers counted from 1 instead of 0. The instance
 * pointer is the one state shared outside the object; constructor and destructor maintain it.
 */
#include "automation/documents/ModelExperiments.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/ModelImagesFace.h"
#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "jobs/LastRecent.h"
#include "numerics/core/Crc32.h"
#include "platform/com/Bstr.h"
#include "platform/com/EnumVariant.h"
#include "store/client/VeskObjectFactory.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VessamoClient.h"
#include "workspace/core/MessageBox.h"

#include <atomic>
#include <vector>

IMPLEMENT_DYNAMIC(CModelExperiments, CModelDocuments)

namespace {

constexpr const wchar_t* kSource = L"ModelExperiments";
// The owner name a store element must carry before RestoreFromStore restores or deletes it;
// elements of other owners stay untouched.
constexpr const char16_t* kOwnApplication = u"Quorvel";
constexpr UINT kRestoreQuestionStyle = 2180;
// GetCheckSum feeds index and sum for this many places, filling the unused ones with zeros.
constexpr int32_t kSignatureSlots = 100;

void AddWord(CCrc32& crc, uint32_t word) {
    crc.Update(&word, sizeof word);
}

// The length goes in before the characters, so neighbouring texts cannot run together: "ab" then
// "c" gives a different stream from "a" then "bc".
void AddText(CCrc32& crc, const CString& text) {
    const std::u16string units = text.ToUtf16();
    AddWord(crc, uint32_t(units.size()));
    crc.Update(units.data(), units.size() * sizeof(char16_t));
}

// Each element's identity and name, a collection's members after it.
void AddElements(CCrc32& crc, const CNDImageCollection& collection) {
    // The count marks where a nested collection ends, so moving an image from an inner to the
    // outer collection changes the stream. A null element contributes a single zero word and
    // nothing else.
    AddWord(crc, uint32_t(collection.GetCount()));
    for (int32_t i = 0; i < collection.GetCount(); ++i) {
        CNDAImage* element = collection.GetAt(i);
        AddWord(crc, element ? element->GetID() : 0);
        if (!element)
            continue;
        AddText(crc, element->GetName());
        if (CNDImageCollection* inner = element->AsImageCollection())
            AddElements(crc, *inner);
    }
}

void AddToRecentList(const CString& path) {
    if (CMirellApplicationFace* application = CMirellApplicationFace::Get())
        if (CLastRecent* recent = application->GetRecentList())
            recent->AddFile(path);
}

std::atomic<CModelExperiments*> s_instance{nullptr};

} // namespace

CModelExperiments::CModelExperiments() : m_analyser(std::make_unique<CSpezExperimentsAnalyser>(this)) {
    s_instance = this;
    CExperimentAnalyser::RegisterProgramAnalyser(m_analyser.get());
}

CModelExperiments::~CModelExperiments() {
    // Unregistering comes first because the analyser is destroyed with the members right after
    // this body.
    CExperimentAnalyser::UnregisterProgramAnalyser(m_analyser.get());
    CModelExperiments* self = this;
    // Clears the pointer only while it still names this object, so destroying an older collection
    // leaves a newer one in place. The exchange needs a local copy because it overwrites its
    // expected value on failure.
    s_instance.compare_exchange_strong(self, nullptr);
}

CModelExperiments* CModelExperiments::GetInstance() {
    return s_instance;
}

CModelExperiment* CModelExperiments::GetExperiment(int32_t index) const {
    return index >= 0 && index < GetChildCount() ? dynamic_cast<CModelExperiment*>(GetChild(index)) : nullptr;
}

// Until Attach is called this method owns the new experiment and releases it on an exception or a
// failed load. Afterwards the pointer may be used only if Attach returned true, since Attach
// releases the experiment itself on failure.
CModelExperiment* CModelExperiments::AddExperiment(const CString& name) {
    auto* experiment = new CModelExperiment;
    bool loaded = true;
    try {
        if (name.IsEmpty()) {
            // A new experiment never reads a file that happens to carry its default name.
            CString path;
            path.Format(L"Experiment%d.xvk", int(NextDocumentCounter()));
            experiment->SetPathName(path, true);
        } else {
            loaded = experiment->LoadOrCreate(name);
        }
    } catch (...) {
        experiment->Release();
        throw;
    }
    if (!loaded) {
        experiment->Release();
        return nullptr;
    }
    // The path is read before Attach, which may destroy the experiment.
    AddToRecentList(experiment->GetPathName());
    const bool attached = Attach(experiment);
    UpdateGUI();
    return attached ? experiment : nullptr;
}

// The parent is set before activation and the window comes last. When no window opens, the steps
// are undone: the child is removed, the application's active document is cleared if it is this
// experiment, so that it doesn't point to a dead object, and only then is the reference released.
bool CModelExperiments::Attach(CModelExperiment* experiment) {
    experiment->SetParent(this);
    experiment->MakeActive();
    if (experiment->OpenWindow())
        return true;
    RemoveChild(experiment);
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    if (application && application->GetActiveDocument() == experiment)
        application->SetActiveDocument(nullptr);
    experiment->Release();
    return false;
}

// Walks the children the root had at the start. Elements of this application without images are
// deleted without a question; for the others the user is asked once, at the first one found, and
// that answer holds for the rest of the walk.
void CModelExperiments::RestoreFromStore() {
    KetraVessamo::CVessamoClient* client = KetraVessamo::CVessamoClient::GetInstance();
    KetraVessamo::CVeskObjectFactory* factory = client ? client->InterfaceFactory() : nullptr;
    KetraVessamo::CVeskObject* root = factory ? factory->GetElement(1) : nullptr;
    if (!root)
        return;
    const LONG count = root->GetNumberOfChildren();
    bool ask = true;
    bool restore = false;
    LONG deleted = 0;
    for (LONG i = 0; i < count; ++i) {
        // Deleted children close the gap in the root's list, so the position is shifted by their
        // number: if child 0 of three was deleted, i = 1 reads position 0 and i = 2 reads position
        // 1.
        KetraVessamo::CVeskObject* child = root->GetChild(i - deleted);
        if (!child)
            continue;
        KetraVessamo::CVeskString owner;
        auto* element = dynamic_cast<KetraVessamo::CVeskObject_Experiment*>(child);
        if (!child->GetOwnerApplicationName(owner) || owner != KetraVessamo::CVeskString(kOwnApplication) ||
            !element) {
            child->Release();
            continue;
        }
        const bool hasImages = element->GetNumberOfChildren() > 0;
        if (hasImages && ask) {
            restore = ShowMessageBox(L"Quorvel has found experiment data from a previous session. Restore "
                                     L"experiment data?",
                                     nullptr, kRestoreQuestionStyle) == kMessageBoxFirstButton;
            ask = false;
        }
        if (hasImages && restore) {
            // The element's reference passes to the experiment here, so this path doesn't release
            // it, unlike the skipping and deleting ones.
            RestoreExperiment(element);
            continue;
        }
        element->Delete();
        element->Release();
        ++deleted;
    }
    UpdateGUI();
    root->Release();
}

void CModelExperiments::RestoreExperiment(KetraVessamo::CVeskObject_Experiment* element) {
    auto* experiment = new CModelExperiment(element);
    Attach(experiment);
    // Advances the counter for a restored experiment too, although its number isn't used here. The
    // experiment pointer must not be touched after Attach, whose result is ignored.
    NextDocumentCounter();
    UpdateGUI();
}

CModelExperiment* CModelExperiments::FindByName(const CString& name) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (CModelExperiment* experiment = GetExperiment(i); experiment && experiment->GetName() == name)
            return experiment;
    return nullptr;
}

CModelExperiment* CModelExperiments::FindByPath(const CString& path) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (CModelExperiment* experiment = GetExperiment(i); experiment && experiment->PathName() == path)
            return experiment;
    return nullptr;
}

CModel* CModelExperiments::FindImageByExperimentInformation(const CString& name, const CString& text,
                                                            DWORD id) const {
    // An empty text would otherwise be compared with images that carry no information.
    if (text.IsEmpty())
        return nullptr;
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        CModelExperiment* experiment = GetExperiment(i);
        auto* images = experiment ? dynamic_cast<CModelImagesFace*>(experiment->GetImages()) : nullptr;
        if (CModel* found = images ? images->FindByExperimentInformation(name, text, id) : nullptr)
            return found;
    }
    return nullptr;
}

void CModelExperiments::ForEachWindowCollection(const std::function<void(CModelViewsFace&)>& action) const {
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (CModelExperiment* experiment = GetExperiment(i))
            if (auto* views = dynamic_cast<CModelViewsFace*>(experiment->GetWindows()))
                action(*views);
}

void CModelExperiments::NotifyAllWindows() {
    ForEachWindowCollection([](CModelViewsFace& views) { views.NotifyWindows(); });
}

void CModelExperiments::ReassignWindowsROISets() {
    ForEachWindowCollection([](CModelViewsFace& views) { views.ReassignROISets(); });
}

// The stream is the count, then sum and index for each child, then zero pairs up to the fixed
// number of places. Three experiments give three pairs and 97 zero pairs, 201 words in all; beyond
// 100 experiments there is no padding. The flags go on to each experiment, so a flag that clears
// change marks takes effect there despite the const.
uint32_t CModelExperiments::GetCheckSum(uint32_t flags) const {
    CCrc32 crc;
    const int32_t count = GetChildCount();
    AddWord(crc, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) {
        const CModelExperiment* experiment = GetExperiment(i);
        AddWord(crc, experiment ? experiment->GetCheckSum(flags) : 0);
        AddWord(crc, uint32_t(i));
    }
    for (int32_t i = count; i < kSignatureSlots; ++i) {
        AddWord(crc, 0);
        AddWord(crc, 0);
    }
    return crc.GetValue();
}

uint32_t CModelExperiments::GetStateStamp() const {
    CCrc32 crc;
    const int32_t count = GetChildCount();
    AddWord(crc, uint32_t(count));
    for (int32_t i = 0; i < count; ++i) {
        CModelExperiment* experiment = GetExperiment(i);
        // A child that is no experiment still adds a zero word, which keeps its place in the order
        // visible.
        AddWord(crc, experiment ? experiment->GetID() : 0);
        if (!experiment)
            continue;
        AddText(crc, experiment->GetName());
        AddText(crc, experiment->GetPathName());
        AddWord(crc, experiment->IsModified() ? 1 : 0);
        AddElements(crc, *experiment->GetImageCollection());
    }
    return crc.GetValue();
}

// The own map is asked first, so IDispatch answers with the Experiments interface; the base class
// is consulted only for E_NOINTERFACE, and any other result is final.
HRESULT CModelExperiments::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    static constexpr platform::com::ComInterfaceEntry<CModelExperiments> map[] = {
        ComInterface<CModelExperiments, CLComAutomationHelper<Experiments>>(IID_IDispatch),
        ComInterface<CModelExperiments, CLComAutomationHelper<Experiments>>(IID_Experiments),
        ComInterface<CModelExperiments, ISupportErrorInfo>(IID_ISupportErrorInfo),
    };
    const HRESULT found = QueryFromMap<CModelExperiments>(this, map, iid, result);
    return found == E_NOINTERFACE ? CModelDocuments::IdentityQueryInterface(iid, result) : found;
}

// Accepts a number from 1 or a text. A child that isn't found, or is no experiment, gives S_FALSE,
// while a number out of range or another variant type gives E_INVALIDARG.
HRESULT CModelExperiments::get_Item(VARIANT which, IDispatch** result) {
    if (!result)
        return E_POINTER;
    CModel* found = nullptr;
    const LONG count = GetChildCount();
    if (which.vt == VT_I2 || which.vt == VT_I4) {
        LONG index = which.vt == VT_I2 ? LONG(which.iVal) : which.lVal;
        if (index < 1 || index > count) {
            // A number out of range gets a second try with its low 16 bits: with three experiments
            // 65538 becomes 2 and finds the second, while 65536 becomes 0 and is refused.
            index = LONG(uint16_t(index));
            if (index == 0 || index > count)
                return E_INVALIDARG;
        }
        found = GetChild(index - 1);
    } else if (which.vt == VT_BSTR) {
        found = FindByPathName(CString::FromUtf16(platform::BstrView(which.bstrVal)));
    } else {
        return E_INVALIDARG;
    }
    auto* experiment = dynamic_cast<CModelExperiment*>(found);
    if (!experiment)
        return S_FALSE;
    return experiment->IdentityQueryInterface(IID_Experiment, reinterpret_cast<void**>(result));
}

HRESULT CModelExperiments::get__NewEnum(IUnknown** enumerator) {
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    std::vector<VARIANT> items;
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        if (CModelExperiment* experiment = GetExperiment(i)) {
            VARIANT item{};
            item.vt = VT_DISPATCH;
            // The cast picks the Experiment base, so a caller enumerating gets that interface's
            // dispatch and not one of another base. Children that are no experiments are left out
            // here, though get_Count includes them.
            item.pdispVal = static_cast<CLComAutomationHelper<Experiment>*>(experiment);
            items.push_back(item);
        }
    }
    IEnumVARIANT* result = nullptr;
    const HRESULT hr = platform::com::CreateEnumVARIANT(items, &result);
    *enumerator = result;
    return hr;
}

HRESULT CModelExperiments::get_Count(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = GetChildCount();
    return S_OK;
}

HRESULT CModelExperiments::Add() {
    return AutomationCall([this] {
        AddExperiment(CString());
        return S_OK;
    });
}

HRESULT CModelExperiments::Open(BSTR fileName) {
    return AutomationCall([this, fileName] {
        const CString path = CString::FromUtf16(platform::BstrView(fileName));
        // Checked with the full path before AddExperiment, so a refused file leaves no new
        // experiment or store element behind.
        RefuseOpeningTwice(CModelDocument::FullPath(path), kSource, 1311);
        AddExperiment(path);
        return S_OK;
    });
}

/*
 * Keeps two XML documents, one for the main tree and one for elements that are being made or
 * dropped, and a table from each id to the manager of its node. Client calls look the id up there,
 * usually check the element's owner against the current client's log-on, and then work through the
 * manager. SetCurrentClient has to come before a client's calls, because ownership, locks and
 * error codes all go by the client it sets. Parent and child links exist only in the XML nodes and
 * are turned back into managers through the id attribute. Deleting is a move below the temporary
 * element followed by a purge, which spares elements that are still locked.
 */
#include "store/service/Vessamo.h"

#include "platform/Folders.h"
#include "store/base/VessamoSharedResources.h"
#include "store/service/ServiceUser.h"
#include "store/service/VeskStatusChangeReceiver.h"
#include "varnok/Version.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <utility>

using KetraVessamo::CVeskString;
using KetraVessamo::CVessamoSharedResources;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;
using KetraVessamo::NODE_ELEMENT;

namespace KetraVessamoServer {
namespace {

const CVeskString kElement(u"Element");
// The only link from an XML node back to its manager: RegisterElement writes it, ElementOfNode and
// ParentOf read it. A node without it is no element to this class.
const CVeskString kIdAttribute(u"TempElementID");
const CVeskString kNameAttribute(u"Name");

CXML_DOMNode MakeTopNode(CXML_DOMDocument& document, const char16_t* name) {
    return document.GetAsNode().CreateAndAppendChildNode(NODE_ELEMENT, CVeskString(name));
}

// Id 7 gives "MemBlock_7". The prefix has 9 characters, a number at most 11 with its sign, so with
// the final zero 21 of the 32 bytes are used at most.
CVeskString BlockId(ULONG id) {
    char text[32];
    std::snprintf(text, sizeof text, "MemBlock_%d", int(id));
    return CVeskString::FromUtf8(text);
}

} // namespace

// The two fixed elements go straight into the table and not through RegisterElement, so they get
// no name, no owner and no client's lock. Other methods fetch them with m_Elements.at and rely on
// their being there for the whole life of the object.
CVessamo::CVessamo() {
    for (auto [document, name, id] :
         {std::tuple{&m_MainDocument, u"Root", kRootId}, std::tuple{&m_TempDocument, u"Temp", kTempId}}) {
        CXML_DOMNode top = MakeTopNode(*document, name);
        top.SetAttribute(kIdAttribute, uint32_t(id));
        m_Elements[id] = std::make_unique<CElementManager>(top, id, m_Receivers);
    }
}

// Element managers and their memory go before the documents.
CVessamo::~CVessamo() {
    m_Elements.clear();
}

// False for null and for a receiver that is registered already. Only the pointer is kept and it is
// called on every commit, so the receiver must stay alive as long as this object takes calls.
bool CVessamo::RegisterReceiver(CVeskStatusChangeReceiver* receiver) {
    return receiver && m_Receivers.insert(receiver).second;
}

// Gives false in every case, so that callers can store the code and leave in one expression, as in
// "return done || Fail(code)".
bool CVessamo::Fail(int code) {
    m_Errors.SetLastError(code);
    return false;
}

// Finds the root and the temporary element too; callers that must not touch those use the two
// narrower methods below. A miss stores an error code, which is why helpers that merely look
// around, such as ElementOfNode and ParentOf, search the table themselves.
CElementManager* CVessamo::Find(ULONG id) {
    const auto found = m_Elements.find(id);
    if (found == m_Elements.end()) {
        Fail(kErrorNoElement);
        return nullptr;
    }
    return found->second.get();
}

// Refuses the temporary element with the same code as an id that does not exist. Calls that accept
// it as a parent, such as MoveElement for the new place, use Find.
CElementManager* CVessamo::FindNotTemp(ULONG id) {
    if (id == kTempId) {
        Fail(kErrorNoElement);
        return nullptr;
    }
    return Find(id);
}

CElementManager* CVessamo::FindNotRootNotTemp(ULONG id) {
    if (id == kRootId) {
        Fail(kErrorNoElement);
        return nullptr;
    }
    return FindNotTemp(id);
}

// Null when the current client is not logged on. The pointer leads into the table, so it must not
// be used after LogOff has erased the entry.
const CVessamo::CLogOnInfo* CVessamo::CurrentLogOn() const {
    const auto found = m_LogOnTable.find(m_CurrentClient);
    return found == m_LogOnTable.end() ? nullptr : &found->second;
}

// An element without an owner is open to everyone. Otherwise reading needs the same user, and
// writing the same application as well: for an element of user U made by application A, a client
// logged on as U with application B may read it, but a write ends in kErrorOtherApplication. A
// client that is not logged on is refused without a new code being stored.
bool CVessamo::CheckAccess(const CElementManager& element, bool write) {
    if (element.GetUserName().IsEmpty())
        return true;
    const CLogOnInfo* logOn = CurrentLogOn();
    if (!logOn)
        return false;
    if (logOn->m_UserName != element.GetUserName())
        return Fail(kErrorOtherUser);
    if (write && logOn->m_ApplicationName != element.GetApplicationName())
        return Fail(kErrorOtherApplication);
    return true;
}

// Null means either that the element was not found or that the current client may not read it; the
// stored code tells these apart when the owner is another user.
CElementManager* CVessamo::FindReadable(ULONG id) {
    CElementManager* element = FindNotTemp(id);
    return element && CheckAccess(*element, false) ? element : nullptr;
}

// Gives a fresh node its id, owner and manager. The receivers are muted before the manager exists
// and unmuted once it is in the table, so they do not hear of an element that is only half built.
// With client 0 current the element gets neither owner nor lock.
CElementManager* CVessamo::RegisterElement(CXML_DOMNode node, const CVeskString& name) {
    const ULONG id = ++m_IdCounter;
    for (CVeskStatusChangeReceiver* receiver : m_Receivers)
        receiver->MuteElement(id);
    auto element = std::make_unique<CElementManager>(node, id, m_Receivers);
    node.SetAttribute(kNameAttribute, name);
    if (m_CurrentClient != 0) {
        if (const CLogOnInfo* logOn = CurrentLogOn())
            element->SetOwner(logOn->m_UserName, logOn->m_ApplicationName);
        // The creator holds the new element from the start. For one made below the temporary
        // element this lock is what keeps PurgeTemp from destroying it before it has been moved
        // into the tree.
        element->Lock().Lock(m_CurrentClient);
    }
    node.SetAttribute(kIdAttribute, uint32_t(id));
    // Taken before the move below, after which the unique pointer is empty.
    CElementManager* made = element.get();
    m_Elements[id] = std::move(element);
    for (CVeskStatusChangeReceiver* receiver : m_Receivers)
        receiver->UnmuteElement(id);
    return made;
}

// Appends the node as the last child. When that fails the parent's revision stays as it was and
// the result is null without an error code; the callers choose the code.
CElementManager* CVessamo::CreateNodeBelow(CElementManager& parent, const CVeskString& name) {
    CXML_DOMNode node = parent.Children().Node().CreateAndAppendChildNode(NODE_ELEMENT, kElement);
    if (!node.HasValidNode())
        return nullptr;
    parent.Children().Bump();
    return RegisterElement(node, name);
}

// Null, with no error code, for a node of another name, one without an id, or one whose id has no
// manager.
CElementManager* CVessamo::ElementOfNode(const CXML_DOMNode& node) {
    uint32_t id = 0;
    if (node.GetName() != kElement || !node.GetAttribute(kIdAttribute, id))
        return nullptr;
    const auto found = m_Elements.find(id);
    return found == m_Elements.end() ? nullptr : found->second.get();
}

// The children in document order. Nodes that have no manager are left out, so a position in this
// list need not be the node's index.
std::vector<CElementManager*> CVessamo::ChildrenOf(CElementManager& element) {
    std::vector<CElementManager*> children;
    const CXML_DOMNode& list = element.Children().Node();
    for (int index = 0; index < list.GetNumberOfChildNodes(); ++index)
        if (CElementManager* child = ElementOfNode(list.GetChildNode(index)))
            children.push_back(child);
    return children;
}

// The children of the root may belong to different users, so those the current client may not read
// are left out there. Below the root the list is given as it stands.
std::vector<CElementManager*> CVessamo::VisibleChildrenOf(CElementManager& element) {
    std::vector<CElementManager*> children = ChildrenOf(element);
    if (element.GetId() == kRootId) {
        // Asking is no error: the refusals must not leave a code behind.
        const int code = m_Errors.GetLastError();
        std::erase_if(children, [this](CElementManager* child) { return !CheckAccess(*child, false); });
        m_Errors.SetLastError(code);
    }
    return children;
}

// Climbs two nodes, since an element's node lies in a "Children" node and that one in the parent
// element's node. For the root and the temporary element the first step finds another name, and
// the null this gives ends the upward walks in DepthOf and IsInSubtree.
CElementManager* CVessamo::ParentOf(CElementManager& element) {
    const CXML_DOMNode list = element.Node().GetParentNode();
    if (list.GetName() != CVeskString(u"Children"))
        return nullptr;
    uint32_t id = 0;
    if (!list.GetParentNode().GetAttribute(kIdAttribute, id))
        return nullptr;
    const auto found = m_Elements.find(id);
    return found == m_Elements.end() ? nullptr : found->second.get();
}

// An element counts as part of its own subtree, so MoveElement also refuses to put an element
// below itself directly.
bool CVessamo::IsInSubtree(CElementManager& element, CElementManager& top) {
    for (CElementManager* step = &element; step; step = ParentOf(*step))
        if (step == &top)
            return true;
    return false;
}

// Lists the top first, and each parent before its children, with a stack in place of recursion.
// The children are pushed in reverse so that the first one is popped first: a top with children A
// and B, where A has a child C, gives top, A, C, B. The pointers hold only until one of these
// elements is destroyed.
std::vector<CElementManager*> CVessamo::SubtreeOf(CElementManager& top) {
    std::vector<CElementManager*> subtree;
    std::vector<CElementManager*> pending{&top};
    while (!pending.empty()) {
        CElementManager* element = pending.back();
        pending.pop_back();
        subtree.push_back(element);
        const std::vector<CElementManager*> children = ChildrenOf(*element);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return subtree;
}

// The root and the temporary element have depth 0, their direct children 1.
int CVessamo::DepthOf(CElementManager& element) {
    int depth = 0;
    for (CElementManager* step = ParentOf(element); step; step = ParentOf(*step))
        ++depth;
    return depth;
}

// The number of levels below the top: 0 for an element without children, 2 when the deepest one is
// a grandchild.
int CVessamo::HeightOf(CElementManager& top) {
    int height = 0;
    std::vector<std::pair<CElementManager*, int>> pending{{&top, 0}};
    while (!pending.empty()) {
        const auto [element, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (CElementManager* child : ChildrenOf(*element))
            pending.emplace_back(child, level + 1);
    }
    return height;
}

void CVessamo::RebindSubtree(CElementManager& top) {
    // The managers still point into the document the nodes came from: each is found through its new
    // node's id and rebound to it.
    std::vector<std::pair<CElementManager*, CXML_DOMNode>> pending{{&top, top.Node()}};
    while (!pending.empty()) {
        auto [element, node] = std::move(pending.back());
        pending.pop_back();
        // The rebinding comes before the child list is read, because the loop has to walk the
        // children in the new document and not those of the old node.
        element->Rebind(node);
        const CXML_DOMNode& list = element->Children().Node();
        for (int index = 0; index < list.GetNumberOfChildNodes(); ++index) {
            CXML_DOMNode childNode = list.GetChildNode(index);
            if (CElementManager* child = ElementOfNode(childNode))
                pending.emplace_back(child, std::move(childNode));
        }
    }
}

void CVessamo::AttachBelow(CElementManager& element, CElementManager& newParent) {
    // Has to be read before the node is appended; afterwards the way up would lead to the new
    // parent.
    CElementManager* oldParent = ParentOf(element);
    const bool otherDocument = (newParent.GetId() == kTempId) != (oldParent && oldParent->GetId() == kTempId);
    newParent.Children().Node().AppendChildNode(element.Node());
    // A node taken into the other document is a copy: every manager below must follow it.
    if (otherDocument)
        RebindSubtree(element);
    // Both lists have changed, so both revisions rise; without this a client that watches the old
    // parent would not see that a child has left.
    if (oldParent)
        oldParent->Children().Bump();
    newParent.Children().Bump();
}

// Works on a copy of the child list, because destroying a child changes the real one and may put
// that child's own children below the temporary element. Called after the events that can leave
// something to destroy: a deletion, the release of the last lock, and the end of a client.
void CVessamo::PurgeTemp() {
    const std::vector<CElementManager*> children = ChildrenOf(*m_Elements.at(kTempId));
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        DestroyIfUnlocked((*child)->GetId());
}

// Destroys an element unless it is locked. If X is not held but its child Y is, Y is first moved
// below the temporary element and then X goes; Y stays there until a later purge finds it
// unlocked.
void CVessamo::DestroyIfUnlocked(ULONG id) {
    std::vector<ULONG> pending{id};
    while (!pending.empty()) {
        // Ids are kept and not pointers, since each one is looked up afresh and one that has gone
        // in the meantime is simply passed over. Ids 0 and 1 are never destroyed.
        const ULONG next = pending.back();
        pending.pop_back();
        const auto found = m_Elements.find(next);
        if (next < 2 || found == m_Elements.end())
            continue;
        CElementManager& element = *found->second;
        const bool held = element.Lock().IsLoged();
        // A held element keeps its subtree; below an element that goes, the children go to the
        // temporary element first and are destroyed unless they are held themselves.
        const std::vector<CElementManager*> children = ChildrenOf(element);
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (!held)
                AttachBelow(**child, *m_Elements.at(kTempId));
            pending.push_back((*child)->GetId());
        }
        if (!held) {
            // The children have been moved away by now, so only the element's own nodes go with
            // it. The iterator is still good because moving elements does not change the table;
            // after the erase the reference "element" is dead.
            element.Node().Destroy();
            m_Elements.erase(found);
        }
    }
}

// An entry stays only while its element exists and lies directly below the root. An experiment
// that is moved elsewhere loses its entry, and moving it back does not enter it again.
void CVessamo::PruneExperimentList() {
    std::erase_if(m_Experiments, [this](const CExperimentEntry& entry) {
        const auto found = m_Elements.find(entry.m_ElementId);
        if (found == m_Elements.end())
            return true;
        const CElementManager* parent = ParentOf(*found->second);
        return !parent || parent->GetId() != kRootId;
    });
}

void CVessamo::CommitChanges() {
    for (CVeskStatusChangeReceiver* receiver : m_Receivers)
        receiver->CommitChanges();
}

// The error store is switched to the client first, so that the zero clears this client's code and
// not the one of the client before. The commit at the end sends out what earlier calls have
// changed.
void CVessamo::SetCurrentClient(ULONG clientId) {
    m_Errors.SetCurrentClient(clientId);
    m_Errors.SetLastError(0);
    m_CurrentClient = clientId;
    CommitChanges();
}

// Every manager hears of the client's end before the purge, because the purge goes by the locks
// that are left then.
void CVessamo::OnClientShutDown(ULONG clientId) {
    for (auto& [id, element] : m_Elements)
        element->OnClientShutDown(clientId);
    PurgeTemp();
    CommitChanges();
}

// The version the running service was built with. Its program file may have been replaced or removed
// since it started (an update, a new build), and then tells another version or none.
bool CVessamo::GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) {
    major = VARNOK_VERSION_MAJOR;
    minor = VARNOK_VERSION_MINOR;
    release = VARNOK_VERSION_PATCH;
    build = VARNOK_VERSION_TWEAK;
    return true;
}

// Answers "x" with "Habe: x erhalten" and saves the main document as a side effect. The result is
// true even when the folder or the file could not be written.
bool CVessamo::Test(CVeskString& text) {
    text = CVeskString(u"Habe: ") + text + u" erhalten";
    // The tree goes to one file of the service's own, never to a path that a client names.
    const std::filesystem::path folder = platform::DataDir();
    if (platform::CreateFolders(folder))
        m_MainDocument.SaveDocument(CVeskString::FromUtf8((folder / kDiagnosticFileName).string()), true);
    return true;
}

bool CVessamo::LoadExperiment(const CVeskString&, ULONG&) {
    return false;
}
bool CVessamo::SaveExperiment(ULONG) {
    return false;
}

bool CVessamo::CreateExperiment(const CVeskString& name, ULONG& id) {
    id = 0;
    CElementManager* element = CreateNodeBelow(*m_Elements.at(kRootId), name);
    if (!element)
        return Fail(kErrorNoElement);
    id = element->GetId();
    // The entry records the client that made the experiment; LogOff deletes by it.
    m_Experiments.push_back({name, CVeskString(), id, m_CurrentClient});
    return true;
}

// The new element lies below the temporary element and is kept alive by its creator's lock alone.
// The client must move it into the tree before unlocking it, since UnlockElement purges as soon as
// no lock is left.
bool CVessamo::CreateElement(const CVeskString& type, ULONG& id) {
    id = 0;
    CElementManager* element = CreateNodeBelow(*m_Elements.at(kTempId), type);
    if (!element)
        return Fail(kErrorNoElement);
    id = element->GetId();
    return true;
}

// The id is written only on success, unlike in CreateElement, which sets it to 0 first.
bool CVessamo::CreateChildElement(ULONG parentId, const CVeskString& type, ULONG& id) {
    CElementManager* parent = Find(parentId);
    if (!parent || !CheckAccess(*parent, true))
        return false;
    // The child will be one level below the parent, so a parent already at kMaxElementDepth can
    // take none, and no element made here lies deeper than that.
    if (DepthOf(*parent) >= kMaxElementDepth)
        return Fail(kErrorBadParameter);
    CElementManager* element = CreateNodeBelow(*parent, type);
    if (!element)
        return Fail(kErrorNoElement);
    id = element->GetId();
    return true;
}

// An element that exists but may not be read counts as having no children; the call itself still
// succeeds.
bool CVessamo::GetNumberOfChildElements(ULONG id, LONG& count) {
    CElementManager* element = FindNotTemp(id);
    if (!element)
        return false;
    count = CheckAccess(*element, false) ? LONG(VisibleChildrenOf(*element).size()) : 0;
    return true;
}

bool CVessamo::GetChildElement(ULONG parentId, LONG index, ULONG& childId) {
    childId = 0;
    CElementManager* parent = FindReadable(parentId);
    if (!parent)
        return false;
    if (parentId != kRootId) {
        // The id comes from the node itself, so a node without one is reported as such.
        const CXML_DOMNode node = parent->Children().Node().GetChildNode(int(index));
        uint32_t id = 0;
        if (index < 0 || !node.HasValidNode() || !node.GetAttribute(kIdAttribute, id))
            return Fail(kErrorNoChild);
        childId = id;
        return true;
    }
    const std::vector<CElementManager*> children = VisibleChildrenOf(*parent);
    // Below the root the index counts only the children this client may see, so the same index can
    // stand for different elements for different users. The negative case is tested before the
    // cast, which would turn it into a huge number.
    if (index < 0 || size_t(index) >= children.size())
        return Fail(kErrorNoChild);
    childId = children[size_t(index)]->GetId();
    return true;
}

bool CVessamo::GetParentElement(ULONG id, ULONG& parentId) {
    parentId = 0;
    CElementManager* element = FindReadable(id);
    if (!element)
        return false;
    // The root has no parent and ends in an error. For an element lying directly below the
    // temporary element the answer is kTempId.
    CElementManager* parent = ParentOf(*element);
    if (!parent)
        return Fail(kErrorNoElement);
    parentId = parent->GetId();
    return true;
}

bool CVessamo::GetElementName(ULONG id, CVeskString& name) {
    CElementManager* element = FindNotTemp(id);
    return element && element->Node().GetAttribute(kNameAttribute, name);
}

bool CVessamo::SetElementName(ULONG id, const CVeskString& name) {
    CElementManager* element = FindNotTemp(id);
    if (!element || !CheckAccess(*element, true))
        return false;
    CVeskString current;
    element->Node().GetAttribute(kNameAttribute, current);
    // Setting the name the element has already succeeds without raising the revision, so nothing
    // is reported as changed.
    if (current != name) {
        element->Node().SetAttribute(kNameAttribute, name);
        element->Bump();
    }
    return true;
}

// The revisions come in a fixed order: the element itself, its data, its child list, its
// resources, its memory. The second is the value that GetElementData takes as the known revision.
bool CVessamo::GetStatus(ULONG id, ULONG& status1, ULONG& status2, ULONG& status3, ULONG& status4,
                         ULONG& status5) {
    CElementManager* element = FindNotTemp(id);
    if (!element)
        return false;
    status1 = element->GetRevision();
    status2 = element->Data().GetRevision();
    status3 = element->Children().GetRevision();
    status4 = element->Resources().GetRevision();
    status5 = element->MemoryNode().GetRevision();
    return true;
}

bool CVessamo::MoveElement(ULONG id, ULONG newParentId) {
    CElementManager* element = FindNotRootNotTemp(id);
    if (!element || !CheckAccess(*element, true))
        return false;
    if (!ParentOf(*element))
        return Fail(kErrorNoElement);
    // Find and not FindNotTemp, because the temporary element is a valid target: DeleteElement
    // works by moving there.
    CElementManager* newParent = Find(newParentId);
    if (!newParent || !CheckAccess(*newParent, true))
        return false;
    // An element cannot go below itself: its subtree would leave the tree.
    if (IsInSubtree(*newParent, *element))
        return Fail(kErrorNoElement);
    // The deepest element of the moved subtree must still be within the limit. With the new parent
    // at depth 2 and a subtree of height 3 it ends at 2 + 1 + 3 = 6.
    if (DepthOf(*newParent) + 1 + HeightOf(*element) > kMaxElementDepth)
        return Fail(kErrorBadParameter);
    AttachBelow(*element, *newParent);
    // Has to follow the move, since the entries are judged by where their elements lie now.
    PruneExperimentList();
    return true;
}

// Write access and the other conditions are checked by MoveElement. True does not mean that the
// element is gone: while anyone holds its lock, the caller included, it stays below the temporary
// element until a later purge.
bool CVessamo::DeleteElement(ULONG id) {
    if (!MoveElement(id, kTempId))
        return false;
    PurgeTemp();
    return true;
}

bool CVessamo::LockElement(ULONG id) {
    CElementManager* element = FindReadable(id);
    return element && element->Lock().Lock(m_CurrentClient);
}

bool CVessamo::UnlockElement(ULONG id) {
    CElementManager* element = FindReadable(id);
    if (!element || !element->Lock().Unlock(m_CurrentClient))
        return false;
    // The element may have been deleted while it was locked and be waiting below the temporary
    // element; the release of its last lock is the moment to destroy it.
    if (!element->Lock().IsLoged())
        PurgeTemp();
    return true;
}

// The copy is made and tested before the old node is destroyed, so a failure leaves the element's
// data as it was. The copy lands at the end: from Data, Resources, Children, memory the nodes go
// to Resources, Children, memory, Data, and appending the last three again moves them behind the
// new Data.
bool CVessamo::ReplaceData(CElementManager& element, const CXML_DOMNode& data) {
    CXML_DOMNode copy = element.Node().CopyAndAppendChildNode(data);
    if (!copy.HasValidNode())
        return false;
    element.Data().Node().Destroy();
    element.Data().SetNode(copy);
    // Keep the child nodes in their order: "Data" first.
    for (CNodeManager* following :
         {static_cast<CNodeManager*>(&element.Resources()), static_cast<CNodeManager*>(&element.Children()),
          static_cast<CNodeManager*>(&element.MemoryNode())})
        element.Node().AppendChildNode(following->Node());
    return true;
}

bool CVessamo::SetElementData(ULONG id, const CVeskString& xml, ULONG& revision) {
    CElementManager* element = FindNotRootNotTemp(id);
    if (!element || !CheckAccess(*element, true))
        return false;
    CXML_DOMDocument parsed;
    if (!parsed.LoadXML(xml))
        return Fail(kErrorBadParameter);
    const CXML_DOMNode data = parsed.GetRootElementNode();
    // Tested before anything is copied, so that data nested too deeply never gets into the tree.
    if (data.NestsDeeperThan(CXML_DOMNode::kMaxDataDepth))
        return Fail(kErrorBadParameter);
    if (data.GetName() != CVeskString(u"Data") || !ReplaceData(*element, data))
        return false;
    element->Data().Bump();
    // The new revision goes back to the writer, who can pass it to GetElementData as known and is
    // then not sent its own text again.
    revision = element->Data().GetRevision();
    return true;
}

bool CVessamo::GetElementData(ULONG id, CVeskString& xml, ULONG knownRevision, ULONG& revision) {
    CElementManager* element = FindReadable(id);
    if (!element)
        return false;
    revision = element->Data().GetRevision();
    // The caller has the current text already: the call succeeds and xml is left untouched.
    // Comparing the two revisions tells whether a text was given.
    if (revision == knownRevision)
        return true;
    return element->Data().Node().GetNodeAsString(xml);
}

bool CVessamo::AllocMemory(ULONG id, ULONG bytes) {
    CElementManager* element = FindNotRootNotTemp(id);
    if (!element || !CheckAccess(*element, true))
        return false;
    // Raised before the attempt, so the revision also rises when the allocation fails.
    element->MemoryNode().Bump();
    int code = 0;
    return element->Memory().Alloc(bytes, code) || Fail(code);
}

bool CVessamo::ReduceMemory(ULONG id, ULONG bytes) {
    CElementManager* element = FindNotRootNotTemp(id);
    if (!element || !CheckAccess(*element, true))
        return false;
    element->MemoryNode().Bump();
    int code = 0;
    return element->Memory().Reduce(bytes, code) || Fail(code);
}

// Clients write to the mapped memory directly, which this class does not see, so they report it
// here to have the revision raised. Read access is enough.
bool CVessamo::MemoryChanged(ULONG id) {
    CElementManager* element = FindNotRootNotTemp(id);
    if (!element || !CheckAccess(*element, false))
        return false;
    element->MemoryNode().Bump();
    return true;
}

bool CVessamo::GetMemorySize(ULONG id, ULONG& bytes) {
    bytes = 0;
    CElementManager* element = FindReadable(id);
    if (!element)
        return false;
    bytes = element->Memory().GetSize();
    return true;
}

bool CVessamo::LockElementMemory(ULONG id, CVeskString& mappingName) {
    CElementManager* element = FindReadable(id);
    int code = 0;
    // The brackets matter: when the element was not found or may not be read, Fail is not reached,
    // and the code stored by the lookup is not overwritten with 0.
    return element && (element->Memory().Lock(m_CurrentClient, mappingName, code) || Fail(code));
}

bool CVessamo::UnlockElementMemory(ULONG id) {
    CElementManager* element = FindReadable(id);
    int code = 0;
    return element && (element->Memory().Unlock(m_CurrentClient, code) || Fail(code));
}

bool CVessamo::GetFreeDiskSpace(ULARGE_INTEGER& bytes) {
    CVeskString folder;
    if (!CMemoryServer::MakeBlockFileName(folder, true))
        return false;
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(folder.ToUtf8(), error);
    if (error)
        return false;
    // The space open to an ordinary process, which can be less than the free space of the volume.
    bytes.QuadPart = space.available;
    return true;
}

int CVessamo::GetClientLastError(ULONG clientId) {
    return m_Errors.GetLastError(clientId);
}

bool CVessamo::LogOn(const CVeskString& userName, const CVeskString& applicationName) {
    // One log-on per client: to change the user or application name it has to log off first.
    if (CurrentLogOn())
        return Fail(kErrorLoggedOnAlready);
    // Connections come only from the service's user; the name must be that user's too, so that no
    // client can act as the owner of another user's elements.
    if (!IsServiceUserName(userName.ToUtf8()))
        return Fail(kErrorOtherUser);
    m_LogOnTable[m_CurrentClient] = {userName, applicationName};
    return true;
}

bool CVessamo::LogOff() {
    const CLogOnInfo* logOn = CurrentLogOn();
    if (!logOn)
        return Fail(kErrorNotLoggedOn);
    if (logOn->m_UserName.IsEmpty())
        return Fail(kErrorNoUserName);
    // The ids are collected first because DeleteElement prunes m_Experiments, which must not
    // happen while the list is being walked.
    std::vector<ULONG> own;
    for (const CExperimentEntry& entry : m_Experiments)
        if (entry.m_ClientId == m_CurrentClient)
            own.push_back(entry.m_ElementId);
    for (ULONG id : own)
        DeleteElement(id);
    // Erased only after the deletions, since each of them checks write access against this log-on
    // and would be refused without it.
    m_LogOnTable.erase(m_CurrentClient);
    PruneExperimentList();
    return true;
}

// The element itself counts too, not only those below it.
bool CVessamo::ChangedBelow(CElementManager& element) {
    const std::vector<CElementManager*> subtree = SubtreeOf(element);
    return std::any_of(subtree.begin(), subtree.end(),
                       [](CElementManager* each) { return each->IsChanged(); });
}

bool CVessamo::GetChangeFlagRecursive(ULONG id, bool& changed) {
    CElementManager* element = FindReadable(id);
    if (!element)
        return false;
    changed = ChangedBelow(*element);
    return true;
}

void CVessamo::ResetBelow(CElementManager& element) {
    for (CElementManager* each : SubtreeOf(element))
        each->SaveRevision();
}

bool CVessamo::ResetChangeFlagRecursive(ULONG id) {
    CElementManager* element = FindNotTemp(id);
    if (!element || !CheckAccess(*element, true))
        return false;
    ResetBelow(*element);
    return true;
}

// Writes the same elements twice: nested below the parent node, as the header from which they can
// be made again, and as a flat list in infos. The block id, equal in both, ties an entry of the
// list to its element in the header.
bool CVessamo::WriteElementInfo(CElementManager& top, CXML_DOMNode& parent, CXML_DOMNode& infos) {
    bool written = true;
    // Each element with the "Children" node its own goes below; parents first, children in order.
    std::vector<std::pair<CElementManager*, CXML_DOMNode>> pending{{&top, parent}};
    while (!pending.empty()) {
        auto [element, below] = std::move(pending.back());
        pending.pop_back();
        CXML_DOMNode node = below.CreateAndAppendChildNode(NODE_ELEMENT, kElement);
        CVeskString name;
        element->Node().GetAttribute(kNameAttribute, name);
        node.SetAttribute(kNameAttribute, name);
        // A data node that cannot be copied makes the result false, but the walk goes on and the
        // other elements are still written.
        if (!node.CopyAndAppendChildNode(element->Data().Node()).HasValidNode())
            written = false;
        const uint32_t size = element->Memory().GetSize();
        const CVeskString blockId = BlockId(element->GetId());
        CXML_DOMNode memory = node.CreateAndAppendChildNode(NODE_ELEMENT, CVeskString(u"Memory"));
        memory.SetAttribute(CVeskString(u"Size"), size);
        memory.SetAttribute(CVeskString(u"MemoryBlockID"), blockId);
        CXML_DOMNode info = infos.CreateAndAppendChildNode(NODE_ELEMENT, CVeskString(u"ElementInfo"));
        info.SetAttribute(CVeskString(u"ID"), uint32_t(element->GetId()));
        info.SetAttribute(CVeskString(u"MemorySize"), size);
        info.SetAttribute(CVeskString(u"MemoryBlockID"), blockId);
        // Made even for an element without children, because CreateElementsFromInfo refuses an
        // element that has no "Children" node.
        const CXML_DOMNode children = node.CreateAndAppendChildNode(NODE_ELEMENT, CVeskString(u"Children"));
        const std::vector<CElementManager*> childElements = ChildrenOf(*element);
        for (auto child = childElements.rbegin(); child != childElements.rend(); ++child)
            pending.emplace_back(*child, children);
    }
    return written;
}

bool CVessamo::CreateXMLSaveHeader(ULONG id, CVeskString& header, CVeskString& elementInfos) {
    CElementManager* element = FindNotRootNotTemp(id);
    if (!element || !CheckAccess(*element, false))
        return false;
    CXML_DOMDocument headerDocument, infosDocument;
    CXML_DOMNode top = MakeTopNode(headerDocument, u"KetraVessamoHeader");
    // The one version that CreateElementsFromXMLSaveHeader accepts; the two must be changed
    // together.
    top.SetAttribute(CVeskString(u"Version"), int32_t(1));
    CXML_DOMNode infos = MakeTopNode(infosDocument, u"ElementInfos");
    const bool written = WriteElementInfo(*element, top, infos);
    headerDocument.GetXMLAsString(header);
    infosDocument.GetXMLAsString(elementInfos);
    return written;
}

// Makes one element and then, by recursion, those below it. The depth check in CreateChildElement
// also bounds the recursion, since it stops at the first element that would lie too deep.
bool CVessamo::CreateElementsFromInfo(CElementManager& parent, const CXML_DOMNode& node, CXML_DOMNode& infos,
                                      ULONG* createdId) {
    if (node.GetName() != kElement)
        return Fail(kErrorBadSaveHeader);
    CVeskString name;
    node.GetAttribute(kNameAttribute, name);
    ULONG id = 0;
    // Directly below the root the element has to become an experiment with an entry in the list;
    // elsewhere it is a plain child.
    const bool made =
        parent.GetId() == kRootId ? CreateExperiment(name, id) : CreateChildElement(parent.GetId(), name, id);
    if (!made)
        return false;
    // Given out as soon as the element exists and before the steps that may fail, so that the
    // caller can delete a half-made tree.
    if (createdId)
        *createdId = id;
    CElementManager& element = *m_Elements.at(id);
    const CXML_DOMNode data = node.GetChildNode(CVeskString(u"Data"));
    const CXML_DOMNode memory = node.GetChildNode(CVeskString(u"Memory"));
    uint32_t size = 0;
    CVeskString blockId;
    if (!data.HasValidNode() || !memory.HasValidNode() || !memory.GetAttribute(CVeskString(u"Size"), size) ||
        !memory.GetAttribute(CVeskString(u"MemoryBlockID"), blockId))
        return false;
    CVeskString dataText;
    ULONG revision = 0;
    if (data.GetNodeAsString(dataText))
        SetElementData(id, dataText, revision);
    if (size != 0 && !AllocMemory(id, size))
        return false;
    CXML_DOMNode info = infos.CreateAndAppendChildNode(NODE_ELEMENT, CVeskString(u"ElementInfo"));
    // The id is that of the new element, the block id the one from the header. An element saved as
    // 5 and made again as 12 gives ID 12 with "MemBlock_5", which tells the client which saved
    // block to load into which element.
    info.SetAttribute(CVeskString(u"ID"), uint32_t(id));
    info.SetAttribute(CVeskString(u"MemorySize"), size);
    info.SetAttribute(CVeskString(u"MemoryBlockID"), blockId);
    const CXML_DOMNode children = node.GetChildNode(CVeskString(u"Children"));
    if (!children.HasValidNode())
        return false;
    for (int index = 0; index < children.GetNumberOfChildNodes(); ++index)
        if (!CreateElementsFromInfo(element, children.GetChildNode(index), infos, nullptr))
            return false;
    return true;
}

bool CVessamo::CreateElementsFromXMLSaveHeader(ULONG parentId, const CVeskString& header,
                                               CVeskString& result) {
    CElementManager* parent = Find(parentId);
    if (!parent || !CheckAccess(*parent, true))
        return false;
    CXML_DOMDocument headerDocument;
    int32_t version = 0;
    // Text that cannot be parsed gives an empty node, which the check below turns into
    // kErrorBadSaveHeader like a wrong version or a number of top elements other than one.
    const CXML_DOMNode top =
        headerDocument.LoadXML(header) ? headerDocument.GetRootElementNode() : CXML_DOMNode();
    if (!top.GetAttribute(CVeskString(u"Version"), version) || version != 1 ||
        top.GetNumberOfChildNodes() != 1)
        return Fail(kErrorBadSaveHeader);
    CXML_DOMDocument infosDocument;
    CXML_DOMNode infos = MakeTopNode(infosDocument, u"ElementInfos");
    ULONG topId = 0;
    if (!CreateElementsFromInfo(*parent, top.GetChildNode(0), infos, &topId)) {
        // A header that fails part way leaves nothing behind; its failure stays the reply's code.
        const int code = m_Errors.GetLastError();
        // 0 means that not even the top element was made, so there is nothing to take back.
        if (topId != 0)
            DeleteElement(topId);
        m_Errors.SetLastError(code);
        return false;
    }
    infosDocument.GetXMLAsString(result);
    return true;
}

bool CVessamo::CheckWriteAccess(ULONG id, bool& allowed) {
    CElementManager* element = Find(id);
    if (!element || !CheckAccess(*element, false))
        return false;
    // A refusal is the answer here and not an error, so the code it stores is replaced by the one
    // from before.
    const int code = m_Errors.GetLastError();
    allowed = CheckAccess(*element, true);
    m_Errors.SetLastError(code);
    return true;
}

bool CVessamo::GetOwnerApplicationName(ULONG id, CVeskString& name) {
    CElementManager* element = Find(id);
    if (!element || !CheckAccess(*element, false))
        return false;
    name = element->GetApplicationName();
    return true;
}

bool CVessamo::GetTempDir(CVeskString& dir) {
    return CVessamoSharedResources::GetTempDirPath(dir);
}

bool CVessamo::SetTempDir(const CVeskString& dir) {
    // The folder receives every client's memory: only a logged-on client of the service's user may move
    // it, and only to a private folder of that user.
    if (!CurrentLogOn())
        return Fail(kErrorNotLoggedOn);
    // The folder is prepared before the path is set, so when it is refused the folder used so far
    // stays in force.
    if (!PreparePrivateFolder(std::filesystem::path(dir.ToUtf8())))
        return Fail(kErrorOtherUser);
    return CVessamoSharedResources::SetTempDirPath(dir);
}

} // namespace KetraVessamoServer

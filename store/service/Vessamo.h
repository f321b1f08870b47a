#pragma once
// The service's element tree held as XML, and the implementation of every request of the protocol.
// The message container runs the requests one at a time under its dispatch lock.

#include "store/base/VeskString.h"
#include "store/base/VirtualVessamo.h"
#include "store/base/XML_DOMDocument.h"
#include "store/service/ClientErrorTable.h"
#include "store/service/NodeManager.h"

#include <map>
#include <memory>
#include <vector>

namespace KetraVessamoServer {

class CVessamo : public KetraVessamo::CVirtualVessamo {
public:
    static constexpr ULONG kRootId = 1;
    static constexpr ULONG kTempId = 0;

    // Error codes of the tree.
    static constexpr int kErrorNoChild = 1;
    static constexpr int kErrorNoElement = 200;
    static constexpr int kErrorOtherUser = 201;
    static constexpr int kErrorLoggedOnAlready = 202;
    static constexpr int kErrorNotLoggedOn = 203;
    static constexpr int kErrorNoUserName = 204;
    static constexpr int kErrorBadSaveHeader = 205;
    static constexpr int kErrorOtherApplication = 206;
    // A parameter the service will not take (as the dispatch's code for an unreadable request): element
    // data that is no XML or nests too deep, an element tree that would nest too deep.
    static constexpr int kErrorBadParameter = 102;

    // Elements nest no deeper than this below the root or the temporary element, so that a save header
    // of the deepest tree, with the deepest data, is still a readable XML text.
    static constexpr int kMaxElementDepth = KetraVessamo::CXML_DOMNode::kMaxDataDepth;

    // The name of the file that Test writes into the service's data folder.
    static constexpr const char* kDiagnosticFileName = "VessamoTree.xml";

    CVessamo();
    ~CVessamo() override;

    // False for a null receiver or one registered already. Receivers are not owned.
    bool RegisterReceiver(CVeskStatusChangeReceiver* receiver);
    void UnregisterReceiver(CVeskStatusChangeReceiver* receiver) { m_Receivers.erase(receiver); }

    void SetCurrentClient(ULONG clientId) override;
    void OnClientShutDown(ULONG clientId) override;
    bool GetVersion(LONG& major, LONG& minor, LONG& release, LONG& build) override;
    bool Test(KetraVessamo::CVeskString& text) override;
    bool CreateExperiment(const KetraVessamo::CVeskString& name, ULONG& id) override;
    bool LoadExperiment(const KetraVessamo::CVeskString& path, ULONG& id) override;
    bool SaveExperiment(ULONG id) override;
    bool GetNumberOfChildElements(ULONG id, LONG& count) override;
    bool GetChildElement(ULONG parentId, LONG index, ULONG& childId) override;
    bool CreateChildElement(ULONG parentId, const KetraVessamo::CVeskString& type, ULONG& id) override;
    bool GetParentElement(ULONG id, ULONG& parentId) override;
    bool GetElementName(ULONG id, KetraVessamo::CVeskString& name) override;
    bool SetElementName(ULONG id, const KetraVessamo::CVeskString& name) override;
    bool GetStatus(ULONG id, ULONG& status1, ULONG& status2, ULONG& status3, ULONG& status4,
                   ULONG& status5) override;
    bool CreateElement(const KetraVessamo::CVeskString& type, ULONG& id) override;
    bool MoveElement(ULONG id, ULONG newParentId) override;
    bool DeleteElement(ULONG id) override;
    bool LockElement(ULONG id) override;
    bool UnlockElement(ULONG id) override;
    bool SetElementData(ULONG id, const KetraVessamo::CVeskString& xml, ULONG& revision) override;
    bool GetElementData(ULONG id, KetraVessamo::CVeskString& xml, ULONG knownRevision,
                        ULONG& revision) override;
    bool AllocMemory(ULONG id, ULONG bytes) override;
    bool GetMemorySize(ULONG id, ULONG& bytes) override;
    bool ReduceMemory(ULONG id, ULONG bytes) override;
    bool MemoryChanged(ULONG id) override;
    bool LockElementMemory(ULONG id, KetraVessamo::CVeskString& mappingName) override;
    bool UnlockElementMemory(ULONG id) override;
    bool GetFreeDiskSpace(ULARGE_INTEGER& bytes) override;
    int GetClientLastError(ULONG clientId) override;
    bool LogOn(const KetraVessamo::CVeskString& userName,
               const KetraVessamo::CVeskString& applicationName) override;
    bool LogOff() override;
    bool GetChangeFlagRecursive(ULONG id, bool& changed) override;
    bool ResetChangeFlagRecursive(ULONG id) override;
    bool CreateXMLSaveHeader(ULONG id, KetraVessamo::CVeskString& header,
                             KetraVessamo::CVeskString& elementInfos) override;
    bool CreateElementsFromXMLSaveHeader(ULONG parentId, const KetraVessamo::CVeskString& header,
                                         KetraVessamo::CVeskString& result) override;
    bool CheckWriteAccess(ULONG id, bool& allowed) override;
    bool GetOwnerApplicationName(ULONG id, KetraVessamo::CVeskString& name) override;
    bool GetTempDir(KetraVessamo::CVeskString& dir) override;
    bool SetTempDir(const KetraVessamo::CVeskString& dir) override;

private:
    struct CLogOnInfo {
        KetraVessamo::CVeskString m_UserName;
        KetraVessamo::CVeskString m_ApplicationName;
    };
    struct CExperimentEntry {
        KetraVessamo::CVeskString m_Name;
        KetraVessamo::CVeskString m_Unused;
        ULONG m_ElementId;
        ULONG m_ClientId;
    };

    // The element, or null with code 200 stored.
    CElementManager* Find(ULONG id);
    // As Find, refusing the ids that the request may not name.
    CElementManager* FindNotTemp(ULONG id);
    CElementManager* FindNotRootNotTemp(ULONG id);
    bool CheckAccess(const CElementManager& element, bool write);
    CElementManager* FindReadable(ULONG id);
    bool Fail(int code);

    CElementManager* RegisterElement(KetraVessamo::CXML_DOMNode node, const KetraVessamo::CVeskString& name);
    CElementManager* CreateNodeBelow(CElementManager& parent, const KetraVessamo::CVeskString& name);
    // The element of an "Element" node below a "Children" node.
    CElementManager* ElementOfNode(const KetraVessamo::CXML_DOMNode& node);
    std::vector<CElementManager*> ChildrenOf(CElementManager& element);
    // The children of the root only count when the client may read them.
    std::vector<CElementManager*> VisibleChildrenOf(CElementManager& element);
    CElementManager* ParentOf(CElementManager& element);
    bool IsInSubtree(CElementManager& element, CElementManager& top);
    // The element and every element below it, each before its children, gathered without recursion.
    std::vector<CElementManager*> SubtreeOf(CElementManager& top);
    // The levels of elements above the element (0 for the root and the temporary element), and below it.
    int DepthOf(CElementManager& element);
    int HeightOf(CElementManager& top);
    void AttachBelow(CElementManager& element, CElementManager& newParent);
    void RebindSubtree(CElementManager& element);
    void PurgeTemp();
    void DestroyIfUnlocked(ULONG id);
    void PruneExperimentList();
    void CommitChanges();
    bool ChangedBelow(CElementManager& element);
    void ResetBelow(CElementManager& element);
    bool ReplaceData(CElementManager& element, const KetraVessamo::CXML_DOMNode& data);
    bool WriteElementInfo(CElementManager& top, KetraVessamo::CXML_DOMNode& parent,
                          KetraVessamo::CXML_DOMNode& infos);
    // Builds the element of the node below the parent, then its children; the id of the element made
    // goes to createdId (when given) as soon as it exists.
    bool CreateElementsFromInfo(CElementManager& parent, const KetraVessamo::CXML_DOMNode& node,
                                KetraVessamo::CXML_DOMNode& infos, ULONG* createdId);
    const CLogOnInfo* CurrentLogOn() const;

    KetraVessamo::CXML_DOMDocument m_MainDocument;
    KetraVessamo::CXML_DOMDocument m_TempDocument;
    std::map<ULONG, CLogOnInfo> m_LogOnTable;
    ReceiverSet m_Receivers;
    std::vector<CExperimentEntry> m_Experiments;
    std::map<ULONG, std::unique_ptr<CElementManager>> m_Elements;
    ULONG m_IdCounter = 1;
    ULONG m_CurrentClient = 0;
    CClientErrorTable m_Errors;
};

} // namespace KetraVessamoServer

#pragma once
// The tree of operations: every floating application the operator can open, as named groups and leaves.
// Node names are keys (their captions come from the help file); a path joins the names below the root
// with backslashes. Each leaf holds the description that creates its application.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class SApplicationDescription;

// What a node of the tree carries, and what the tool chooser hands around as a selection.
struct CApp_ApplicationSelection {
    CString treeId;
    // Null for a group; owned by the tree.
    const SApplicationDescription* description = nullptr;
    int32_t imageIndex = 0;
    uint32_t nodeId = 0;
    // The gallery shown under the node, as a path below it.
    CString subPath;
    int32_t galleryFlag = 0;

    // The image does not count.
    friend bool operator==(const CApp_ApplicationSelection& a, const CApp_ApplicationSelection& b) {
        return a.treeId == b.treeId && a.nodeId == b.nodeId && a.description == b.description &&
               a.subPath == b.subPath && a.galleryFlag == b.galleryFlag;
    }
};

class CApp_Application_Tree {
public:
    using SNodeData = CApp_ApplicationSelection;
    struct SNode {
        std::vector<std::unique_ptr<SNode>> children;
        SNode* parent = nullptr;
        SNodeData data;
    };

    // What the hardware offers decides the leaves of "__Applications".
    struct SHardware {
        // -1: no scan control unit.
        LONG systemType = -1;
        bool hasFCSDevice = false;
        bool hasSpectrumAnalyzer = false;
        // From the hardware model when there is one, else no scan control unit.
        static SHardware FromHardwareModel();
    };

    // Builds the whole tree; each leaf's description comes from the maker registered for its class.
    explicit CApp_Application_Tree(const SHardware& hardware = SHardware::FromHardwareModel());
    CApp_Application_Tree(const CApp_Application_Tree&) = delete;
    CApp_Application_Tree& operator=(const CApp_Application_Tree&) = delete;
    virtual ~CApp_Application_Tree();

    // A description given to a group is owned by the tree too.
    SNode* AddGroup(SNode* parent, const CString& name, std::unique_ptr<SApplicationDescription> description,
                    uint32_t nodeId, int32_t image);
    // The description's tree id names the leaf; the leaf's node id is stored in the description.
    SNode* AddLeaf(SNode* parent, std::unique_ptr<SApplicationDescription> description, uint32_t nodeId,
                   int32_t image);

    // The deepest node that the path's names reach, compared exactly; the root for an empty path.
    const SNode* FindNode(const CString& path) const;
    CString GetNodePath(const SNode* node) const;
    const SNode* GetRoot() const { return &m_root; }

    const CString& GetProcessingPath() const { return m_processingPath; }
    const CString& GetQuantifyPath() const { return m_quantifyPath; }
    const CString& GetApplicationsPath() const { return m_applicationsPath; }
    const CString& GetOtherOperationsPath() const { return m_otherOperationsPath; }
    const CString& GetExperimentBrowserPath() const { return m_experimentBrowserPath; }
    const CString& GetFindXYOffsetPath() const { return m_findXYOffsetPath; }
    const CString& GetZResolutionPath() const { return m_zResolutionPath; }

private:
    class CBuilder;

    SNode m_root;
    CString m_processingPath;
    CString m_quantifyPath;
    CString m_applicationsPath;
    CString m_otherOperationsPath;
    CString m_experimentBrowserPath;
    CString m_findXYOffsetPath;
    CString m_zResolutionPath;
    std::vector<std::unique_ptr<SApplicationDescription>> m_descriptions;
};

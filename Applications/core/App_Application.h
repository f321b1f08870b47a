#pragma once
// A floating application's description, which places it in the tree of operations and creates it, and
// its logic part: an observer of the manager's global subject with a subject of its own, which answers
// the processing and reset commands and publishes its status.

#include "foundation/LObserverWithSubject.h"
#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"

#include <vector>

class CApp_Application;
class CApp_ApplicationManager;
class CLSubject;
class CPreviewImageCreating;
class QWidget;

class SApplicationDescription : public CLValidObject<0> {
public:
    // Kinds of description.
    static constexpr int kImageTool = 1;
    static constexpr int kApplication = 2;
    static constexpr int kQuantification = 3;

    explicit SApplicationDescription(const CString& treeId) : m_treeId(treeId) {}
    SApplicationDescription(const SApplicationDescription&) = delete;
    SApplicationDescription& operator=(const SApplicationDescription&) = delete;

    // A new preview-image creator, owned by the caller, for an image tool that has one.
    virtual CPreviewImageCreating* CreatePreviewCreator() const { return nullptr; }
    virtual int GetKind() const = 0;
    // The new application, owned by the caller, or null.
    virtual CApp_Application* CreateApplication() const = 0;
    // Whether the application may open now. One whose opening would end what the person runs asks him
    // first, naming the application as he chose it; the others always may.
    virtual bool MayOpen(const CString& /*name*/) const { return true; }

    const CString& GetTreeId() const { return m_treeId; }
    uint32_t GetNodeId() const { return m_nodeId; }
    void SetNodeId(uint32_t id) { m_nodeId = id; }

private:
    CString m_treeId;
    uint32_t m_nodeId = 0;
};

// The description of an image tool: it also names its tool operation (42001 to 42029).
class SImageToolDescription : public SApplicationDescription {
public:
    using SApplicationDescription::SApplicationDescription;
    int GetKind() const override { return kImageTool; }
    virtual int GetOperationId() const = 0;
};

class CApp_Application : public CLObserverWithSubject {
public:
    class SAppDescription : public SApplicationDescription {
    public:
        using SApplicationDescription::SApplicationDescription;
        int GetKind() const override { return kApplication; }
    };

    explicit CApp_Application(const SApplicationDescription& description);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // The base deletes the object; a window deletes itself once its window is gone.
    virtual void Destroy();
    // The manager closes it later, when its closing notice arrives.
    virtual void CloseApplication();
    virtual void OnApply(bool preview);
    virtual QWidget* GetAppWindow() const = 0;
    // The windows of its controls, which the windows that open in the document area keep clear of, from
    // the page's left on: those go beside the first, and beside each further one as far as the room left
    // there holds them; none for an application without.
    virtual std::vector<QWidget*> GetControlsWindows() const { return {}; }
    // A piece of the page a person works on: a rectangle of a window, in the window's coordinates.
    struct SPagePart {
        QWidget* window = nullptr;
        RECT area{};
    };
    // The pieces of the page, which a press on the application's window brings in front of the document
    // windows over it; none for an application whose window stays behind them.
    virtual std::vector<SPagePart> GetPageParts() const { return {}; }
    // Whether its page comes in front of the document windows as it opens: a page that fills the area,
    // which they would otherwise cover whole.
    virtual bool OpensInFront() const { return false; }
    // What the page shows beside its pieces for the person to read (a wizard's hints), which comes in
    // front with them; the document windows and panels still open over it, as over the page's ground.
    virtual std::vector<SPagePart> GetPageHints() const { return {}; }
    virtual bool CreateAppWindow() = 0;
    // Writes the status into the target, the manager's global subject.
    virtual void PublishStatus(CLSubject& target);
    virtual void OnReset() {}

    // Observes the manager's processing and reset commands.
    void SetManager(CApp_ApplicationManager* manager);
    CApp_ApplicationManager* GetManager() const { return m_manager; }
    // The caption falls back to the tree id when the help file has no entry.
    void GetTexts(CString& caption, CString& text, CString& tip) const;
    CString GetDisplayName() const;
    // Publishes the status, then creates the window.
    bool Start();

    const CString& GetTreeId() const { return m_treeId; }
    uint32_t GetNodeId() const { return m_nodeId; }

private:
    CString m_treeId;
    uint32_t m_nodeId;
    CApp_ApplicationManager* m_manager = nullptr;
};

#pragma once
// The image-tool chooser: a floating application that shows the children of the current node of the
// tree of operations as a grid of thumbnails, each with a preview of what its tool makes of the image
// selected in the experiment tree. A click moves the manager's tree path into the entry; the manager
// then shows the group's children here or opens the leaf's application. Entries are known by their
// tree id, so children with equal captions (or none from the help file) each keep their thumbnail.

#include "Applications/core/App_Application_Tree.h"
#include "Applications/framework/App_ApplicationFrameWnd.h"
#include "workspace/documents/ImagePreView.h"

class CApp_ApplicationManager;

// The chooser's thumbnail grid: its entries are the selections in the chooser's "ApplicationSelection"
// subject, their source the chooser's "SrcImageName". Hover, click and gallery choice reach the chooser
// as posted commands 1125 (code 1 hovered, 2 left, 0 clicked) and 1126 (code 0).
class CWnd_ImagePreView_ToolPreview : public CWnd_ImagePreView {
public:
    static constexpr UINT kSelectCommand = 1125;
    static constexpr UINT kSelectSubPathCommand = 1126;
    static constexpr LPARAM kClicked = 0;
    static constexpr LPARAM kHovered = 1;
    static constexpr LPARAM kLeft = 2;

    // The manager gives the entries' captions; it may be null.
    explicit CWnd_ImagePreView_ToolPreview(const CApp_ApplicationManager* manager);
    ~CWnd_ImagePreView_ToolPreview() override;

    // The chooser's "SrcImageName" and "ApplicationSelection"; connected once registered there.
    void SetParentIds(uint32_t sourceImageId, uint32_t selectionListId);

    int GetImageCount() override;
    bool GetImageInfo(int index, SImageInfo& info) override;
    std::unique_ptr<CPreviewImageCreating> CreateImageSource(int index) override;
    void OnThumbnailHovered(uint32_t labelId, uint32_t sourceId) override;
    void OnThumbnailSelected(uint32_t labelId) override;
    // The gallery button's route is the one into the entry's sub-path.
    void OnGallerySelected(uint32_t labelId) override;

    const CApp_ApplicationSelection& GetCurrentEntry() const { return m_current; }
    // The label id of the thumbnail of the tree id, 0 when none shows it.
    uint32_t FindEntryId(const CString& treeId) const;

private:
    // False when the id names no selection of the list; the current entry then stays.
    bool MakeCurrent(uint32_t labelId);
    bool SelectionAt(int index, CApp_ApplicationSelection& selection) const;
    void Notify(UINT command, LPARAM code);

    const CApp_ApplicationManager* m_manager;
    uint32_t m_entryCount = 0;
    CLSubject m_entries{true};
    uint32_t m_sourceImageId;
    uint32_t m_selectionListId;
    CApp_ApplicationSelection m_current;
};

class CApp_Application_ImageToolSelection : public CApp_ApplicationFrameWnd {
public:
    class SAppDescription : public CApp_Application::SAppDescription {
    public:
        using CApp_Application::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
    };

    static constexpr UINT kPreviewControlId = 12;

    explicit CApp_Application_ImageToolSelection(const SAppDescription& description);
    ~CApp_Application_ImageToolSelection() override;

    // Refills the list when the manager's path or image selection changed, then the base's handling.
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    // The window, then the list and the thumbnail grid below the header.
    bool CreateAppWindow() override;
    // The chooser shows no viewer and no hardware controls.
    void PublishStatus(CLSubject& target) override;
    // The header and the rows of tiles: a press on the window brings them in front of an image window
    // that the person called over them.
    std::vector<SPagePart> GetPageParts() const override;

    CWnd_ImagePreView_ToolPreview* GetToolPreview() const { return m_preview.get(); }
    uint32_t GetSourceImageId() const { return m_sourceImageId; }
    uint32_t GetSelectionListId() const { return m_selectionListId; }

protected:
    bool CreateApplicationForms() override { return true; }
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The children of the manager's current node, keyed by tree id, and the header's texts.
    void FillList();
    // Moves the manager's tree path into the current entry (and its sub-path for 1126).
    void Navigate(UINT command, LPARAM code);
    void LayoutPreview();
    // The height that shows the header and every row of tiles, told to the manager as it changes: the
    // list scrolls itself across the area's width, and the room around the area gives way to it.
    void TellPageHeight();

    std::unique_ptr<CWnd_ImagePreView_ToolPreview> m_preview;
    uint32_t m_sourceImageId;
    uint32_t m_selectionListId;
    int m_toldHeight = 0;
};

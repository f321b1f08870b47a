#pragma once
// A scrolling grid of thumbnails, one per entry of a list that a derived class supplies. The window
// keeps the thumbnails in step with the list (an entry is known by its label parameter's name, so an
// unchanged entry keeps its thumbnail and picture), keeps each thumbnail's label and source text in
// its own subject (which a derived grid may give parameters of other types), and tracks the selected
// and the hovered thumbnail. Model and scan messages rebuild
// the grid once per burst, through a command it posts to itself.

#include "controls/exchange/ThumbnailGrid.h"
#include "foundation/LObserverWithSubject.h"
#include "foundation/LSubscriber.h"
#include "workspace/documents/WindowDescriptions.h"

#include <QPixmap>
#include <memory>
#include <vector>

class CPreviewImageCreating;
class CPreviewImageSource;
class CThumbnailWnd;

class CWnd_ImagePreView : public CScrollView_ThumbnailWnds,
                          public CLObserverWithSubject,
                          public CLSubscriber {
public:
    struct SImageInfo {
        // Names the subject parameter that holds the label; it identifies the entry.
        CString labelParamName;
        CString label;
        CString sourceParamName;
        // The key of the object to preview.
        CString sourceText;
        CString descriptionName;
        CString descriptionKey;
        bool galleryButton = false;
        int iconId = 0;
        int helpId = 0;
        int galleryKind = 0;
    };

    static constexpr UINT kRebuildCommand = 1034;
    static constexpr int kCellWidth = 160;
    static constexpr int kCellHeight = 185;
    static constexpr int kGap = 10;

    // Subscribes to the model and scan messages, each delivered on the GUI thread.
    CWnd_ImagePreView(bool keepSourceParameters, bool selectInExperiment,
                      CWindowDescriptionMap* descriptions);
    ~CWnd_ImagePreView() override;

    // Becomes a visible child and builds its thumbnails.
    void Create(QWidget* parent, const QRect& rect);
    // Ends the subscriptions and deletes every thumbnail.
    void Destroy();

    virtual int GetImageCount() = 0;
    virtual bool GetImageInfo(int index, SImageInfo& info) = 0;
    // Owned by the thumbnail; null for a thumbnail that shows its bitmap only.
    virtual std::unique_ptr<CPreviewImageCreating> CreateImageSource(int index) = 0;
    // Both 0 when hovering ends.
    virtual void OnThumbnailHovered(uint32_t /*labelId*/, uint32_t /*sourceId*/) {}
    virtual void OnThumbnailSelected(uint32_t /*labelId*/) {}
    virtual void OnGallerySelected(uint32_t /*labelId*/) {}

    // Called by the thumbnails.
    void SelectThumbnail(uint32_t labelId);
    void SelectThumbnailFromGallery(uint32_t labelId);
    void SetHoveredThumbnail(uint32_t labelId, uint32_t sourceId, bool hovered);

    CThumbnailWnd* FindThumbnail(uint32_t labelId) const;
    void RebuildThumbnails();

    uint32_t GetSelectedLabelId() const { return m_selectedLabelId; }
    uint32_t GetHoveredLabelId() const { return m_hoveredLabelId; }
    bool IsRebuildPosted() const { return m_rebuildPosted; }
    int GetThumbnailCount() const { return int(Windows().size()); }
    CThumbnailWnd* GetThumbnail(int index) const;
    // The loading state that every preview source of the window is bound to.
    CPreviewImageSource* GetLoadingState() const { return m_loadingState.get(); }

    void FillBackground(QPainter& painter, int x, int y, int width, int height) override;
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void OnMessage(CLSubscriptive* message) override;
    // True for the commands it handles.
    bool OnCommand(UINT id);

protected:
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // The thumbnail that the scroll brought under the pointer is the hovered one, none where the pointer
    // rests between thumbnails.
    void OnItemsScrolled() override;

private:
    // Selects the thumbnail and tells the derived class through the notification.
    void Select(uint32_t labelId, void (CWnd_ImagePreView::*notify)(uint32_t));
    CThumbnailWnd* FindIn(const std::vector<QWidget*>& list, uint32_t labelId) const;
    // Reuses the thumbnail of an entry already in the subject, or makes one.
    void PlaceEntry(int index, const SImageInfo& info, std::vector<QWidget*>& setAside);
    void MakeThumbnail(int index, const SImageInfo& info, uint32_t labelId, uint32_t sourceId);
    void DropThumbnail(CThumbnailWnd* thumbnail);
    void Repaint();
    void SubscribeAll(bool subscribe);

    bool m_keepSourceParameters;
    bool m_selectInExperiment;
    CWindowDescriptionMap* m_descriptions;
    std::unique_ptr<CPreviewImageSource> m_loadingState;
    bool m_rebuildPosted = false;
    bool m_subscribed = false;
    uint32_t m_selectedLabelId = 0;
    uint32_t m_hoveredLabelId = 0;
    const std::vector<QPixmap>* m_iconList = nullptr;
    QColor m_background;
};

// The experiment browser's grid: every image of every open experiment, known by its key path and
// labelled with its name path. While the mouse rests on a thumbnail, the application's hover target
// parameter holds that image's key.
class CWnd_ImagePreView_Browsing : public CWnd_ImagePreView {
public:
    explicit CWnd_ImagePreView_Browsing(CWindowDescriptionMap* descriptions);
    ~CWnd_ImagePreView_Browsing() override;

    // A parameter of the parent subject, which the window also observes.
    void SetHoverTargetId(uint32_t parameterId);

    int GetImageCount() override;
    bool GetImageInfo(int index, SImageInfo& info) override;
    std::unique_ptr<CPreviewImageCreating> CreateImageSource(int index) override;
    void OnThumbnailHovered(uint32_t labelId, uint32_t sourceId) override;

private:
    std::vector<CString> m_keys;
    std::vector<CString> m_names;
    int m_count = 0;
    uint32_t m_hoverTarget = 0;
};

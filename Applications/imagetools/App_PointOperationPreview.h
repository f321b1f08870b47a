#pragma once
// The preview area of the grey-value tools: the source image beside the same image adjusted by the
// tool's channel settings, both following the application's image description and channel list. The
// application makes it as its preview window and connects it once its parameters exist.

#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"

#include <QWidget>
#include <memory>

class CApp_Application_ImageTool;
class CApp_ViewerLayouter_SliceAndGallery;
class CApp_ViewerWnd;
class CLChangeManager;

class CApp_PointOperationPreview : public QWidget {
public:
    explicit CApp_PointOperationPreview(QWidget* parent);
    ~CApp_PointOperationPreview() override;

    // Binds the source preview and the adjusted one to the description and the channel list, and
    // registers both and their layout with the application's change manager.
    void Connect(CApp_Application_ImageTool& application,
                 std::unique_ptr<CApp_PreView_ChannelPointOperation> adjusted, uint32_t descriptionId,
                 uint32_t channelsId);
    // Takes everything off the change manager; the application calls it before its subject goes.
    void Disconnect();

    CApp_ViewerWnd* GetViewerWindow() const { return m_window.get(); }
    CApp_ViewerLayouter_SliceAndGallery* GetLayouter() const { return m_layouter.get(); }
    CApp_PreView_ChannelPointOperation* GetAdjusted() const { return m_adjusted.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The viewer fills the area right of the application's forms.
    void PlaceViewer();

    CLChangeManager* m_manager = nullptr;
    CApp_PreView_Image m_source;
    std::unique_ptr<CApp_PreView_ChannelPointOperation> m_adjusted;
    std::unique_ptr<CApp_ViewerLayouter_SliceAndGallery> m_layouter;
    std::unique_ptr<CApp_ViewerWnd> m_window;
};

#pragma once
// The image view of a viewer frame: paints through the image window's model that its frame holds,
// shows a black panel instead while the frame is sized or the model could not be set up, hands every
// mouse and key event to the model's interactor and offers the "Send To" menu for a right click the
// interactor leaves alone. It reaches its frame only by window messages, never by the frame's class.

#include "roi/core/ROIContext.h"
#include "roi/interaction/ROIContextMenu.h"
#include "shell/views/ClientRectAnswer.h"
#include "shell/views/ViewerView.h"
#include "workspace/core/PanedPictures.h"

#include <memory>

class CInteractor;
class CModelImageViewer;
class CROI;
class CROIInteractor;

class CViewViewer : public CViewerView, public IPanedPictures {
public:
    // The commands of the view that the frame carries out as its system commands (the id less 20).
    static constexpr UINT kFirstFrameCommand = 36120;
    static constexpr UINT kLastFrameCommand = 36127;
    static constexpr UINT kFrameCommandOffset = 20;
    // The commands of the ROI menu.
    enum EROICommand : UINT {
        kROICopy = roi_menu::kCopy,
        kROIPaste = roi_menu::kPaste,
        kROIOpen = roi_menu::kOpen,
        kROISaveSelected = roi_menu::kSaveSelected,
        kROIGroup = roi_menu::kGroup,
        kROIUngroup = roi_menu::kUngroup,
        kROIGroupAsBagel = roi_menu::kGroupAsBagel,
        kROIDelete = roi_menu::kDelete,
        kROIProperties = roi_menu::kProperties,
        kROIInsertGrid = roi_menu::kInsertGrid,
        kROISaveAll = roi_menu::kSaveAll,
        kROIDisableAutoScaling = roi_menu::kDisableAutoScaling,
        kROIEnableAutoScaling = roi_menu::kEnableAutoScaling,
    };

    CViewViewer() : CViewerView(nullptr) {}

    // A child of the frame at the rectangle; the frame holds the model (as a CModelDependend).
    bool Create(QWidget* frame, const RECT& rect);

    // The frame's model when it is an image window, else null.
    CModelImageViewer* GetImageViewerModel() const;
    // The model's interactor, the multi-image viewer's unless the model was given another; null
    // without a model.
    CInteractor* GetInteractor() const;

    // 0 while the frame is sized or moved, 1 otherwise; any other value paints the error panel.
    void SetDrawingEnabled(int flag);
    int GetDrawingEnabled() const { return m_drawingEnabled; }

    // Image pixels to real-world lengths along the current image's first two dimensions, and
    // micrometres back to pixels; (0, 0) without an image.
    SROIPoint PixelsToRealWorld(double x, double y) const;
    SROIPoint MicronsToPixels(double x, double y) const;
    // Where each of the model's panes shows the image.
    std::vector<QRect> PicturePlaces() const override;

    // A command of the view's menus: its Send To menu, the frame's commands and the ROI menu.
    void OnCommand(UINT id);
    // The mouse capture went to the window given (null: to none).
    void OnCaptureChanged(QWidget* newOwner);

protected:
    CViewerPaintModel* GetPaintModel() override;
    void OnDraw(CDC& dc, const RECT& client) override;

    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void DrawPanel(CDC& dc, const RECT& client, const wchar_t* text);
    void ShowSendToMenu(POINT point);
    void OnROICommand(UINT id);
    // The clipboard and file commands, which the window's interactor carries out for the pane it
    // worked on last.
    void OnROITransferCommand(UINT id, CInteractor& interactor);
    // On the first selected ROI of the set; true when the operator confirmed and the set changed.
    bool ShowROIProperties(CROI& roi);
    bool InsertGridROI(CROI& source, CROIInteractor& rois);
    void PublishGUIUpdate() const;
    void ActivateFrame();

    QWidget* m_frame = nullptr;
    std::unique_ptr<CClientRectAnswer> m_clientRectAnswer;
    int m_drawingEnabled = 1;
    bool m_inButtonHandler = false;
};

// The plain host views beside the image view: a button-face background; their controls' notifications
// go on unchanged to the frame.
class CViewViewerHost : public QWidget {
public:
    bool Create(QWidget* parent, const RECT& rect);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// Named, so that a test finds the strip a person sees.
class CViewViewerButtons : public CViewViewerHost {
public:
    CViewViewerButtons() { setObjectName(QStringLiteral("LeftButtons")); }
};
class CViewViewerPlayer : public CViewViewerHost {
public:
    CViewViewerPlayer() { setObjectName(QStringLiteral("BottomButtons")); }
};

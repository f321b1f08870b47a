#pragma once
// The frame of one image viewer: a left and a bottom button strip, the LUT strip on the right and the
// image view in the space left, each strip switched on and off by a system command. The viewer goes
// full screen on the whole desktop or on either half of a double-width one through a frameless
// window, keeps its title in step with the experiment and image shown, and refuses to close while a
// scan runs. In the program it is a sub-window of the main window's document area.

#include "shell/core/WindowMessage.h"
#include "shell/frames/MirellFrameWnd.h"
#include "workspace/core/ButtonBarWindow.h"
#include "workspace/core/DescriptorMirellViewer.h"
#include "workspace/core/ViewerButtonHosts.h"

#include <QRect>
#include <QTimer>
#include <memory>

class CFullScreenWnd;
class CModelImageViewer;
class CViewViewer;
class CViewViewerLUT;
class QMdiArea;

// Which strips a new frame shows.
struct SStripChoice {
    bool left = false;
    bool lut = true;
    bool bottom = false;
};

// The button rows and the LUT strip are the workspace's descriptors of them; their bars' buttons run their
// commands for this viewer.
class CFrameMirellViewer : public CMirellFrameWnd,
                           public CMessageWindow,
                           public CViewerTemplateFrame,
                           public CButtonBarEvents {
public:
    static constexpr UINT kCreationId = 36140;
    static constexpr int kLeftStripWidth = 125;
    static constexpr int kBottomStripHeight = 68;
    static constexpr int kDesktopMargin = 30;
    // The smallest window made to fit the document area: the left strip, the LUT strip and an image.
    static constexpr int kSmallestWidth = 400, kSmallestHeight = 300;
    static constexpr UINT kToggleLeftStrip = 36100;
    static constexpr UINT kToggleBottomStrip = 36101;
    static constexpr UINT kToggleLUTStrip = 36102;
    static constexpr UINT kFullScreenDesktop = 36104;
    static constexpr UINT kFullScreenLeftHalf = 36105;
    static constexpr UINT kFullScreenRightHalf = 36106;
    static constexpr UINT kImageProperties = 36107;
    // Drawing comes back when no resize or move came for this long.
    static constexpr int kSizeMoveSettle = 300;

    explicit CFrameMirellViewer(CModel* model);
    // The button rows hand their bars back to the workspace that is there now.
    ~CFrameMirellViewer() override;

    // The creator the workspace makes viewer frames with: sub-windows of the main window's document
    // area, with the strips, kind and size of the descriptor's template.
    static void RegisterAsViewerFrames();

    void SetCascadeOffset(int offset) { m_cascadeOffset = offset; }
    UINT GetCreationId() const { return m_creationId; }
    // The least size at which its button strips show every button whole, at the smallest width it is
    // made at: a smaller document area keeps it at that size and scrolls to the rest. No least without
    // them.
    QSize minimumSizeHint() const override;
    // The window with its strips and image view; false, building nothing, when no window was made.
    bool CreateInWorkspace(QMdiArea* area, UINT id, int cx, int cy, SStripChoice strips);
    // Only the id 36140 makes a window; placed at the top right of the area (the desktop without one).
    bool Create(QMdiArea* area, UINT id, int cx, int cy);
    bool ShowLeftButtons(bool show);
    bool ShowLUT(bool show);
    bool ShowBottomButtons(bool show);
    void CreateImageView();

    void UpdateTitle();
    void Layout(UINT sizeType);
    void Relayout();
    void EnterFullScreen(const RECT& rect);
    void LeaveFullScreen();
    // 0 none, 1 left half, 2 right half, 3 whole desktop.
    int GetFullScreenMode() const { return m_fullScreenMode; }

    CModelImageViewer* GetImageViewerModel() const;
    CViewViewer* GetImageView() const { return m_imageView.get(); }
    CViewViewerLUT* GetLUTView() const;
    CDescriptorMirellLUT* GetLUTHost() const { return m_lut.get(); }
    // The rows' windows; null while a row is hidden.
    QWidget* GetLeftButtons() const { return m_leftHost->GetWindow(); }
    QWidget* GetBottomButtons() const { return m_bottomHost->GetWindow(); }
    CDescriptorMirellViewerButtons* GetLeftButtonHost() const override { return m_leftHost.get(); }
    CDescriptorMirellViewerButtons* GetBottomButtonHost() const override { return m_bottomHost.get(); }
    // The bars of the viewer's template go into the rows, before their windows are made.
    void TakeTemplateBars(CViewerTemplate& viewerTemplate);
    CFullScreenWnd* GetFullScreenWnd() const { return m_fullScreen.get(); }
    // The LUT strip's width; 0 without its window.
    int GetLUTWidth() const;

    // Makes this the workspace's active view frame.
    void Activate();

    void CaptureTemplate(CViewerTemplate& viewerTemplate) const override;
    void UpdateFromModel() override;
    // Refused while a scan runs.
    bool CloseFrame() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A button of a row runs its command with this viewer active; a gripper starts the main frame's
    // drag of the bar.
    void OnButtonPressed(UINT id) override;
    void OnGripperPressed(int barId, POINT screen) override;
    // A notification of a strip's control, sent on to the main frame with this viewer active.
    void OnStripNotify(WPARAM wParam, LPARAM lParam);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Where a new window of the size goes on the desk: the room in the area, or the screen without one.
    QRect NewPlace(const QMdiArea* area, const QRect& desk, int cx, int cy) const;
    void OnSysCommand(UINT id);
    void ToggleStrip(UINT id);
    void ToggleFullScreen(int mode);
    // The properties of the model's current image, in its experiment.
    void ShowImageProperties();
    // Places the visible strips and the image view in the rectangle of their parent.
    void PlaceChildren(const RECT& client);
    // The left strip's width and the bottom strip's height in the client rectangle: more where their
    // bars wrap; 0 when hidden.
    int LeftStripWidth(const RECT& client) const;
    int BottomStripHeight(const RECT& client) const;
    // The width the bottom strip leaves free for the LUT strip at its right: 0 where it runs on below it.
    int BottomStripLUTWidth(const RECT& client) const;
    void SetDrawingEnabled(bool enabled);
    void OnSizeMoveStep();
    void ReparentChildren(QWidget* parent);
    RECT ClientRect() const { return RECT{0, 0, width(), height()}; }
    // Widens the new window over the margin beside it where that margin folds its bottom strip's bars
    // into a further band that the room's whole width leaves out.
    void GiveUpTheMarginBeforeTheStripFolds();
    // The top-level window that moves: the document area's sub-window or the frame itself.
    QWidget* Outer();
    // Where the strips and the view are: the full-screen window or the frame.
    QWidget* Container();

    int m_cascadeOffset = 0;
    // Where a window made beside a page's controls would have been made without them; empty for one made
    // without a page.
    QRect m_placeWithoutThePage;
    // The room a window made in the document area at a size of its own was placed in; empty for one made
    // elsewhere or copying the size of another.
    QRect m_roomMadeIn;
    UINT m_creationId = kCreationId;
    std::unique_ptr<CViewViewer> m_imageView;
    BYTE m_activationPass = 1;
    std::unique_ptr<CFullScreenWnd> m_fullScreen;
    int m_fullScreenMode = 0;
    std::unique_ptr<CDescriptorMirellViewerLeftButtons> m_leftHost;
    std::unique_ptr<CDescriptorMirellViewerBottomButtons> m_bottomHost;
    std::unique_ptr<CDescriptorMirellLUT> m_lut;
    QTimer m_sizeMoveTimer;
    bool m_sizingOrMoving = false;
};

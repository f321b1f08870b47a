#pragma once
// The image view of a viewer frame: paints through the image window's model that its frame holds,
// shows a black panel instead while the frame is sized or the model could not be set up, hands every
// mouse and key event to the model's interactor and offers the "Send To" menu for a right click the
// interactor leaves alone. It reaches its frame only by window messages, never by the frame's class.

#include "shell/views/ClientRectAnswer.h"
#include "shell/views/ViewerView.h"

#include <memory>

class CInteractor;
class CModelImageViewer;

class CViewViewer : public CViewerView {
public:
    // The commands of the view that the frame carries out as its system commands (the id less 20).
    static constexpr UINT kFirstFrameCommand = 36120;
    static constexpr UINT kLastFrameCommand = 36127;
    static constexpr UINT kFrameCommandOffset = 20;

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

    // A command of the view's menus.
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
    void PublishGUIUpdate() const;
    void ActivateFrame();

    QWidget* m_frame = nullptr;
    std::unique_ptr<CClientRectAnswer> m_clientRectAnswer;
    int m_drawingEnabled = 1;
    bool m_inButtonHandler = false;
};

// The plain host views beside the image view: a button-face background; notifications go up.
class CViewViewerHost : public QWidget {
public:
    bool Create(QWidget* parent, const RECT& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class CViewViewerButtons : public CViewViewerHost {};
class CViewViewerPlayer : public CViewViewerHost {};

#pragma once
// The page of an annotation in its frame: an A4 sheet drawn at the view's zoom, with an optional grid
// and a context menu. Mouse input goes to the annotation document in device points of the page; the
// frame's rulers show where the mouse is.

#include "automation/core/ModelDependend.h"
#include "foundation/LSubscriber.h"
#include "platform/DialogHook.h"
#include "render3d/core/annotation/DrawObject.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

class CDC;
class CDrawList;
class CModelAnnotation;
class CModelAnnotationViewer;

class CViewAnnotation : public QWidget, public CModelDependend, public CLSubscriber {
public:
    // The page's width and height in logical units, and the zoom divisor of "Zoom 100%".
    static constexpr int32_t kPageWidth = 2100;
    static constexpr int32_t kPageHeight = 2970;
    static constexpr int32_t kActualSizeZoom = 590;

    enum : UINT {
        kAddLine = 41640,
        kAddRect = 41641,
        kAddText = 41642,
        kBringToFront = 41643,
        kSendToBack = 41644,
        kDelete = 41645,
        kColor = CDrawObject::kColorCommand,
        kFont = CDrawObject::kFontCommand,
        kStyle = CDrawObject::kStyleCommand,
        kTransparent = CDrawObject::kTransparentCommand,
        kFitToPage = CDrawObject::kFitToPageCommand,
        kOriginalSize = CDrawObject::kOriginalSizeCommand,
        kZoomDefault = 41655,
        kZoom150 = 41656,
        kZoom100 = 41657,
        kZoom50 = 41658,
        kGrid = 41660,
    };

    explicit CViewAnnotation(QWidget* frame);
    ~CViewAnnotation() override;

    void Create(CModel* model, const RECT& rect);
    void SetFrameActive(bool active) { m_frameActive = active; }
    void ResetMarker() { m_marker = POINT{kNoMarker, kNoMarker}; }
    POINT GetMarker() const { return m_marker; }
    // The document's zoom becomes the divisor.
    void SetZoom(int32_t divisor);
    int32_t GetZoom() const { return m_zoom; }
    // The page's size on screen at the present zoom.
    SIZE GetScrollSize() const;
    bool IsGridShown() const { return m_grid; }
    CModelAnnotationViewer* GetAnnotationViewer() const;
    CModelAnnotation* GetAnnotationDocument() const;

    // The context menu's commands.
    void OnCommand(UINT id);
    // The entries of the context menu of the shape, or of the page where no shape is under the click.
    std::vector<platform::MenuItem> ContextMenu(const CDrawObject* shape) const;
    // Paints the page as the screen shows it.
    void Draw(CDC& dc);
    // The picture of the page the window shows; while a handle is dragged it carries the rubber band.
    const QImage& GetImage() const { return m_image; }
    // The caret of the text box being edited blinks: the timer turns it on and off.
    void BlinkCaret();
    bool IsCaretShown() const { return m_caretShown; }

    void OnMessage(CLSubscriptive* message) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    static constexpr int32_t kNoMarker = -100;

    void MoveMarker(POINT point);
    // Whether the keys typed now go to the page: its frame or the view holds the keyboard focus.
    bool TakesTheKeys() const;
    // Paints the page afresh into the picture.
    void Repaint();
    // The document area scrolls the page's selected shape into sight.
    void BringSelectionIntoSight(const CDrawList& page);

    QWidget* m_frame;
    POINT m_marker{kNoMarker, kNoMarker};
    // Where the context menu was asked for: a new text goes there.
    POINT m_menuPoint{0, 0};
    bool m_frameActive = false;
    int32_t m_zoom = 1000;
    bool m_grid = false;
    // While a handle is dragged the picture is kept, so that its rubber band can be erased.
    bool m_tracking = false;
    QImage m_image;
    QTimer m_caretTimer;
    bool m_caretShown = true;
};

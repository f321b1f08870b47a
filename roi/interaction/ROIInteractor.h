#pragma once
// The piece between an image view and the ROIs of one container: it hands every mouse, cursor and key
// event of the view to the tool of the current shape mode and offers the tools and the view coordinate
// conversion, hit testing, selection and editing, redraw requests and the commands of the ROI context
// menu. It reaches view, container and tool only through its translator; without one, every operation
// does nothing and every query answers false or null.

#include "foundation/LValidObject.h"
#include "platform/wintypes.h"
#include "roi/core/ROIContainer.h"

class CDC;
class CROIInteractionTool;
class CROIInteractionTranslator;
class CROIViewWindow;
class QWidget;

// The ROIs copied last, shared by every interactor of the program; apart from the system clipboard.
CROIs& InternalROIClipboard();

class CROIInteractor : public CLValidObject<0> {
public:
    CROIInteractor() = default;
    ~CROIInteractor() override;
    CROIInteractor(const CROIInteractor&) = delete;
    CROIInteractor& operator=(const CROIInteractor&) = delete;

    // Takes a reference to a valid translator and releases the old one.
    void SetTranslator(CROIInteractionTranslator* translator);
    // Null when none is set or its validity mark is gone (it is then forgotten).
    CROIInteractionTranslator* GetTranslator();

    // Events; points are window pixels, flags the Windows mouse-key flags.
    virtual void PrepareDeviceContext(CDC&) {}
    virtual void OnRButtonDown(UINT flags, POINT point);
    virtual void OnLButtonDown(UINT flags, POINT point);
    virtual void OnLButtonDblClk(UINT flags, POINT point);
    virtual void OnLButtonUp(UINT flags, POINT point);
    virtual void OnMouseMove(UINT flags, POINT point);
    // The view's set-cursor request with its client rectangle and the pointer in client pixels; false
    // leaves the view its default cursor.
    virtual bool OnSetCursor(HWND window, const RECT& client, UINT hitTest, UINT message, int32_t x,
                             int32_t y);
    virtual bool OnKeyDown(UINT key, UINT repeatCount, UINT flags);

    // Services for the tools.
    CROIContainer* GetContainer();
    CROIs* GetROIs();
    CROISelection* GetSelection();
    CROIInteractionTool* GetTool();
    void ResetShapeMode();
    CROI* CreateNewROI();
    CROIContext GetContext();
    HWND GetWindow();
    // The view window as a widget, or null.
    CROIViewWindow* GetView();
    // A Windows cursor id shown over the view, or over whichever window the context names.
    void ShowCursorId(int id);
    // A drag holds the mouse of the window, whichever view it is: the ROI view or the main image view.
    void CaptureMouse();
    void ReleaseCapture();
    bool HasCapture();
    // Window pixels to image coordinates, snapped to the grid first.
    void WindowToImage(SROIPoint& point);
    void ImageToWindow(SROIPoint& point);
    void WindowRectToImage(SROIRect& rect);
    void ClampToImage(SROIPoint& point);
    void ClampRectToImage(SROIRect& rect);
    bool IsInsideImage(SROIPoint point);
    // The point in window pixels: whether it lies in the window, and a click there handed to the widget
    // of the program that lies under it (a click the window took while it held the mouse).
    bool IsInsideWindow(POINT point);
    void PassClickOn(POINT point);
    // Seven window pixels along x in image units.
    double GetCloseDistance();
    // A handle of a selected ROI first, then the topmost visible ROI near the point.
    CROI* HitTestROI(SROIPoint point);
    bool IsSelected(CROI* roi);
    void Select(CROI* roi, bool add);
    void Deselect(CROI* roi);
    void ClearSelection();
    void AddROI(CROI* roi);
    void DeleteAll();
    void MoveSelection(double dx, double dy);
    void ScaleSelection(const double* scale, int handle);
    void RotateSelection(double angle);
    void MoveVertex(int index, SROIPoint point);
    void SetModifying(bool modifying);
    void CommitChange();
    void Invalidate(const RECT* rect);
    void SelectROIs(CROIs* rois, bool add);
    void DuplicateSelection(double dx, double dy);
    void DeleteSelected();
    bool IsResizeEnabled();
    void SetShowTracker(bool show);
    void EnableAutoScaling(bool on);

    // Commands of the context menu and their queries.
    bool CanOpen();
    bool CanSave();
    bool CanCopy();
    bool CanPaste(bool allowClosed);
    bool CanDelete();
    bool CanGroup();
    bool CanGroupAsBagel();
    bool CanUngroup();
    bool CanSendToBack();
    bool CanInsertGridROI();
    bool CanDisableAutoScaling();
    bool CanEnableAutoScaling();
    bool CanShowProperties();
    bool Copy();
    bool Paste();
    // A file that cannot be written or read, or one that an open document holds, is reported through the
    // message box and answers false.
    bool SaveROIs(const CString& path, bool selectedOnly);
    bool LoadROIs(const CString& path);
    bool Group();
    bool GroupAsBagel();
    bool Ungroup();
    bool SendToBack();

    // The options, fixed at construction but for keeping the create mode after a new ROI.
    bool DrawsDirect() const { return m_drawDirect; }
    bool KeepsCreateMode() const { return m_keepCreateMode; }
    void SetKeepsCreateMode(bool keep) { m_keepCreateMode = keep; }
    bool AllowsRubberBand() const { return m_allowRubberBand; }
    bool AllowsDuplicateDrag() const { return m_allowDuplicateDrag; }
    int32_t GetCursorId() const { return m_cursorId; }

private:
    template <typename Event> void PassToTool(Event event);
    bool GroupBy(bool withHoles);
    void SnapToGrid(SROIPoint& point) const;

    CROIInteractionTranslator* m_translator = nullptr;
    bool m_drawDirect = true;
    bool m_keepCreateMode = true;
    bool m_allowScaling = true;
    bool m_allowRotation = true;
    bool m_allowRubberBand = true;
    bool m_allowDuplicateDrag = true;
    int32_t m_cursorId = 0;
    double m_gridStepX = 0.0;
    double m_gridStepY = 0.0;
    double m_gridOriginX = 0.0;
    double m_gridOriginY = 0.0;
};

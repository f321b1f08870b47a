/*
 * Turns the rectangle, zoom factor, child size and relative scroll positions into a pixel
 * placement and paints a one-slice viewer there. Parameter changes arrive in OnOwnSubjectChanged,
 * which copies differing values into members, updates canvas and scroll bars and asks for a
 * redraw. Scroll only writes a relative position to its parameter and leaves the members to
 * OnOwnSubjectChanged. Draw relies on the pixel values left by ComputeCanvas and then
 * UpdateScrollBars, in that order. When the viewer's Paint returns false, DrawPending completes
 * the picture later.
 */
#include "viewer/appviewer/App_ViewerLayouter_Slice.h"

#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerWnd.h"

CApp_ViewerLayouter_Slice::CApp_ViewerLayouter_Slice(CApp_PreView* data, CString title)
    : m_data(data), m_title(std::move(title)) {
    CLSubject& own = GetOwnSubject();
    m_dataStatusId = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
    m_positionId = own.AddParamTyped<CLSubject>(L"Position", CLSubject());
    m_channelsId = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
    m_isEnabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    m_childViewerSizeId = own.AddParamTyped<CSize>(L"ChildViewerSize", CSize());
    // These defaults equal the initial m_zoomFactor, m_relScrollX and m_relScrollY, so a parameter
    // left unconnected does not count as a change.
    m_zoomFactorId = own.AddParamTyped<double>(L"ZoomFactor", 1.0);
    m_relScrollPosXId = own.AddParamTyped<double>(L"RelScrollPosX", 0.5);
    m_relScrollPosYId = own.AddParamTyped<double>(L"RelScrollPosY", 0.5);
}

// Defined here because the header only forward-declares the viewer class, and unique_ptr needs the
// complete type to delete it.
CApp_ViewerLayouter_Slice::~CApp_ViewerLayouter_Slice() = default;

void CApp_ViewerLayouter_Slice::SetParameterIds(uint32_t dataStatusId, uint32_t channelsId,
                                                uint32_t positionId, uint32_t progressId,
                                                uint32_t zoomFactorId, uint32_t relScrollPosXId,
                                                uint32_t relScrollPosYId, uint32_t isEnabledId) {
    ConnectSubjectID(dataStatusId, m_dataStatusId);
    ConnectSubjectID(channelsId, m_channelsId);
    ConnectSubjectID(positionId, m_positionId);
    SetProgressId(progressId);
    const std::pair<uint32_t, uint32_t> optional[] = {
        {zoomFactorId, m_zoomFactorId},
        {relScrollPosXId, m_relScrollPosXId},
        {relScrollPosYId, m_relScrollPosYId},
        {isEnabledId, m_isEnabledId},
    };
    // With a parent id of 0 the own parameter stays unconnected and keeps its constructor default,
    // for example zoom 1.0 or scroll 0.5.
    for (const auto& [parentId, ownId] : optional)
        if (parentId != 0)
            ConnectSubjectID(parentId, ownId);
}

void CApp_ViewerLayouter_Slice::OnConnected() {
    SynchronizeConnectors({});
}

// Gives null for a window that fails the validity check, so callers need only test the pointer
// before they use it.
CApp_ViewerWnd* CApp_ViewerLayouter_Slice::ValidWindow() const {
    return CLValidObject<0>::IsValid(m_window) ? m_window : nullptr;
}

void CApp_ViewerLayouter_Slice::SetDecorators(CApp_ViewerDecorator* first, CApp_ViewerDecorator* second) {
    CApp_ViewerLayouter::SetDecorators(first, second);
    if (!m_viewer)
        return;
    m_viewer->SetDecorator(first);
    // The window let go of the interactor of the decorator it replaced.
    if (CApp_ViewerWnd* window = ValidWindow())
        window->RefreshInteractor();
}

void CApp_ViewerLayouter_Slice::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    CApp_ViewerLayouter::Attach(window, rect);
    m_viewer = std::make_unique<CApp_Viewer_OneSlice>(m_data, true, CLSubject());
    // Decorators set before the attach reached only the base, as there was no viewer yet; the
    // first one is handed over here.
    m_viewer->SetDecorator(GetFirstDecorator());
    m_viewer->SetParameterIds(m_dataStatusId, m_channelsId, m_positionId, GetProgressParamId(),
                              m_childViewerSizeId, m_isEnabledId);
    GetOwnChangeManager().AddObserver(m_viewer.get());
    m_viewer->SetWindow(window);
    m_viewer->UpdateWithoutIds();
    m_drawingPending = false;
    // The canvas follows the rectangle the window gave, not only the next resize.
    ComputeCanvas();
    UpdateScrollBars();
}

void CApp_ViewerLayouter_Slice::Detach() {
    CApp_ViewerLayouter::Detach();
    m_viewer.reset();
    m_drawingPending = false;
}

void CApp_ViewerLayouter_Slice::SetRect(const RECT& rect) {
    CApp_ViewerLayouter::SetRect(rect);
    ComputeCanvas();
    UpdateScrollBars();
}

// Rounds the zoomed size to whole pixels. The overflow is the part of the canvas the child leaves
// uncovered, and it counts only where the canvas exceeds the rectangle: width 400, zoom 2 and
// child width 500 give canvas 800 and overflow 300.
void CApp_ViewerLayouter_Slice::ComputeCanvas() {
    const RECT& rect = GetRect();
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    m_canvasWidth = int32_t(width * m_zoomFactor + 0.5);
    m_canvasHeight = int32_t(height * m_zoomFactor + 0.5);
    m_overflowX = m_canvasWidth > width ? m_canvasWidth - m_childCx : 0;
    m_overflowY = m_canvasHeight > height ? m_canvasHeight - m_childCy : 0;
}

// Uses m_window unchecked, so it may be called only after ValidWindow has succeeded, as
// UpdateScrollBars does. With canvas 800, overflow 300 and extent 400, nMax is 500, nPage 401 and
// the range 99; a relative position of 0.5 then gives position 50.
void CApp_ViewerLayouter_Slice::UpdateScrollBar(bool vertical) {
    CApp_ViewerWnd::SScrollInfo info;
    m_window->GetScrollInfo(vertical, info);
    const RECT& rect = GetRect();
    const int32_t canvas = vertical ? m_canvasHeight : m_canvasWidth;
    const int32_t overflow = vertical ? m_overflowY : m_overflowX;
    const int32_t extent = vertical ? rect.bottom - rect.top : rect.right - rect.left;
    info.nMin = 0;
    info.nMax = canvas - overflow;
    info.nPage = UINT(extent + 1);
    const int32_t range = info.nMax > int32_t(info.nPage) ? info.nMax - int32_t(info.nPage) : info.nMax;
    info.nPos = int32_t(range * (vertical ? m_relScrollY : m_relScrollX) + 0.5);
    (vertical ? m_scrollY : m_scrollX) = info.nPos;
    m_window->SetScrollInfo(vertical, info);
}

void CApp_ViewerLayouter_Slice::UpdateScrollBars() {
    if (!ValidWindow())
        return;
    UpdateScrollBar(false);
    // Both bars must be set first, since UpdateScrollBar stores its position in m_scrollX or
    // m_scrollY, which the zoom test below then clears.
    UpdateScrollBar(true);
    // Unzoomed, the picture stays in place; the bars keep their positions.
    if (m_zoomFactor <= 1.0)
        m_scrollX = m_scrollY = 0;
}

void CApp_ViewerLayouter_Slice::Scroll(bool vertical, UINT code) {
    CApp_ViewerWnd* window = ValidWindow();
    if (!window)
        return;
    CApp_ViewerWnd::SScrollInfo info;
    window->GetScrollInfo(vertical, info);
    int32_t position = info.nPos;
    switch (code) {
    case CApp_ViewerWnd::kLineUp:
    case CApp_ViewerWnd::kPageUp:
        position -= kScrollStep;
        break;
    case CApp_ViewerWnd::kLineDown:
    case CApp_ViewerWnd::kPageDown:
        position += kScrollStep;
        break;
    // During a thumb drag the current place is in nTrackPos, while nPos still holds the last
    // position set.
    case CApp_ViewerWnd::kThumbTrack:
        position = info.nTrackPos;
        break;
    default:
        break;
    }
    // Must stay the same formula as the range in UpdateScrollBar, or a position would not convert
    // back to the relative value it came from. With nMax 500 and nPage 401 the limit is 99; a line
    // down from 50 gives 80 and a relative position of about 0.81.
    const int32_t limit = info.nMax > int32_t(info.nPage) ? info.nMax - int32_t(info.nPage) : info.nMax;
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    position = std::clamp(position, 0, std::max(limit, 0));
    double relative = vertical ? m_relScrollY : m_relScrollX;
    // With a limit of 0 there is nothing to divide by, and the former relative position is kept.
    if (limit > 0)
        relative = double(position) / limit;
    info.nPos = position;
    window->SetScrollInfo(vertical, info);
    window->RedrawNow();
    // The member is deliberately not set here: OnOwnSubjectChanged compares the parameter with it,
    // and an equal value would skip the scroll bar update and redraw.
    CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
    access->SetValue(vertical ? m_relScrollPosYId : m_relScrollPosXId, relative);
}

void CApp_ViewerLayouter_Slice::OnOwnSubjectChanged() {
    CApp_ViewerLayouter::OnOwnSubjectChanged();
    CApp_ViewerWnd* window = ValidWindow();
    if (!window)
        return;
    CLSubject& own = GetOwnSubject();
    // Collects all differences so that bars and redraw follow once, after the last member is up to
    // date. A value that cannot be read leaves its member as it was.
    bool changed = false;
    CSize child;
    if (own.GetValue(m_childViewerSizeId, child) && (child.cx != m_childCx || child.cy != m_childCy)) {
        m_childCx = child.cx;
        m_childCy = child.cy;
        ComputeCanvas();
        changed = true;
    }
    double zoom = m_zoomFactor;
    if (own.GetValue(m_zoomFactorId, zoom) && zoom != m_zoomFactor) {
        m_zoomFactor = zoom;
        ComputeCanvas();
        changed = true;
    }
    // Relative positions do not enter the canvas size, so unlike child size and zoom they need no
    // ComputeCanvas.
    for (auto [id, relative] :
         {std::pair{m_relScrollPosXId, &m_relScrollX}, {m_relScrollPosYId, &m_relScrollY}}) {
        double value = *relative;
        if (own.GetValue(id, value) && value != *relative) {
            *relative = value;
            changed = true;
        }
    }
    if (changed) {
        UpdateScrollBars();
        window->RedrawSoon();
    }
}

void CApp_ViewerLayouter_Slice::Draw(CDC& dc) {
    const int saved = dc.SaveDC();
    CApp_ViewerWnd* window = ValidWindow();
    if (window && CLValidObject<1>::IsValidChecked(m_viewer.get())) {
        const RECT client = window->GetClientRect();
        const RECT& rect = GetRect();
        // PtInRect excludes the right and bottom edges, so when the rectangle fills the client
        // area it is the top left corner that makes it visible.
        const bool visible =
            PtInRect(client, POINT{rect.left, rect.top}) || PtInRect(client, POINT{rect.right, rect.bottom});
        RECT placement;
        // Half the overflow shifts the child's edge to the rectangle's edge, then the scroll
        // position moves it on. With overflow 300 and position 50 the canvas starts 200 pixels
        // left of the rectangle; 800 wide, it is centred over a width of 400.
        placement.left = rect.left - m_overflowX / 2 - m_scrollX;
        placement.top = rect.top - m_overflowY / 2 - m_scrollY;
        // A child narrower than the rectangle is centred and ignores the scroll position; the
        // height is treated separately in the same way.
        if (m_childCx < rect.right - rect.left)
            placement.left = (rect.right - rect.left) / 2 - m_canvasWidth / 2;
        if (m_childCy < rect.bottom - rect.top)
            placement.top = (rect.bottom - rect.top) / 2 - m_canvasHeight / 2;
        placement.right = placement.left + m_canvasWidth;
        placement.bottom = placement.top + m_canvasHeight;
        m_viewer->SetClientRect(visible, placement);
        m_viewer->SetBackgroundColor(GetBackgroundColor());
        if (CDC* buffer = m_buffer.GetDC(dc, client.right, client.bottom, COLORREF(-1))) {
            // The buffer is still flushed after an incomplete paint, so what has been drawn so far
            // shows until DrawPending runs.
            if (!m_viewer->Paint(*buffer))
                m_drawingPending = true;
            m_buffer.Flush(dc, client, true);
        }
    }
    dc.RestoreDC(saved);
}

// Draws straight on the window, outside Draw and its buffer, and clears the flag so that repeated
// calls do nothing until another Paint returns false.
void CApp_ViewerLayouter_Slice::DrawPending() {
    CApp_ViewerWnd* window = ValidWindow();
    if (!m_drawingPending || !window || !m_viewer)
        return;
    window->DrawOnWindow([this](CDC& dc) { m_viewer->DrawUpdate(dc, true); });
    m_drawingPending = false;
}

CApp_ViewerInteractor* CApp_ViewerLayouter_Slice::GetInteractorAt(POINT point) {
    if (!CLValidObject<1>::IsValidChecked(m_viewer.get()))
        return nullptr;
    // The hit test uses the viewer's own rectangle, not the layouter's, as the picture's placement
    // differs from it when zoomed or scrolled.
    return PtInRect(m_viewer->GetClientRect(), point) ? m_viewer->GetInteractor() : nullptr;
}

CApp_ViewerInteractor* CApp_ViewerLayouter_Slice::GetInteractor() {
    return CLValidObject<1>::IsValidChecked(m_viewer.get()) ? m_viewer->GetInteractor() : nullptr;
}

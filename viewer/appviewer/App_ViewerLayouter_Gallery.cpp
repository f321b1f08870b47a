/*
 * Shows one slice viewer for each combination of the data's dimensions other than the channels, as
 * a row of captioned cells that scrolls sideways. An update rebuilds the viewers when the
 * dimensions have changed, then works out scroll position and active viewer from the shared
 * coordinate position; a click writes that position. Viewers, positions and captions are parallel
 * lists with one index. Painting and fetching are separate: Draw paints what the viewers have and
 * queues those needing data, and DrawPending fetches for one queued viewer per call.
 */
#include "viewer/appviewer/App_ViewerLayouter_Gallery.h"

#include "Applications/core/App_PreView.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_Validator_Layouter.h"
#include "viewer/appviewer/App_Viewer.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "workspace/core/ColorFactory.h"

#include <algorithm>

namespace {

// The dimension of this name gets no cells of its own: it is skipped in the preferred extent and
// in the viewers' positions.
const CString kChannelCode = L"ch";
constexpr int kBackgroundPart = 0;
constexpr int kTextPart = 1;

} // namespace

CApp_ViewerLayouter_Gallery::CApp_ViewerLayouter_Gallery(CApp_PreView* data) : m_data(data) {
    CLSubject& own = GetOwnSubject();
    m_dataStatusId = own.AddParamTyped<uint32_t>(L"DataStatus", 0);
    m_channelsId = own.AddParamTyped<CLSubject>(L"Channels", CLSubject());
    m_isEnabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    m_coorPositionId = own.AddParamTyped<CLSubject>(L"CoorPosition", CLSubject());
}

CApp_ViewerLayouter_Gallery::~CApp_ViewerLayouter_Gallery() = default;

// An id of 0 for the coordinate position or the enabled state leaves the own parameter unconnected
// with its initial value, so the gallery is then enabled. Data status and channels are connected
// without that test.
void CApp_ViewerLayouter_Gallery::SetParameterIds(uint32_t dataStatusId, uint32_t channelsId,
                                                  uint32_t coorPositionId, uint32_t progressId,
                                                  uint32_t isEnabledId) {
    ConnectSubjectID(dataStatusId, m_dataStatusId);
    ConnectSubjectID(channelsId, m_channelsId);
    if (coorPositionId != 0)
        ConnectSubjectID(coorPositionId, m_coorPositionId);
    SetProgressId(progressId);
    if (isEnabledId != 0)
        ConnectSubjectID(isEnabledId, m_isEnabledId);
}

void CApp_ViewerLayouter_Gallery::SynchronizeAll() {
    SynchronizeConnectors({});
}

CApp_ViewerWnd* CApp_ViewerLayouter_Gallery::ValidWindow() const {
    return CLValidObject<0>::IsValid(m_window) ? m_window : nullptr;
}

void CApp_ViewerLayouter_Gallery::DeleteViewer(CApp_Viewer_OneSlice* viewer) {
    if (!CLValidObject<1>::IsValidChecked(viewer))
        return;
    // The change manager must drop the viewer before it is deleted, or it would keep a dangling
    // observer.
    GetOwnChangeManager().RemoveObserver(viewer);
    delete viewer;
}

void CApp_ViewerLayouter_Gallery::Detach() {
    // The base clears the window first, so nothing below can draw on it while the viewers go.
    CApp_ViewerLayouter::Detach();
    m_drawingPending = false;
    for (CApp_Viewer_OneSlice* viewer : m_viewers)
        DeleteViewer(viewer);
    m_viewers.clear();
    m_positions.clear();
    m_drawingQueue.clear();
}

// Rebuilds the queue from scratch in cell order, which also drops viewers that have got their data
// since. The pending flag is only raised here; DrawPending lowers it once the queue has run empty.
void CApp_ViewerLayouter_Gallery::UpdateDrawingQueue() {
    m_drawingQueue.clear();
    for (CApp_Viewer_OneSlice* viewer : m_viewers)
        if (CLValidObject<1>::IsValidChecked(viewer) && viewer->NeedsData())
            m_drawingQueue.push_back(viewer);
    if (!m_drawingQueue.empty() && !m_drawingPending && ValidWindow())
        m_drawingPending = true;
}

// Moves a viewer to the front of the queue, so that visible cells are fetched before hidden ones.
// As Draw calls this from left to right, the last visible cell ends up first: cells 2, 3 and 4 are
// fetched as 4, 3, 2.
void CApp_ViewerLayouter_Gallery::DrawSoon(CApp_Viewer_OneSlice* viewer) {
    if (!viewer->NeedsData())
        return;
    m_drawingQueue.erase(std::remove(m_drawingQueue.begin(), m_drawingQueue.end(), viewer),
                         m_drawingQueue.end());
    m_drawingQueue.push_front(viewer);
}

void CApp_ViewerLayouter_Gallery::DrawPending() {
    CApp_ViewerWnd* window = ValidWindow();
    if (!m_drawingPending || m_drawingQueue.empty() || !window)
        return;
    CApp_Viewer_OneSlice* viewer = m_drawingQueue.front();
    // Taken out before the fetch, so a viewer that still needs data afterwards waits until the
    // queue is next rebuilt.
    m_drawingQueue.pop_front();
    if (CLValidObject<1>::IsValidChecked(viewer))
        window->DrawOnWindow([viewer](CDC& dc) {
            RECT windowRows;
            RECT sourceRows;
            viewer->Fetch(windowRows, sourceRows);
            viewer->Paint(dc);
        });
    m_drawingPending = !m_drawingQueue.empty();
}

CApp_ViewerInteractor* CApp_ViewerLayouter_Gallery::GetInteractorAt(POINT point) {
    for (CApp_Viewer_OneSlice* viewer : m_viewers)
        if (CLValidObject<1>::IsValidChecked(viewer) && PtInRect(viewer->GetClientRect(), point))
            return viewer->GetInteractor();
    return nullptr;
}

CApp_ViewerLayouter_LineGallery::CApp_ViewerLayouter_LineGallery(CApp_PreView* data)
    : CApp_ViewerLayouter_Gallery(data) {}

CApp_ViewerLayouter_LineGallery::~CApp_ViewerLayouter_LineGallery() = default;

void CApp_ViewerLayouter_LineGallery::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    CApp_ViewerLayouter_Gallery::Attach(window, rect);
    // The update cycle inside the base Attach ran before the window was set, when OnUpdate returns
    // at once; this call builds the viewers.
    OnUpdate({});
}

void CApp_ViewerLayouter_LineGallery::Detach() {
    CApp_ViewerLayouter_Gallery::Detach();
    m_activeViewer = nullptr;
}

void CApp_ViewerLayouter_LineGallery::SetRect(const RECT& rect) {
    CApp_ViewerLayouter_Gallery::SetRect(rect);
    // Forgetting the last index makes UpdateLayout centre the current position again for the new
    // width, even though the position itself is unchanged.
    m_lastIndex = -1;
    m_recentre = true;
    UpdateLayout(false);
}

int32_t CApp_ViewerLayouter_LineGallery::GetPreferredExtent() {
    int32_t positionDimensions = 0;
    for (int i = 0; i < m_dimensions.GetParamCount(); ++i)
        if (m_dimensions.GetNameAt(i) != kChannelCode)
            ++positionDimensions;
    // Each dimension other than the channels adds 20 for its caption line, so two of them give
    // 190.
    return 150 + 20 * positionDimensions;
}

void CApp_ViewerLayouter_LineGallery::OnUpdate(const std::vector<uint32_t>& changedIds) {
    if (!m_window)
        return;
    // A change of progress alone still updates layout and queue, but skips the redraw at the end.
    const bool progressOnly = changedIds.size() == 1 && changedIds.front() == GetParentProgressId();
    CApp_ViewerLayouter_Gallery::OnUpdate(changedIds);
    m_recentre = true;
    m_dimensions = m_data ? m_data->GetOtherDimensions() : CLSubject();
    const CLParam* description =
        m_data ? m_data->GetOwnSubject().FindParamByName(L"OtherDimensions") : nullptr;
    const uint32_t count =
        description ? m_data->GetOwnSubject().GetParamChangeCount(description->GetId()) : 0;
    // The change count of the description tells whether the dimensions were written since the last
    // build. Comparing it avoids deleting and recreating all viewers on every update.
    if (count != m_seenDimensionsCount || m_viewers.empty()) {
        m_seenDimensionsCount = count;
        while (!m_viewers.empty()) {
            DeleteViewer(m_viewers.back());
            m_viewers.pop_back();
        }
        m_positions.clear();
        m_drawingQueue.clear();
        m_activeViewer = nullptr;
        BuildViewers();
    }
    // Must be read before UpdateLayout, which derives the active cell from it.
    GetOwnSubject().GetValue(m_coorPositionId, m_coorPosition);
    UpdateDrawingQueue();
    UpdateLayout(progressOnly);
    if (!progressOnly)
        RedrawNow();
}

void CApp_ViewerLayouter_LineGallery::BuildViewers() {
    m_captions.clear();
    CLSubject position;
    std::vector<uint32_t> sizes;
    for (int i = 0; i < m_dimensions.GetParamCount(); ++i) {
        const CString code = m_dimensions.GetNameAt(i);
        if (code == kChannelCode)
            continue;
        uint32_t size = 0;
        m_dimensions.GetValueByName(code, size);
        position.AddParamTyped<uint32_t>(code, 0);
        sizes.push_back(size);
    }
    // Runs at least once, so data without further dimensions gets a single viewer, and a dimension
    // of size 0 counts like one of size 1. Sizes of 3 and 2 give (0,0), (1,0), (2,0), (0,1),
    // (1,1), (2,1).
    for (;;) {
        auto* viewer = new CApp_Viewer_OneSlice(m_data, false, position);
        viewer->SetDecorator(GetFirstDecorator());
        // The progress id stays 0 here; SetActiveViewer connects it for the active viewer alone.
        viewer->SetParameterIds(m_dataStatusId, m_channelsId, 0, 0, 0, m_isEnabledId);
        GetOwnChangeManager().AddObserver(viewer);
        viewer->UpdateWithoutIds();
        viewer->SetWindow(m_window);
        m_viewers.push_back(viewer);
        m_positions.push_back(position);
        m_captions.push_back(MakeCaption(position));
        // Odometer order, the first dimension fastest.
        size_t advanced = 0;
        while (advanced < sizes.size()) {
            const CString code = position.GetNameAt(int(advanced));
            uint32_t index = 0;
            position.GetValueByName(code, index);
            if (index + 1 < sizes[advanced]) {
                position.SetValueByName(code, index + 1);
                break;
            }
            ++advanced;
        }
        if (advanced == sizes.size())
            break;
        // The dimensions that ran over start again at 0: after (2,0) with sizes 3 and 2, the
        // second index goes to 1 and the first is reset, giving (0,1).
        for (size_t i = 0; i < advanced; ++i)
            position.SetValueByName(position.GetNameAt(int(i)), uint32_t(0));
    }
}

CString CApp_ViewerLayouter_LineGallery::MakeCaption(const CLSubject& position) const {
    CLSubject labels;
    CString caption;
    // An empty caption is still stored by the caller, which keeps the lists parallel.
    if (!m_data || !CApp_Validator_Layouter::MakePositionLabels(*m_data, position, labels))
        return caption;
    for (int i = 0; i < labels.GetParamCount(); ++i) {
        const CString name = labels.GetNameAt(i);
        CString text;
        labels.GetValueByName(name, text);
        caption += name + L": " + text + L"\r\n";
    }
    return caption;
}

void CApp_ViewerLayouter_LineGallery::UpdateLayout(bool progressOnly) {
    CApp_ViewerWnd* window = ValidWindow();
    if (!window)
        return;
    const RECT& rect = GetRect();
    const int32_t width = rect.right - rect.left;
    const auto viewers = int32_t(m_viewers.size());
    // There is a gap before, between and after the cells. With cells of 200, a gap of 10 and 5
    // viewers the content is 1060 wide, and a window of 400 can scroll by up to 660.
    m_contentWidth = m_cellWidth * viewers + m_gap * (viewers + 1);
    m_maxScrollOffset = std::max(m_contentWidth - width, 0);
    int index = m_lastIndex;
    // Only an update or a new rectangle asks for centring. Otherwise the user's scroll offset is
    // kept and merely clamped, although Draw comes through here each time.
    if (m_recentre) {
        CLSubject sizes = m_dimensions;
        // The index counts from 1. Without any dimensions the single viewer is number 1; a
        // position that can't be resolved gives -1 and no active viewer.
        if (!CApp_Validator_Layouter::CoordinatesToPosition(sizes, m_coorPosition, index, true))
            index = m_dimensions.GetParamCount() == 0 ? 1 : -1;
        if (index != m_lastIndex) {
            // With the same sizes, index 3 gives 210 * 2 - 200 + 100 = 320, which puts that cell
            // at 110 to 310 in the window of 400.
            m_scrollOffset = (m_cellWidth + m_gap) * (index - 1) - width / 2 + m_cellWidth / 2;
            SetActiveViewer(index >= 1 && index <= viewers ? m_viewers[size_t(index - 1)] : nullptr,
                            progressOnly);
        }
        m_recentre = false;
    }
    m_lastIndex = index;
    m_scrollOffset = std::clamp(m_scrollOffset, 0, m_maxScrollOffset);
    CApp_ViewerWnd::SScrollInfo info;
    window->GetScrollInfo(false, info);
    info.nMin = 0;
    info.nMax = m_contentWidth;
    // By the Windows scroll bar convention the largest position is nMax - nPage + 1, here content
    // width minus window width, which matches m_maxScrollOffset.
    info.nPage = UINT(width + 1);
    info.nPos = m_scrollOffset;
    window->SetScrollInfo(false, info);
}

void CApp_ViewerLayouter_LineGallery::ConnectViewer(CApp_Viewer_OneSlice* viewer, bool withProgress) {
    // The viewer is taken off the change manager while its ids are changed and registered again
    // with the new set.
    GetOwnChangeManager().RemoveObserver(viewer);
    viewer->SetParameterIds(m_dataStatusId, m_channelsId, 0, withProgress ? GetProgressParamId() : 0, 0,
                            m_isEnabledId);
    GetOwnChangeManager().AddObserver(viewer);
}

void CApp_ViewerLayouter_LineGallery::SetActiveViewer(CApp_Viewer_OneSlice* viewer, bool progressOnly) {
    if (viewer == m_activeViewer)
        return;
    // The old viewer gives up the progress parameter before the new one gets it, so two cells
    // don't show progress together.
    if (CLValidObject<1>::IsValidChecked(m_activeViewer))
        ConnectViewer(m_activeViewer, false);
    if (CLValidObject<1>::IsValidChecked(viewer)) {
        ConnectViewer(viewer, true);
        // The viewer was only just connected, so it is told directly of the progress change that
        // caused this update.
        if (progressOnly)
            viewer->OnUpdate({GetProgressParamId()});
    }
    m_activeViewer = viewer;
}

RECT CApp_ViewerLayouter_LineGallery::CellRect(int index) const {
    const int32_t left = (m_cellWidth + m_gap) * index - m_scrollOffset + m_gap;
    return RECT{left, 10, left + m_cellWidth, m_cellHeight + 10};
}

void CApp_ViewerLayouter_LineGallery::Scroll(bool vertical, UINT code) {
    CApp_ViewerWnd* window = ValidWindow();
    if (vertical || !window)
        return;
    CApp_ViewerWnd::SScrollInfo info;
    window->GetScrollInfo(false, info);
    switch (code) {
    case CApp_ViewerWnd::kLineUp:
    case CApp_ViewerWnd::kPageUp:
        m_scrollOffset -= kScrollStep;
        break;
    case CApp_ViewerWnd::kLineDown:
    case CApp_ViewerWnd::kPageDown:
        m_scrollOffset += kScrollStep;
        break;
    case CApp_ViewerWnd::kThumbTrack:
        m_scrollOffset = info.nTrackPos;
        break;
    default:
        break;
    }
    // The steps and the tracked position may lead past either end.
    m_scrollOffset = std::clamp(m_scrollOffset, 0, m_maxScrollOffset);
    info.nPos = m_scrollOffset;
    window->SetScrollInfo(false, info);
    RedrawNow();
}

void CApp_ViewerLayouter_LineGallery::OnMouse(int event, UINT, int32_t x, int32_t) {
    if (event != 1 || !ValidWindow())
        return;
    // The inverse of CellRect. With an offset of 320, x = 115 gives 425 / 210 = 2, the third cell.
    // A gap belongs to the cell on its left, and the one before the first cell also gives 0, as
    // the division truncates towards zero.
    const int index = (m_scrollOffset - m_gap + x) / (m_cellWidth + m_gap);
    if (index >= 0 && index < int(m_viewers.size())) {
        m_coorPosition = m_positions[size_t(index)];
        CLSubjectFullAccess access = CLSubjectOwner::GetFullAccess();
        access->SetValue(m_coorPositionId, m_coorPosition);
    }
    // The new selection is painted from m_coorPosition at once, before the update cycle runs.
    RedrawNow();
    GetOwnChangeManager().Update(nullptr);
}

void CApp_ViewerLayouter_LineGallery::Draw(CDC& dc) {
    if (!ValidWindow())
        return;
    UpdateLayout(false);
    const RECT& rect = GetRect();
    dc.FillSolidRect(rect, GetBackgroundColor());
    dc.SetBkMode(TRANSPARENT);
    LogFont font;
    font.face = L"Arial";
    font.height = -13;
    font.weight = 600;
    const LogFont saved = dc.SelectFont(font);
    UpdateDrawingQueue();
    const int32_t width = rect.right - rect.left;
    for (size_t i = 0; i < m_viewers.size(); ++i) {
        CApp_Viewer_OneSlice* viewer = m_viewers[i];
        if (!CLValidObject<1>::IsValidChecked(viewer))
            continue;
        const RECT cell = CellRect(int(i));
        const bool visible = cell.left < width && cell.right > 0;
        const RECT viewerRect{cell.left, cell.top + 4, cell.right, cell.bottom - 4};
        // Hidden viewers are told too, so that none keeps an outdated rectangle or visibility.
        viewer->SetClientRect(visible, viewerRect);
        if (!visible)
            continue;
        const bool selected = CApp_Validator_Layouter::SameDimensions(m_positions[i], m_coorPosition, true);
        const COLORREF background = CColorFactory::GetStateColor(kBackgroundPart, selected ? 1 : 0, true);
        viewer->SetBackgroundColor(background);
        DrawSoon(viewer);
        // Half a gap is filled on either side, so the backgrounds of neighbouring cells meet. This
        // has to precede Paint, or it would cover the picture.
        dc.FillSolidRect(RECT{cell.left - m_gap / 2, cell.top, cell.right + m_gap / 2, cell.bottom},
                         background);
        viewer->Paint(dc);
        if (i < m_captions.size()) {
            dc.SetTextColor(CColorFactory::GetStateColor(kTextPart, selected ? 1 : 0, true));
            // The picture is taken to be as high as it is wide, and the caption starts 3 below it:
            // 14 + 200 + 3 = 217 for a cell of 200.
            const int32_t captionTop = viewerRect.top + (viewerRect.right - viewerRect.left) + 3;
            dc.DrawText(std::wstring(m_captions[i]),
                        RECT{viewerRect.left, captionTop, viewerRect.right, rect.bottom}, DT_RIGHT);
        }
    }
    dc.SelectFont(saved);
}

void CApp_ViewerLayouter_LineGallery::RedrawNow() {
    CApp_ViewerWnd* window = ValidWindow();
    if (!window)
        return;
    const RECT& rect = GetRect();
    window->DrawOnWindow([this, &rect](CDC& dc) {
        // The whole row is drawn into a buffer and copied in one go, which avoids flicker; without
        // a buffer nothing is drawn.
        if (CDC* buffer = m_buffer.GetDC(dc, rect.right - rect.left, rect.bottom - rect.top, COLORREF(-1))) {
            Draw(*buffer);
            m_buffer.Flush(dc, rect, true);
        }
    });
}

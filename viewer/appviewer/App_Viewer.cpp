/*
 * Turns changes of the observed parameters into a rendered slice on the window. OnUpdate reads
 * position, channels and progress, settles which rows are wanted, recomputes the picture's
 * rectangle and marks the data as due; Fetch then has the provider render those rows and converts
 * them in the renderer. m_needsData and m_pictureValid steer the drawing: DrawUpdate fetches what
 * is due and draws it, whereas Paint shows only what an earlier fetch has delivered. A new client
 * size enters the same path through SetClientRect.
 */
#include "viewer/appviewer/App_Viewer.h"

#include "Applications/core/App_PreView.h"
#include "Applications/core/SliceGeometry.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ViewerDecorator.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/display/NDV2DViewerRenderer.h"

#include <algorithm>

namespace {

// An id of 0 stands for a parameter that was not set, so it never counts as changed.
bool Holds(const std::vector<uint32_t>& ids, uint32_t id) {
    return id != 0 && std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool FindDimension(const CApp_PreView& provider, const CString& name, CNDDimensionSingle& dimension) {
    return provider.GetDimension(CNDDegreeOfFreedom::FromCode(name), dimension);
}

} // namespace

CApp_Viewer::CApp_Viewer(CApp_PreView* provider)
    : m_decoratorInterface(std::make_unique<CApp_ViewerDecoratorInterface>(this)), m_provider(provider) {}

// Defined here because the header only forward-declares CApp_ViewerDecoratorInterface, and
// unique_ptr needs the complete type to delete it.
CApp_Viewer::~CApp_Viewer() = default;

void CApp_Viewer::SetWindow(CApp_ViewerWnd* window) {
    if (CLValidObject<1>::IsValidChecked(m_decoratorInterface.get()))
        m_decoratorInterface->SetWindow(window);
    m_window = window;
    // Hidden until SetClientRect supplies a rectangle for the new window; DrawUpdate draws nothing
    // before that.
    m_visible = false;
}

void CApp_Viewer::SetDecorator(CApp_ViewerDecorator* decorator) {
    m_decoratorInterface->SetDecorator(decorator);
}

CApp_ViewerInteractor* CApp_Viewer::GetInteractor() {
    return m_decoratorInterface->ConnectInteractor();
}

void CApp_Viewer::DrawDecorator(CDC& dc) {
    m_decoratorInterface->Draw(dc);
}

void CApp_Viewer::SetClientRect(bool visible, const RECT& rect) {
    m_visible = visible;
    m_clientRect = rect;
}

// Paints up to four strips around the picture and leaves the picture's own pixels alone. The
// strips span the full client height or width, so they overlap in the corners; a side that the
// picture reaches gets none.
void CApp_Viewer::FillMargins(CDC& dc) const {
    const RECT& client = m_clientRect;
    const RECT& image = m_imageRect;
    if (image.left > client.left)
        dc.FillSolidRect(RECT{client.left, client.top, image.left, client.bottom}, m_background);
    if (image.right < client.right)
        dc.FillSolidRect(RECT{image.right, client.top, client.right, client.bottom}, m_background);
    if (image.top > client.top)
        dc.FillSolidRect(RECT{client.left, client.top, client.right, image.top}, m_background);
    if (image.bottom < client.bottom)
        dc.FillSolidRect(RECT{client.left, image.bottom, client.right, client.bottom}, m_background);
}

void CApp_Viewer::FillClient(CDC& dc) const {
    dc.FillSolidRect(m_clientRect, m_background);
}

CApp_Viewer_OneSlice::CApp_Viewer_OneSlice(CApp_PreView* provider, bool drawAtOnce, const CLSubject& position)
    : CApp_Viewer(provider), m_position(position), m_initialPosition(position), m_drawAtOnce(drawAtOnce) {}

CApp_Viewer_OneSlice::~CApp_Viewer_OneSlice() = default;

void CApp_Viewer_OneSlice::SetParameterIds(uint32_t dataStatusId, uint32_t channelsId, uint32_t positionId,
                                           uint32_t progressId, uint32_t viewerSizeId, uint32_t enabledId) {
    // Drops the ids of an earlier call first, so that a viewer given new parameters no longer
    // reacts to the old ones.
    ClearObservedIDs();
    m_dataStatusId = dataStatusId;
    m_channelsId = channelsId;
    m_positionId = positionId;
    m_progressId = progressId;
    m_viewerSizeId = viewerSizeId;
    m_enabledId = enabledId;
    m_enabled = true;
    // Without a position id OnUpdate never overwrites m_position, and the viewer stays on the
    // slice given at construction.
    m_position = m_initialPosition;
    AddObservedID(dataStatusId);
    AddObservedID(channelsId);
    for (uint32_t id : {positionId, progressId, viewerSizeId, enabledId})
        if (id != 0)
            AddObservedID(id);
}

CLSubject* CApp_Viewer_OneSlice::ObservedSubject() const {
    CLChangeManager* manager = GetChangeManager();
    return CLValidObject<0>::IsValid(manager) ? manager->GetSubject() : nullptr;
}

// Moves the band m_firstRow to m_lastRow on to the rows computed since the last call. It relies on
// m_position being current, and because it advances the band, it should run only for a real change
// of the progress.
bool CApp_Viewer_OneSlice::ReadProgress(const CString& yName, int32_t rowCount) {
    CLSubject* subject = ObservedSubject();
    CLSubject progress;
    if (!subject || !subject->GetValue(m_progressId, progress) || progress.GetParamCount() == 0)
        return false;
    // The new band starts on the last row of the previous one, so the two overlap by a row: after
    // a band ending at row 9, a progress of 20 rows gives rows 9 to 19.
    m_firstRow = m_lastRow;
    for (int i = 0; i < m_position.GetParamCount(); ++i) {
        const CString name = m_position.GetNameAt(i);
        uint32_t shown = 0;
        uint32_t computed = 0;
        // A differing coordinate means that the computation is working on another slice than the
        // one shown. A dimension the progress does not name is no obstacle.
        if (progress.GetValueByName(name, computed) &&
            (!m_position.GetValueByName(name, shown) || shown != computed))
            return false;
    }
    uint32_t rowsDone = 0;
    if (progress.GetValueByName(yName, rowsDone) && rowsDone != 0) {
        m_lastRow = int32_t(rowsDone) - 1;
    } else {
        // No row count, or a count of 0, selects the whole slice.
        m_firstRow = 0;
        m_lastRow = rowCount - 1;
    }
    // The count has fallen, as when a computation starts again: with the last band ending at row
    // 99 and 10 rows done now, 99 to 9 becomes 0 to 9.
    if (m_firstRow > m_lastRow)
        m_firstRow = 0;
    return true;
}

void CApp_Viewer_OneSlice::ComputePhysicalExtent(const CString& xName, const CString& yName) {
    if (xName.IsEmpty() || yName.IsEmpty()) {
        m_physicalWidth = m_physicalHeight = 0.0;
        return;
    }
    // A square aspect remains in force if either dimension is unknown to the provider.
    m_physicalWidth = m_physicalHeight = 1.0;
    CNDDimensionSingle x;
    CNDDimensionSingle y;
    if (m_provider && FindDimension(*m_provider, xName, x) && FindDimension(*m_provider, yName, y))
        ComputeSliceAspect(x, y, m_physicalWidth, m_physicalHeight);
}

void CApp_Viewer_OneSlice::ComputeImageRect() {
    const RECT& client = m_clientRect;
    const bool sameInputs =
        Width(client) == Width(m_lastClientRect) && Height(client) == Height(m_lastClientRect) &&
        m_physicalWidth == m_lastPhysicalWidth && m_physicalHeight == m_lastPhysicalHeight;
    // The fit depends only on the client's size and the physical extent, so a rectangle that
    // merely moves keeps its display size. The check also limits writes to the viewer size
    // parameter, which this viewer observes itself.
    if (!sameInputs) {
        m_lastClientRect = client;
        m_lastPhysicalWidth = m_physicalWidth;
        m_lastPhysicalHeight = m_physicalHeight;
        FitDisplaySize(SIZE{Width(client), Height(client)}, m_physicalWidth, m_physicalHeight, m_displaySize);
        if (m_viewerSizeId != 0 && ObservedSubject()) {
            CLSubjectFullAccess access = GetFullAccess();
            access->SetValue(m_viewerSizeId, CSize(m_displaySize.cx, m_displaySize.cy));
        }
    }
    // Both halves are rounded down separately: a client 101 wide with a picture 50 wide gives 50 -
    // 25 = 25 on the left and leaves 26 on the right.
    m_imageRect.left = client.left + Width(client) / 2 - m_displaySize.cx / 2;
    m_imageRect.top = client.top + Height(client) / 2 - m_displaySize.cy / 2;
    m_imageRect.right = m_imageRect.left + m_displaySize.cx;
    m_imageRect.bottom = m_imageRect.top + m_displaySize.cy;
    m_decoratorInterface->SetImageRect(m_imageRect);
}

// The order matters: the position must be read before ReadProgress compares it, and the slice
// dimensions supply the row count for the band. An empty list of ids is taken as a change of
// everything.
void CApp_Viewer_OneSlice::OnUpdate(const std::vector<uint32_t>& changedIds) {
    CLSubject* subject = ObservedSubject();
    bool dataChanged = changedIds.empty() || Holds(changedIds, m_dataStatusId) ||
                       Holds(changedIds, m_positionId) || Holds(changedIds, m_channelsId);
    if (m_positionId != 0 && subject)
        subject->GetValue(m_positionId, m_position);
    m_sliceDimensions = m_provider ? m_provider->GetSliceDimensions() : CLSubject();
    CString xName;
    CString yName;
    uint32_t rowCount = 0;
    // The first slice dimension runs along x, the second along y, and the value of the second is
    // the number of rows. With fewer than two, the names stay empty and the row count 0.
    if (m_sliceDimensions.GetParamCount() >= 2) {
        xName = m_sliceDimensions.GetNameAt(0);
        yName = m_sliceDimensions.GetNameAt(1);
        m_sliceDimensions.GetValueByName(yName, rowCount);
    }
    // ReadProgress is evaluated last on purpose: it must not advance the band unless the progress
    // parameter is among the changes.
    const bool partial =
        m_progressId != 0 && Holds(changedIds, m_progressId) && ReadProgress(yName, int32_t(rowCount));
    if (dataChanged && !partial) {
        m_firstRow = 0;
        m_lastRow = int32_t(rowCount) - 1;
    }
    dataChanged = dataChanged || partial;

    ComputePhysicalExtent(xName, yName);
    CNDDimensionSingle x;
    CNDDimensionSingle y;
    if (m_provider) {
        FindDimension(*m_provider, xName, x);
        FindDimension(*m_provider, yName, y);
    }
    m_decoratorInterface->SetImageGeometry(x.GetRange(), y.GetRange(),
                                           SIZE{LONG(x.GetSize()), LONG(y.GetSize())});
    ComputeImageRect();

    if (subject && m_channelsId != 0)
        subject->GetValue(m_channelsId, m_channels);
    if (subject && m_enabledId != 0)
        subject->GetValue(m_enabledId, m_enabled);
    if (dataChanged) {
        m_pictureValid = false;
        m_needsData = true;
    }
    // Without a valid window the data simply stays due, and a later draw or fetch picks it up.
    if (m_needsData && CLValidObject<0>::IsValid(m_window))
        DrawAfterChange(partial);
}

void CApp_Viewer_OneSlice::DrawAfterChange(bool partial) {
    m_window->DrawOnWindow([&](CDC& dc) {
        if (!m_visible) {
            DrawDecorator(dc);
            return;
        }
        dc.IntersectClipRect(m_window->GetClientRect());
        // Without draw at once, Paint only clears the client area here, since the data is still
        // due, and the fetch is left to a later call. Partial bands are always fetched and drawn
        // immediately, without repainting the margins.
        if (!m_drawAtOnce && !partial)
            Paint(dc);
        else
            DrawUpdate(dc, !partial);
    });
}

void CApp_Viewer_OneSlice::SetClientRect(bool visible, const RECT& rect) {
    // Only a new size calls for new data, because the provider renders for the display size; a
    // shifted rectangle reuses the converted picture.
    if (Width(rect) != Width(m_clientRect) || Height(rect) != Height(m_clientRect))
        m_needsData = true;
    CApp_Viewer::SetClientRect(visible, rect);
    ComputeImageRect();
    // The row rectangles are discarded: the fetch serves to have the picture ready for the next
    // Paint, which draws all of it.
    if (m_drawAtOnce && m_needsData) {
        RECT windowRows;
        RECT sourceRows;
        Fetch(windowRows, sourceRows);
    }
}

// Does nothing and returns two empty rectangles unless data is due. Otherwise it renders the
// current band, converts it and reports which window and source rows it covers.
void CApp_Viewer_OneSlice::Fetch(RECT& windowRows, RECT& sourceRows) {
    windowRows = sourceRows = RECT{0, 0, 0, 0};
    if (!m_needsData)
        return;
    SPreViewRenderResult slice;
    if (m_provider &&
        m_provider->Render(m_channels, m_position, m_firstRow, m_lastRow, m_displaySize, slice)) {
        if (!m_renderer)
            m_renderer = std::make_unique<CNDV2DViewerRenderer>();
        m_renderer->SetWindowSize(m_displaySize);
        m_renderer->SetLUT(std::span<const RGBQUAD>(slice.m_lut, slice.m_lut ? slice.m_lutEntries : 0));
        m_renderer->SetSource(slice.m_xStride, slice.m_yStride, slice.m_fullWidth, slice.m_fullHeight,
                              slice.m_sampleKind, slice.m_bitsPerSample);
        // Starts one row above the band where there is one, and ends just past it: a band at 40
        // with height 10 gives 39 to 50, a band at 0 gives 0 to 10.
        windowRows = RECT{0, slice.m_bandTop > 0 ? slice.m_bandTop - 1 : 0, m_displaySize.cx,
                          slice.m_bandTop + slice.m_bandHeight};
        sourceRows = RECT{0, slice.m_firstLine, slice.m_fullWidth, slice.m_firstLine + slice.m_ySize - 1};
        m_renderer->ConvertRows(slice.m_data, sourceRows);
        m_pictureValid = true;
    } else {
        m_pictureValid = false;
    }
    // Comes after ConvertRows, which still reads the slice's data, and also follows a failed
    // render.
    if (m_provider)
        m_provider->ReleaseRender();
    // Cleared after a failure too, so a failed render is not repeated until the next change;
    // meanwhile the client shows the background.
    m_needsData = false;
}

// Draws just the rows that Fetch reports, then the decorator, which the new rows may have covered.
// Once the data has been fetched, a further call has no effect.
void CApp_Viewer_OneSlice::DrawUpdate(CDC& dc, bool fillMargins) {
    if (!m_needsData || !m_visible)
        return;
    RECT windowRows;
    RECT sourceRows;
    Fetch(windowRows, sourceRows);
    if (m_renderer && m_pictureValid) {
        if (fillMargins)
            FillMargins(dc);
        m_renderer->Draw(dc, POINT{m_imageRect.left, m_imageRect.top}, windowRows, sourceRows);
        DrawDecorator(dc);
    } else {
        FillClient(dc);
    }
}

// Never fetches. While data is due it shows the background and returns false, which tells the
// caller that a Fetch has to follow.
bool CApp_Viewer_OneSlice::Paint(CDC& dc) {
    if (m_pictureValid && m_renderer && !m_needsData) {
        FillMargins(dc);
        m_renderer->DrawAll(dc, POINT{m_imageRect.left, m_imageRect.top});
        DrawDecorator(dc);
    } else {
        FillClient(dc);
    }
    return !m_needsData;
}

// Leaves the result as it was if there is no provider.
void CApp_Viewer_OneSlice::GetValueAt(CApp_StatusBarWnd::SPositionalData& result, double x, double y,
                                      bool withCoordinates) {
    if (m_provider)
        m_provider->GetPositionAxes(result, x, y, m_channels, m_position, withCoordinates);
}

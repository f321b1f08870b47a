/*
 * Flattens numbered groups of viewers into one line of entries and hands them to a frame window
 * that makes the panes. SetRowPanes changes a group and Attach supplies the window; both end in
 * BuildEntries, which rebuilds the list from the groups. The groups outlive the frame, so after
 * Detach a later Attach shows the same viewers again.
 */
#include "Applications/core/App_SplitterVectorBuilder.h"

#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ViewerWnd.h"

CApp_SplitterVectorBuilder::CApp_SplitterVectorBuilder(int groupCount, bool stacked)
    : m_groups(size_t(std::max(groupCount, 0))), m_stacked(stacked) {}

CApp_SplitterVectorBuilder::~CApp_SplitterVectorBuilder() {
    // The frame goes first, so its panes let go of the viewers before these are removed.
    delete m_frame.data();
    for (const SGroup& group : m_groups)
        for (CApp_ViewerLayouter* viewer : group.m_viewers)
            RemoveChild(viewer, group.m_ownsViewers);
}

void CApp_SplitterVectorBuilder::SetRowPanes(int group, const std::vector<CApp_ViewerLayouter*>& viewers,
                                             bool ownsViewers) {
    if (group < 0 || size_t(group) >= m_groups.size())
        return;
    // No pane may show a viewer that goes.
    if (m_frame)
        m_frame->SetEntries({});
    SGroup& record = m_groups[size_t(group)];
    for (CApp_ViewerLayouter* viewer : record.m_viewers)
        RemoveChild(viewer, record.m_ownsViewers);
    record.m_ownsViewers = ownsViewers;
    record.m_viewers = viewers;
    for (CApp_ViewerLayouter* viewer : viewers)
        if (viewer)
            AddChild(viewer);
    BuildEntries();
}

// One counter runs across the groups, and a null or invalid viewer leaves no gap. Groups of 2 and
// 1 viewers give columns 0, 1 and 2 of row 0, or rows 0, 1 and 2 of column 0 when stacked.
void CApp_SplitterVectorBuilder::BuildEntries() {
    m_entries.clear();
    int32_t row = 0;
    int32_t column = 0;
    for (const SGroup& group : m_groups)
        for (CApp_ViewerLayouter* viewer : group.m_viewers) {
            if (!CLValidObject<1>::IsValidChecked(viewer))
                continue;
            m_entries.push_back({row, column, viewer});
            (m_stacked ? row : column) += 1;
        }
    if (m_frame)
        m_frame->SetEntries(m_entries);
}

void CApp_SplitterVectorBuilder::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    CApp_ViewerLayouter::Attach(window, rect);
    if (!m_frame && window) {
        m_frame = new CApp_SplitterFrameWnd(window);
        m_frame->show();
    }
    // The area is set before the entries, so the frame can lay the panes out in their final size
    // at once.
    SetRect(rect);
    BuildEntries();
}

void CApp_SplitterVectorBuilder::Detach() {
    // The viewers belong to their groups, not to the window: the base's Detach would delete them.
    delete m_frame.data();
    m_window = nullptr;
}

void CApp_SplitterVectorBuilder::SetRect(const RECT& rect) {
    CApp_ViewerLayouter::SetRect(rect);
    if (m_frame)
        m_frame->Place(ToQRect(rect));
}

void CApp_SplitterVectorBuilder::Draw(CDC& dc) {
    dc.FillSolidRect(GetRect(), GetBackgroundColor());
}

std::vector<CApp_ViewerWnd*> CApp_SplitterVectorBuilder::GetPanes() const {
    std::vector<CApp_ViewerWnd*> panes;
    if (m_frame)
        for (CApp_SplitterEntryWnd* pane : m_frame->GetPanes())
            panes.push_back(pane);
    return panes;
}

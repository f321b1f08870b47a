#include "Applications/core/App_SplitterVectorBuilder.h"

#include "platform/dc/DC.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QSplitter>
#include <QVBoxLayout>

CApp_SplitterVectorBuilder::CApp_SplitterVectorBuilder(int groupCount, bool stacked)
    : m_groups(size_t(std::max(groupCount, 0))), m_stacked(stacked) {}

CApp_SplitterVectorBuilder::~CApp_SplitterVectorBuilder() {
    RemovePanes();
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
    RemovePanes();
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
    LayOut();
}

void CApp_SplitterVectorBuilder::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    CApp_ViewerLayouter::Attach(window, rect);
    if (!m_frame && window) {
        m_frame = new QWidget(window);
        auto* layout = new QVBoxLayout(m_frame);
        layout->setContentsMargins(0, 0, 0, 0);
        m_frame->show();
    }
    SetRect(rect);
    LayOut();
}

void CApp_SplitterVectorBuilder::Detach() {
    // The viewers belong to their groups, not to the window: the base's Detach would delete them.
    RemovePanes();
    delete m_frame.data();
    m_window = nullptr;
}

void CApp_SplitterVectorBuilder::SetRect(const RECT& rect) {
    CApp_ViewerLayouter::SetRect(rect);
    if (m_frame)
        m_frame->setGeometry(ToQRect(rect));
}

void CApp_SplitterVectorBuilder::Draw(CDC& dc) {
    dc.FillSolidRect(GetRect(), GetBackgroundColor());
}

std::vector<CApp_ViewerWnd*> CApp_SplitterVectorBuilder::GetPanes() const {
    std::vector<CApp_ViewerWnd*> panes;
    for (const QPointer<CApp_ViewerWnd>& pane : m_panes)
        if (pane)
            panes.push_back(pane);
    return panes;
}

void CApp_SplitterVectorBuilder::RemovePanes() {
    for (const QPointer<CApp_ViewerWnd>& pane : m_panes)
        if (pane)
            pane->SetViewer(nullptr);
    if (m_frame)
        for (QWidget* child : m_frame->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            delete child;
    m_panes.clear();
}

void CApp_SplitterVectorBuilder::LayOut() {
    RemovePanes();
    if (!m_frame)
        return;
    const size_t count = m_entries.size();
    const int32_t lines =
        count == 0 ? 0 : (m_stacked ? m_entries.back().m_row : m_entries.back().m_column) + 1;
    if (count == 0 || lines > kMaxPanes)
        return;
    const auto makePane = [this](QWidget* parent, CApp_ViewerLayouter* viewer) {
        auto* pane = new CApp_ViewerWnd(false, false, parent);
        pane->show();
        pane->SetViewer(viewer);
        m_panes.emplace_back(pane);
        return pane;
    };
    if (count == 1) {
        m_frame->layout()->addWidget(makePane(m_frame, m_entries.front().m_viewer));
        return;
    }
    auto* splitter = new QSplitter(m_stacked ? Qt::Vertical : Qt::Horizontal, m_frame);
    splitter->setChildrenCollapsible(false);
    m_frame->layout()->addWidget(splitter);
    for (const SEntry& entry : m_entries)
        splitter->addWidget(makePane(splitter, entry.m_viewer));
    const int extent = (m_stacked ? m_frame->height() : m_frame->width()) / int(count);
    splitter->setSizes(QList<int>(qsizetype(count), std::max(extent, 1)));
    splitter->show();
}

#pragma once
// Several viewers of an application side by side or stacked in one line: the viewers are kept in
// numbered groups and laid out, group after group, each in a pane window of its own between splitter
// bars. A single viewer fills the whole area without bars.

#include "Applications/core/App_SplitterFrameWnd.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

#include <QPointer>

#include <vector>

class CApp_SplitterVectorBuilder : public CApp_ViewerLayouter {
public:
    static constexpr int kMaxPanes = CApp_SplitterFrameWnd::kMaxLines;
    using SEntry = CApp_SplitterFrameWnd::SEntry;

    CApp_SplitterVectorBuilder(int groupCount, bool stacked);
    ~CApp_SplitterVectorBuilder() override;

    // Ignored for a group outside the constructor's count. The viewers a group owned go with it.
    void SetRowPanes(int group, const std::vector<CApp_ViewerLayouter*>& viewers, bool ownsViewers);

    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void SetRect(const RECT& rect) override;
    void Draw(CDC& dc) override;

    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    // The pane windows shown now, row by row.
    std::vector<CApp_ViewerWnd*> GetPanes() const;
    // Null until the layouter is attached to a window.
    CApp_SplitterFrameWnd* GetFrame() const { return m_frame; }

private:
    struct SGroup {
        bool m_ownsViewers = false;
        std::vector<CApp_ViewerLayouter*> m_viewers;
    };

    void BuildEntries();

    std::vector<SGroup> m_groups;
    bool m_stacked;
    std::vector<SEntry> m_entries;
    // The frame holding the panes, a child of the host window.
    QPointer<CApp_SplitterFrameWnd> m_frame;
};

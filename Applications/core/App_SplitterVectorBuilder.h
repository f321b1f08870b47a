#pragma once
// Several viewers of an application side by side or stacked in one line: the viewers are kept in
// numbered groups and laid out, group after group, each in a pane window of its own between splitter
// bars. A single viewer fills the whole area without bars.

#include "viewer/appviewer/App_ViewerLayouter.h"

#include <QPointer>

#include <vector>

class QWidget;

class CApp_SplitterVectorBuilder : public CApp_ViewerLayouter {
public:
    static constexpr int kMaxPanes = 50;

    struct SEntry {
        int32_t m_row;
        int32_t m_column;
        CApp_ViewerLayouter* m_viewer;
    };

    CApp_SplitterVectorBuilder(int groupCount, bool stacked);
    ~CApp_SplitterVectorBuilder() override;

    // Ignored for a group outside the constructor's count. The viewers a group owned go with it.
    void SetRowPanes(int group, const std::vector<CApp_ViewerLayouter*>& viewers, bool ownsViewers);

    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void SetRect(const RECT& rect) override;
    void Draw(CDC& dc) override;

    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    // The pane windows shown now, in the entries' order.
    std::vector<CApp_ViewerWnd*> GetPanes() const;

private:
    struct SGroup {
        bool m_ownsViewers = false;
        std::vector<CApp_ViewerLayouter*> m_viewers;
    };

    void BuildEntries();
    void LayOut();
    void RemovePanes();

    std::vector<SGroup> m_groups;
    bool m_stacked;
    std::vector<SEntry> m_entries;
    // The frame holding the panes, a child of the host window.
    QPointer<QWidget> m_frame;
    std::vector<QPointer<CApp_ViewerWnd>> m_panes;
};

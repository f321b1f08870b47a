#pragma once
// The windows of the splitter layout: the frame that lays its entries out as a grid of splitter panes,
// and the pane that shows one viewer. The frame defers its layout while it has no area and shows
// nothing for a grid of more than 50 rows or columns; the operator cannot close it.

#include "viewer/appviewer/App_ViewerWnd.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class CApp_ViewerLayouter;
class QSplitter;

// A viewer host in a splitter pane; it does not own its viewer.
class CApp_SplitterEntryWnd : public CApp_ViewerWnd {
public:
    explicit CApp_SplitterEntryWnd(QWidget* parent) : CApp_ViewerWnd(false, false, parent) {}
};

class CApp_SplitterFrameWnd : public QWidget, public CLValidObject<0> {
public:
    struct SEntry {
        int32_t m_row;
        int32_t m_column;
        CApp_ViewerLayouter* m_viewer;
    };
    static constexpr int32_t kMaxLines = 50;
    // The id of the pane at row r and column c is kFirstPaneId + 16 r + c.
    static constexpr UINT kFirstPaneId = 59648;
    static constexpr UINT kSinglePaneId = 1;

    explicit CApp_SplitterFrameWnd(QWidget* parent);
    ~CApp_SplitterFrameWnd() override;

    void SetEntries(const std::vector<SEntry>& entries);
    // Moves the frame and makes a layout that waited for an area at once, not at the frame's resize:
    // Qt delivers the resize of a hidden frame late, possibly while it renders the frame with its
    // painting held, and panes made then would stay held from painting.
    void Place(const QRect& area);
    const std::vector<SEntry>& GetEntries() const { return m_entries; }
    // The panes shown now, row by row.
    std::vector<CApp_SplitterEntryWnd*> GetPanes() const;
    int32_t GetRowCount() const { return m_rows; }
    int32_t GetColumnCount() const { return m_columns; }
    // The last layout met an empty area and waits for the next size.
    bool IsPending() const { return m_pending; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void LayOut();
    void RemovePanes();

    std::vector<SEntry> m_entries;
    QPointer<QSplitter> m_splitter;
    QPointer<CApp_SplitterEntryWnd> m_singlePane;
    std::vector<QPointer<CApp_SplitterEntryWnd>> m_panes;
    bool m_pending = false;
    int32_t m_rows = 0, m_columns = 0;
};

#pragma once
// A gallery: one small one-slice viewer for every position of an application's data (every
// combination of the indices of the dimensions other than the channel dimension). The base owns the
// viewers, loads one viewer's data per redraw tick and answers interactor queries; the line gallery
// lays the viewers out in one scrollable row with captions, highlights the current position and makes
// a clicked cell's position the current one.

#include "foundation/gui/DisplayBuffer.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

#include <deque>
#include <vector>

class CApp_PreView;
class CApp_Viewer_OneSlice;

class CApp_ViewerLayouter_Gallery : public CApp_ViewerLayouter {
public:
    explicit CApp_ViewerLayouter_Gallery(CApp_PreView* data);
    ~CApp_ViewerLayouter_Gallery() override;

    // Data status and channels are always connected, the progress through the base, the others unless 0.
    void SetParameterIds(uint32_t dataStatusId, uint32_t channelsId, uint32_t coorPositionId,
                         uint32_t progressId, uint32_t isEnabledId);

    // Every connected value taken over from the parent.
    void SynchronizeAll();
    void Detach() override;
    void DrawPending() override;
    CApp_ViewerInteractor* GetInteractorAt(POINT point) override;

    const std::deque<CApp_Viewer_OneSlice*>& GetViewers() const { return m_viewers; }
    const std::deque<CApp_Viewer_OneSlice*>& GetDrawingQueue() const { return m_drawingQueue; }
    const std::deque<CLSubject>& GetPositions() const { return m_positions; }
    const std::vector<CString>& GetCaptions() const { return m_captions; }
    bool IsDrawingPending() const { return m_drawingPending; }
    uint32_t GetDataStatusId() const { return m_dataStatusId; }
    uint32_t GetChannelsId() const { return m_channelsId; }
    uint32_t GetIsEnabledId() const { return m_isEnabledId; }
    uint32_t GetCoorPositionId() const { return m_coorPositionId; }

protected:
    CApp_ViewerWnd* ValidWindow() const;
    // Takes the viewer out of the own change manager and deletes it.
    void DeleteViewer(CApp_Viewer_OneSlice* viewer);
    // The viewers that need data, in order; the pending flag set when there are any.
    void UpdateDrawingQueue();
    // Moves a viewer that needs data to the front, so that what is seen loads first.
    void DrawSoon(CApp_Viewer_OneSlice* viewer);

    CApp_PreView* m_data;
    std::deque<CApp_Viewer_OneSlice*> m_viewers;
    // The position each viewer shows, in the same order.
    std::deque<CLSubject> m_positions;
    std::deque<CApp_Viewer_OneSlice*> m_drawingQueue;
    std::vector<CString> m_captions;
    uint32_t m_dataStatusId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_isEnabledId = 0;
    uint32_t m_coorPositionId = 0;
    bool m_drawingPending = false;
};

class CApp_ViewerLayouter_LineGallery : public CApp_ViewerLayouter_Gallery {
public:
    static constexpr int32_t kScrollStep = 30;

    explicit CApp_ViewerLayouter_LineGallery(CApp_PreView* data);
    ~CApp_ViewerLayouter_LineGallery() override;

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void Draw(CDC& dc) override;
    void SetRect(const RECT& rect) override;
    void Scroll(bool vertical, UINT code) override;
    // Event 1, a press: the clicked cell's position becomes the current one.
    void OnMouse(int event, UINT flags, int32_t x, int32_t y) override;
    // The height of the gallery row with its captions and the scroll bar.
    int32_t GetPreferredExtent() override;

    RECT CellRect(int index) const;
    int32_t GetContentWidth() const { return m_contentWidth; }
    int32_t GetScrollOffset() const { return m_scrollOffset; }
    int32_t GetMaxScrollOffset() const { return m_maxScrollOffset; }
    CApp_Viewer_OneSlice* GetActiveViewer() const { return m_activeViewer; }

private:
    void BuildViewers();
    CString MakeCaption(const CLSubject& position) const;
    void UpdateLayout(bool progressOnly);
    void SetActiveViewer(CApp_Viewer_OneSlice* viewer, bool progressOnly);
    // Registers the viewer again, following the progress or not.
    void ConnectViewer(CApp_Viewer_OneSlice* viewer, bool withProgress);
    void RedrawNow();

    uint32_t m_seenDimensionsCount = 0;
    int32_t m_contentWidth = 0;
    int32_t m_scrollOffset = 0;
    int32_t m_maxScrollOffset = 0;
    int32_t m_cellWidth = 130;
    int32_t m_cellHeight = 180;
    int32_t m_gap = 10;
    CLSubject m_coorPosition;
    CLSubject m_dimensions;
    bool m_recentre = true;
    int m_lastIndex = -1;
    CApp_Viewer_OneSlice* m_activeViewer = nullptr;
    CDisplayBuffer m_buffer;
};

#pragma once
// Shows one slice of an application's data: owns one one-slice viewer, places its picture in the
// host window by a zoom factor and two relative scroll positions, drives the window's scroll bars and
// draws through an off-screen buffer.

#include "foundation/gui/DisplayBuffer.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

#include <memory>

class CApp_PreView;
class CApp_Viewer_OneSlice;

class CApp_ViewerLayouter_Slice : public CApp_ViewerLayouter {
public:
    // Lines and pages scroll by this many pixels.
    static constexpr int32_t kScrollStep = 30;

    CApp_ViewerLayouter_Slice(CApp_PreView* data, CString title);
    ~CApp_ViewerLayouter_Slice() override;

    // The first three are always connected, the progress through the base, the others unless 0.
    void SetParameterIds(uint32_t dataStatusId, uint32_t channelsId, uint32_t positionId, uint32_t progressId,
                         uint32_t zoomFactorId, uint32_t relScrollPosXId, uint32_t relScrollPosYId,
                         uint32_t isEnabledId);

    // An attached view draws with the new first decorator at once.
    void SetDecorators(CApp_ViewerDecorator* first, CApp_ViewerDecorator* second) override;
    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void Draw(CDC& dc) override;
    void SetRect(const RECT& rect) override;
    void Scroll(bool vertical, UINT code) override;
    void DrawPending() override;
    CApp_ViewerInteractor* GetInteractorAt(POINT point) override;
    CApp_ViewerInteractor* GetInteractor() override;

    CApp_Viewer_OneSlice* GetViewer() const { return m_viewer.get(); }
    SIZE GetCanvas() const { return SIZE{m_canvasWidth, m_canvasHeight}; }
    SIZE GetOverflow() const { return SIZE{m_overflowX, m_overflowY}; }
    POINT GetScrollPosition() const { return POINT{m_scrollX, m_scrollY}; }
    bool IsDrawingPending() const { return m_drawingPending; }
    const CString& GetTitle() const { return m_title; }

    uint32_t GetDataStatusId() const { return m_dataStatusId; }
    uint32_t GetPositionId() const { return m_positionId; }
    uint32_t GetChannelsId() const { return m_channelsId; }
    uint32_t GetIsEnabledId() const { return m_isEnabledId; }
    uint32_t GetChildViewerSizeId() const { return m_childViewerSizeId; }
    uint32_t GetZoomFactorId() const { return m_zoomFactorId; }
    uint32_t GetRelScrollPosXId() const { return m_relScrollPosXId; }
    uint32_t GetRelScrollPosYId() const { return m_relScrollPosYId; }

protected:
    void OnConnected() override;
    void OnOwnSubjectChanged() override;

private:
    CApp_ViewerWnd* ValidWindow() const;
    void ComputeCanvas();
    void UpdateScrollBars();
    void UpdateScrollBar(bool vertical);

    CApp_PreView* m_data;
    std::unique_ptr<CApp_Viewer_OneSlice> m_viewer;
    double m_relScrollX = 0.5;
    double m_relScrollY = 0.5;
    int32_t m_scrollX = 0;
    int32_t m_scrollY = 0;
    int32_t m_canvasWidth = 0;
    int32_t m_canvasHeight = 0;
    int32_t m_childCx = 0;
    int32_t m_childCy = 0;
    int32_t m_overflowX = 0;
    int32_t m_overflowY = 0;
    double m_zoomFactor = 1.0;
    CString m_title;
    uint32_t m_dataStatusId = 0;
    uint32_t m_positionId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_isEnabledId = 0;
    uint32_t m_childViewerSizeId = 0;
    uint32_t m_zoomFactorId = 0;
    uint32_t m_relScrollPosXId = 0;
    uint32_t m_relScrollPosYId = 0;
    bool m_drawingPending = false;
    CDisplayBuffer m_buffer;
};

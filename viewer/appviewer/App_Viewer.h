#pragma once
// An application viewer: draws one 2-D slice of its data provider into a rectangle of a viewer window,
// fitted with the slice's physical aspect and centred, the margins in the background colour, its
// decorator on top. It watches parameters of its layouter, so that a change of position, channels or
// data brings new data, and it can follow a running computation row by row.

#include "Applications/core/App_StatusBarWnd.h"
#include "foundation/LObserver.h"
#include "foundation/LSubject.h"
#include "platform/wintypes.h"

#include <memory>

class CApp_PreView;
class CApp_ViewerDecorator;
class CApp_ViewerDecoratorInterface;
class CApp_ViewerInteractor;
class CApp_ViewerWnd;
class CDC;
class CNDV2DViewerRenderer;

class CApp_Viewer : public CLObserver {
public:
    explicit CApp_Viewer(CApp_PreView* provider);
    ~CApp_Viewer() override;

    void SetWindow(CApp_ViewerWnd* window);
    void SetBackgroundColor(COLORREF colour) { m_background = colour; }
    void SetDecorator(CApp_ViewerDecorator* decorator);
    // The decorator's interactor, now serving this viewer.
    CApp_ViewerInteractor* GetInteractor();
    void DrawDecorator(CDC& dc);

    virtual void SetClientRect(bool visible, const RECT& rect);
    virtual void DrawUpdate(CDC& dc, bool fillMargins) = 0;
    // False while a fetch is due.
    virtual bool Paint(CDC& dc) = 0;
    virtual void Fetch(RECT& windowRows, RECT& sourceRows) = 0;
    virtual CApp_ViewerWnd* GetWindow() const { return m_window; }
    virtual bool NeedsData() const { return false; }
    // x and y are fractions of the picture's width and height.
    virtual void GetValueAt(CApp_StatusBarWnd::SPositionalData& result, double x, double y,
                            bool withCoordinates) = 0;

    const RECT& GetClientRect() const { return m_clientRect; }
    const RECT& GetImageRect() const { return m_imageRect; }
    SIZE GetDisplaySize() const { return m_displaySize; }
    bool IsVisible() const { return m_visible; }

protected:
    void FillMargins(CDC& dc) const;
    void FillClient(CDC& dc) const;

    std::unique_ptr<CApp_ViewerDecoratorInterface> m_decoratorInterface;
    CApp_PreView* m_provider;
    CApp_ViewerWnd* m_window = nullptr;
    RECT m_clientRect{0, 0, 0, 0};
    bool m_visible = false;
    SIZE m_displaySize{2, 2};
    RECT m_imageRect{0, 0, 0, 0};
    COLORREF m_background = 0;
};

class CApp_Viewer_OneSlice : public CApp_Viewer {
public:
    // With draw at once, a change of the data is fetched and drawn in the same update.
    CApp_Viewer_OneSlice(CApp_PreView* provider, bool drawAtOnce, const CLSubject& position);
    ~CApp_Viewer_OneSlice() override;

    // The first two are always observed, the others unless 0.
    void SetParameterIds(uint32_t dataStatusId, uint32_t channelsId, uint32_t positionId, uint32_t progressId,
                         uint32_t viewerSizeId, uint32_t enabledId);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void SetClientRect(bool visible, const RECT& rect) override;
    void DrawUpdate(CDC& dc, bool fillMargins) override;
    bool Paint(CDC& dc) override;
    void Fetch(RECT& windowRows, RECT& sourceRows) override;
    bool NeedsData() const override { return m_needsData; }
    void GetValueAt(CApp_StatusBarWnd::SPositionalData& result, double x, double y,
                    bool withCoordinates) override;

    bool IsPictureValid() const { return m_pictureValid; }
    int32_t GetFirstRow() const { return m_firstRow; }
    int32_t GetLastRow() const { return m_lastRow; }
    const CNDV2DViewerRenderer* GetRenderer() const { return m_renderer.get(); }

private:
    CLSubject* ObservedSubject() const;
    // True when the band is a partial one of a running computation.
    bool ReadProgress(const CString& yName, int32_t rowCount);
    void ComputePhysicalExtent(const CString& xName, const CString& yName);
    void ComputeImageRect();
    void DrawAfterChange(bool partial);

    uint32_t m_dataStatusId = 0;
    uint32_t m_positionId = 0;
    uint32_t m_enabledId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_progressId = 0;
    uint32_t m_viewerSizeId = 0;
    int32_t m_firstRow = 0;
    int32_t m_lastRow = 0;
    bool m_enabled = true;
    CLSubject m_channels;
    CLSubject m_position;
    CLSubject m_initialPosition;
    CLSubject m_sliceDimensions;
    double m_physicalWidth = 1.0;
    double m_physicalHeight = 1.0;
    std::unique_ptr<CNDV2DViewerRenderer> m_renderer;
    bool m_drawAtOnce;
    bool m_needsData = true;
    bool m_pictureValid = false;
    RECT m_lastClientRect{0, 0, 0, 0};
    double m_lastPhysicalWidth = 0.0;
    double m_lastPhysicalHeight = 0.0;
};

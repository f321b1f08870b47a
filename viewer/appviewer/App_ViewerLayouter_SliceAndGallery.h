#pragma once
// The composite layout most floating applications show their images in: the primary and the preview
// slice views side by side with their titles, optionally a line gallery of every position, the viewer
// control at the left, the look-up-table strip at the right and the slice control buttons below; each
// child in its own window, laid out by extents and weights and kept so on every change.

#include "foundation/gui/DisplayBuffer.h"
#include "viewer/appviewer/App_ViewerLayouter.h"

#include <memory>
#include <optional>
#include <vector>

class CApp_HelpTipMap;
class CApp_LUTWnd;
class CApp_PreView;
class CApp_StatusBarWnd;
class CApp_Validator_Layouter;
class CApp_ViewerDecorator_OneSlice;
class CApp_ViewerSliceControlButtons;
class CApp_Viewer_Control;
class QWidget;

// A sub-layouter (held in the child list) and the window hosting it (owned).
struct SViewPane {
    CApp_ViewerLayouter* m_layouter = nullptr;
    CApp_ViewerWnd* m_window = nullptr;
};

struct SLayoutRow;

// Extent 0 marks a flexible cell, sized by its weight.
struct SLayoutColumn {
    int32_t m_extent = 0;
    QWidget* m_window = nullptr;
    double m_weight = 0.0;
    std::vector<SLayoutRow> m_children;
};

struct SLayoutRow {
    int32_t m_extent = 0;
    QWidget* m_window = nullptr;
    double m_weight = 0.0;
    std::vector<SLayoutColumn> m_children;
};

class CApp_ViewerLayouter_SliceAndGallery : public CApp_ViewerLayouter {
public:
    static constexpr int32_t kMargin = 6;
    static constexpr UINT kLUTWindowId = 1654;
    static constexpr UINT kStatusBarId = 1655;
    static constexpr int32_t kStatusBarHeight = 20;

    CApp_ViewerLayouter_SliceAndGallery(CApp_PreView* primary, CApp_PreView* secondary,
                                        CApp_HelpTipMap* helpTips);
    ~CApp_ViewerLayouter_SliceAndGallery() override;

    void SetTitles(const CString& primary, const CString& preview);
    // The first is always connected, the progress through the base, the others unless 0.
    void SetParameterIds(uint32_t statusOriginalId, uint32_t statusCalcId, uint32_t channelsId,
                         uint32_t coorPositionId, uint32_t showTwoViewsId, uint32_t progressId,
                         uint32_t zoomFactorId, uint32_t relScrollPosXId, uint32_t relScrollPosYId,
                         uint32_t dataAtMousePositionId, uint32_t showStatusBarId, uint32_t isEnabledId);
    // Replaces the own decorator in this layout and its slice views.
    virtual void SetExternalDecorator(CApp_ViewerDecorator* decorator);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    void Attach(CApp_ViewerWnd* window, const RECT& rect) override;
    void Detach() override;
    void Draw(CDC& dc) override;
    void SetRect(const RECT& rect) override;
    // The point in the host window's client coordinates.
    CApp_ViewerInteractor* GetInteractorAt(POINT point) override;
    CApp_ViewerInteractor* GetInteractor() override { return nullptr; }

    const SViewPane& GetPrimaryPane() const { return m_primary; }
    const SViewPane& GetPreviewPane() const { return m_preview; }
    const SViewPane& GetGalleryPane() const { return m_gallery; }
    CApp_Viewer_Control* GetViewerControl() const { return m_viewerControl.get(); }
    CApp_ViewerSliceControlButtons* GetSliceControlButtons() const { return m_sliceButtons.get(); }
    CApp_LUTWnd* GetLUTWindow() const { return m_lut.get(); }
    CApp_StatusBarWnd* GetStatusBar() const { return m_statusBar.get(); }
    uint32_t GetNumberOfPositionsId() const { return m_numberOfPositionsId; }
    uint32_t GetShowTwoViewsId() const { return m_showTwoViewsId; }
    uint32_t GetShowGalleryId() const { return m_showGalleryId; }
    uint32_t GetShowStatusBarId() const { return m_showStatusBarId; }

protected:
    void OnOwnSubjectChanged() override;

private:
    CApp_ViewerWnd* ValidWindow() const;
    void CreateSliceView(SViewPane& pane, uint32_t statusId, CApp_PreView* data, const CString& title);
    void CreatePaneWindow(SViewPane& pane, UINT controlId);
    void DestroyPane(SViewPane& pane);
    bool UpdateGallery();
    bool ReadBool(uint32_t id) const;
    void Relayout();
    void HideAllWindows();
    QWidget* StatusBarWindow() const;
    int32_t MeasureTitleHeight() const;
    CApp_ViewerInteractor* PaneInteractorAt(const SViewPane& pane, POINT point) const;

    CApp_PreView* m_primaryData;
    CApp_PreView* m_secondaryData;
    std::unique_ptr<CApp_Validator_Layouter> m_validator;
    std::unique_ptr<CApp_ViewerDecorator_OneSlice> m_ownDecorator;
    std::unique_ptr<CApp_LUTWnd> m_lut;
    SViewPane m_primary;
    SViewPane m_preview;
    SViewPane m_gallery;
    std::unique_ptr<CApp_Viewer_Control> m_viewerControl;
    std::unique_ptr<CApp_ViewerSliceControlButtons> m_sliceButtons;
    std::unique_ptr<CApp_StatusBarWnd> m_statusBar;
    CApp_HelpTipMap* m_helpTips;
    bool m_twoViewsShown = true;
    mutable std::optional<int32_t> m_titleHeight;
    bool m_statusBarShown = true;
    uint32_t m_coorPositionId = 0;
    uint32_t m_positionId = 0;
    uint32_t m_numberOfPositionsId = 0;
    uint32_t m_statusOriginalId = 0;
    uint32_t m_statusCalcId = 0;
    uint32_t m_channelsId = 0;
    uint32_t m_showTwoViewsId = 0;
    uint32_t m_isEnabledId = 0;
    uint32_t m_showGalleryId = 0;
    uint32_t m_zoomFactorId = 0;
    uint32_t m_relScrollPosXId = 0;
    uint32_t m_relScrollPosYId = 0;
    uint32_t m_showStatusBarId = 0;
    uint32_t m_dataAtMousePositionId = 0;
    uint32_t m_seenStatusCount = 0;
    uint32_t m_seenChannelsCount = 0;
    CString m_primaryTitle = L"Original";
    CString m_previewTitle = L"Preview";
    CDisplayBuffer m_buffer;
};

#pragma once
// The column of charts of a quantification graph view: one graph layouter per element of a "Charts"
// list (each element the keys of the quantification elements one chart draws), handed in list order
// to a splitter layout as one row of panes. The multi-chart container keeps the layouters; the charts
// observer owns the container and binds it to the view's parameters.

#include "Applications/core/App_AutoObserverContainer.h"
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"

#include <memory>
#include <vector>

class CApp_SplitterVectorBuilder;

class CApp_Observer_MultiChart : public CApp_AutoObserverContainer {
public:
    struct SParentIds {
        uint32_t scaleParam = 0;
        uint32_t rangeParam = 0;
        uint32_t quantificationDescription = 0;
        uint32_t experimentActionDescription = 0;
        uint32_t charts = 0;
        uint32_t isEnabled = 0;
        uint32_t markerOption = 0;
        uint32_t lutOption = 0;
        uint32_t graphChannelSortState = 0;
    };

    CApp_Observer_MultiChart(CApp_SplitterVectorBuilder* builder, QWidget* notifyWindow,
                             CApp_HelpTipMap* helpTips);
    ~CApp_Observer_MultiChart() override;

    void SetParameterIds(const SParentIds& ids);
    void OnUpdate(const std::vector<uint32_t>& changedIds) override;

    // The layouters shown, in list order.
    const std::vector<CApp_ViewerLayouter_Graph*>& GetLayouters() const { return m_layouters; }

protected:
    // Create, change and remove the observer of one element.
    void AddForm(uint32_t elementId, int index) override;
    void MoveForm(uint32_t elementId, int index) override;
    void RemoveForm(CLObserver* observer) override;

private:
    uint32_t m_scaleId, m_rangeId, m_globalRangeId, m_quantificationId, m_experimentId, m_markerOptionId,
        m_lutId, m_sortId;
    CApp_SplitterVectorBuilder* m_builder;
    QWidget* m_notifyWindow;
    std::vector<CApp_ViewerLayouter_Graph*> m_layouters;
    // Every layouter made lives until the container goes, also after its element left the list.
    std::vector<std::unique_ptr<CApp_ViewerLayouter_Graph>> m_made;
    bool m_changed = false;
};

class CApp_Observer_Charts : public CLObserverWithSubject {
public:
    struct SParentIds {
        uint32_t quantificationDescription = 0;
        uint32_t charts = 0;
        uint32_t scaleParam = 0;
        uint32_t rangeParam = 0;
        uint32_t isEnabled = 0;
        uint32_t markerOption = 0;
        uint32_t lutOption = 0;
        uint32_t experimentActionDescription = 0;
        uint32_t graphChannelSortState = 0;
    };

    CApp_Observer_Charts(CApp_SplitterVectorBuilder* builder, QWidget* notifyWindow,
                         CApp_HelpTipMap* helpTips);
    ~CApp_Observer_Charts() override;

    void SetParameterIds(const SParentIds& ids);
    CApp_Observer_MultiChart& GetMultiChart() { return *m_multiChart; }

private:
    uint32_t m_quantificationId, m_experimentId, m_chartsId, m_scaleId, m_rangeId, m_enabledId,
        m_markerOptionId, m_lutId, m_sortId;
    std::unique_ptr<CApp_Observer_MultiChart> m_multiChart;
};

/*
 * Relays the parameters of a graph view through two levels of own subjects to one graph layouter
 * per chart. The charts observer mirrors the view's parameters and feeds them to the multi-chart
 * container, which mirrors them again for its layouters. The container's form callbacks raise a
 * flag and keep a list of raw pointers in row order; its OnUpdate then hands that list to the
 * splitter builder in one go. Ownership sits apart from the list, in a vector emptied by the
 * destructor.
 */
#include "viewer/appviewer/App_Observer_Charts.h"

#include "Applications/core/App_SplitterVectorBuilder.h"

#include <algorithm>

namespace {

using App_Quantification::ELUT;
using App_Quantification::EMarkerOption;

// A parent id of 0 means the view has no such parameter: the pair is passed over and the own
// parameter keeps the default it was added with.
void ConnectNonZero(CLObserverWithSubject& observer,
                    std::initializer_list<std::pair<uint32_t, uint32_t>> pairs) {
    for (const auto& [parent, own] : pairs)
        if (parent != 0)
            observer.ConnectSubjectID(parent, own);
}

} // namespace

CApp_Observer_MultiChart::CApp_Observer_MultiChart(CApp_SplitterVectorBuilder* builder, QWidget* notifyWindow,
                                                   CApp_HelpTipMap* helpTips)
    : CApp_AutoObserverContainer(helpTips), m_builder(builder), m_notifyWindow(notifyWindow) {
    CLSubject& own = GetOwnSubject();
    m_scaleId = own.AddParamTyped<SApp_ScaleParams>(L"ScaleParam", {});
    m_rangeId = own.AddParamTyped<SApp_RangeParams>(L"RangeParam", {});
    // The global range has no counterpart among the parent ids. It starts in this subject, and the
    // layouters share it because AddForm gives each of them the same id.
    m_globalRangeId = own.AddParamTyped<SApp_GlobalRangeParam>(L"GlobalRangeParam", {});
    m_quantificationId = own.AddParamTyped<SQuantificationDescription>(L"QuantificationDescription", {});
    m_experimentId = own.AddParamTyped<SExperimentActionDescription>(L"ExperimentActionDescription", {});
    m_markerOptionId = own.AddParamTyped<EMarkerOption>(L"MarkerOption", App_Quantification::eMarkerNone);
    m_lutId = own.AddParamTyped<ELUT>(L"LUTOption", App_Quantification::eLUTChannel);
    m_sortId = own.AddParamTyped<int32_t>(L"GraphChannelSortState", 0);
}

CApp_Observer_MultiChart::~CApp_Observer_MultiChart() {
    // The change manager was given raw pointers, so the layouters leave it before they are
    // destroyed. The loop runs over m_made, not m_layouters, and so also reaches those whose
    // element has left the list.
    for (const auto& layouter : m_made)
        GetOwnChangeManager().RemoveObserver(layouter.get());
    // The last made goes first.
    while (!m_made.empty())
        m_made.pop_back();
}

void CApp_Observer_MultiChart::SetParameterIds(const SParentIds& ids) {
    Connect(ids.charts, ids.isEnabled);
    ConnectNonZero(*this, {{ids.experimentActionDescription, m_experimentId},
                           {ids.scaleParam, m_scaleId},
                           {ids.rangeParam, m_rangeId},
                           {ids.quantificationDescription, m_quantificationId},
                           {ids.markerOption, m_markerOptionId},
                           {ids.lutOption, m_lutId},
                           {ids.graphChannelSortState, m_sortId}});
}

void CApp_Observer_MultiChart::OnUpdate(const std::vector<uint32_t>& changedIds) {
    // Cleared first, so that after the base update it tells whether a form callback ran during
    // this very update. Without a change the panes are left alone; without a builder no row is
    // set.
    m_changed = false;
    CApp_AutoObserverContainer::OnUpdate(changedIds);
    if (m_changed && m_builder)
        m_builder->SetRowPanes(0, {m_layouters.begin(), m_layouters.end()}, false);
}

void CApp_Observer_MultiChart::AddForm(uint32_t elementId, int index) {
    m_changed = true;
    auto layouter = std::make_unique<CApp_ViewerLayouter_Graph>(m_notifyWindow, 0);
    CApp_ViewerLayouter_Graph::SParentIds ids;
    ids.scaleParam = m_scaleId;
    ids.rangeParam = m_rangeId;
    ids.globalRangeParam = m_globalRangeId;
    ids.quantificationDescription = m_quantificationId;
    // The layouter's charts parameter is bound to a single element of the list, not to the list
    // itself; the other ids are the same for every layouter.
    ids.charts = elementId;
    ids.markerOption = m_markerOptionId;
    ids.lutOption = m_lutId;
    ids.experimentActionDescription = m_experimentId;
    ids.graphChannelSortState = m_sortId;
    layouter->SetParameterIds(ids);
    GetOwnChangeManager().AddObserver(layouter.get());
    layouter->UpdateWithoutIds();
    // An index inside the list inserts before the layouter now at that place, and other values
    // append. With three layouters, 1 makes the new one the second, while 3 or -1 puts it at the
    // end.
    const auto place =
        index >= 0 && size_t(index) < m_layouters.size() ? m_layouters.begin() + index : m_layouters.end();
    m_layouters.insert(place, layouter.get());
    RecordForm(elementId, layouter.get());
    m_made.push_back(std::move(layouter));
}

void CApp_Observer_MultiChart::MoveForm(uint32_t, int) {
    m_changed = true;
}

void CApp_Observer_MultiChart::RemoveForm(CLObserver* observer) {
    m_changed = true;
    auto* layouter = dynamic_cast<CApp_ViewerLayouter_Graph*>(observer);
    // Only the row loses the layouter here. A failed cast gives null, which the list never holds,
    // so nothing is erased then.
    std::erase(m_layouters, layouter);
}

CApp_Observer_Charts::CApp_Observer_Charts(CApp_SplitterVectorBuilder* builder, QWidget* notifyWindow,
                                           CApp_HelpTipMap* helpTips)
    : CLObserverWithSubject(true) {
    CLSubject& own = GetOwnSubject();
    m_quantificationId = own.AddParamTyped<SQuantificationDescription>(L"QuantificationDescription", {});
    m_experimentId = own.AddParamTyped<SExperimentActionDescription>(L"ExperimentActionDescription", {});
    m_chartsId = own.AddParamTyped<CLSubject>(L"Charts", CLSubject());
    m_scaleId = own.AddParamTyped<SApp_ScaleParams>(L"ScaleParam", {});
    m_rangeId = own.AddParamTyped<SApp_RangeParams>(L"RangeParam", {});
    m_enabledId = own.AddParamTyped<bool>(L"IsEnabled", true);
    m_markerOptionId = own.AddParamTyped<EMarkerOption>(L"MarkerOption", App_Quantification::eMarkerNone);
    m_lutId = own.AddParamTyped<ELUT>(L"LUTOption", App_Quantification::eLUTChannel);
    m_sortId = own.AddParamTyped<int32_t>(L"GraphChannelSortState", 0);
    m_multiChart = std::make_unique<CApp_Observer_MultiChart>(builder, notifyWindow, helpTips);
    // Filled by position in the order of the container's SParentIds, which differs from this
    // class's own struct of that name. The fields are all uint32_t, so swapped ids would compile
    // and bind the wrong parameters.
    m_multiChart->SetParameterIds({m_scaleId, m_rangeId, m_quantificationId, m_experimentId, m_chartsId,
                                   m_enabledId, m_markerOptionId, m_lutId, m_sortId});
    GetOwnChangeManager().AddObserver(m_multiChart.get());
    m_multiChart->UpdateWithoutIds();
}

CApp_Observer_Charts::~CApp_Observer_Charts() {
    GetOwnChangeManager().RemoveObserver(m_multiChart.get());
}

void CApp_Observer_Charts::SetParameterIds(const SParentIds& ids) {
    ConnectNonZero(*this, {{ids.experimentActionDescription, m_experimentId},
                           {ids.quantificationDescription, m_quantificationId},
                           {ids.charts, m_chartsId},
                           {ids.scaleParam, m_scaleId},
                           {ids.rangeParam, m_rangeId},
                           {ids.isEnabled, m_enabledId},
                           {ids.markerOption, m_markerOptionId},
                           {ids.lutOption, m_lutId},
                           {ids.graphChannelSortState, m_sortId}});
}

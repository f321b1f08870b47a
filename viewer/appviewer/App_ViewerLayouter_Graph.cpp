/*
 * Links a graph chart to its viewer window: the interactor turns mouse, key, menu and scroll input
 * into calls on the chart and into parameter writes, and the layouter owns the chart and the
 * parameters. Both meet in the layouter's own subject, whose range and scale records are read,
 * changed and written back whole. A change there reaches OnOwnSubjectChanged, which settles the
 * close button, runs a requested dialog, then feeds the chart and paints it. The interactor keeps
 * a plain pointer to the chart, and the chart one to the scroll axis, so both have to be released
 * in order.
 */
#include "viewer/appviewer/App_ViewerLayouter_Graph.h"

#include "foundation/gui/RangeControl.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/ScrollChartAxis.h"
#include "foundation/gui/WindowMessage.h"
#include "foundation/gui/ZoomIn.h"
#include "platform/Cursors.h"
#include "platform/dc/DC.h"
#include "platform/dc/MouseKeys.h"
#include "platform/dc/WindowHandles.h"
#include "platform/texts/PaintedTexts.h"
#include "viewer/appviewer/App_ViewerCursors.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QPushButton>

#include <utility>

namespace {

using App_Quantification::EGraphShowOption;
using App_Quantification::ELUT;
using App_Quantification::EMarkerOption;

// The caller's default doubles as the output of GetValue, whose result is not looked at. A null
// subject gives the default back unchanged.
template <typename T> T ReadFrom(const CLSubject* subject, uint32_t id, T value) {
    if (subject)
        subject->GetValue(id, value);
    return value;
}

// The access is taken by value and ends with this call, so each write made through here is an
// access of its own. Writes that belong together need one access held around them, as in
// RequestScaling. Without a subject nothing is written.
template <typename T> void WriteTo(CLSubjectFullAccess access, uint32_t id, const T& value) {
    if (access.GetSubject())
        access->SetValue(id, value);
}

// The command chosen in the menu at that point of the window, 0 for none.
UINT TrackMenu(QWidget* window, POINT point, const std::vector<platform::MenuItem>& menu) {
    // Without a window the answer is 0, the same as a dismissed menu, so callers need only one
    // test.
    if (!window)
        return 0;
    // The point is relative to the window but the menu wants screen coordinates: with the window's
    // corner at (100, 50), the point (10, 20) opens the menu at (110, 70).
    const QPoint screen = window->mapToGlobal(QPoint(point.x, point.y));
    return platform::TrackPopupMenu(menu, POINT{screen.x(), screen.y()}, platform::HandleOf(window));
}

void SetCursor(QWidget* window, int id) {
    if (window)
        window->setCursor(AppViewerCursor(id));
}

} // namespace

// The interactor.

CApp_ViewerInteractor_Graph::CApp_ViewerInteractor_Graph(CApp_GraphChart* chart, QWidget* notifyWindow)
    : m_chart(chart), m_notifyWindow(notifyWindow) {}

// An id of 0 stands for a parameter that is not there and is not observed. It stays in m_ids all
// the same, so later reads and writes are made with that 0.
void CApp_ViewerInteractor_Graph::SetParameterIds(const SParameterIds& ids) {
    m_ids = ids;
    for (uint32_t id : {ids.doAction, ids.graphShowOption, ids.rangeParam, ids.globalRangeParam,
                        ids.markerOption, ids.scaleParam, ids.graphInfo, ids.exportGraphOption,
                        ids.showEventMonitor, ids.quantificationDescription, ids.charts})
        if (id != 0)
            AddObservedID(id);
}

// Until the interactor has been added to a change manager there is no subject, and the default
// comes back.
template <typename T> T CApp_ViewerInteractor_Graph::Read(uint32_t id, T value) const {
    CLChangeManager* manager = GetChangeManager();
    return ReadFrom(manager ? manager->GetSubject() : nullptr, id, std::move(value));
}

template <typename T> void CApp_ViewerInteractor_Graph::Write(uint32_t id, const T& value) {
    WriteTo(CLObserver::GetFullAccess(), id, value);
}

// The marker mode is cached here on each notification, whichever ids changed. The mouse handlers
// and the context menu use the cached value, so they follow the parameter only from the next
// update on.
void CApp_ViewerInteractor_Graph::OnUpdate(const std::vector<uint32_t>&) {
    m_markerMode = Read(m_ids.markerOption, App_Quantification::eMarkerNone);
}

// A viewer window repaints before this returns; another kind of widget only gets a repaint queued
// through Qt.
void CApp_ViewerInteractor_Graph::Redraw(QWidget* window) {
    if (auto* viewer = dynamic_cast<CApp_ViewerWnd*>(window))
        viewer->RedrawNow();
    else if (window)
        window->update();
}

// Null unless there is a chart and the range marker mode is on, so a non-null result answers both
// questions for the caller.
CRangeControl* CApp_ViewerInteractor_Graph::MarkerControl() const {
    return m_chart && m_markerMode == App_Quantification::eMarkerRange ? m_chart->GetRangeControl() : nullptr;
}

bool CApp_ViewerInteractor_Graph::OverAxis(POINT point) const {
    return m_chart && (PtInRect(m_chart->GetYAxisArea(), point) || PtInRect(m_chart->GetXAxisArea(), point));
}

// Starts from the stored record and not from an empty one, so what FillRange leaves alone is
// carried along. Callers count m_counter on from the result. Nothing is written here.
SApp_RangeParams CApp_ViewerInteractor_Graph::FilledRange() const {
    SApp_RangeParams range = Read(m_ids.rangeParam, SApp_RangeParams{});
    if (m_chart)
        m_chart->FillRange(range);
    return range;
}

// Axis 0 is y and 1 is x. The request is only recorded here; the dialog is opened by the
// layouter's RunAction.
void CApp_ViewerInteractor_Graph::RequestScaling(int32_t axis) {
    // One access spans all three writes, so the action is handled when the scale and graph info
    // records are already in place, although it is written first.
    CLSubjectFullAccess access = CLObserver::GetFullAccess();
    if (!access.GetSubject())
        return;
    access->SetValue(m_ids.doAction, int32_t(CApp_ViewerLayouter_Graph::eActionScaling));
    SApp_ScaleParams scale = Read(m_ids.scaleParam, SApp_ScaleParams{});
    scale.m_dialogAxis = axis;
    access->SetValue(m_ids.scaleParam, scale);
    SApp_SSIInfo info = Read(m_ids.graphInfo, SApp_SSIInfo{});
    if (m_chart)
        m_chart->FillGraphInfo(info);
    access->SetValue(m_ids.graphInfo, info);
    // The layouter runs the dialog when the access ends the cycle.
}

// Zoom mode takes precedence over the marker. A press on an axis requests scaling and then still
// goes through the zoom or marker branch below.
bool CApp_ViewerInteractor_Graph::OnLButtonDown(QWidget* window, const RECT&, UINT, POINT point) {
    if (m_chart) {
        if (PtInRect(m_chart->GetYAxisArea(), point))
            RequestScaling(0);
        if (PtInRect(m_chart->GetXAxisArea(), point))
            RequestScaling(1);
        if (m_zoomMode) {
            // A marker and a zoom selection are not dragged together: the marker goes before the
            // zoom control sees the press.
            m_chart->DropMarker();
            if (CLZoomIn* zoom = m_chart->GetZoomControl()) {
                zoom->HandleMouse(point.x, point.y, kChartMouseDown);
                zoom->SetDragging(true);
            }
        } else if (CRangeControl* range = MarkerControl()) {
            if (m_chart->AcceptNewMarker(point)) {
                // A new marker has no width yet: both edges sit at the pressed x. The grab test
                // that follows is called for its effect, its result being dropped, so that the
                // next move pulls an edge away from the other.
                range->SetBoth(point.x);
                range->IsLeftGrabbed(point.x, point.y);
                // A new marker begins with a default record, so nothing of the previous marker's
                // record is carried into it.
                SApp_RangeParams record;
                m_chart->FillRange(record);
                record.m_newMarker = true;
                Write(m_ids.rangeParam, record);
            } else if (range->IsLeftGrabbed(point.x, point.y) || range->IsRightGrabbed(point.x, point.y)) {
                SetCursor(window, IDC_SIZEWE);
            } else if (range->HitBody(point.x, point.y)) {
                // The press point is kept as the mark from which OnMouseMove measures how far the
                // whole range is shifted.
                range->SetMark(point.x);
                range->Update();
                SetCursor(window, IDC_SIZEALL);
            }
        }
    }
    Redraw(window);
    return true;
}

// Handles a zoom drag, or a marker drag when zoom mode is off. The window is redrawn only if one
// of them did something, so plain hovering changes the cursor at most.
bool CApp_ViewerInteractor_Graph::OnMouseMove(QWidget* window, const RECT&, UINT flags, POINT point) {
    if (!m_chart)
        return true;
    if (OverAxis(point))
        SetCursor(window, IDC_APP_VIEWER_AXIS);
    bool changed = false;
    const bool leftHeld = (flags & MK_LBUTTON) != 0;
    CRangeControl* range = MarkerControl();
    const bool marker = range && m_chart->HasMarker();
    if (m_zoomMode) {
        CLZoomIn* zoom = m_chart->GetZoomControl();
        // The flags must be exactly MK_LBUTTON here, so a move with Ctrl or Shift also held does
        // not extend the zoom selection. The marker branch tests just the button's bit and accepts
        // such moves.
        if (flags == MK_LBUTTON && zoom && zoom->IsDragging()) {
            zoom->HandleMouse(point.x, point.y, kChartMouseMove);
            changed = true;
        }
    } else if (marker) {
        if (range->IsOverHandle(point.x, point.y))
            SetCursor(window, IDC_SIZEWE);
        if (leftHeld) {
            if (range->LeftGrabbed() || range->RightGrabbed()) {
                // The left edge wins if both count as grabbed.
                range->LeftGrabbed() ? range->MoveLeft(point.x) : range->MoveRight(point.x);
                SetCursor(window, IDC_SIZEWE);
            } else if (range->HasMark()) {
                int32_t start = 0, last = 0, left = 0, right = 0;
                range->GetMark(start, last);
                range->GetEdges(left, right);
                // Both edges shift by the distance since the last move, which keeps the width:
                // edges 100 and 150, last x 120 and a new x of 127 give 107 and 157.
                range->SetLeft(left + point.x - last);
                range->SetRight(right + point.x - last);
                // The mark's end moves along, so the next move adds only its own distance.
                // Otherwise the distance already travelled would be added again.
                range->SetMarkEnd(point.x);
                SetCursor(window, IDC_SIZEALL);
            } else if (m_markerRestart) {
                // After DeleteMarker, a drag that finds a marker with neither an edge nor the body
                // held takes the left edge. The flag is used up by this, so it happens once per
                // deletion.
                range->GrabLeft();
                m_markerRestart = false;
            }
        }
    }
    if (leftHeld && marker) {
        SApp_RangeParams record = FilledRange();
        if (m_liveUpdate) {
            // Raising the counter makes the record differ from the stored one even where the range
            // is the same: a stored 7 is written as 8.
            ++record.m_counter;
            Write(m_ids.rangeParam, record);
        }
        // Placed from the local record, not the stored one. With live update off the stored record
        // is still that of before the drag, yet the marker has to follow the mouse.
        m_chart->PlaceMarker(window, record);
        m_chart->PlaceMarker(record.m_index, record.m_second);
        changed = true;
    }
    if (changed)
        Redraw(window);
    return true;
}

bool CApp_ViewerInteractor_Graph::OnLButtonUp(QWidget* window, const RECT&, UINT, POINT point) {
    if (m_chart) {
        if (CRangeControl* range = MarkerControl()) {
            // With live update every move has written the record already.
            if (m_chart->HasMarker() && !m_liveUpdate) {
                SApp_RangeParams record = FilledRange();
                ++record.m_counter;
                Write(m_ids.rangeParam, record);
            }
            // Let go even if no marker is shown, so that no edge stays grabbed for the next press.
            range->ReleaseAll();
        }
        CLZoomIn* zoom = m_chart->GetZoomControl();
        if (m_zoomMode && zoom) {
            // The zoom control must see the release before ApplyZoomRange, which puts the finished
            // selection into effect.
            zoom->HandleMouse(point.x, point.y, kChartMouseUp);
            zoom->SetDragging(false);
            m_chart->ApplyZoomRange();
        }
    }
    Redraw(window);
    return true;
}

// A double click on an axis offers a menu of one item, and scaling is requested only if it is
// chosen. Elsewhere command stays 0 and no menu opens.
bool CApp_ViewerInteractor_Graph::OnLButtonDblClk(QWidget* window, const RECT& client, UINT, POINT point) {
    UINT command = 0;
    if (m_chart && PtInRect(m_chart->GetYAxisArea(), point))
        command = eYScaling;
    else if (m_chart && PtInRect(m_chart->GetXAxisArea(), point))
        command = eXScaling;
    if (command != 0)
        if (const UINT chosen = TrackMenu(window, point, {{command, L"Scaling"}}))
            OnCommand(window, client, chosen, 0);
    Redraw(window);
    return true;
}

// The numbers given to the items are those OnCommand switches on, so a new item needs a case
// there. Entries with 0 only head a submenu.
std::vector<platform::MenuItem> CApp_ViewerInteractor_Graph::BuildContextMenu() const {
    using platform::MenuItem;
    const bool bars = Read(m_ids.graphShowOption, App_Quantification::eGraphCurves) > 0;
    std::vector<MenuItem> menu{
        {0, L"Send To", 0, {{eSendToDocument, L"Document"}, {eSendToFile, L"Save as.."}}},
        {eShowBars, L"Show Bars", bars ? platform::MF_CHECKED : 0u},
        {eXScaling, L"XScaling"},
        {eYScaling, L"YScaling"},
        {eExport, L"Export"},
    };
    // The marker entry exists only in range marker mode, and is greyed with no submenu while there
    // is no marker.
    if (m_markerMode == App_Quantification::eMarkerRange) {
        MenuItem marker{0, L"Range Marker"};
        if (m_chart && m_chart->HasMarker())
            marker.subMenu = {{eDeleteMarker, L"Delete"},
                              {eLiveUpdate, L"Live Update", m_liveUpdate ? platform::MF_CHECKED : 0u}};
        else
            marker.flags = platform::MF_GRAYED;
        menu.push_back(marker);
    }
    return menu;
}

bool CApp_ViewerInteractor_Graph::OnRButtonDown(QWidget* window, const RECT& client, UINT, POINT point) {
    if (const UINT chosen = TrackMenu(window, point, BuildContextMenu()))
        OnCommand(window, client, chosen, 0);
    Redraw(window);
    return true;
}

bool CApp_ViewerInteractor_Graph::OnKeyDown(QWidget* window, const RECT&, UINT key, UINT, UINT) {
    if (key == VK_DELETE) {
        DeleteMarker();
        Redraw(window);
    }
    return true;
}

bool CApp_ViewerInteractor_Graph::OnSize(QWidget* window, UINT, int, int) {
    // Taken from the chart directly, not through MarkerControl, so the range control follows a
    // resize in other marker modes too.
    if (CRangeControl* range = m_chart ? m_chart->GetRangeControl() : nullptr)
        range->Update();
    Redraw(window);
    return true;
}

// Clears the marker in the chart, the range control and the stored record. The record is written
// even without a chart, so other users of the parameter hear of the deletion.
void CApp_ViewerInteractor_Graph::DeleteMarker() {
    if (m_chart) {
        // Has to be asked before DropMarker, since afterwards the answer would no longer tell
        // whether the range control needs resetting.
        const bool shown = m_chart->HasMarker();
        m_chart->DropMarker();
        m_markerRestart = true;
        CRangeControl* range = m_chart->GetRangeControl();
        if (shown && range) {
            range->ReleaseAll();
            range->SetBoth(0);
        }
    }
    SApp_RangeParams record = Read(m_ids.rangeParam, SApp_RangeParams{});
    // The index -1 records that no marker is placed. The other fields, the counter among them,
    // keep their stored values.
    record.m_index = -1;
    record.m_newMarker = false;
    Write(m_ids.rangeParam, record);
}

// The mode flips even without a chart. The scroll axis is visible only while zoom mode is on.
void CApp_ViewerInteractor_Graph::ToggleZoom() {
    m_zoomMode = !m_zoomMode;
    if (!m_chart)
        return;
    CScrollChartAxis* axis = m_chart->GetScrollAxis();
    if (m_zoomMode) {
        m_chart->ZoomOn();
    } else {
        // Leaving zoom goes in order: the zoom control goes back, the chart takes over the
        // resulting range, and only then is zooming switched off.
        if (CLZoomIn* zoom = m_chart->GetZoomControl())
            zoom->ZoomBack(false);
        m_chart->ApplyZoomRange();
        m_chart->ZoomOff();
    }
    if (axis)
        axis->setVisible(m_zoomMode);
}

// Posts a notice only if exactly one chart is shown and its key can be read, because the notice
// names a single key. With none or several, nothing is sent.
void CApp_ViewerInteractor_Graph::PostClose(QWidget* window) {
    const CLSubject charts = Read(m_ids.charts, CLSubject());
    uint32_t key = 0;
    if (charts.GetParamCount() != 1 || !m_notifyWindow || !charts.GetValue(charts.GetIdAt(0), key))
        return;
    // The posted event carries its own copy of the header.
    PostNotify(m_notifyWindow, window, kCloseNotice, key);
}

bool CApp_ViewerInteractor_Graph::OnCommand(QWidget* window, const RECT&, WPARAM wParam, LPARAM) {
    // The whole value is compared, not just its low word, so a sender must leave the high word 0,
    // as the close button does with MAKEWPARAM.
    switch (UINT(wParam)) {
    case kCloseButtonId:
        PostClose(window);
        break;
    case VK_DELETE:
    case eDeleteMarker:
        DeleteMarker();
        break;
    case eYScaling:
        RequestScaling(0);
        break;
    case eXScaling:
        RequestScaling(1);
        break;
    case eShowBars: {
        // True if curves are shown now, so the write below switches to bars, and the other way
        // round.
        const bool curves = Read(m_ids.graphShowOption, App_Quantification::eGraphCurves) == 0;
        Write(m_ids.graphShowOption,
              curves ? App_Quantification::eGraphBars : App_Quantification::eGraphCurves);
        break;
    }
    case eZoom:
        ToggleZoom();
        break;
    case eExport:
        if (m_chart)
            m_chart->ExportAsText();
        break;
    case eSendToDocument:
    case eSendToFile:
        // The chart's destination number is 0 for the document and 1 for the file.
        if (m_chart)
            m_chart->SendTo(UINT(wParam) == eSendToDocument ? 0 : 1);
        break;
    case eLiveUpdate:
        m_liveUpdate = !m_liveUpdate;
        break;
    case eNoAction:
        Write(m_ids.doAction, int32_t(CApp_ViewerLayouter_Graph::eActionNothing));
        break;
    default:
        break;
    }
    Redraw(window);
    return true;
}

// Moves the chart to the scrolled range and then stores the same range and position, so that the
// update caused by the write sets the chart to what it already shows.
void CApp_ViewerInteractor_Graph::OnHScroll(QWidget*, UINT, UINT, QWidget* scrollBar) {
    CScrollChartAxis* axis = m_chart ? m_chart->GetScrollAxis() : nullptr;
    // The chart's scroll axis has moved itself (its own action handler runs first) and yields the new
    // view range; a scroll of any other bar is not the chart's.
    if (!axis || scrollBar != axis)
        return;
    m_chart->ApplyXRange(axis->m_newViewMin, axis->m_newViewMax);
    SApp_ScaleParams scale = Read(m_ids.scaleParam, SApp_ScaleParams{});
    scale.m_xLow = axis->m_newViewMin;
    scale.m_xHigh = axis->m_newViewMax;
    scale.m_scrollPosition = axis->GetPosition();
    Write(m_ids.scaleParam, scale);
}

// The layouter.

CApp_ViewerLayouter_Graph::CApp_ViewerLayouter_Graph(QWidget* notifyWindow, int chartArgument)
    : m_chart(CApp_GraphChart::Create(chartArgument)), m_interactor(m_chart.get(), notifyWindow) {
    // The parameters must exist before the interactor gets their ids, and it gets the ids before
    // it is added as an observer. m_chart has to be declared ahead of m_interactor, whose
    // construction uses it.
    CLSubject& own = GetOwnSubject();
    m_graphInfoId = own.AddParamTyped<SApp_SSIInfo>(L"SIGraphInfo", {});
    m_scaleId = own.AddParamTyped<SApp_ScaleParams>(L"ScaleParam", {});
    m_rangeId = own.AddParamTyped<SApp_RangeParams>(L"RangeParam", {});
    m_globalRangeId = own.AddParamTyped<SApp_GlobalRangeParam>(L"GlobalRangeParam", {});
    m_quantificationId = own.AddParamTyped<SQuantificationDescription>(L"QuantificationDescription", {});
    m_experimentId = own.AddParamTyped<SExperimentActionDescription>(L"ExperimentActionDescription", {});
    m_chartsId = own.AddParamTyped<CLSubject>(L"Charts", CLSubject());
    m_showOptionId =
        own.AddParamTyped<EGraphShowOption>(L"GraphShowOption", App_Quantification::eGraphCurves);
    m_markerPointsId = own.AddParamTyped<CLSubject>(L"MarkerPoints", CLSubject());
    m_markerOptionId = own.AddParamTyped<EMarkerOption>(L"MarkerOption", App_Quantification::eMarkerNone);
    m_lutId = own.AddParamTyped<ELUT>(L"LUTOption", App_Quantification::eLUTChannel);
    m_exportId = own.AddParamTyped<bool>(L"ExportGraphOption", true);
    m_eventMonitorId = own.AddParamTyped<bool>(L"ShowEventMonitor", false);
    m_doActionId = own.AddParamTyped<int32_t>(L"DoAction", eActionNone);
    m_sortId = own.AddParamTyped<int32_t>(L"GraphChannelSortState", 0);
    // The list is matched to the members of SParameterIds by position, so both have to be kept in
    // the same order.
    m_interactor.SetParameterIds({m_doActionId, m_showOptionId, m_rangeId, m_globalRangeId, m_markerOptionId,
                                  m_scaleId, m_graphInfoId, m_exportId, m_eventMonitorId, m_quantificationId,
                                  m_chartsId});
    GetOwnChangeManager().AddObserver(&m_interactor);
}

// The interactor leaves the change manager first, and the chart lets go of the axis before the
// axis is deleted, so neither is left with a pointer to a dead object.
CApp_ViewerLayouter_Graph::~CApp_ViewerLayouter_Graph() {
    GetOwnChangeManager().RemoveObserver(&m_interactor);
    if (m_chart)
        m_chart->SetScrollAxis(nullptr);
    delete m_scrollAxis.data();
    delete m_closeButton.data();
}

// Gives 0 for an unknown name, the value that also stands for a parameter not connected.
uint32_t CApp_ViewerLayouter_Graph::GetOwnId(const wchar_t* name) {
    const CLParam* param = GetOwnSubject().FindParamByName(name);
    return param ? param->GetId() : 0;
}

template <typename T> T CApp_ViewerLayouter_Graph::Read(uint32_t id, T value) {
    return ReadFrom(&GetOwnSubject(), id, std::move(value));
}

template <typename T> void CApp_ViewerLayouter_Graph::Write(uint32_t id, const T& value) {
    WriteTo(CLSubjectOwner::GetFullAccess(), id, value);
}

// Charts and quantification are connected whatever their ids; the further ones only if the parent
// has them. The two parent ids kept here serve later for the chart's title and for deciding
// whether experiment actions are followed.
void CApp_ViewerLayouter_Graph::SetParameterIds(const SParentIds& ids) {
    m_parentChartsId = ids.charts;
    m_parentExperimentId = ids.experimentActionDescription;
    ConnectSubjectID(ids.charts, m_chartsId);
    ConnectSubjectID(ids.quantificationDescription, m_quantificationId);
    const std::pair<uint32_t, uint32_t> further[] = {{ids.exportGraphOption, m_exportId},
                                                     {ids.experimentActionDescription, m_experimentId},
                                                     {ids.scaleParam, m_scaleId},
                                                     {ids.rangeParam, m_rangeId},
                                                     {ids.globalRangeParam, m_globalRangeId},
                                                     {ids.graphShowOption, m_showOptionId},
                                                     {ids.markerPoints, m_markerPointsId},
                                                     {ids.markerOption, m_markerOptionId},
                                                     {ids.lutOption, m_lutId},
                                                     {ids.graphChannelSortState, m_sortId}};
    for (const auto& [parent, own] : further)
        if (parent != 0)
            ConnectSubjectID(parent, own);
}

// The base is attached first, also with a null window, for which no controls are made. The button
// and the axis are created only if missing, so a repeated call does not double them.
void CApp_ViewerLayouter_Graph::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    CApp_ViewerLayouter::Attach(window, rect);
    if (!window)
        return;
    if (!m_closeButton) {
        m_closeButton = new QPushButton(QStringLiteral("Close"), window);
        m_closeButton->hide();
        m_closeButton->setGeometry(rect.left + 2, rect.top + 2, 40, 20);
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(12);
        font.setBold(true);
        m_closeButton->setFont(font);
        // The window is also the connection's context object, so Qt drops the connection together
        // with the window and the captured pointer is not used after it.
        QObject::connect(m_closeButton, &QPushButton::clicked, window,
                         [window] { window->OnCommand(MAKEWPARAM(WORD(kCloseButtonId), 0), 0); });
        // The button was created hidden; whether it shows depends on the data already there.
        UpdateCloseButton();
    }
    if (m_chart && !m_scrollAxis) {
        auto* axis = new CScrollChartAxis(window);
        axis->setGeometry(0, 0, 0, 0);
        axis->setObjectName(QString::number(kScrollAxisId));
        // Connected after the axis's own handler, so the window hears of a scroll the axis has made.
        QObject::connect(axis, &QAbstractSlider::actionTriggered, window, [window, axis](int) {
            window->OnHScroll(SB_THUMBPOSITION, UINT(axis->value()), axis);
        });
        m_scrollAxis = axis;
        m_chart->SetScrollAxis(axis);
    }
    // The scroll bar is of use only for a fixed x range, so it is hidden while x scales
    // automatically.
    if (m_scrollAxis)
        m_scrollAxis->setVisible(!Read(m_scaleId, SApp_ScaleParams{}).m_autoX);
}

void CApp_ViewerLayouter_Graph::Detach() {
    delete m_closeButton.data();
    // The axis is a child of this window; a later window gets one of its own.
    if (m_chart)
        m_chart->SetScrollAxis(nullptr);
    // Deleted only after the chart has let go of it, and before the base gives up the window.
    delete m_scrollAxis.data();
    CApp_ViewerLayouter::Detach();
}

void CApp_ViewerLayouter_Graph::Draw(CDC& dc) {
    if (m_chart) {
        const RECT rect = GetRect();
        m_chart->Draw(dc, rect);
        // The labels tell the check of texts a person cannot read where the chart painted them.
        if (CApp_ViewerWnd* window = GetWindow()) {
            QList<QPair<QString, QRect>> texts;
            for (const CApp_GraphChart::SPaintedText& text : m_chart->GetPaintedTexts())
                texts.push_back({QString::fromStdWString(text.text), ToQRect(text.place)});
            platform::RecordPaintedTexts(*window, ToQRect(rect), texts);
        }
    }
    // The button stays above the chart.
    if (m_closeButton) {
        // Raised on each draw, as the axis is created after the button and would otherwise lie
        // above it as a later sibling.
        m_closeButton->raise();
        m_closeButton->update();
    }
}

// The button shows only for a single chart whose element is a math tool. PostClose has the same
// condition of one chart, so a visible button has a key to send.
void CApp_ViewerLayouter_Graph::UpdateCloseButton() {
    if (!m_closeButton)
        return;
    const CLSubject charts = Read(m_chartsId, CLSubject());
    const SQuantificationDescription description = Read(m_quantificationId, SQuantificationDescription{});
    CApp_QuantificationManager* manager = GetQuantificationManager();
    CApp_Quantification* quantification =
        manager && description.id != 0 ? manager->GetObject(description.id) : nullptr;
    uint32_t key = 0;
    // The order of the tests matters: GetValue fills key before GetElementInfo looks it up, and
    // the quantification is known to exist by then.
    const bool mathTool = charts.GetParamCount() == 1 && quantification &&
                          charts.GetValue(charts.GetIdAt(0), key) &&
                          dynamic_cast<const CApp_Quantification::CElementInfo_MathTool*>(
                              quantification->GetElementInfo(key)) != nullptr;
    m_closeButton->setVisible(mathTool);
}

// The action runs before the chart is updated, so a scale set in the dialog is in the record when
// UpdateChart reads it.
void CApp_ViewerLayouter_Graph::OnOwnSubjectChanged() {
    CApp_ViewerLayouter::OnOwnSubjectChanged();
    UpdateCloseButton();
    RunAction();
    UpdateExperimentAction();
    UpdateChart();
}

void CApp_ViewerLayouter_Graph::RunAction() {
    const int32_t action = Read(m_doActionId, int32_t(eActionNone));
    if (action <= 0)
        return;
    // Taken back before the dialog opens, so an update arriving meanwhile does not find the same
    // request again.
    Write(m_doActionId, int32_t(eActionNone));
    // A request while the dialog runs is taken back and opens none.
    if (m_actionRunning)
        return;
    // Stays set while the dialog is open, since its parameter changes can lead back into this
    // method.
    m_actionRunning = true;
    if (action == eActionScaling)
        RunScalingDialog();
    m_actionRunning = false;
}

void CApp_ViewerLayouter_Graph::RunScalingDialog() {
    std::unique_ptr<CApp_GraphScalingDialog> dialog = CApp_GraphScalingDialog::Create();
    if (!dialog)
        return;
    // This copy is what a cancelled dialog returns to.
    SApp_ScaleParams saved = Read(m_scaleId, SApp_ScaleParams{});
    if (m_chart) {
        double xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
        m_chart->GetRanges(xLow, xHigh, yLow, yHigh);
        // An automatic axis gets the range the chart shows now, so the dialog starts from real
        // limits: a chart showing 0 to 50 gives m_xLow 0 and m_xHigh 50. A fixed axis keeps its
        // stored limits.
        if (saved.m_autoX)
            std::tie(saved.m_xLow, saved.m_xHigh) = std::pair{xLow, xHigh};
        if (saved.m_autoY)
            std::tie(saved.m_yLow, saved.m_yHigh) = std::pair{yLow, yHigh};
    }
    Write(m_scaleId, saved);
    dialog->SetParameterIds(m_showOptionId, m_scaleId, m_graphInfoId);
    GetOwnChangeManager().AddObserver(dialog.get());
    if (dialog->DoModal() != IDOK) {
        GetOwnChangeManager().RemoveObserver(dialog.get());
        // Undoes what the dialog wrote. The limits filled in above for automatic axes remain, as
        // they are part of the copy.
        Write(m_scaleId, saved);
    }
    dialog.reset();
    // Read afresh, because after OK the record holds the dialog's values and the saved copy is out
    // of date. Scrolling is unblocked after OK and cancel alike.
    SApp_ScaleParams scale = Read(m_scaleId, SApp_ScaleParams{});
    scale.m_blockScroll = false;
    Write(m_scaleId, scale);
}

void CApp_ViewerLayouter_Graph::UpdateExperimentAction() {
    // Without a connected experiment parameter the event monitor option is left as it is, and not
    // switched off.
    if (m_parentExperimentId == 0)
        return;
    const SExperimentActionDescription action = Read(m_experimentId, SExperimentActionDescription{});
    const bool monitor = action.id != 0;
    if (monitor && m_chart)
        m_chart->SetExperimentAction(action.id);
    Write(m_eventMonitorId, monitor);
}

// Passes options, scale and title to the chart before its data, then paints, so the picture drawn
// at the end has them all.
void CApp_ViewerLayouter_Graph::UpdateChart() {
    if (!m_chart)
        return;
    const SQuantificationDescription quantification = Read(m_quantificationId, SQuantificationDescription{});
    const CLSubject charts = Read(m_chartsId, CLSubject());
    const EGraphShowOption show = Read(m_showOptionId, App_Quantification::eGraphCurves);
    m_chart->SetLUTOption(Read(m_lutId, App_Quantification::eLUTChannel));
    m_chart->SetChannelSorting(Read(m_sortId, int32_t(0)) != 0);
    const SApp_ScaleParams scale = Read(m_scaleId, SApp_ScaleParams{});
    // A position outside 0 to 100, such as -1, leaves the bar where it is. Setting the value does
    // not raise actionTriggered, so this does not come back through OnHScroll.
    if (!scale.m_blockScroll && scale.m_scrollPosition >= 0 && scale.m_scrollPosition <= 100 && m_scrollAxis)
        m_scrollAxis->setValue(scale.m_scrollPosition);
    m_chart->SetScale(scale);
    SApp_SSIInfo info = Read(m_graphInfoId, SApp_SSIInfo{});
    m_chart->FillGraphInfo(info);
    Write(m_graphInfoId, info);
    const CLSubject* parent = GetParentSubject();
    // The chart is titled with the name of the parent's charts parameter, or with an empty string
    // if none is connected.
    m_chart->SetTitle(parent && m_parentChartsId != 0 ? parent->GetParamName(m_parentChartsId) : CString());
    m_chart->SetData(quantification, charts, show);
    DrawInWindow();
}

// Needs a chart, which is not tested here; UpdateChart has done so before calling.
void CApp_ViewerLayouter_Graph::DrawInWindow() {
    CApp_ViewerWnd* window = GetWindow();
    // The window can be gone while parameters still change; then there is nothing to paint and the
    // marker is not placed either.
    if (!CLValidObject<0>::IsValid(window))
        return;
    window->DrawOnWindow([this](CDC& dc) { Draw(dc); });
    const SApp_RangeParams range = Read(m_rangeId, SApp_RangeParams{});
    // The marker is placed from the stored record after the chart is drawn, with the same pair of
    // calls as during a drag.
    m_chart->PlaceMarker(window, range);
    m_chart->PlaceMarker(range.m_index, range.m_second);
}

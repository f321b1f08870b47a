/*
 * Paints one graph of the quantification model through a buffer and keeps the marker slider in
 * step with it. The slider is a child widget made by the first paint in range mode. From then on
 * values flow both ways: GUI updates load the model's markers into it, and its notifications write
 * them back to the model. A right click opens a menu whose chosen id goes to the public command
 * switch. The handlers look the model up when they run and do nothing without one.
 */
#include "shell/views/ViewQGraph.h"

#include "automation/ModelApplication.h"
#include "automation/core/ModelMessages.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "commands/cmd/ExportQuantificationAction.h"
#include "commands/cmd/PrintCommands.h"
#include "commands/cmd/QuantificationCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ranges/RangeSliderControl.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/DialogHook.h"
#include "platform/dc/RepaintNowOrSoon.h"
#include "platform/dc/WindowHandles.h"
#include "platform/texts/PaintedTexts.h"
#include "shell/views/GuardedHandler.h"

#include <QMouseEvent>

namespace {

constexpr int32_t kRangeMode = 1;

// RECT is a plain struct without comparison operators, so PlaceSlider needs this one to tell
// whether the slider has to move.
bool operator!=(const RECT& a, const RECT& b) {
    return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

} // namespace

CViewQGraph::CViewQGraph(QWidget* parent) : QWidget(parent) {
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CViewQGraph::~CViewQGraph() {
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
}

CModelQuantificationViewer* CViewQGraph::GetQuantificationViewer() const {
    return dynamic_cast<CModelQuantificationViewer*>(GetModel());
}

bool CViewQGraph::InRangeMode() const {
    const CModelQuantificationViewer* model = GetQuantificationViewer();
    return model && model->GetIdleQuantificationMode() == kRangeMode;
}

void CViewQGraph::paintEvent(QPaintEvent*) {
    Guarded([this] { Draw(); });
}

void CViewQGraph::Draw() {
    CDC dc(static_cast<QPaintDevice&>(*this));
    CModelQuantificationViewer* model = GetQuantificationViewer();
    if (!model)
        return;
    const int level = dc.SaveDC();
    // The slider's area is cut out of the clip so that flushing the buffer does not paint over the
    // child. QRect's right and bottom are inclusive and RECT's exclusive, hence the added 1: a
    // slider at x 10 with width 100 has right() 109 and needs 110.
    if (m_slider && m_slider->isVisible() && InRangeMode()) {
        const QRect slider = m_slider->geometry();
        dc.ExcludeClipRect(RECT{slider.left(), slider.top(), slider.right() + 1, slider.bottom() + 1});
    }
    const RECT client{0, 0, width(), height()};
    const RECT clip = dc.GetClipBox();
    // An empty clip skips the painting only; the slider is still placed and the device state
    // restored below.
    if (clip.right > clip.left && clip.bottom > clip.top)
        if (CDC* buffer = m_buffer.GetDC(dc, width(), height(), RGB(255, 255, 255))) {
            model->PaintPane(*buffer, m_graphIndex, client);
            m_buffer.Flush(dc, client, true);
            // The labels tell the check of texts a person cannot read where the pane painted them.
            QList<QPair<QString, QRect>> texts;
            QList<QRect> upwards;
            for (const SChartText& text : model->GetPaintedTexts(m_graphIndex)) {
                texts.push_back({QString::fromStdWString(text.text), ToQRect(text.place)});
                if (text.upwards)
                    upwards.push_back(ToQRect(text.place));
            }
            platform::RecordPaintedTexts(*this, rect(), texts);
            platform::RecordPaintedUpwards(*this, upwards);
        }
    PlaceSlider(*model);
    dc.RestoreDC(level);
}

// Shows the slider only when creating it; an existing one that was hidden is shown again by
// OnMessage. Creation and the final hide can happen in one pass, when the model is in range mode
// but shows no interval marks.
void CViewQGraph::PlaceSlider(CModelQuantificationViewer& model) {
    RECT rect{};
    model.GetMarkerRect(rect, m_graphIndex);
    const bool rangeMode = model.GetIdleQuantificationMode() == kRangeMode;
    if (rangeMode) {
        if (!m_slider) {
            m_slider = std::make_unique<CLRangeControl>();
            m_slider->Create(this, rect, kSliderId);
            m_slider->SetSmallStep(1);
            m_slider->SetLargeStep(1);
            LoadSliderValues(model);
            // Placed while the pane paints: a repaint now would paint the child under the pane's active
            // painter, so it paints with the next pass.
            m_slider->show();
            m_slider->update();
        } else {
            const QRect at = m_slider->geometry();
            // This runs in each paint of the pane, so the slider is moved only when its rectangle
            // really differs; moving a child makes its parent repaint the uncovered area.
            if (RECT{at.left(), at.top(), at.right() + 1, at.bottom() + 1} != rect)
                m_slider->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        }
    }
    if (m_slider && !(rangeMode && model.ShowsIntervalMarks()))
        m_slider->hide();
}

// Needs an existing slider, which the callers create or test for first.
void CViewQGraph::LoadSliderValues(CModelQuantificationViewer& model) {
    uint32_t first = 0, second = 0, low = 0, high = 0;
    uint8_t shown = 0;
    model.GetMarkers(first, second, low, high, m_graphIndex, shown);
    // The scale first, so that the window is kept inside the new one.
    m_slider->SetMinimum(low);
    m_slider->SetMaximum(high);
    m_slider->SetLower(first);
    m_slider->SetUpper(second);
    m_slider->UpdateControl();
}

// Handles the window messages that arrive as Qt events. Each of them counts as handled, even one
// that is not a notification of the slider; other events take the normal QWidget path.
bool CViewQGraph::event(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return QWidget::event(event);
    const auto& message = static_cast<CWindowMessageEvent&>(*event);
    if (message.Message() == WM_NOTIFY)
        if (const auto* header = ParamPointer<const NMHDR>(message.LParam());
            header && header->idFrom == kSliderId)
            Guarded([this, code = header->code] { OnRangeChanged(code); });
    return true;
}

// Writes the slider's window and scale back to the model. Notifications other than the two range
// codes are dropped, as are those that arrive after the model has left range mode.
void CViewQGraph::OnRangeChanged(UINT code) {
    CModelQuantificationViewer* model = GetQuantificationViewer();
    if (!model || !m_slider || !InRangeMode() ||
        (code != CLRangeControl::kCodeChanged && code != CLRangeControl::kCodeDragging))
        return;
    const bool dragging = code == CLRangeControl::kCodeDragging;
    model->SetMarkers(uint32_t(m_slider->GetLower()), uint32_t(m_slider->GetUpper()),
                      uint32_t(m_slider->GetMinimum()), uint32_t(m_slider->GetMaximum()), m_graphIndex, 1);
    // A drag marks the markers as unsettled and repaints just this pane; the final change marks
    // them settled and updates the GUI through the model.
    model->SetMarkersSettled(!dragging);
    m_dragRect = RECT{0, 0, 0, 0};
    if (dragging)
        RepaintNowOrSoon(*this);
    else
        model->UpdateGUI();
}

void CViewQGraph::OnMessage(CLSubscriptive* message) {
    const auto* update = dynamic_cast<const TM_APPLOGIC_UpdateGUI*>(message);
    CModelQuantificationViewer* model = GetQuantificationViewer();
    if (!update || !model || !update->ContainsModel(model))
        return;
    Guarded([this, model] {
        // Before the first paint in range mode there is no slider, and the repaint requested below
        // creates it. An existing one gets its values before it is made visible, so it does not
        // appear with old markers. Outside range mode it is hidden but kept.
        if (m_slider) {
            if (InRangeMode()) {
                LoadSliderValues(*model);
                m_slider->setVisible(model->ShowsIntervalMarks());
            } else {
                m_slider->hide();
            }
        }
        RepaintNowOrSoon(*this);
    });
}

void CViewQGraph::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton)
        Guarded([this, at = event->position().toPoint()] { ShowContextMenu(at); });
    // The base handler ignores the press, so it also travels on to the parent widget.
    QWidget::mousePressEvent(event);
}

void CViewQGraph::ShowContextMenu(const QPoint& at) {
    platform::MenuItem sendTo{0, L"Send &To"};
    // The annotation entry is offered only while there are current annotations to receive the
    // graph.
    if (CModelApplication::GetInstance()->GetCurrentAnnotations())
        sendTo.subMenu.push_back({kSendToAnnotation, L"&Annotation"});
    sendTo.subMenu.push_back({kSendToDocument, L"Document"});
    std::vector<platform::MenuItem> menu{
        std::move(sendTo), {0, L"", platform::MF_SEPARATOR}, {kExport, L"Export.."}};
    if (IsPrintAvailable())
        menu.push_back({kPrint, L"Print.."});
    menu.push_back({kAnalyse, L"Analyse..."});
    const QPoint global = mapToGlobal(at);
    // The menu returns the chosen id, and an id without a case in OnCommand, such as the 0 of the
    // headings, does nothing.
    OnCommand(platform::TrackPopupMenu(menu, POINT{global.x(), global.y()}, platform::HandleOf(this)));
}

// Brings forward the image window that the quantification belongs to. The commands created in
// OnCommand are not handed this pane or its model, so the activation has to come before they run.
void CViewQGraph::ActivateModel() const {
    if (const CModelQuantificationViewer* model = GetQuantificationViewer())
        if (CModelImageViewer* viewer = model->GetImageViewer())
            viewer->ActivateView();
}

void CViewQGraph::OnCommand(UINT id) {
    CCommandLogic* logic = GetCommandLogic();
    const CModelQuantificationViewer* model = GetQuantificationViewer();
    if (!logic || !model)
        return;
    switch (id) {
    case kSendToAnnotation:
        ActivateModel();
        logic->ExecuteAndRelease(new CCmdSnapQuantification());
        break;
    case kSendToDocument:
        ActivateModel();
        if (CModelImageViewer* viewer = model->GetImageViewer())
            viewer->RememberChartSnapShot();
        break;
    case kExport: {
        ActivateModel();
        CGUIActionExportQuantification action;
        logic->ExecuteList(action.BuildCommands(id, nullptr));
        break;
    }
    case kPrint:
        ActivateModel();
        logic->ExecuteAndRelease(new CCmdPrintQuantification());
        break;
    case kAnalyse:
        // Recalculating changes the model, so it is fetched again here through a non-const
        // pointer.
        if (CModelQuantificationViewer* quantification = GetQuantificationViewer()) {
            quantification->Recalculate();
            quantification->UpdateGUI();
        }
        break;
    default:
        break;
    }
}

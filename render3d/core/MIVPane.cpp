/*
 * Paints one pane's background and selection frame, words its title and manages the hidden window
 * over its inner rectangle. EnsureHiddenWindow compares the wish with what exists and sends a
 * request through Request, which comes back to the same pane in OnMessage and ends in
 * CreateHiddenWindow or DestroyHiddenWindow. SetTarget has to come before a window can be made,
 * since creation needs the parent. DrawInto lends the pane to another device context by swapping
 * its target and rectangle and putting both back.
 */
#include "render3d/core/MIVPane.h"

#include "foundation/LMessageManager.h"
#include "foundation/LSubscriptionRouter.h"
#include "foundation/ToolCtrlProgress.h"
#include "platform/dc/DC.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVPaneWindow.h"

#include <QWidget>

CMIVPane::CMIVPane(const CMIVPaneDescr& descr) : m_descr(descr) {}

CMIVPane::~CMIVPane() {
    const std::lock_guard lock(m_lock);
    // The request goes out while m_lock is held; OnMessage takes no lock of its own, so the GUI
    // thread can serve it while this thread waits.
    if (m_hiddenWindow)
        RequestDestroyHiddenWindow();
    // Without a bus that reached the GUI thread the window goes here.
    DestroyHiddenWindow();
}

void CMIVPane::SetTarget(QWidget* parent, CDC* dc) {
    m_parent = parent;
    m_dc = dc;
}

void CMIVPane::SetRect(const RECT& rect) {
    m_descr.rect = rect;
    QWidget* window = GetHiddenWindow();
    if (!window)
        return;
    const RECT inner = GetInnerRect();
    // QRect takes a width and a height where RECT holds edges: an inner rectangle from 2 to 98
    // gives a width of 96.
    const QRect wanted(inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
    if (window->geometry() != wanted)
        window->setGeometry(wanted);
}

bool CMIVPane::HitTest(int32_t x, int32_t y) const {
    const RECT inner = GetInnerRect();
    // Left and top belong to the pane, right and bottom do not: a pane from 0 to 100 is hit at x
    // from 2 to 97.
    return x >= inner.left && x < inner.right && y >= inner.top && y < inner.bottom;
}

CString CMIVPane::GetTitle() const {
    const wchar_t* calculation = m_descr.calculationMethod == eCalcProjection ? L"Projection"
                                 : m_descr.calculationMethod == eCalcDepthMap ? L"DepthMap"
                                                                              : L"";
    // The flags are compared whole, so two overlay flags set together give no kind.
    // eCalcProjection with kFlagOverlay reads "OverlayProjections", and "MaskedOverlayProjections"
    // while the mask is shown.
    const uint32_t overlay = m_descr.displayFlag;
    const wchar_t* kind = overlay == CMIVState::kFlagRatio         ? L"Physiology"
                          : overlay == CMIVState::kFlagOverlay     ? L"Overlay"
                          : overlay == CMIVState::kFlagCytoOverlay ? L"CytoOverlay"
                                                                   : L"";
    CString title;
    if (*calculation && *kind)
        title = CString(kind) + calculation + L"s";
    else if (*calculation || *kind)
        title = *kind ? kind : calculation;
    else
        title = L"Selection";
    if (m_state && m_state->IsMaskShown())
        title = CString(L"Masked") + title;
    return title;
}

QWidget* CMIVPane::GetHiddenWindow() const {
    // The cast holds because CreateHiddenWindow alone fills the pointer, with a QWidget.
    return m_parent ? static_cast<QWidget*>(m_hiddenWindow.data()) : nullptr;
}

void CMIVPane::ShowHiddenWindow(bool show) {
    if (auto* window = static_cast<QWidget*>(m_hiddenWindow.data()))
        window->setVisible(show);
}

void CMIVPane::EnsureHiddenWindow(bool wanted) {
    if (wanted && m_parent && !m_hiddenWindow)
        RequestHiddenWindow();
    else if (!wanted && m_hiddenWindow)
        RequestDestroyHiddenWindow();
}

template <class Message> void CMIVPane::Request() {
    // Only a delivery on the GUI thread may touch the window, so the pane listens while it asks.
    if (!Subscribe(typeid(Message), kSubscribeDecoupled)) {
        // Without a bus the caller is the GUI thread itself.
        Message message(this);
        OnMessage(&message);
        return;
    }
    // Subscribing has to come first, or the pane would miss its own request; it stops listening
    // only after PublishNew has returned.
    PublishNew(new Message(this));
    Unsubscribe(typeid(Message));
}

void CMIVPane::RequestHiddenWindow() {
    Request<TM_APPLOGIC_Local_ConstructHiddenPaneWindow>();
    // A program without the renderer's window creator draws no 3-D panes.
    LLASSERT(m_hiddenWindow || !CMIVPaneWindowFactory::HasCreator());
}

void CMIVPane::RequestDestroyHiddenWindow() {
    Request<TM_APPLOGIC_Local_DestructHiddenPaneWindow>();
}

void CMIVPane::OnMessage(CLSubscriptive* message) {
    if (auto* construct = dynamic_cast<TM_APPLOGIC_Local_ConstructHiddenPaneWindow*>(message)) {
        // Another pane may be listening at the same moment, so a pane serves only the request that
        // names it.
        if (construct->m_pane == this)
            CreateHiddenWindow();
    } else if (auto* destruct = dynamic_cast<TM_APPLOGIC_Local_DestructHiddenPaneWindow*>(message)) {
        if (destruct->m_pane == this)
            DestroyHiddenWindow();
    }
}

void CMIVPane::CreateHiddenWindow() {
    if (!m_parent || m_hiddenWindow)
        return;
    // The unique_ptr gives the window up because the Qt parent deletes its children; a second
    // owner would delete it twice.
    m_hiddenWindow = CMIVPaneWindowFactory::Create(*m_parent, GetInnerRect(), *this).release();
}

void CMIVPane::DestroyHiddenWindow() {
    // Deleting null does nothing, so the destructor may come here after its request has already
    // removed the window.
    delete m_hiddenWindow.data();
    m_hiddenWindow = nullptr;
}

bool CMIVPane::IsCurrentPane() const {
    if (!m_context)
        return false;
    // The viewer keeps its current pane in the state; the context's follows it only on selections by
    // identifier.
    return m_state ? m_context->GetPaneSet().IndexOf(this) == m_state->GetCurrentPane()
                   : m_context->GetCurrentPane() == this;
}

void CMIVPane::Draw(const CNDGenericRange* /*updateRange*/, CIToolCtrl_Progress* progress) {
    if (m_dc) {
        const int outer = m_dc->SaveDC();
        const int inner = m_dc->SaveDC();
        const COLORREF colour = !m_context           ? COLORREF(0x101010)
                                : m_dc->IsPrinting() ? m_context->GetForegroundColorRef()
                                                     : m_context->GetBackgroundColorRef();
        m_dc->FillSolidRect(GetRect(), colour);
        m_dc->RestoreDC(inner);
        m_dc->RestoreDC(outer);
    }
    if (progress)
        progress->Complete();
}

bool CMIVPane::DrawsMarksOn(const CDC& dc) const {
    return m_parent && !dc.IsPrinting();
}

void CMIVPane::DrawSelectionFrame() {
    // The frame marks the current pane in the view it lies in.
    if (!m_dc || !DrawsMarksOn(*m_dc) || !IsCurrentPane())
        return;
    const int saved = m_dc->SaveDC();
    // With the inner rectangle clipped out, the filled Rectangle leaves paint on the 2-pixel
    // border alone.
    m_dc->ExcludeClipRect(GetInnerRect());
    const bool shaded = m_context != nullptr;
    m_dc->SelectPen(LogPen{PS_DOT, 1, shaded ? COLORREF(0x404040) : COLORREF(0)});
    m_dc->SelectBrush(LogBrush{false, shaded ? COLORREF(0x373737) : COLORREF(0)});
    m_dc->Rectangle(GetRect());
    m_dc->RestoreDC(saved);
}

void CMIVPane::DrawInto(CDC& dc, const RECT& area) {
    const RECT rect = m_descr.rect;
    QWidget* parent = m_parent;
    CDC* target = m_dc;
    // Without a parent the hidden window neither moves nor takes the picture.
    SetTarget(nullptr, &dc);
    // Grown by 2 pixels on each side so that GetInnerRect gives back the area: 10 to 50 becomes 8
    // to 52. The clip below keeps the grown border out of the target.
    m_descr.rect = RECT{area.left - 2, area.top - 2, area.right + 2, area.bottom + 2};
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    Draw(nullptr, nullptr);
    dc.RestoreDC(saved);
    m_descr.rect = rect;
    SetTarget(parent, target);
}

/*
 * Keeps at most one quantification frame alive for an analyser. The first request creates it,
 * later ones change its visibility, and it ends through either the frame's own notice or the
 * owner's close.
 */
#include "Applications/analysers/App_AnalyserFloatingFrame.h"

#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "Applications/quantification/gui/App_QuantView_Table.h"

namespace {

constexpr int kFrameId = 0;

} // namespace

CApp_QuantFrameWnd* CApp_AnalyserFloatingFrame::Get() const {
    return m_frame.data();
}

void CApp_AnalyserFloatingFrame::Open(CApp_FloatingWndRegistration* owner, const CString& title,
                                      CApp_QuantView* view, CLChangeManager& changes) {
    if (m_frame) {
        // The caller gives the view away in both cases, so one that finds no place is freed here.
        delete view;
        return;
    }
    m_frame = CApp_QuantFrameWnd::Open(owner, kFrameId, title, SIZE{800, 600}, view, changes);
}

void CApp_AnalyserFloatingFrame::ShowStatistics(bool show, CApp_FloatingWndRegistration* owner,
                                                uint32_t quantificationId, CLChangeManager& changes) {
    if (m_frame) {
        m_frame->setVisible(show);
        return;
    }
    if (!show)
        return;
    auto* view = new CApp_QuantView_Table;
    SApp_QuantParamIDs ids;
    ids.QuantificationDescription = quantificationId;
    view->BindToApplication(ids);
    view->setWindowTitle(QStringLiteral("Quantification Statistics"));
    Open(owner, L"Statistic", view, changes);
}

void CApp_AnalyserFloatingFrame::Forget() {
    m_frame = nullptr;
}

void CApp_AnalyserFloatingFrame::Close() {
    if (!m_frame)
        return;
    // Detached first, so that the deletion does not call back the owner; the guarded pointer turns
    // null by itself.
    m_frame->DetachRegistration();
    delete m_frame.data();
}

/*
 * Chains a preview, a layouter and a viewer window: the preview follows the published image
 * description, the layouter arranges what the preview holds, and the window displays the layouter.
 * Preview and layouter are observers of the application's change manager, so the view has to be
 * destroyed while that manager still exists.
 */
#include "Applications/analysers/App_AnalyserImageView.h"

#include "Applications/imagetool_forms/core/App_PreView_ChannelOverlay.h"
#include "foundation/LChangeManager.h"
#include "foundation/LParam.h"
#include "foundation/LSubject.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "viewer/appviewer/App_ViewerWnd.h"

namespace {

uint32_t IdOf(const CLSubject& subject, const wchar_t* name) {
    const CLParam* param = subject.FindParamByName(name);
    return param ? param->GetId() : 0;
}

} // namespace

CApp_AnalyserImageView::CApp_AnalyserImageView(CLSubject& subject, CLChangeManager& manager,
                                               CApp_ViewerDecorator* decorator, QWidget* parent)
    : m_manager(manager), m_preview(std::make_unique<CApp_PreView_Image>()) {
    const uint32_t status = IdOf(subject, L"PreViewDataStatus");
    const uint32_t enabled = IdOf(subject, L"ApplicationDataIsValidAndEditAllowedID");
    m_preview->ConnectParam(IdOf(subject, L"ViewerTempImageDescription"), status, enabled);
    manager.AddObserver(m_preview.get());
    // The preview has just been registered and takes over the present values here, before the
    // layouter is built on it.
    m_preview->UpdateWithoutIds();
    m_layouter = std::make_unique<CApp_ViewerLayouter_SliceAndGallery>(m_preview.get(), nullptr, nullptr);
    m_layouter->SetParameterIds(status, 0, IdOf(subject, L"ViewerChannels"),
                                IdOf(subject, L"ViewerCoorPosition"), IdOf(subject, L"ViewerShowTwoViews"),
                                IdOf(subject, L"TempProgress"), 0, 0, 0,
                                IdOf(subject, L"DataAtMousePosition"), 0, enabled);
    m_layouter->SetExternalDecorator(decorator);
    manager.AddObserver(m_layouter.get());
    m_window = new CApp_ViewerWnd(false, false, parent);
    m_window->SetViewer(m_layouter.get());
    m_window->show();
}

// The window lets go of the layouter before it is deleted, and is skipped if its parent has
// already deleted it. Both observers leave the manager before their owning pointers free them. The
// layouter is declared after the preview it points to, so it is destroyed first.
CApp_AnalyserImageView::~CApp_AnalyserImageView() {
    if (m_window) {
        m_window->SetViewer(nullptr);
        delete m_window.data();
    }
    m_manager.RemoveObserver(m_layouter.get());
    m_manager.RemoveObserver(m_preview.get());
}

void CApp_AnalyserImageView::MoveTo(const RECT& rect) {
    if (m_window)
        m_window->MoveTo(rect);
}

CApp_ViewerWnd* CApp_AnalyserImageView::GetWindow() const {
    return m_window.data();
}

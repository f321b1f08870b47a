#include "viewer/miv/MIVPaneInteractor.h"

#include "render3d/core/3DInteractor.h"
#include "render3d/core/MIVContext.h"
#include "viewer/miv/InteractionTranslatorCmd3D.h"
#include "viewer/miv/InteractorNOP.h"
#include "viewer/miv/MIVInteractionModel.h"
#include "viewer/miv/MIVOrthoInteractor.h"

CMIVPaneInteractor::CMIVPaneInteractor() : CInteractor(L"") {}

CMIVPaneInteractor::~CMIVPaneInteractor() {
    m_3D.reset();
    m_ortho.reset();
}

CMIVPane* CMIVPaneInteractor::CurrentPane() {
    if (!m_model)
        return nullptr;
    CMIVContext& context = m_model->GetContext();
    const int32_t current = m_model->GetState().GetCurrentPane();
    return context.IsValidPaneIndex(current) ? &context.GetPane(current) : nullptr;
}

RECT CMIVPaneInteractor::PaneRect() {
    const CMIVPane* pane = CurrentPane();
    return pane ? pane->GetInnerRect() : RECT{0, 0, 0, 0};
}

CInteractor& CMIVPaneInteractor::Choose() {
    CMIVPane* pane = CurrentPane();
    if (!pane)
        return CInteractorNOP::Shared();
    const CMIVPaneDescr& descr = pane->GetDescr();
    const bool twoDimensional = descr.renderingMethod == eRender2D;
    if (!twoDimensional || descr.displayFlag == CMIVState::kFlagCyto3D) {
        if (!m_3D) {
            m_3D = std::make_unique<C3DInteractor>();
            m_3DTranslator = new CInteractionTranslatorCmd3D;
            m_3D->SetTarget(m_3DTranslator);
            // The interactor keeps the translator alive.
            m_3DTranslator->Release();
        }
        m_3DTranslator->SetModel(m_model);
        return *m_3D;
    }
    if (descr.calculationMethod == eCalcOrthoSection) {
        if (!m_ortho)
            m_ortho = std::make_unique<CMIVOrthoInteractor>();
        m_ortho->SetModel(m_model);
        m_ortho->SetPane(pane);
        return *m_ortho;
    }
    return CInteractorNOP::Shared();
}

template <class Call> bool CMIVPaneInteractor::Forward(const RECT& rect, Call&& call) {
    CInteractor& chosen = Choose();
    m_chosen = &chosen;
    return call(chosen, rect);
}

bool CMIVPaneInteractor::OnLButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnLButtonDown(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnLButtonDblClk(QWidget* window, const RECT&, UINT flags, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnLButtonDblClk(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnLButtonUp(QWidget* window, const RECT&, UINT flags, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnLButtonUp(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnRButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnRButtonDown(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnRButtonUp(QWidget* window, const RECT&, UINT flags, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnRButtonUp(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnSetCursor(QWidget* window, const RECT&, UINT hitTest, UINT message, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnSetCursor(window, rect, hitTest, message, point);
    });
}

bool CMIVPaneInteractor::OnMouseMove(QWidget* window, const RECT&, UINT flags, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnMouseMove(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnMouseWheel(QWidget* window, const RECT&, UINT flags, DWORD delta, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnMouseWheel(window, rect, flags, delta, point);
    });
}

bool CMIVPaneInteractor::OnKeyDown(QWidget* window, const RECT& rect, UINT key, UINT repeat, UINT flags) {
    return Forward(rect, [&](CInteractor& to, const RECT& own) {
        return to.OnKeyDown(window, own, key, repeat, flags);
    });
}

const CString& CMIVPaneInteractor::GetName() const {
    return m_chosen ? m_chosen->GetName() : CInteractor::GetName();
}

bool CMIVPaneInteractor::OnCopy() {
    return m_chosen && m_chosen->OnCopy();
}

bool CMIVPaneInteractor::OnPaste() {
    return m_chosen && m_chosen->OnPaste();
}

bool CMIVPaneInteractor::OnOpen(const CString& path) {
    return m_chosen && m_chosen->OnOpen(path);
}

bool CMIVPaneInteractor::OnSave(const CString& path) {
    return m_chosen && m_chosen->OnSave(path);
}

bool CMIVPaneInteractor::CanCopy() {
    return m_chosen && m_chosen->CanCopy();
}

bool CMIVPaneInteractor::CanPaste() {
    return m_chosen && m_chosen->CanPaste();
}

bool CMIVPaneInteractor::CanOpen() {
    return m_chosen && m_chosen->CanOpen();
}

bool CMIVPaneInteractor::CanSave() {
    return m_chosen && m_chosen->CanSave();
}

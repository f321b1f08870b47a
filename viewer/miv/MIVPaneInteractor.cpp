/*
 * Chooses the interactor for the current pane anew with each event, remembers it in m_chosen and
 * passes the event on, mouse events with the pane's inner rectangle. Copy, paste, open, save, the
 * Can queries and the name go to m_chosen without a new choice. An ROI interactor reaches its
 * regions through a translator, which is bound to the model, the set and the plane under
 * m_planePoint before use. The image pane's ROI interactor is rebuilt at each choice, while the
 * others are made once and kept.
 */
#include "viewer/miv/MIVPaneInteractor.h"

#include "platform/dc/MouseKeys.h"
#include "render3d/core/3DInteractor.h"
#include "render3d/core/MIVContext.h"
#include "render3d/scene/MIVPaneImaging.h"
#include "viewer/miv/InteractionTranslatorCmd3D.h"
#include "viewer/miv/InteractionTranslatorCmdROI.h"
#include "viewer/miv/InteractorNOP.h"
#include "viewer/miv/MIVInteractionModel.h"
#include "viewer/miv/MIVOrthoInteractor.h"
#include "viewer/miv/MIVROIInteractor2.h"
#include "viewer/miv/PaneImage.h"

#include <algorithm>
#include <bit>

CMIVPaneInteractor::CMIVPaneInteractor() : CInteractor(L"") {}

// Needs the complete types of the interactors, which the header only declares.
CMIVPaneInteractor::~CMIVPaneInteractor() {
    m_imageROI.reset();
    m_3D.reset();
    m_ortho.reset();
    m_cytoMaskROI.reset();
    m_maskROI.reset();
}

namespace {

// A ROI interactor over its own new translator, which it keeps alive.
std::unique_ptr<CMIVROIInteractor2> NewROIInteractor(CMIVInteractionModel* model, bool keepCreating) {
    auto interactor = std::make_unique<CMIVROIInteractor2>();
    auto* translator = new CInteractionTranslatorCmdROI;
    interactor->SetTranslator(translator);
    // Gives up the creator's reference. This must follow SetTranslator, by which the interactor
    // has come to hold the translator.
    translator->Release();
    interactor->SetModel(model);
    interactor->GetROIInteractor().SetKeepsCreateMode(keepCreating);
    return interactor;
}

// Binds the interactor's translator to the set of the window, measured against the plane under the
// point; false when the pane's image gives no ROI context.
bool BindToSet(CMIVROIInteractor2& interactor, CMIVInteractionModel& model, int32_t set, const CMIVPane& pane,
               POINT point) {
    auto* translator = dynamic_cast<CInteractionTranslatorCmdROI*>(interactor.GetTranslator());
    if (!translator)
        return false;
    // Model and set are bound before anything below can fail. ImagePaneInteractor ignores the
    // answer and relies on this to edit the set without an image context.
    translator->SetModel(&model);
    translator->SetROISet(set);
    interactor.SetModel(&model);
    CROIContext context;
    const auto* imaging = dynamic_cast<const CMIVPaneImaging*>(&pane);
    if (!imaging || !imaging->PrepareROIContextAt(context, point))
        return false;
    translator->SetContext(context);
    return true;
}

} // namespace

// The caller passes the member that holds the interactor, so both masks share this code. The
// binding is repeated at each call because the set and the plane can differ from one event to the
// next.
CMIVROIInteractor2* CMIVPaneInteractor::MaskInteractor(std::unique_ptr<CMIVROIInteractor2>& interactor,
                                                       int32_t set, const CMIVPane& pane) {
    if (!interactor)
        interactor = NewROIInteractor(m_model, false);
    return BindToSet(*interactor, *m_model, set, pane, m_planePoint) ? interactor.get() : nullptr;
}

CMIVROIInteractor2* CMIVPaneInteractor::ImagePaneInteractor(const CMIVPane& pane) {
    // m_chosen must not point to the interactor deleted next, since the commands and GetName use
    // it without choosing again. Forward sets it again after the choice.
    if (m_chosen == m_imageROI.get())
        m_chosen = nullptr;
    m_imageROI.reset();
    CMIVContext& context = m_model->GetContext();
    // Without a stage input there is nothing to edit; Choose then goes on to the section cross or
    // the idle interactor.
    if (!context.GetCurrentStageInput())
        return nullptr;
    m_imageROI = NewROIInteractor(m_model, true);
    const CMIVState& state = m_model->GetState();
    m_imageROI->SetWizard(state.IsROIWizard());
    m_imageROI->SetROIMode(state.GetViewOptions().roiInteractionMode);
    m_imageROI->SetImage(PaneImage(context, pane));
    // A pane whose image cannot be placed still edits its set, without an image context.
    BindToSet(*m_imageROI, *m_model, pane.GetAuxiliaryViewKind(), pane, m_planePoint);
    return m_imageROI.get();
}

// A pane in the answer also proves that m_model is set, which Choose and the methods it calls rely
// on.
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

// The first match wins: a 3-D view, the mask in the single layout, the pane's ROI set, the section
// cross, then nothing. An ROI step that yields null falls through to the next. The choice has
// effects of its own, as it assigns the ROI sets and may replace m_imageROI, but it leaves
// recording m_chosen to Forward.
CInteractor& CMIVPaneInteractor::Choose() {
    CMIVPane* pane = CurrentPane();
    if (!pane)
        return CInteractorNOP::Shared();
    // The mode that picks the pane's ROI set may have changed since the window was last laid out.
    m_model->AssignROISets();
    const CMIVPaneDescr& descr = pane->GetDescr();
    const bool twoDimensional = descr.renderingMethod == eRender2D;
    // The 3-D flag must be the whole display flag, while the 2-D flag further down is tested as
    // one bit among others.
    if (!twoDimensional || descr.displayFlag == CMIVState::kFlagCyto3D) {
        if (!m_3D) {
            m_3D = std::make_unique<C3DInteractor>();
            m_3DTranslator = new CInteractionTranslatorCmd3D;
            m_3D->SetTarget(m_3DTranslator);
            // The interactor keeps the translator alive.
            m_3DTranslator->Release();
        }
        // Set at each choice, because the kept translator may still hold an earlier model.
        m_3DTranslator->SetModel(m_model);
        return *m_3D;
    }
    const CMIVState& state = m_model->GetState();
    if (state.IsMaskShown() && state.GetLayoutMode() == CMIVState::kLayoutSingle) {
        CMIVROIInteractor2* mask = nullptr;
        if (descr.displayFlag & CMIVState::kFlagCyto2D) {
            // Sets 1 to 3 hold the cytofluorogram regions of one to three shown channels.
            const int32_t channels = m_model->GetContext().GetChannelCount();
            // Keeps only the mask bits of existing channels: with 3 channels below is 7, so a mask
            // of binary 1101 leaves 101, two channels, and set 2 is edited. Shifting a 32-bit
            // value by 32 is undefined, hence the separate case, and a negative count is taken as
            // 0.
            const uint32_t below = channels >= 32 ? 0xFFFFFFFFu : (1u << std::max(channels, 0)) - 1;
            mask = MaskInteractor(m_cytoMaskROI, std::popcount(state.GetChannelMask() & below), *pane);
        } else {
            mask = MaskInteractor(m_maskROI, e_ROISET_CFMASK, *pane);
        }
        if (mask)
            return *mask;
    }
    if (pane->GetAuxiliaryViewKind() != e_ROISET_NONE)
        if (CMIVROIInteractor2* rois = ImagePaneInteractor(*pane))
            return *rois;
    // Reached only when the pane has no ROI set or its ROI interactor could not be made.
    if (descr.calculationMethod == eCalcOrthoSection) {
        if (!m_ortho)
            m_ortho = std::make_unique<CMIVOrthoInteractor>();
        // The cross interactor is kept between events because it carries the state of the drag;
        // only its model and pane are renewed.
        m_ortho->SetModel(m_model);
        m_ortho->SetPane(pane);
        return *m_ortho;
    }
    return CInteractorNOP::Shared();
}

// The choice comes first, so the event meets the pane's present state, and m_chosen is set before
// the call.
template <class Call> bool CMIVPaneInteractor::Forward(const RECT& rect, Call&& call) {
    CInteractor& chosen = Choose();
    m_chosen = &chosen;
    return call(chosen, rect);
}

bool CMIVPaneInteractor::OnLButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    // Must precede Forward, since the choice binds the ROI translator to the plane under this
    // point.
    m_planePoint = point;
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnLButtonDown(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnLButtonDblClk(QWidget* window, const RECT&, UINT flags, POINT point) {
    m_planePoint = point;
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnLButtonDblClk(window, rect, flags, point);
    });
}

// Leaves m_planePoint where the press put it: a drag begun on one plane of a gallery and released
// over its neighbour is still measured against the first.
bool CMIVPaneInteractor::OnLButtonUp(QWidget* window, const RECT&, UINT flags, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnLButtonUp(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnRButtonDown(QWidget* window, const RECT&, UINT flags, POINT point) {
    m_planePoint = point;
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
    // With a button down the plane of the press stays; without one the plane follows the mouse.
    if (!(flags & (MK_LBUTTON | MK_RBUTTON)))
        m_planePoint = point;
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnMouseMove(window, rect, flags, point);
    });
}

bool CMIVPaneInteractor::OnMouseWheel(QWidget* window, const RECT&, UINT flags, DWORD delta, POINT point) {
    return Forward(PaneRect(), [&](CInteractor& to, const RECT& rect) {
        return to.OnMouseWheel(window, rect, flags, delta, point);
    });
}

// Unlike the mouse events, a key passes on the caller's rectangle instead of the pane's.
bool CMIVPaneInteractor::OnKeyDown(QWidget* window, const RECT& rect, UINT key, UINT repeat, UINT flags) {
    return Forward(rect, [&](CInteractor& to, const RECT& own) {
        return to.OnKeyDown(window, own, key, repeat, flags);
    });
}

const CString& CMIVPaneInteractor::GetName() const {
    return m_chosen ? m_chosen->GetName() : CInteractor::GetName();
}

// Acts on the interactor of the last event and answers false before the first one; the commands
// and queries below do the same.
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

// The answer follows the last event: a mode changed since then shows only after another event has
// made a new choice.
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

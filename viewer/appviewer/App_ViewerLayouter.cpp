/*
 * Runs a tree of layouters in which the base draws nothing itself and hands each request on to its
 * children. Drawing and mouse events reach valid children attached to the same window, while
 * pending drawing and detaching reach valid children whatever their window. A child added here is
 * owned from then on, because Detach deletes it; the destructor deletes no children, so Detach has
 * to come first.
 */
#include "viewer/appviewer/App_ViewerLayouter.h"

#include "foundation/gui/RectHelpers.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "workspace/core/ColorFactory.h"

#include <algorithm>

namespace {

COLORREF PanelBackground() {
    CColorFactory colours;
    colours.Initialize();
    return colours.GetButtonFaceColor();
}

} // namespace

CApp_ViewerLayouter::CApp_ViewerLayouter() : CLObserverWithSubject(true), m_background(PanelBackground()) {
    m_progressId = GetOwnSubject().AddParamTyped<CLSubject>(L"ProgressValue", CLSubject());
}

CApp_ViewerLayouter::~CApp_ViewerLayouter() {
    if (CLValidObject<0>::IsValid(m_window))
        m_window->ForgetViewer(this);
}

void CApp_ViewerLayouter::TransferAll() {
    SynchronizeConnectors({});
    GetOwnChangeManager().Update(nullptr);
}

void CApp_ViewerLayouter::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    m_rect = rect;
    // The update cycle runs before the new window is stored, so an override that ignores updates
    // without a window has to update itself once more after this call.
    TransferAll();
    m_window = window;
}

std::vector<CApp_ViewerLayouter*> CApp_ViewerLayouter::ValidChildren(bool sameWindow) const {
    std::vector<CApp_ViewerLayouter*> valid;
    for (CApp_ViewerLayouter* child : m_children)
        if (CLValidObject<1>::IsValidChecked(child) && (!sameWindow || child->GetWindow() == m_window))
            valid.push_back(child);
    return valid;
}

void CApp_ViewerLayouter::Detach() {
    m_window = nullptr;
    // ValidChildren returns a copy, so the deletions don't disturb the loop. Each child is
    // detached first, since that is where it deletes its own children.
    for (CApp_ViewerLayouter* child : ValidChildren(false)) {
        child->Detach();
        delete child;
    }
    m_children.clear();
}

void CApp_ViewerLayouter::Draw(CDC& dc) {
    for (CApp_ViewerLayouter* child : ValidChildren(true)) {
        const RECT& rect = child->GetRect();
        if (PtInRect(m_rect, POINT{rect.left, rect.top}) || PtInRect(m_rect, POINT{rect.right, rect.bottom}))
            child->Draw(dc);
    }
}

void CApp_ViewerLayouter::DrawPending() {
    for (CApp_ViewerLayouter* child : ValidChildren(false))
        child->DrawPending();
}

void CApp_ViewerLayouter::OnMouse(int event, UINT flags, int32_t x, int32_t y) {
    for (CApp_ViewerLayouter* child : ValidChildren(true))
        if (PtInRect(child->GetRect(), POINT{x, y}))
            child->OnMouse(event, flags, x, y);
}

void CApp_ViewerLayouter::SetDecorators(CApp_ViewerDecorator* first, CApp_ViewerDecorator* second) {
    m_firstDecorator = first;
    m_secondDecorator = second;
}

void CApp_ViewerLayouter::AddChild(CApp_ViewerLayouter* child) {
    if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
        m_children.push_back(child);
}

void CApp_ViewerLayouter::RemoveChild(CApp_ViewerLayouter* child, bool deleteChild) {
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return;
    m_children.erase(found);
    if (deleteChild && CLValidObject<1>::IsValidChecked(child)) {
        child->Detach();
        delete child;
    }
}

void CApp_ViewerLayouter::SetProgressId(uint32_t parentId) {
    if (parentId != 0)
        ConnectSubjectID(parentId, m_progressId);
    // Kept even when it is 0, for derived layouters that compare changed ids with it.
    m_parentProgressId = parentId;
}

/*
 * Links a parent's source and cursor parameters to a sectioning window that exists only while the
 * layouter is attached. The parent ids are connected to the layouter's own ids, and the window
 * observes those through the own change manager. Attach and SetRect place it, and
 * DestroySectioning ends it for Detach, a repeated Attach and the destructor.
 */
#include "viewer/appviewer/App_ViewerLayouter_Sectioning.h"

#include "imagetools/framework/core/ITParamManager_Position.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/sectioning/SplitterWnd_Sectioning.h"

CApp_ViewerLayouter_Sectioning::CApp_ViewerLayouter_Sectioning() {
    CLSubject& own = GetOwnSubject();
    m_sourceId = own.AddParamTyped<CString>(L"MY_SOURCE", CString());
    const CITParamManager_Position position;
    own.AddAllParams(position.GetSubject(), m_positionIds);
}

CApp_ViewerLayouter_Sectioning::~CApp_ViewerLayouter_Sectioning() {
    DestroySectioning();
}

void CApp_ViewerLayouter_Sectioning::SetParameterIds(uint32_t sourceId,
                                                     const std::vector<uint32_t>& positionIds) {
    ConnectSubjectID(sourceId, m_sourceId);
    ConnectSubjectIDLists(positionIds, m_positionIds);
}

void CApp_ViewerLayouter_Sectioning::Attach(CApp_ViewerWnd* window, const RECT& rect) {
    CApp_ViewerLayouter::Attach(window, rect);
    // Assigning a new window below would delete the old one while it is still registered as an
    // observer, so the old one is taken down first. A null window leaves the layouter with none.
    DestroySectioning();
    if (!window)
        return;
    m_sectioning = std::make_unique<CSplitterWnd_Sectioning>();
    m_sectioning->SetSourceParameter(m_sourceId, m_positionIds);
    GetOwnChangeManager().AddObserver(m_sectioning.get());
    m_sectioning->Create(window, rect);
    m_sectioning->UpdateWithoutIds();
    SetRect(rect);
}

void CApp_ViewerLayouter_Sectioning::Detach() {
    CApp_ViewerLayouter::Detach();
    DestroySectioning();
}

void CApp_ViewerLayouter_Sectioning::SetRect(const RECT& rect) {
    CApp_ViewerLayouter::SetRect(rect);
    if (m_sectioning && m_sectioning->parentWidget()) {
        m_sectioning->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        m_sectioning->update();
    }
}

void CApp_ViewerLayouter_Sectioning::DestroySectioning() {
    if (!m_sectioning)
        return;
    // The change manager was given a raw pointer and must drop it before the window is deleted.
    GetOwnChangeManager().RemoveObserver(m_sectioning.get());
    m_sectioning.reset();
}

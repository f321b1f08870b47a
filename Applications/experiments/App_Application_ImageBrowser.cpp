#include "Applications/experiments/App_Application_ImageBrowser.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "foundation/gui/ControlId.h"
#include "workspace/documents/ImagePreView.h"

#include <QResizeEvent>

namespace {

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageBrowser", [](const CString& treeId, const CString&) {
            return std::make_unique<CApp_Application_ImageBrowser::SAppDescription>(treeId);
        });
    return true;
}();

} // namespace

CApp_Application* CApp_Application_ImageBrowser::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageBrowser(*this);
}

CApp_Application_ImageBrowser::CApp_Application_ImageBrowser(const SApplicationDescription& description)
    : CApp_ApplicationFrameWnd(description, false, false, true),
      m_imageUnderCursorId(GetOwnSubject().AddParamTyped(L"ImageUnderCursor", CString())) {}

CApp_Application_ImageBrowser::~CApp_Application_ImageBrowser() {
    DestroyView();
}

void CApp_Application_ImageBrowser::DestroyView() {
    if (!m_view)
        return;
    if (CApp_ApplicationManager* manager = GetManager())
        if (QWidget* background = manager->GetBackgroundWindow())
            background->update();
    GetOwnChangeManager().RemoveObserver(m_view.get());
    m_view->Destroy();
    m_view.reset();
}

void CApp_Application_ImageBrowser::Destroy() {
    DestroyView();
    CApp_ApplicationFrameWnd::Destroy();
}

bool CApp_Application_ImageBrowser::CreateAppWindow() {
    if (!CApp_ApplicationFrameWnd::CreateAppWindow())
        return false;
    m_view = std::make_unique<CWnd_ImagePreView_Browsing>(nullptr);
    m_view->SetHoverTargetId(m_imageUnderCursorId);
    GetOwnChangeManager().AddObserver(m_view.get());
    m_view->Create(this, QRect());
    SetDlgCtrlID(*m_view, kViewId);
    m_view->setObjectName(QStringLiteral("ExperimentBrowser"));
    Layout();
    show();
    return true;
}

std::vector<CApp_Application::SPagePart> CApp_Application_ImageBrowser::GetPageParts() const {
    auto* self = const_cast<CApp_Application_ImageBrowser*>(this);
    return {PagePart(self, rect())};
}

void CApp_Application_ImageBrowser::Layout() {
    if (m_view)
        m_view->setGeometry(0, kHelpTipHeight, width(), std::max(height() - kHelpTipHeight, 0));
}

void CApp_Application_ImageBrowser::resizeEvent(QResizeEvent* event) {
    CApp_ApplicationFrameWnd::resizeEvent(event);
    Layout();
    update();
}

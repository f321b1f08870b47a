/*
 * Turns a set of test options into an application window through the regular way of creating one.
 * The maker registers a function under a class name, that function returns a description holding
 * the options, and the description creates the window with them. The window then applies them in
 * the hooks its base class calls.
 */
#include "Applications/framework/testing/TestApplicationWindow.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_DescriptionMakers.h"
#include "foundation/gui/ControlId.h"
#include "workspace/core/ProgressInfoCtrl.h"

namespace {

class CTestDescription : public SApplicationDescription {
public:
    CTestDescription(const CString& treeId, const STestWindowOptions& options)
        : SApplicationDescription(treeId), m_options(options) {}
    int GetKind() const override { return kApplication; }
    CApp_Application* CreateApplication() const override {
        return new CTestApplicationWindow(*this, m_options);
    }

private:
    STestWindowOptions m_options;
};

} // namespace

CTestApplicationWindow::CTestApplicationWindow(const SApplicationDescription& description,
                                               const STestWindowOptions& options)
    : CApp_ApplicationFrameWnd(description, options.previews, options.progressBars, options.helpTip),
      m_options(options) {}

bool CTestApplicationWindow::CreateApplicationForms() {
    // Fails before the check box is made, so GetCheckBox stays null.
    if (m_options.formsFail)
        return false;
    m_checkBox = new QCheckBox(QStringLiteral("Invert"), this);
    SetDlgCtrlID(*m_checkBox, kCheckBoxId);
    // The room for the help tip is kept free even when the options leave the tip out.
    m_checkBox->setGeometry(10, kHelpTipHeight + 10, 80, 24);
    GetHelpTipMap().AddWindow(m_checkBox, SHelpRecord{L"Invert", L"Inverts the picture"});
    return true;
}

bool CTestApplicationWindow::GetInitialSize(SIZE& size) {
    size = m_options.preferredSize;
    return true;
}

CProgressInfoCtrl* CTestApplicationWindow::CreateProgressBar(QWidget* parent, UINT id) {
    // Null stands for a bar that could not be made; any other id gets the base's bar.
    if (m_options.secondBarFails && id == kSecondProgressBarId)
        return nullptr;
    return CApp_ApplicationFrameWnd::CreateProgressBar(parent, id);
}

CTestApplicationWindowMaker::CTestApplicationWindowMaker(const CString& className,
                                                         const STestWindowOptions& options)
    : m_className(className) {
    // The options are captured by value, as the function outlives this constructor and perhaps the
    // caller's object.
    CApp_DescriptionMakers::Register(className, [options](const CString& treeId, const CString&) {
        return std::make_unique<CTestDescription>(treeId, options);
    });
}

CTestApplicationWindowMaker::~CTestApplicationWindowMaker() {
    // An empty function replaces the one registered under this name.
    CApp_DescriptionMakers::Register(m_className, {});
}

#include "shell/frames/FrameMain.h"

#include "commands/core/CommandDispatcher.h"
#include "commands/core/ProgressView.h"
#include "platform/dc/DC.h"
#include "shell/core/MyAppClass.h"
#include "shell/views/FontFactory.h"
#include "shell/views/WndBackground.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QPalette>

namespace {

constexpr int kUnblockDelayMs = 300;
constexpr UINT kMacroRunningStyle = 0x800;
constexpr UINT kScanRunningStyle = 0x821;

enum class MouseBlock { Off, Ending, Blocking };

CFrameMain* g_mainFrame = nullptr;
MouseBlock g_mouseBlock = MouseBlock::Off;

bool IsMouseButtonEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick;
}

void SetBlockCursor(bool wait) {
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (wait && !waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else if (!wait)
        while (QApplication::overrideCursor() != nullptr)
            QApplication::restoreOverrideCursor();
}

RECT ToRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

} // namespace

// Sees every event the GUI thread handles, as a message hook sees every message taken from the queue.
class CFrameMain::MouseBlockFilter : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (g_mouseBlock == MouseBlock::Ending) {
            if (QWidget* grabber = QWidget::mouseGrabber())
                grabber->releaseMouse();
            SetBlockCursor(false);
            g_mouseBlock = MouseBlock::Off;
        }
        if (g_mouseBlock == MouseBlock::Blocking) {
            if (event->type() == QEvent::MouseMove) {
                SetBlockCursor(true);
                return true;
            }
            if (IsMouseButtonEvent(event->type()))
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

CFrameMain::CFrameMain(SProfilePaths paths)
    : m_loadSave(std::make_unique<CUILoadSaveHandling>(*this, std::move(paths))),
      m_fonts(std::make_unique<CFontFactory>()), m_colors(std::make_unique<CColorFactory>()) {
    g_mainFrame = this;
    if (CCommandDispatcher::GetRegistered() == nullptr) {
        m_dispatcher = std::make_unique<CCommandDispatcher>();
        CCommandDispatcher::Register(m_dispatcher.get());
    }
    m_surfaceData = std::make_unique<CSurfaceData>();
    m_unblockTimer.setSingleShot(true);
    m_unblockTimer.setInterval(kUnblockDelayMs);
}

CFrameMain::~CFrameMain() {
    ReleaseOwned();
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

CFrameMain* CFrameMain::GetMainFrame() {
    return g_mainFrame;
}

CCommandDispatcher* CFrameMain::GetMainCommandDispatcher() {
    return g_mainFrame != nullptr ? g_mainFrame->GetCommandDispatcher() : nullptr;
}

bool CFrameMain::Create() {
    m_fonts->CreateFonts();
    m_colors->Initialize(FromQColor(palette().color(QPalette::Button)));

    // The document area paints nothing itself: the background lies under the viewers and follows its size.
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setBackground(Qt::NoBrush);
    m_background = new CWndBackground(m_mdiArea->viewport());
    m_background->lower();
    m_mdiArea->viewport()->installEventFilter(this);
    setCentralWidget(m_mdiArea);

    m_mouseBlock = std::make_unique<MouseBlockFilter>();
    qApp->installEventFilter(m_mouseBlock.get());
    SetProgressViewHook([this](int kind) { ShowProgressView(kind); });
    m_bProgressHook = true;

    if (!m_loadSave->LoadStartProfile()) {
        OnClose();
        return false;
    }
    return true;
}

void CFrameMain::ShowProgressView(int kind) {
    if (m_progressView)
        return;
    m_progressView = std::make_unique<CDescriptorProgressView>(kind);
    m_progressView->CreateFrame(this, 0, 0);
    m_progressView->SetVisible(true);
    m_progressView->ShowFrame(true);
}

void CFrameMain::ReleaseOwned() {
    if (m_bProgressHook)
        SetProgressViewHook({});
    m_bProgressHook = false;
    m_progressView.reset();
    if (m_mouseBlock && qApp != nullptr)
        qApp->removeEventFilter(m_mouseBlock.get());
    m_mouseBlock.reset();
    m_dispatcher.reset();
}

bool CFrameMain::ExecuteGuiAction(UINT id, const NMHDR* header) {
    return m_dispatcher != nullptr && m_dispatcher->Execute(id, header);
}

LRESULT CFrameMain::WindowProc(UINT message, WPARAM, LPARAM) {
    switch (message) {
    case kMessageBeforePopup:
        m_activationGuard = false;
        return 0;
    case kMessageNcActivate:
        // The popup a control opens takes the activation; the caption keeps its state once.
        if (!m_activationGuard) {
            m_activationGuard = true;
            return 0;
        }
        return TRUE;
    case kMessageMoveDocked:
    case kMessageNewToolBar:
        // Both act on the workspace's button bars; without them there is nothing to move or create.
        return 0;
    default:
        return 0;
    }
}

BOOL CFrameMain::OnNotify(WPARAM controlId, const NMHDR* header) {
    ExecuteGuiAction(static_cast<UINT>(controlId), header);
    return TRUE;
}

void CFrameMain::BlockMouseInput() {
    g_mouseBlock = MouseBlock::Blocking;
    SetBlockCursor(true);
}

void CFrameMain::UnblockMouseInput() {
    g_mouseBlock = MouseBlock::Ending;
    if (g_mainFrame != nullptr)
        g_mainFrame->m_unblockTimer.start();
}

bool CFrameMain::OnClose() {
    CMyAppClass* app = CMyAppClass::GetApp();
    if (app != nullptr && app->IsScanRunning()) {
        ShowMessageBox(L"Can't close application during a running scan !", nullptr, kScanRunningStyle);
        return false;
    }
    if (app != nullptr && app->IsMacroHostReady() && app->IsMacroRunning()) {
        ShowMessageBox(L"Can't close application during a running macro!", nullptr, kMacroRunningStyle);
        return false;
    }
    if (app != nullptr && !app->SaveAllModified())
        return false;
    ReleaseOwned();
    m_closed = true;
    close();
    return true;
}

int CFrameMain::GetStartProfileChoice() const {
    const CMyAppClass* app = CMyAppClass::GetApp();
    return app != nullptr ? app->GetStartProfileChoice() : 1;
}

RECT CFrameMain::GetWindowRectangle() const {
    return ToRect(frameGeometry());
}

RECT CFrameMain::GetClientRectangle() const {
    return ToRect(rect());
}

void CFrameMain::SerializeLayout(CArchive& archive, const RECT&) {
    m_surfaceData->Serialize(archive);
}

bool CFrameMain::eventFilter(QObject* watched, QEvent* event) {
    if (m_mdiArea != nullptr && watched == m_mdiArea->viewport() && event->type() == QEvent::Resize)
        m_background->setGeometry(m_mdiArea->viewport()->rect());
    return QMainWindow::eventFilter(watched, event);
}

bool CFrameMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate && WindowProc(kMessageNcActivate, FALSE, 0) == 0)
        return true;
    return QMainWindow::event(event);
}

void CFrameMain::closeEvent(QCloseEvent* event) {
    if (m_closed || OnClose())
        event->accept();
    else
        event->ignore();
}

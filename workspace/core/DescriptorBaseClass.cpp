#include "workspace/core/DescriptorBaseClass.h"

#include "workspace/core/PanelModes.h"

#include <QCloseEvent>
#include <map>

class CDescriptorPanelView::CPanelFrame : public QWidget {
public:
    CPanelFrame(QWidget* parent, CloseNotice notice)
        : QWidget(parent, Qt::Tool), m_notice(std::move(notice)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        // Panels never close themselves: their action hides them.
        // The notice comes once the event is over: its action may destroy this frame.
        event->ignore();
        if (m_notice)
            QMetaObject::invokeMethod(this, m_notice, Qt::QueuedConnection);
    }

private:
    CloseNotice m_notice;
};

void CDescriptorBaseClass::DestroyWindows() {
    delete m_frame.data();
    m_frame = nullptr;
}

RECT CDescriptorBaseClass::GetWindowRect() const {
    const QWidget* frame = GetFrame();
    if (frame == nullptr)
        return {0, 0, 0, 0};
    const QPoint origin = frame->mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y(), origin.x() + frame->width(), origin.y() + frame->height()};
}

void CDescriptorBaseClass::Show() {
    ShowWindow(kShowCommand);
}

void CDescriptorBaseClass::ShowWindow(int command) {
    if (QWidget* frame = GetFrame())
        frame->setVisible(command != kHideCommand);
}

void CDescriptorBaseClass::ApplyVisibility() {
    if (IsVisible())
        Show();
    else
        ShowWindow(kHideCommand);
}

bool CDescriptorBaseClass::PlaceWindow(const RECT& rect, int mode) {
    QWidget* frame = GetFrame();
    if (frame == nullptr)
        return false;
    QPoint origin(rect.left, rect.top);
    if (mode == 0 && frame->parentWidget() != nullptr && !frame->isWindow())
        origin = frame->parentWidget()->mapFromGlobal(origin);
    frame->setGeometry(origin.x(), origin.y(), rect.right - rect.left, rect.bottom - rect.top);
    return true;
}

namespace {

std::map<std::string, CDescriptorPanelView::WindowsCreator>& WindowsCreators() {
    static std::map<std::string, CDescriptorPanelView::WindowsCreator> creators;
    return creators;
}

} // namespace

CDescriptorPanelView::WindowsCreator CDescriptorPanelView::SetWindowsCreator(const std::string& kind,
                                                                             WindowsCreator creator) {
    WindowsCreator previous = std::move(WindowsCreators()[kind]);
    if (creator)
        WindowsCreators()[kind] = std::move(creator);
    else
        WindowsCreators().erase(kind);
    return previous;
}

bool CDescriptorPanelView::CreateWindows(QWidget* parent, int x, int y) {
    const RECT rect{x, y, x + m_size.width(), y + m_size.height()};
    SWindows windows;
    if (const auto found = WindowsCreators().find(m_kind); found != WindowsCreators().end()) {
        windows = found->second(*this, parent, rect);
    } else {
        auto* frame = new CPanelFrame(parent, [this] {
            if (m_closeNotice)
                m_closeNotice();
        });
        frame->setWindowTitle(m_caption);
        frame->setGeometry(x, y, m_size.width(), m_size.height());
        windows = {frame, new QWidget(frame)};
        windows.view->setGeometry(frame->rect());
    }
    if (windows.frame == nullptr)
        return false;
    SetFrame(windows.frame);
    m_view = windows.view;
    OnWindowsCreated();
    return true;
}

void CDescriptorPanelView::ShowFrame(bool show) {
    if (QWidget* frame = GetFrame())
        frame->setVisible(show);
}

void CDescriptorPanelView::DestroyWindows() {
    if (GetFrame() != nullptr || m_view)
        OnDestroyingWindows();
    delete m_view.data();
    m_view = nullptr;
    CDescriptorBaseClass::DestroyWindows();
}

void CDescriptorPanelView::Show() {
    ShowWindow(CPanelModeSource::PanelMode(kFloatingPanels));
}

bool CDescriptorPanelView::IsShownAsPanel() const {
    return CPanelModeSource::PanelMode(kFloatingPanels) == kShowCommand;
}

POINT CDescriptorPanelView::GetPosition() const {
    const QWidget* frame = GetFrame();
    if (frame == nullptr)
        return {0, 0};
    const QPoint corner = frame->mapToGlobal(QPoint(0, 0));
    return {corner.x(), corner.y()};
}

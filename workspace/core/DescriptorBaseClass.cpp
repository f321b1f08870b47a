#include "workspace/core/DescriptorBaseClass.h"

#include <QCloseEvent>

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

bool CDescriptorPanelView::CreateFrame(QWidget* parent, int x, int y) {
    auto* frame = new CPanelFrame(parent, [this] {
        if (m_closeNotice)
            m_closeNotice();
    });
    frame->setWindowTitle(m_caption);
    frame->setGeometry(x, y, m_size.width(), m_size.height());
    SetFrame(frame);
    return true;
}

void CDescriptorPanelView::ShowFrame(bool show) {
    if (QWidget* frame = GetFrame())
        frame->setVisible(show);
}

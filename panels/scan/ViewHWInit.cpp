/*
 * Shows the progress of the hardware initialisation as a growing list under an animation.
 * WM_CREATE reaches event(), which runs OnCreate to build the children; from then on each
 * TM_HW_InitDevice message adds its text through AddLine. The view subscribes in its constructor,
 * so OnMessage drops what arrives before the list exists.
 */
#include "panels/scan/ViewHWInit.h"

#include "controls/AnimateCtrl.h"
#include "devices/framework/DeviceMessages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/Folders.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <mutex>

IMPLEMENT_DYNCREATE(CViewHWInit, CObject)

namespace {

// Appends of all the views, one at a time.
std::mutex& AppendLock() {
    // One lock for the whole process, made at first use; C++ guarantees that this happens once
    // even if several threads arrive together.
    static std::mutex lock;
    return lock;
}

} // namespace

CViewHWInit::CViewHWInit() {
    Subscribe(typeid(TM_HW_InitDevice), kSubscribeDecoupled);
}

CViewHWInit::~CViewHWInit() {
    Unsubscribe(typeid(TM_HW_InitDevice));
}

int CViewHWInit::OnCreate() {
    const QRect area = rect();
    const auto text = [&](const QString& shown, int top) {
        auto* label = new QLabel(shown, this);
        // A QRect made from two corner points includes both, so a text is 20 high: the one at 110
        // ends at 129 and the next starts at 130.
        label->setGeometry(QRect(QPoint(10, top), QPoint(area.right() - 10, top + 19)));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->show();
    };
    text(QStringLiteral("Initializing Hardware ..."), 110);
    text(QStringLiteral("Please Wait !"), 130);
    // The turning filter wheel in its framed area; without its clip the area stays empty.
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::Box);
    border->setGeometry(QRect(QPoint(10, 10), QPoint(area.right() - 10, 99)));
    border->show();
    m_animation = new CAnimateCtrl(border);
    m_animation->setGeometry(border->contentsRect());
    m_animation->show();
    if (m_animation->Open(platform::ShareDir() / "AVI" / "Filterwheel.avi"))
        m_animation->Play(0, -1, -1);
    m_list = new QListWidget(this);
    SetDlgCtrlID(*m_list, kListId);
    m_list->setGeometry(QRect(QPoint(10, 150), QPoint(area.right() - 10, area.bottom() - 5)));
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    AddLine(QStringLiteral("Start initialization"));
    m_list->show();
    return 0;
}

void CViewHWInit::OnMessage(CLSubscriptive* message) {
    const auto* device = dynamic_cast<TM_HW_InitDevice*>(message);
    if (device == nullptr || m_list == nullptr)
        return;
    const std::lock_guard lock(AppendLock());
    AddLine(QString::fromStdWString(device->GetText().Str()));
    m_list->setCurrentRow(m_list->count() - 1);
    m_list->scrollToItem(m_list->currentItem());
    // While the initialisation holds the GUI thread the line is painted now.
    m_list->repaint();
}

void CViewHWInit::AddLine(const QString& text) {
    // Every line as wide as the extent: the list scrolls that far and no farther.
    auto* line = new QListWidgetItem(text, m_list);
    // The extra 2 leaves a little room above or below the font's height.
    line->setSizeHint(QSize(kListExtent, m_list->fontMetrics().height() + 2));
}

bool CViewHWInit::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_CREATE) {
            // A second WM_CREATE builds nothing and reports success, so the children are not made
            // twice.
            message.SetResult(m_list == nullptr ? OnCreate() : 0);
            return true;
        }
    }
    return QWidget::event(event);
}

void CViewHWInit::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), palette().color(QPalette::Button));
}

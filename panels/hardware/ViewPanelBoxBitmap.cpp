/*
 * Paints a resource picture over the whole widget and answers a left click by building a popup: a
 * CDeactivationPopup frame with a CViewPanelLCDCtrl inside it. The frame's callback runs through
 * OnNotify to ClosePopup, which OpenPopup and the destructor also call, so one popup at most is
 * held at a time. The model is looked up again at each click, and no display state is kept here.
 */
#include "panels/hardware/ViewPanelBoxBitmap.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelPanelbox.h"
#include "controls/PressBtnCtrl.h"
#include "foundation/gui/ControlId.h"
#include "panels/hardware/ViewPanelLCDCtrl.h"
#include "workspace/core/StatusBars.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

IMPLEMENT_DYNCREATE(CViewPanelBoxBitmap, CObject)

namespace {

bool HasDisplay() {
    const CModelApplication* app = CModelApplication::GetInstance();
    const CModelHardware* hardware = app != nullptr ? app->GetHardware() : nullptr;
    const CModelPanelbox* model = hardware != nullptr ? hardware->GetPanelbox() : nullptr;
    return model != nullptr && model->HasDisplayPanelBox();
}

} // namespace

CViewPanelBoxBitmap::CViewPanelBoxBitmap() : m_picture(LoadBitmapResource(kPictureId)) {}

CViewPanelBoxBitmap::~CViewPanelBoxBitmap() {
    ClosePopup();
}

void CViewPanelBoxBitmap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_picture.isNull())
        painter.drawImage(rect(), m_picture);
}

void CViewPanelBoxBitmap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && HasDisplay())
        OpenPopup(event->globalPosition().toPoint());
    QWidget::mousePressEvent(event);
}

void CViewPanelBoxBitmap::OpenPopup(QPoint global) {
    ClosePopup();
    auto* frame = new CDeactivationPopup(this, [this] { OnNotify(kSettingsViewId, kDeactivated); });
    m_frame = frame;
    // Above and right of the point, moved left where it would leave the screen.
    QRect place(global - QPoint(0, kPopupHeight), QSize(kPopupWidth, kPopupHeight));
    // QRect::right() is left + width - 1. With a screen ending at 1919, a click at x = 1850 gives
    // 1850..1994, which is moved to 1775..1919. A point already beyond the right edge is left
    // where it is.
    if (const QScreen* screen = this->screen()) {
        const int right = screen->geometry().right();
        if (place.right() > right && place.left() <= right)
            place.moveRight(right);
    }
    frame->setGeometry(place);
    frame->show();
    m_settings = new CViewPanelLCDCtrl;
    m_settings->setParent(frame);
    SetDlgCtrlID(*m_settings, kSettingsViewId);
    m_settings->setGeometry(frame->rect());
    // OnCreate lays its controls out from rect(), so the geometry has to be set before this call.
    m_settings->OnCreate();
    m_settings->show();
    frame->activateWindow();
}

void CViewPanelBoxBitmap::ClosePopup() {
    // The popup's own notice may be what closes it.
    if (m_frame) {
        m_frame->hide();
        // Deletion waits for the event loop because the frame's own callback may still be running
        // further up the stack. The settings view is the frame's child and goes with it, so both
        // pointers are cleared together.
        m_frame->deleteLater();
    }
    m_frame = nullptr;
    m_settings = nullptr;
}

QWidget* CViewPanelBoxBitmap::GetPopupFrame() const {
    return m_frame.data();
}

bool CViewPanelBoxBitmap::OnNotify(UINT id, UINT code) {
    if (id == kSettingsViewId && code == kDeactivated)
        ClosePopup();
    return true;
}

/*
 * Replaces the stage button's click handling with a timed hold for one button and its face with a
 * lamp for the other. The shutter's press starts a timer whose expiry sets a flag, and the release
 * reads that flag and the toggle state to decide what happens. Both depend on the toggle state of
 * the base class, so they have to be created with kToggleKind.
 */
#include "panels/hardware/LaserButtons.h"

#include "platform/dc/DC.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr COLORREF kLampOn = RGB(255, 255, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);

} // namespace

CShutterButton::CShutterButton() {
    // One expiry for each press. The timer is a member, so its handler cannot run after the button
    // is destroyed.
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(kHoldMs);
    QObject::connect(&m_holdTimer, &QTimer::timeout, [this] { OnTimer(kHoldTimerId); });
}

void CShutterButton::OnTimer(UINT id) {
    if (id != kHoldTimerId)
        return;
    // The expiry just notes that the hold was long enough; the state changes on release.
    m_bHeld = true;
    m_holdTimer.stop();
}

void CShutterButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !IsEnabled())
        return;
    ShowHeld(true);
    m_holdTimer.start();
}

void CShutterButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Stopped first so that no expiry follows the release: let go after 600 ms, this press does
    // not set m_bHeld; after 1200 ms it already has.
    m_holdTimer.stop();
    ShowHeld(false);
    if (GetToggleState()) {
        // An open shutter closes on a click.
        SetToggleState(false);
        SendClicked();
    } else if (m_bHeld) {
        // The hold is used up here, and the state is set before the parent hears of the click.
        m_bHeld = false;
        SetToggleState(true);
        SendClicked();
    }
}

RECT CLaserPowerButton::LampRect(int width, int height) {
    // Both margins come from the height, so the lamp sits equally far from the top and the right.
    // A 100 x 40 face gives a 20 x 10 lamp with left 76, top 4, right 96, bottom 14.
    const int lampWidth = int(0.2 * width), lampHeight = int(0.25 * height);
    const int top = int(0.1 * height), right = width - int(0.1 * height);
    return RECT{right - lampWidth, top, right, top + lampHeight};
}

void CLaserPowerButton::DrawPressed(QPainter& painter) {
    DrawFace(painter, true);
}

void CLaserPowerButton::DrawNormal(QPainter& painter) {
    // Drawn unlit even while the mouse is down: the lamp follows the toggle state, not the press.
    DrawFace(painter, false);
}

void CLaserPowerButton::DrawFace(QPainter& painter, bool on) {
    const QRect face = rect().adjusted(0, 0, -1, -1);
    // Fills the corners that the rounded face leaves uncovered.
    painter.fillRect(rect(), ToQColor(GetBackgroundColor()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawRoundedRect(face, 6, 6);
    // The bevel along the left edge, the top-left corner and the top edge.
    painter.setPen(Qt::white);
    painter.drawLine(face.left() + 1, face.top() + 6, face.left() + 1, face.bottom() - 6);
    painter.setPen(Qt::black);
    painter.drawLine(face.left() + 2, face.top() + 2, face.left() + 5, face.top() + 2);
    painter.setPen(ToQColor(kGrey));
    painter.drawLine(face.left() + 6, face.top() + 1, face.right() - 6, face.top() + 1);

    const QRect lamp = ToQRect(LampRect(width(), height()));
    painter.setPen(ToQColor(kGrey));
    painter.setBrush(on ? ToQColor(kLampOn) : palette().color(QPalette::Light));
    painter.drawRect(lamp);

    CString caption;
    GetCaption(caption);
    const QString text = QString::fromStdWString(caption.Str());
    painter.setFont(font());
    if (on || IsEnabled()) {
        painter.setPen(Qt::black);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    // Embossed while disabled.
    painter.setPen(Qt::white);
    // The white copy goes first, two pixels off, so the grey text lies on top of it.
    painter.drawText(rect().translated(2, 2), Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.setPen(ToQColor(kGrey));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text);
}

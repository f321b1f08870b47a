/*
 * Paints and runs a push or toggle button of its own, or creates a standard control and stands
 * hidden beside it. Create sets up the painted button, whose mouse handlers change the pressed and
 * toggled flags, repaint and then send the click to the parent. The other creators go through
 * Hold, which hands the control to the parent and keeps a guarded pointer to it. In both cases the
 * notices go to the parent, so creation fails without one.
 */
#include "panels/core/StageButton.h"

#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/dc/DC.h"
#include "workspace/core/ColorFactory.h"

#include "controls/exchange/ItemMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>

namespace {

QFont CaptionFont() {
    QFont font(QStringLiteral("Arial"));
    // Sized in pixels like the button rectangles, so the caption keeps its proportion to them
    // whatever the screen's font resolution.
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// A box without text of its own: the panel paints its caption beside it, which is the box's name for
// whoever reads the screen.
template <class Box> std::unique_ptr<QWidget> PaintedBeside(const CString& caption) {
    auto box = std::make_unique<Box>();
    box->setAccessibleName(QString::fromStdWString(caption.Str()));
    return box;
}

} // namespace

CStageButton::CStageButton() : m_background(CColorFactory::kLightBackground) {}

CStageButton::~CStageButton() = default;

bool CStageButton::Create(const CString& caption, QWidget* parent, const RECT& rect, UINT id, int32_t kind) {
    // Refused before anything is changed, so a failed call leaves the button as it was.
    if (parent == nullptr)
        return false;
    SetCaption(caption);
    m_nId = id;
    m_nKind = kind;
    setParent(parent);
    SetDlgCtrlID(*this, id);
    setGeometry(ToQRect(rect));
    setFont(CaptionFont());
    // Needed because setParent hides a widget, even one that was visible before.
    show();
    return true;
}

bool CStageButton::Hold(const CString& caption, QWidget* parent, const RECT& rect, UINT id,
                        std::unique_ptr<QWidget> owned) {
    // On this path the control is still owned by the unique_ptr and is destroyed on return.
    if (parent == nullptr)
        return false;
    m_sCaption = caption;
    m_nId = id;
    // The holder itself stays an empty, hidden window beside its control.
    setParent(parent);
    hide();
    // Ownership passes to the parent through setParent below, so the holder must not delete the
    // control. m_control is a QPointer and turns null once the parent has destroyed it.
    QWidget* control = owned.release();
    m_control = control;
    control->setParent(parent);
    SetDlgCtrlID(*control, id);
    control->setGeometry(ToQRect(rect));
    control->setFont(CaptionFont());
    ConnectItemMessages(*control, *parent);
    control->show();
    return true;
}

bool CStageButton::CreateCheckBox(const CString& caption, QWidget* parent, const RECT& rect, UINT id) {
    return Hold(caption, parent, rect, id,
                std::make_unique<QCheckBox>(QString::fromStdWString(caption.Str())));
}

bool CStageButton::CreateRadioButton(const CString& caption, QWidget* parent, const RECT& rect, UINT id) {
    // The caption becomes the accessible name and not the control's text, otherwise it would
    // appear twice beside the painted one.
    return Hold(caption, parent, rect, id, PaintedBeside<QRadioButton>(caption));
}

bool CStageButton::CreatePlainCheckBox(const CString& caption, QWidget* parent, const RECT& rect, UINT id) {
    return Hold(caption, parent, rect, id, PaintedBeside<QCheckBox>(caption));
}

bool CStageButton::CreateDropDownList(const CString& caption, QWidget* parent, const RECT& rect, UINT id) {
    return Hold(caption, parent, rect, id, std::make_unique<QComboBox>());
}

bool CStageButton::CreateEdit(const CString& caption, QWidget* parent, const RECT& rect, UINT id) {
    auto owned = std::make_unique<QLineEdit>();
    QLineEdit* edit = owned.get();
    edit->setAlignment(Qt::AlignCenter);
    // Hold stores the id and the parent that the handler below reads, so the connection is made
    // after it. On failure the edit is already gone and the raw pointer must not be used.
    if (!Hold(caption, parent, rect, id, std::move(owned)))
        return false;
    // Every change, typed or written by the program, as the edit's update notice.
    connect(edit, &QLineEdit::textChanged, this, [this, edit] {
        // The low word carries the id and the high word the code: id 1001 with 0x0400 gives
        // 0x040003E9. With the holder as context object, the connection ends when the holder is
        // destroyed.
        SendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(WORD(m_nId), kEditUpdate), PointerParam(edit));
    });
    return true;
}

bool CStageButton::CreateProgressBar(const CString& caption, QWidget* parent, const RECT& rect, UINT id) {
    return Hold(caption, parent, rect, id, std::make_unique<QProgressBar>());
}

bool CStageButton::CreateStatic(const CString& caption, QWidget* parent, const RECT& rect, UINT id) {
    return Hold(caption, parent, rect, id, std::make_unique<QLabel>(QString::fromStdWString(caption.Str())));
}

void CStageButton::SetEnabled(bool enabled) {
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    setEnabled(enabled);
    repaint();
}

void CStageButton::SetToggleState(bool on) {
    // Other kinds ignore the call. The parent is not notified, so a state set by the program does
    // not come back as a click.
    if (m_nKind != kToggleKind)
        return;
    m_bToggled = on;
    repaint();
}

void CStageButton::SetCaption(const CString& caption) {
    m_sCaption = caption;
    // The caption is painted: it is the button's name for whoever reads the screen.
    setAccessibleName(QString::fromStdWString(caption.Str()));
    update();
}

void CStageButton::ShowHeld(bool held) {
    m_bPressed = held;
    repaint();
}

void CStageButton::SendClicked() {
    SendMessage(parentWidget(), WM_COMMAND, MAKEWPARAM(WORD(m_nId), kClicked), PointerParam(this));
}

void CStageButton::DrawFace(QPainter& painter, bool sunken) {
    // One pixel smaller on the right and below, because a one-pixel outline is drawn just past the
    // rectangle: 80 x 20 becomes 79 x 19 and its border stays inside the widget.
    const QRect face = rect().adjusted(0, 0, -1, -1);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ToQColor(sunken ? CColorFactory::kFrameLine : 0xFFFFFF), 1));
    painter.setBrush(ToQColor(sunken ? CColorFactory::kMidGrey : m_background));
    painter.drawRoundedRect(face, 5, 5);
    // The bevel: the lit edge above and left, the shadow below and right; swapped when pressed.
    painter.setPen(ToQColor(sunken ? 0xFFFFFF : CColorFactory::kFrameLine));
    painter.drawLine(face.left() + 4, face.bottom(), face.right() - 4, face.bottom());
    painter.drawLine(face.right(), face.top() + 4, face.right(), face.bottom() - 4);
    painter.setPen(ToQColor(m_bEnabled ? 0 : CColorFactory::kMidGrey));
    painter.setFont(font());
    // The caption moves one pixel right and down with the sunken face.
    painter.drawText(face.translated(sunken ? 1 : 0, sunken ? 1 : 0), Qt::AlignCenter,
                     QString::fromStdWString(m_sCaption.Str()));
}

void CStageButton::DrawPressed(QPainter& painter) {
    DrawFace(painter, true);
}

void CStageButton::DrawNormal(QPainter& painter) {
    DrawFace(painter, m_bPressed);
}

void CStageButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A toggled button looks pressed whether or not the mouse is down; otherwise DrawNormal shows
    // the momentary press.
    if (GetToggleState())
        DrawPressed(painter);
    else
        DrawNormal(painter);
}

void CStageButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_bEnabled)
        return;
    // The base handler is not called, so the event stays accepted and does not reach the panel as
    // a click on its own surface.
    m_bPressed = true;
    repaint();
}

void CStageButton::mouseReleaseEvent(QMouseEvent* event) {
    // A release counts if the press began on this button, which m_bPressed records.
    if (event->button() != Qt::LeftButton || !m_bPressed)
        return;
    m_bPressed = false;
    // Qt sends the release here even when the pointer has left the button. Letting go outside
    // cancels the click: no toggle, no notice.
    if (!rect().contains(event->position().toPoint())) {
        repaint();
        return;
    }
    // Toggled before the notice goes out, so a parent that asks GetToggleState while handling the
    // click gets the new state.
    if (m_nKind == kToggleKind)
        m_bToggled = !m_bToggled;
    repaint();
    SendClicked();
}

/*
 * Lets the user set the scan field's rotation angle, either typed or in steps of 0.1, and switch
 * the Y line selection on and off. OnInitDialog reads range, unit and current angle from the
 * hardware model; Apply and OnDeltaPos send changes back as CCmdSetScanRotationAngle commands.
 * m_angle holds the angle last read or shown, and ShowValues and ReadValues carry it to and from
 * the edit, so code that changes it must call ShowValues before Apply. A TM_HW_Rotator message
 * replaces it with the hardware's angle. The button and arrow notifications arrive in
 * WindowMessage, and closing is left to the parent, which RequestClose notifies.
 */
#include "Applications/imagetool_forms/DlgScanFieldRotation.h"

#include "Applications/core/FontFactory.h"
#include "automation/ModelApplication.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/ModelMessages.h"
#include "automation/hardware/ModelHardware.h"
#include "commands/cmd/OpticsCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/Button.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/UpDownCtrl.h"
#include "devices/logical/Rotator.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/NumberHelpers.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DrawHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/UiHooks.h"
#include "platform/dc/DC.h"
#include "workspace/core/BaseDlgControl.h"
#include "workspace/core/ColorFactory.h"
#include "workspace/core/MessageBox.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

IMPLEMENT_DYNCREATE(CDlgScanFieldRotation, CObject)

namespace {

constexpr UINT kCloseId = 1;

template <class Item> Item* Place(QWidget& dialog, UINT id, int x, int y, int width, int height) {
    auto* item = new Item(&dialog);
    SetDlgCtrlID(*item, id);
    item->setGeometry(x, y, width, height);
    return item;
}

QLabel* Label(QWidget& dialog, UINT id, int x, int y, int width, const QString& text) {
    auto* label = Place<QLabel>(dialog, id, x, y, width, 18);
    label->setText(text);
    return label;
}

// Shows one decimal, the grid to which angles from the hardware are rounded: 12.34 becomes "12.3".
// ReadValues parses with the same C library, so both use the same decimal separator.
QString FormatAngle(double angle) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", angle);
    return QString::fromLatin1(text);
}

} // namespace

CDlgScanFieldRotation::CDlgScanFieldRotation(QWidget* parent) : CBaseDialog(kTemplateId, parent) {
    setWindowTitle(QStringLiteral("Scan Field Rotation"));
    // The controls come before the subscriptions because OnMessage works on the edit and the check
    // box.
    BuildControls();
    Subscribe(typeid(TM_HW_Rotator), kSubscribeDecoupled);
    Subscribe(typeid(TM_APPLOGIC_UpdateGUI), kSubscribeDecoupled);
}

CDlgScanFieldRotation::~CDlgScanFieldRotation() {
    Unsubscribe(typeid(TM_HW_Rotator));
    Unsubscribe(typeid(TM_APPLOGIC_UpdateGUI));
}

void CDlgScanFieldRotation::BuildControls() {
    resize(260, 250);
    // The id of -1 marks a box that is never looked up. It is created before the labels it
    // surrounds, so they stack above it.
    auto* range = Place<QGroupBox>(*this, UINT(-1), 15, 12, 230, 64);
    range->setTitle(QStringLiteral("Range"));
    Label(*this, kMinLabelId, 25, 30, 110, QStringLiteral("Minimum angle:"));
    m_minText = Label(*this, kMinTextId, 140, 30, 90, QString());
    Label(*this, kMaxLabelId, 25, 50, 110, QStringLiteral("Maximum angle:"));
    m_maxText = Label(*this, kMaxTextId, 140, 50, 90, QString());
    m_angleEdit = Place<QLineEdit>(*this, kAngleEditId, 25, 88, 80, 22);
    m_upDown = new CLUpDownCtrl(this);
    SetDlgCtrlID(*m_upDown, kUpDownId);
    m_upDown->setGeometry(106, 88, 16, 22);
    m_unitText = Label(*this, kUnitTextId, 128, 90, 30, QStringLiteral("°"));
    m_visualize = Place<QCheckBox>(*this, kVisualizeId, 25, 118, 100, 20);
    m_visualize->setText(QStringLiteral("visualize"));
    QObject::connect(m_visualize, &QCheckBox::clicked, this, [this] { OnVisualize(); });
    m_autoApply = Place<QCheckBox>(*this, kAutoApplyId, 130, 118, 110, 20);
    m_autoApply->setText(QStringLiteral("auto apply"));
    // This label and the next are empty and only reserve an area; MakeButton reads their geometry
    // and puts the real buttons there.
    Place<QLabel>(*this, kApplyPlaceId, 25, 146, 80, 30);
    Place<QLabel>(*this, kResetPlaceId, 150, 146, 80, 30);
    auto* close = Place<QPushButton>(*this, kCloseId, 90, 205, 80, 26);
    close->setText(QStringLiteral("Close"));
    // Return sets the typed angle; only the button closes the panel.
    close->setAutoDefault(false);
    QObject::connect(close, &QPushButton::clicked, this, [this] { OnOk(); });
    QObject::connect(m_angleEdit, &QLineEdit::returnPressed, this, [this] { Apply(); });
}

CModelHardware* CDlgScanFieldRotation::Hardware() const {
    return CModelApplication::GetInstance()->GetHardware();
}

bool CDlgScanFieldRotation::HasRotator() const {
    CModelHardware* hardware = Hardware();
    return hardware && hardware->HasRotator();
}

// Uses the hardware without a null check, so call it only after HasRotator has returned true.
double CDlgScanFieldRotation::RoundedAngle(LONG position) const {
    return RoundToDecimals(Hardware()->RotationDevToAngle(position), 1);
}

// Creates a CLButton over the area of the placeholder with placeId. The new button gets its own
// id, which WindowMessage later compares with the notification's idFrom. The result is null if the
// placeholder is missing or creation fails; in the latter case the button is deleted here.
CLButton* CDlgScanFieldRotation::MakeButton(UINT placeId, UINT id, const wchar_t* text) {
    QWidget* place = GetDlgItem(*this, placeId);
    if (!place)
        return nullptr;
    const QRect area = place->geometry();
    auto* button = new CLButton;
    // The right and bottom edges are computed from width and height because QRect::right() and
    // bottom() lie one pixel short of them.
    const RECT rect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
    if (!button->CreateInRect(0x5200000B, 1, rect, 1, 3, this, id)) {
        delete button;
        return nullptr;
    }
    button->SetText(text);
    button->SetSubText(text);
    button->SetTextFormat(5);
    button->SetTextColor(0);
    button->SetSubTextColor(0);
    CFontFactory& fonts = CBaseDlgControl::GetMainOrSharedFontFactory();
    button->SetFont(&fonts.GetFontTahoma12Bold()->GetLogFont(), 1);
    CColorFactory colors;
    colors.Initialize();
    button->SetFillColor(colors.GetButtonFaceColor());
    button->SetFilled(1);
    button->SetEnabled(true);
    button->SetAutoToggle(false);
    button->show();
    button->raise();
    return button;
}

bool CDlgScanFieldRotation::OnInitDialog() {
    const bool result = CBaseDialog::OnInitDialog();
    MakeButton(kApplyPlaceId, kApplyId, L"Apply");
    MakeButton(kResetPlaceId, kResetId, L"Reset");
    CFontFactory& fonts = CBaseDlgControl::GetMainOrSharedFontFactory();
    for (UINT id : {kMinLabelId, kMaxLabelId, kMinTextId, kMaxTextId, kAutoApplyId, kUnitTextId})
        if (QWidget* item = GetDlgItem(*this, id))
            item->setFont(fonts.GetFontTahoma12()->GetQFont());
    m_angleEdit->setFont(fonts.GetFontArial12Bold()->GetQFont());
    CModelHardware* hardware = Hardware();
    // Leaves before any rotation value is queried. The range and angle items are greyed, but
    // "visualize" stays usable, since the Y line selection does not depend on a rotator; with no
    // hardware at all it starts unchecked.
    if (!HasRotator()) {
        for (UINT id : {kResetPlaceId, kAutoApplyId, kMinLabelId, kMaxLabelId, kMinTextId, kMaxTextId,
                        kUnitTextId, kAngleEditId})
            if (QWidget* item = GetDlgItem(*this, id))
                item->setEnabled(false);
        m_visualize->setChecked(hardware && hardware->IsYLineSelectionEnabled());
        m_visualize->setEnabled(true);
        return false;
    }
    const LONG lowest = hardware->GetRotationDevMin();
    const LONG highest = hardware->GetRotationDevMax();
    m_angle = RoundToDecimals(hardware->GetRotationAngle(), 1);
    // Reset goes to angle 0 if the range reaches below zero, otherwise to the lowest position.
    // With a lowest angle of -90 it is the device position of 0.0; with a lowest angle of 0 it is
    // that lowest position itself.
    m_resetPosition = hardware->RotationDevToAngle(lowest) < 0.0 ? hardware->RotationAngleToDev(0.0) : lowest;
    // The hardware's unit replaces the degree sign set in BuildControls.
    const QString unit = QString::fromStdWString(hardware->GetRotationAngleUnit().GetString());
    m_maxText->setText(FormatAngle(hardware->RotationDevToAngle(highest)) + unit);
    m_minText->setText(FormatAngle(hardware->RotationDevToAngle(lowest)) + unit);
    m_unitText->setText(unit);
    m_visualize->setChecked(hardware->IsYLineSelectionEnabled());
    // Set in code, so each time the panel opens with a rotator the arrows act on the hardware at
    // once.
    m_autoApply->setChecked(true);
    ShowValues();
    m_angleEdit->setFocus();
    return result;
}

// Overwrites the edit with m_angle; text that was typed but not yet taken over by ReadValues is
// lost.
void CDlgScanFieldRotation::ShowValues() {
    if (m_angleEdit)
        m_angleEdit->setText(FormatAngle(m_angle));
}

bool CDlgScanFieldRotation::ReadValues() {
    const std::string text = m_angleEdit ? m_angleEdit->text().trimmed().toStdString() : std::string();
    double angle = 0.0;
    char rest = 0;
    // The trailing %c catches anything but blanks after the number, so exactly one converted item
    // means a number alone. "12.5" gives 1 and is accepted, "12.5 x" gives 2, "abc" gives 0 and an
    // empty text EOF; these are refused and m_angle keeps its value.
    if (std::sscanf(text.c_str(), "%lf %c", &angle, &rest) != 1) {
        ShowMessageBox(L"Please enter a number.", nullptr, SMessageBoxStyle::kWarningBox);
        return false;
    }
    m_angle = angle;
    return true;
}

// Takes the angle from the edit, not from m_angle, and false means that the number was refused or
// the command failed. The user has then already seen a message box, so callers need not show
// another.
bool CDlgScanFieldRotation::Apply() {
    if (!ReadValues())
        return false;
    if (!HasRotator())
        return true;
    const platform::WaitCursor wait;
    try {
        CModelHardware* hardware = Hardware();
        // The command gets the target both as a device position and as an angle, and it is not
        // deleted here after the call.
        GetCommandLogic()->ExecuteAndRelease(
            new CCmdSetScanRotationAngle(hardware->RotationAngleToDev(m_angle), m_angle));
    } catch (const CLErrorPtr& error) {
        // An error may carry no message; the box then appears with an empty text.
        const CLMessageBase* message = error.GetMessage();
        ShowMessageBox(message ? std::wstring(message->GetText().GetString()) : std::wstring(), nullptr,
                       0x800);
        return false;
    }
    return true;
}

void CDlgScanFieldRotation::Reset() {
    if (!HasRotator())
        return;
    m_angle = RoundedAngle(m_resetPosition);
    // Must precede Apply, which reads the angle back from the edit; without it the old text would
    // be applied. The position sent is therefore the one for the rounded angle shown.
    ShowValues();
    Apply();
}

void CDlgScanFieldRotation::OnDeltaPos(int delta) {
    if (!HasRotator())
        return;
    CModelHardware* hardware = Hardware();
    // The size of 0.1 in device units, taken as a difference so that a device zero offset cancels
    // out. If one degree were 100 units, the step would be 10. It turns negative if positions fall
    // as angles rise, so the direction in angles stays the same.
    m_step = hardware->RotationAngleToDev(0.1) - hardware->RotationAngleToDev(0.0);
    // std::clamp needs its lower bound first, so the limits are put in order whichever way the
    // device counts.
    const LONG lowest = std::min(hardware->GetRotationDevMin(), hardware->GetRotationDevMax());
    const LONG highest = std::max(hardware->GetRotationDevMin(), hardware->GetRotationDevMax());
    if (m_autoApply->isChecked()) {
        // With "auto apply" a step starts from the hardware's angle and ignores the edit. For
        // current = 500, delta = 2 and a step of 10 the target is 480, or 490 if that is the
        // lowest position. The edit is not updated here; OnMessage does that when TM_HW_Rotator
        // arrives.
        const LONG current = hardware->RotationAngleToDev(hardware->GetRotationAngle());
        const LONG position = std::clamp<LONG>(current - delta * m_step, lowest, highest);
        try {
            GetCommandLogic()->ExecuteAndRelease(
                new CCmdSetScanRotationAngle(position, hardware->RotationDevToAngle(position)));
        } catch (const CLErrorPtr& error) {
            const CLMessageBase* message = error.GetMessage();
            ShowMessageBox(message ? std::wstring(message->GetText().GetString()) : std::wstring(), nullptr,
                           0x800);
        }
        return;
    }
    // Without "auto apply" the step starts from the typed number and changes only m_angle and the
    // edit. The hardware keeps its angle until Apply runs.
    if (!ReadValues())
        return;
    const LONG position =
        std::clamp<LONG>(hardware->RotationAngleToDev(m_angle) - delta * m_step, lowest, highest);
    m_angle = RoundedAngle(position);
    ShowValues();
}

void CDlgScanFieldRotation::OnVisualize() {
    CModelHardware* hardware = Hardware();
    if (!hardware)
        return;
    // The new state is the opposite of the hardware's, not what the box shows, as Qt has already
    // flipped the box when clicked arrives. The setChecked below brings the box in line with the
    // hardware and cannot cause a loop, because it does not emit clicked.
    const bool on = !hardware->IsYLineSelectionEnabled();
    hardware->EnableYLineSelection(on);
    if (CModelImageViewerFace* viewer = CModelApplication::GetInstance()->GetImageViewer())
        viewer->SetInteractionMode(on ? 1 : 0);
    m_visualize->setChecked(on);
    ShowValues();
}

void CDlgScanFieldRotation::OnOk() {
    // A refused number or a failed command keeps the panel open, so the user can correct the
    // input.
    if (Apply())
        RequestClose();
}

// The panel neither hides nor deletes itself; it only notifies its parent, which decides what
// happens. The close button, the close message and closeEvent all end here.
void CDlgScanFieldRotation::RequestClose() {
    if (QWidget* owner = parentWidget())
        SendNotify(owner, this, kCloseRequestId, kCloseRequestCode, WPARAM(kCloseRequestId));
}

void CDlgScanFieldRotation::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_Rotator*>(message)) {
        if (HasRotator()) {
            // The hardware's angle wins over the text in the edit, also when something other than
            // this panel turned the rotator.
            m_angle = RoundToDecimals(Hardware()->GetRotationAngle(), 1);
            ShowValues();
        }
    } else if (dynamic_cast<TM_APPLOGIC_UpdateGUI*>(message)) {
        CModelHardware* hardware = Hardware();
        // Acts only on a difference, because ShowValues would otherwise wipe out a half-typed
        // angle at every GUI update.
        if (hardware && m_visualize && m_visualize->isChecked() != hardware->IsYLineSelectionEnabled()) {
            m_visualize->setChecked(hardware->IsYLineSelectionEnabled());
            ShowValues();
        }
    }
}

bool CDlgScanFieldRotation::WindowMessage(CWindowMessageEvent& message) {
    switch (message.Message()) {
    case kSwallowActivationMessage:
        // Arms a one-time skip: the next kNcActivateMessage is answered with 0 and withheld from
        // the base class, which also disarms it. Later activations pass through as usual.
        m_nothingToSwallow = false;
        message.SetResult(0);
        return true;
    case kNcActivateMessage:
        if (!m_nothingToSwallow) {
            m_nothingToSwallow = true;
            message.SetResult(0);
            return true;
        }
        break;
    case kCloseMessage:
        RequestClose();
        message.SetResult(0);
        return true;
    case WM_NOTIFY: {
        // LParam points to a structure that begins with NMHDR. Only once id and code have
        // identified the up-down control may it be read as the longer NMUPDOWN.
        const NMHDR& header = *ParamPointer<NMHDR>(message.LParam());
        if (header.idFrom == kUpDownId && header.code == UDN_DELTAPOS) {
            OnDeltaPos(ParamPointer<NMUPDOWN>(message.LParam())->iDelta);
            message.SetResult(0);
            return true;
        }
        if (header.code == CLButton::CLBN_RELEASED &&
            (header.idFrom == kApplyId || header.idFrom == kResetId)) {
            if (header.idFrom == kApplyId)
                Apply();
            else
                Reset();
            message.SetResult(0);
            return true;
        }
        // Notifications not meant for this panel go to the parent with their parameters unchanged,
        // and after that to the base class as well.
        if (QWidget* owner = parentWidget())
            SendMessage(owner, WM_NOTIFY, message.WParam(), message.LParam());
        break;
    }
    default:
        break;
    }
    return CBaseDialog::WindowMessage(message);
}

void CDlgScanFieldRotation::closeEvent(QCloseEvent* event) {
    // An accepted close event would make Qt hide the widget before the parent has been asked.
    event->ignore();
    RequestClose();
}

void CDlgScanFieldRotation::paintEvent(QPaintEvent*) {
    CDC target(*this);
    const RECT client = ClientRect();
    // The frame is drawn into a buffer and copied to the window in one go by Flush, which avoids
    // flicker. Without a buffer nothing is painted.
    CDC* dc = Buffer().GetDC(target, client.right, client.bottom, -1);
    if (!dc)
        return;
    RECT inner{client.left + 10, client.top + 10, client.right - 10, client.bottom};
    if (const QWidget* close = GetDlgItem(*this, kCloseId)) {
        // Leaves as much room above the close button as there is below it. In a client area 250
        // high, the button spans 205 to 231, the gap is 19 and the inner frame ends at 186. The +
        // 1 is needed because QRect::bottom() is the last row inside the rectangle.
        const int gap = client.bottom - (close->geometry().bottom() + 1);
        inner.bottom = close->geometry().top() - gap;
    }
    DrawBackgroundFrame(*dc, client, inner);
    Buffer().Flush(target, client, true);
}

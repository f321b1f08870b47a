/*
 * Shows and steers a laser through three wavelength controls and two toggle buttons. Slider, spin
 * and typed number all end in TuneTo, which checks the value against the laser's own limits before
 * setting it. Slider and spin first report positions, which change only what is displayed, and
 * then an end of scroll, which tunes. Messages from the laser lead to Refresh, which reads the
 * values again for the texts and the pulsing lamp. DrawContent paints from m_bPulsing and from the
 * toggle states of the buttons, so a handler changes those first and then asks for a redraw.
 */
#include "panels/hardware/ViewMPControl.h"

#include "panels/hardware/LaserButtons.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelLaser.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "drivers/peripherals/core/LaserStateMessage.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/UiHooks.h"
#include "shell/views/GuardedHandler.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CViewMPControl, CObject)

namespace {

// One list serves both the constructor and the destructor, so what is subscribed is also what is
// unsubscribed.
const std::type_info* const kMessages[] = {&typeid(TM_HW_LaserStateChanged)};
constexpr COLORREF kPulsingFill = RGB(0, 255, 0), kPulsingText = RGB(0, 200, 0), kNotPulsing = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kSignWidth = 98, kSignHeight = 86;
constexpr int kWavelengthTick = 10;

QString Nanometres(int wavelength) {
    return QString::number(wavelength) + QStringLiteral(" nm");
}

QFont TahomaBold(int pixels) {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

} // namespace

CViewMPControl::CViewMPControl() {
    SubscribeDecoupled(*this, kMessages);
}

CViewMPControl::~CViewMPControl() {
    UnsubscribeAll(*this, kMessages);
}

// Walks from application to hardware to laser and gives null as soon as one link is missing, or
// when the model exists but reports no laser. The handlers call it anew for each action instead of
// keeping the pointer, so a result must be tested before use.
CModelLaser* CViewMPControl::Laser() {
    const CModelApplication* app = CModelApplication::GetInstance();
    CModelHardware* hardware = app != nullptr ? app->GetHardware() : nullptr;
    CModelLaser* laser = hardware != nullptr ? hardware->GetLaser() : nullptr;
    return laser != nullptr && laser->HasLaser() ? laser : nullptr;
}

// The background has to stay kWhite, because DrawContent hands that colour to
// DrawTransparentBitmap along with the picture.
QImage CViewMPControl::WarningSign(bool lit) {
    QImage sign(kSignWidth, kSignHeight, QImage::Format_RGB32);
    sign.fill(Qt::white);
    QPainter painter(&sign);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor edge = lit ? QColor(0, 0, 0) : QColor(128, 128, 128);
    QPainterPath triangle;
    triangle.moveTo(kSignWidth / 2.0, 4);
    triangle.lineTo(kSignWidth - 4, kSignHeight - 4);
    triangle.lineTo(4, kSignHeight - 4);
    triangle.closeSubpath();
    painter.setPen(QPen(edge, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(lit ? QColor(255, 221, 0) : QColor(200, 200, 200));
    painter.drawPath(triangle);
    // The laser symbol: a star of rays around a spot, with the beam leaving it to the right.
    const QPointF centre(kSignWidth / 2.0 - 6, kSignHeight * 0.62);
    painter.setPen(QPen(edge, 2));
    // Twelve rays stand 30 degrees apart, long ones (to 17) alternating with short ones (to 12).
    // They start at radius 7, which leaves a gap around the spot of radius 4.5. Ray 3, for
    // example, has an angle of 90 degrees and runs straight down from 7 to 12, since y grows
    // downwards.
    for (int ray = 0; ray < 12; ++ray) {
        const double angle = ray * M_PI / 6.0;
        const double inner = 7, outer = ray % 2 == 0 ? 17 : 12;
        painter.drawLine(centre + QPointF(inner * std::cos(angle), inner * std::sin(angle)),
                         centre + QPointF(outer * std::cos(angle), outer * std::sin(angle)));
    }
    painter.setBrush(edge);
    painter.drawEllipse(centre, 4.5, 4.5);
    painter.setPen(QPen(edge, 3));
    painter.drawLine(centre, QPointF(kSignWidth - 24, centre.y()));
    return sign;
}

// If CreatePanel fails, the method ends with -1 before a child control exists. Refresh comes last
// because it writes into the labels made by CreateValueTexts; it replaces their starting texts
// with the laser's values, or leaves them when there is no laser.
int CViewMPControl::OnCreate() {
    // The frame's help entry also holds the panel's hover help.
    if (CreatePanel(L"MPControl_Dialog", kCloseButtonId, UINT(GetDlgCtrlID(*this)), kClosedCode) != 0)
        return -1;
    m_warning = WarningSign(true);
    m_warningOff = WarningSign(false);
    CreateValueTexts();
    CreateWavelengthControls();
    CreateButtons();
    CreateCloseButton(kCloseButtonId);
    Refresh();
    return 0;
}

// The panel is the label's Qt parent and deletes it, so the returned pointer is not an owning one.
// The explicit show is needed because a child added to an already visible widget stays hidden
// otherwise.
QLabel* CViewMPControl::ValueText(const QString& text, const RECT& rect, const CString& helpName) {
    auto* label = new QLabel(text, this);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Fonts().GetFontTahoma16Bold()->GetQFont());
    label->setGeometry(ToQRect(rect));
    AddHelpWindow(helpName, label);
    label->show();
    return label;
}

void CViewMPControl::CreateValueTexts() {
    const RECT inner = GetInnerRect();
    const LONG l = inner.left, t = inner.top, r = inner.right;
    m_wavelengthText = ValueText(QStringLiteral("810 nm"), RECT{l + 50, t + 50, l + 130, t + 70},
                                 L"__Static_Cur_Wavelength");
    m_powerText =
        ValueText(QStringLiteral("1500 mWh"), RECT{r - 130, t + 50, r - 50, t + 70}, L"__Static_Cur_Power");
}

void CViewMPControl::CreateWavelengthControls() {
    const RECT inner = GetInnerRect();
    const LONG l = inner.left, t = inner.top, r = inner.right;
    m_slider = new CScrollSlider(Qt::Horizontal, this);
    SetDlgCtrlID(*m_slider, kSliderId);
    m_slider->setTickPosition(QSlider::TicksAbove);
    m_slider->setGeometry(ToQRect(RECT{l + 20, t + 130, r - 110, t + 165}));
    m_slider->SetScrollHandler([this](UINT code, int position) { OnSliderScroll(code, position); });
    AddHelpWindow(L"__Slider_Wavelength", m_slider);
    m_slider->show();

    m_edit = new QLineEdit(QStringLiteral("0"), this);
    SetDlgCtrlID(*m_edit, kEditId);
    m_edit->setAlignment(Qt::AlignCenter);
    m_edit->setFont(TahomaBold(14));
    // Digits with at most one point can be typed, so neither a sign nor an exponent gets in. An
    // empty text is allowed too; OnCommittedEdit and StepSpin deal with it.
    m_edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.]?[0-9]*")), m_edit));
    // The spin sits at the edit's right end, inside its rectangle.
    const RECT editRect{r - 100, t + 135, r - 20, t + 160};
    m_edit->setGeometry(ToQRect(editRect));
    // The right margin equals the 16 pixels the spin is wide, which keeps the number from running
    // under the arrows.
    m_edit->setTextMargins(0, 0, 16, 0);
    WatchChild(*m_edit);
    AddHelpWindow(L"__Edit_Wavelength", m_edit);
    m_edit->show();

    m_spin = new QWidget(this);
    SetDlgCtrlID(*m_spin, kSpinId);
    // One pixel of the edit's frame stays visible around the spin: the edit is 25 high, so the
    // spin gets 23, and it ends one pixel before the right edge.
    m_spin->setGeometry(int(editRect.right) - 17, int(editRect.top) + 1, 16,
                        int(editRect.bottom - editRect.top) - 2);
    auto* arrows = new QVBoxLayout(m_spin);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(m_spin);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        // A held arrow keeps clicking, and each click runs a full StepSpin, including the tuning
        // at its end.
        arrow->setAutoRepeat(true);
        // Without focus of their own, the arrows leave the keyboard with the control that had it.
        arrow->setFocusPolicy(Qt::NoFocus);
        QObject::connect(arrow, &QToolButton::clicked, this, [this, up] { StepSpin(up ? 1 : -1); });
        arrows->addWidget(arrow);
    }
    m_spin->show();

    // The limits are read once, here, for the slider and the spin; TuneTo asks the laser again
    // each time. With no laser the spin's limits stay 0 and 0, which does no harm to StepSpin, as
    // it returns before using them.
    if (CModelLaser* laser = Laser())
        Guarded([&] {
            const int low = int(laser->GetWavelengthMin()), high = int(laser->GetWavelengthMax());
            const int current = int(laser->GetWavelength());
            m_slider->SetTrackbarRange(low, high, kWavelengthTick);
            {
                // The value is set by code, not by the user, so the slider must not signal it as a
                // change.
                const QSignalBlocker block(m_slider);
                m_slider->setValue(current);
            }
            m_spinMin = low;
            m_spinMax = high;
            SetSpinPosition(current);
        });
}

void CViewMPControl::CreateButtons() {
    const RECT inner = GetInnerRect();
    const LONG l = inner.left, t = inner.top;
    m_shutter = new CShutterButton;
    m_shutter->Create(L"Shutter Closed", this, RECT{l + 30, t + 180, l + 140, t + 230}, kShutterId,
                      CStageButton::kToggleKind);
    AddHelpWindow(L"__Button_Shutter", m_shutter);
    m_power = new CLaserPowerButton;
    m_power->Create(L"Standby", this, RECT{l + 30, t + 280, l + 140, t + 330}, kPowerId,
                    CStageButton::kToggleKind);
    AddHelpWindow(L"__Button_Laser", m_power);
    // The buttons start from the laser's real state, so that the first click asks for the opposite
    // of it and the sign is right from the first paint.
    if (CModelLaser* laser = Laser())
        Guarded([&] {
            const bool open = laser->IsShutterOpen();
            m_shutter->SetToggleState(open);
            m_shutter->SetCaption(open ? L"Shutter Open" : L"Shutter Closed");
            // Only state 1 counts as on; other values are shown as standby. OnPowerButton writes
            // the same 1, and 0 for off.
            const bool on = laser->GetPowerState() == 1;
            m_power->SetToggleState(on);
            m_power->SetCaption(on ? L"Power On" : L"Standby");
            RedrawSign();
            m_bPulsing = laser->IsPulsing();
        });
    // The lamp's rectangle, between the two buttons, must be set before RedrawPulsing, which would
    // otherwise invalidate an empty area.
    m_pulsingRect = RECT{l + 30, t + 240, l + 140, t + 270};
    RedrawPulsing();
}

// Updates the two texts and the lamp only; slider, edit and buttons keep what they show. The power
// is rounded to two decimals, so 1234.567 appears as 1234.57. The lamp is repainted only when its
// state flips.
void CViewMPControl::Refresh() {
    CModelLaser* laser = Laser();
    if (laser == nullptr)
        return;
    Guarded([&] {
        m_wavelengthText->setText(Nanometres(int(laser->GetWavelength())));
        m_powerText->setText(QString::asprintf("%.2f", laser->GetOutputPower()));
        const bool pulsing = laser->IsPulsing();
        if (pulsing != m_bPulsing) {
            m_bPulsing = pulsing;
            repaint(ToQRect(m_pulsingRect));
        }
    });
}

// The caller says with fromEdit whether the slider still has to be moved: a typed value has not
// touched it, whereas slider and spin have already placed it. An error from the laser is shown,
// and the displayed wavelength is then taken back from the laser.
void CViewMPControl::TuneTo(LONG wavelength, bool fromEdit) {
    CModelLaser* laser = Laser();
    if (laser == nullptr)
        return;
    try {
        // Both limits are themselves allowed. The test stands inside the try because reading them
        // from the laser may fail as well.
        if (wavelength < laser->GetWavelengthMin() || wavelength > laser->GetWavelengthMax())
            return;
        // The lamp counts as off from here on, until a Refresh reads the laser's state again.
        m_bPulsing = false;
        RedrawPulsing();
        // The cursor object ends with the try block, so on an error it is already gone when the
        // message box opens.
        const platform::WaitCursor waiting;
        laser->SetWavelength(wavelength);
        if (fromEdit) {
            // The lamp waits for the laser's next report; the wavelength shown is the one tuned to.
            const QSignalBlocker block(m_slider);
            m_slider->setValue(int(wavelength));
            m_wavelengthText->setText(Nanometres(int(laser->GetWavelength())));
        } else {
            Refresh();
        }
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        // The controls go back to where the laser is.
        Guarded([&] {
            // Suppose the laser is at 800 and tuning to 850 fails: label, edit and slider return
            // to 800. m_spinPosition may still hold 850, but the next step starts from the edit's
            // 800. This read can fail too, hence the second guard.
            const int current = int(laser->GetWavelength());
            ShowWavelength(current);
            const QSignalBlocker block(m_slider);
            m_slider->setValue(current);
        });
    }
}

// Changes texts only and never tunes, so it serves both as a preview during scrolling and to
// restore the display after an error.
void CViewMPControl::ShowWavelength(int wavelength) {
    m_wavelengthText->setText(Nanometres(wavelength));
    m_edit->setText(QString::number(wavelength));
}

// Dragging from 800 to 850 rewrites the texts at each report but sets the laser once, at the end
// of the scroll. That final value is read from the slider itself, not from the position argument.
void CViewMPControl::OnSliderScroll(UINT code, int position) {
    if (Laser() == nullptr)
        return;
    if (code == SB_ENDSCROLL) {
        TuneTo(m_slider->value(), false);
        return;
    }
    if (position >= m_slider->minimum() && position <= m_slider->maximum())
        ShowWavelength(position);
}

// Stores the position without a range check; StepSpin clamps before it calls this.
void CViewMPControl::SetSpinPosition(int position) {
    m_spinPosition = position;
    // The spin sets the integer of the edit beside it.
    m_edit->setText(QString::number(position));
}

void CViewMPControl::StepSpin(int delta) {
    if (Laser() == nullptr)
        return;
    // As the edit's own spin it steps from the number the edit shows.
    bool shown = false;
    // Text that is no whole number, such as an empty one or 812.5, fails here, and the step then
    // starts from the last spin position. With limits 700 and 1000, a typed 2000 is first clamped
    // to 1000, so the down arrow gives 999, while the up arrow stays at 1000.
    const int typed = m_edit->text().toInt(&shown);
    const int from = shown ? std::clamp(typed, m_spinMin, m_spinMax) : m_spinPosition;
    SetSpinPosition(std::clamp(from + delta, m_spinMin, m_spinMax));
    // The order matters: the position report moves texts and slider, then the end of scroll tunes.
    // TuneTo does not move the slider for a value that comes from the spin.
    for (const UINT code : {UINT(SB_THUMBPOSITION), UINT(SB_ENDSCROLL)})
        OnSpinScroll(code, m_spinPosition);
}

void CViewMPControl::OnSpinScroll(UINT code, int position) {
    if (Laser() == nullptr)
        return;
    if (code == SB_ENDSCROLL) {
        TuneTo(m_spinPosition, false);
        return;
    }
    if (position < m_spinMin || position > m_spinMax)
        return;
    ShowWavelength(position);
    const QSignalBlocker block(m_slider);
    m_slider->setValue(position);
}

// Both Enter keys commit the edit and count as handled, even if its text turns out to be unusable.
// Other keys are passed over.
bool CViewMPControl::PreTranslateKey(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    OnCommittedEdit();
    return true;
}

void CViewMPControl::OnCommittedEdit() {
    double typed = 0.0;
    if (!StringToDouble(m_edit->text().toStdWString(), typed) || !std::isfinite(typed))
        return;
    // Beyond the 32 bits of a wavelength nothing is in the range.
    if (std::fabs(typed) > 2147483647.0)
        return;
    // The fraction is dropped, so 812.9 tunes to 812. The size test above has to come first,
    // because converting a double that does not fit the integer type is undefined.
    TuneTo(LONG(std::trunc(typed)), true);
}

// The button's toggle state is taken as the wanted shutter state and sent to the laser. Caption
// and sign follow the button, also when there is no laser.
void CViewMPControl::OnShutterButton() {
    CModelLaser* laser = Laser();
    const bool open = m_shutter->GetToggleState();
    if (laser != nullptr)
        Guarded([&] { laser->SetShutter(open); });
    m_shutter->SetCaption(open ? L"Shutter Open" : L"Shutter Closed");
    RedrawSign();
}

void CViewMPControl::OnPowerButton() {
    CModelLaser* laser = Laser();
    const bool on = m_power->GetToggleState();
    m_power->SetCaption(on ? L"Power On" : L"Standby");
    if (laser != nullptr)
        Guarded([&] { laser->SetPowerState(on ? 1 : 0); });
    RedrawSign();
}

// Judged by the buttons, not by asking the laser, so painting makes no laser call for it. Until
// both buttons exist the answer is false.
bool CViewMPControl::IsWarningLit() const {
    return m_shutter != nullptr && m_power != nullptr && m_shutter->GetToggleState() &&
           m_power->GetToggleState();
}

void CViewMPControl::RedrawPulsing() {
    update(ToQRect(m_pulsingRect));
}

// The area 200 to 330 encloses the whole sign, which starts at (215, 225) and, at 98 x 86, ends at
// (313, 311).
void CViewMPControl::RedrawSign() {
    update(ToQRect(kSignArea));
}

void CViewMPControl::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_LaserStateChanged*>(message) != nullptr)
        Refresh();
}

// The panel does not close itself; it passes the request to its parent under its own control id.
BOOL CViewMPControl::OnNotify(WPARAM, const NMHDR* header) {
    if (IsCloseButtonNotice(header))
        NotifyParent(UINT(GetDlgCtrlID(*this)), kClosedCode);
    return TRUE;
}

// The type test must precede the static_cast, which is valid for this event class alone. Commands
// of the two buttons are answered here, and everything else goes on to the base class.
bool CViewMPControl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto& message = static_cast<CWindowMessageEvent&>(*event);
        if (message.Message() == WM_COMMAND) {
            const UINT id = LOWORD(message.WParam());
            if (id == kShutterId || id == kPowerId) {
                if (id == kShutterId)
                    OnShutterButton();
                else
                    OnPowerButton();
                message.SetResult(TRUE);
                return true;
            }
        }
    }
    return CPanelView::event(event);
}

void CViewMPControl::DrawContent(CDC& dc) {
    const RECT inner = GetInnerRect();
    const LONG l = inner.left, t = inner.top, r = inner.right;
    DrawGroupBox(dc, RECT{l + 10, t + 15, r - 10, t + 85}, L"Current laser value");
    DrawGroupBox(dc, RECT{l + 10, t + 100, r - 10, t + 170}, L"Adjust laser");
    dc.SetBkMode(TRANSPARENT);
    if (CModelLaser* laser = Laser()) {
        dc.SelectFont(Fonts().GetFontArial9()->GetLogFont());
        dc.SetTextColor(RGB(0, 0, 0));
        dc.DrawText(L"Wavelength", RECT{l + 50, t + 30, l + 130, t + 45}, DT_CENTER | DT_SINGLELINE);
        dc.DrawText(L"Output Power", RECT{r - 130, t + 30, r - 50, t + 45}, DT_CENTER | DT_SINGLELINE);
        // The limits are placed over the ends of the slider: the left text starts at its left
        // edge, l + 20, and the right one ends at its right edge, r - 110.
        Guarded([&] {
            dc.DrawText(Nanometres(int(laser->GetWavelengthMin())).toStdWString(),
                        RECT{l + 20, t + 115, l + 70, t + 130}, DT_LEFT | DT_SINGLELINE);
            dc.DrawText(Nanometres(int(laser->GetWavelengthMax())).toStdWString(),
                        RECT{r - 160, t + 115, r - 110, t + 130}, DT_RIGHT | DT_SINGLELINE);
        });
    }
    // The lamp is drawn with or without a laser, and is red unless m_bPulsing is set.
    if (m_bPulsing) {
        dc.FillSolidRect(m_pulsingRect, kPulsingFill);
        dc.SelectFont(Fonts().GetFontArial9()->GetLogFont());
        dc.SetTextColor(kPulsingText);
        dc.DrawText(L"Pulsing", m_pulsingRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else {
        dc.FillSolidRect(m_pulsingRect, kNotPulsing);
    }
    DrawTransparentBitmap(dc, IsWarningLit() ? m_warning : m_warningOff, kSignOrigin.x, kSignOrigin.y, 1.0,
                          kWhite);
}

/*
 * Keeps a slider, a value field and one filter wheel in step. Slider moves and committed text
 * become commands, and the display is then read back from the settings instead of from the input.
 * Calls that may fail on the hardware mostly run inside Guarded, and a null m_settings leaves a
 * panel without values. The field's read-only flag doubles as the mark that no edit is in
 * progress. Slider values are mirrored wheel positions, so they pass through Mirrored in both
 * directions.
 */
#include "panels/hardware/ViewExpansion.h"

#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/OpticsCommands.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "devices/logical/LightPathMessages.h"
#include "foundation/gui/ControlId.h"
#include "platform/UiHooks.h"
#include "shell/views/GuardedHandler.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

IMPLEMENT_DYNCREATE(CViewExpansion, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_FilterWheelTurned)};
constexpr LONG kWheel = CViewExpansion::kPolarizationWheel;

QString Fixed(double value) {
    return QString::number(value, 'f', 2);
}

} // namespace

CViewExpansion::CViewExpansion() {
    SubscribeDecoupled(*this, kMessages);
}

CViewExpansion::~CViewExpansion() {
    UnsubscribeAll(*this, kMessages);
}

int CViewExpansion::OnCreate() {
    if (CreatePanel(L"Dialog_Polarization_FW", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    CModelHardware* hardware = TheApplication().GetHardware();
    // Null is accepted: the controls are still built, and the methods that need the settings test
    // for it.
    m_settings = hardware != nullptr ? hardware->GetSettings() : nullptr;
    BuildValueField();
    BuildSlider();
    CreateCloseButton(kCloseButtonId);
    // Comes after both builders, because it writes to the field and to the two labels they create.
    ShowValues();
    return 0;
}

void CViewExpansion::BuildValueField() {
    m_value = new QLineEdit(this);
    SetDlgCtrlID(*m_value, kValueId);
    m_value->setGeometry(140, 90, 140, 25);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(Fonts().GetFontTahoma20Bold()->GetQFont());
    // Starts as "not being edited"; OnEditFocus lifts the flag and CommitValue sets it again.
    m_value->setReadOnly(true);
    // Without this, neither the commit keys pressed in the field nor its focus changes would reach
    // the panel.
    WatchChild(*m_value);
    AddHelpWindow(L"__Static_Polarization_Current_Value", m_value);
    m_value->show();
}

void CViewExpansion::BuildSlider() {
    const SValueSlider made = AddValueSlider(kSliderId, L"__Slider_Polarization_Spectrum");
    m_slider = made.slider;
    m_maximumLabel = made.upper;
    m_minimumLabel = made.lower;
    m_slider->SetScrollHandler([this](UINT code, int position) { OnSliderMoved(code, position); });
    m_slider->show();
    if (m_settings == nullptr)
        return;
    // Without the wheel the model's error is shown and the slider stays without a range.
    Guarded([this] {
        // Both bounds must be known before SetSliderPosition, which checks against them and
        // mirrors with them.
        m_low = m_settings->GetFilterSpectrumPositionMin(kWheel);
        m_high = m_settings->GetFilterSpectrumPositionMax(kWheel);
        SetSliderRange(*m_slider, m_low, m_high);
        SetSliderPosition(m_settings->GetFilterSpectrumPosition(kWheel));
    });
}

void CViewExpansion::SetSliderPosition(LONG position) {
    // Keeps the slider's Qt signals silent while the program, not the user, sets its value.
    const QSignalBlocker block(m_slider);
    if (m_settings == nullptr || (position >= m_low && position <= m_high)) {
        // With a range of 100 to 500, wheel position 150 becomes slider value 450, and 450 turns
        // back into 150.
        m_slider->setValue(Mirrored(position));
        return;
    }
    // The middle needs no mirroring: for 100 to 500 it is 300, and 600 - 300 is 300 again.
    const LONG middle = (m_low + m_high) / 2;
    ExecuteCommand(new CCmdSetFilterSpectrum(kWheel, m_settings->SpectrumPositionToDegrees(kWheel, middle)));
    m_slider->setValue(middle);
    const platform::WaitCursor waiting;
    m_settings->WaitForFilterWheel(kWheel);
}

void CViewExpansion::ShowValues() {
    if (m_settings == nullptr)
        return;
    Guarded([this] {
        const QString unit = u' ' + QString::fromStdWString(m_settings->GetFilterSpectrumText(kWheel).Str());
        m_value->setText(Fixed(m_settings->GetFilterSpectrum(kWheel)) + unit);
        m_minimumLabel->setText(Fixed(m_settings->GetFilterSpectrumMin(kWheel)) + unit);
        m_maximumLabel->setText(Fixed(m_settings->GetFilterSpectrumMax(kWheel)) + unit);
    });
}

void CViewExpansion::WaitAndRefresh() {
    if (m_settings == nullptr)
        return;
    // A placeholder while the wheel moves; ShowValues replaces it once the wait is over.
    m_value->setText(QStringLiteral("---"));
    const platform::WaitCursor waiting;
    ShowHelpText(GetHelpText(L"__HelpText_Waiting"));
    // The help area is emptied also when the wheel fails.
    struct SHelpCleared {
        CViewExpansion& view;
        ~SHelpCleared() { view.ShowHelpText(CString()); }
    } cleared{*this};
    m_settings->WaitForFilterWheel(kWheel);
    ShowValues();
}

void CViewExpansion::Issue(LONG position, bool record) {
    // Uses m_settings unchecked, so the caller has to rule out null first, as OnSliderMoved does.
    auto* command =
        new CCmdSetFilterSpectrum(kWheel, m_settings->SpectrumPositionToDegrees(kWheel, position));
    // Set before the command is executed, since ExecuteCommand gives it away.
    command->SetRecordMacro(record);
    ExecuteCommand(command);
}

void CViewExpansion::CommitValue() {
    // Only an edit in progress is committed, once: the focus moving on ends it.
    if (m_value == nullptr || m_value->isReadOnly())
        return;
    // Set before anything else: moving the focus to the slider at the end makes the field lose it,
    // which calls CommitValue again, and that second call must return at once.
    m_value->setReadOnly(true);
    double typed = 0.0;
    if (!StringToDouble(m_value->text().toStdWString(), typed)) {
        // Text that is no number is discarded and the wheel's current value shown again.
        ShowValues();
    } else if (m_settings != nullptr) {
        Guarded([&] {
            // In a range of 0 to 90, a typed 120 is taken as 90.
            const double value = std::clamp(typed, m_settings->GetFilterSpectrumMin(kWheel),
                                            m_settings->GetFilterSpectrumMax(kWheel));
            const LONG position = m_settings->DegreesToSpectrumPosition(kWheel, value);
            // Values are compared as wheel positions, so a typed value that falls on the current
            // position sends no command. The field is still refreshed, which brings back the unit.
            if (position != m_settings->GetFilterSpectrumPosition(kWheel))
                ExecuteCommand(new CCmdSetFilterSpectrum(kWheel, value));
            WaitAndRefresh();
            const QSignalBlocker block(m_slider);
            m_slider->setValue(Mirrored(position));
        });
    }
    m_slider->setFocus();
}

void CViewExpansion::OnSliderMoved(UINT code, int sliderPosition) {
    if (m_settings == nullptr)
        return;
    Guarded([&] {
        const LONG position = Mirrored(sliderPosition);
        // The end of a drag is recorded always.
        if (code == SB_ENDSCROLL) {
            Issue(position, true);
            WaitAndRefresh();
        }
        // A step onto the wheel's current position sends nothing. Steps during a drag are sent
        // unrecorded and without waiting, so the slider keeps following the mouse.
        if (position != m_settings->GetFilterSpectrumPosition(kWheel)) {
            Issue(position, code == SB_ENDSCROLL || code == SB_THUMBPOSITION);
            ShowValues();
        }
    });
}

bool CViewExpansion::PreTranslateKey(int key) {
    if (!IsCommitKey(key))
        return false;
    // Escape commits just like Enter and does not restore the old value. The key is consumed even
    // if no edit is in progress, when CommitValue simply returns.
    CommitValue();
    return true;
}

void CViewExpansion::OnEditFocus(UINT, bool gained) {
    if (!gained) {
        CommitValue();
        return;
    }
    // Editing starts from the bare number without its unit, so that the text can be parsed on
    // commit. The field is emptied first and stays empty if reading the value fails.
    m_value->setReadOnly(false);
    m_value->setText(QString());
    if (m_settings != nullptr)
        Guarded([this] { m_value->setText(Fixed(m_settings->GetFilterSpectrum(kWheel))); });
}

void CViewExpansion::OnMessage(CLSubscriptive* message) {
    const auto* turned = dynamic_cast<TM_HW_FilterWheelTurned*>(message);
    // Turns of other wheels and other message types, for which the cast gives null, leave the
    // panel open.
    if (turned != nullptr && turned->GetKind() == kWheel)
        SendCloseNotice();
}

void CViewExpansion::DrawContent(CDC& dc) {
    const RECT inner = GetInnerRect();
    // The frame follows the inner rectangle, while BuildValueField places the field at fixed
    // coordinates; moving one means adjusting the other.
    DrawGroupBox(dc, RECT{inner.left + 120, inner.top + 60, inner.right - 10, inner.top + 110},
                 GetHelpText(L"__BorderText_Polarization_Current_Value"));
}

/*
 * Shows the pinhole in a chosen unit and turns slider moves, typed values and the Airy button into
 * commands. OnCreate takes the models first and then builds the controls that read them, so the
 * first Refresh finds everything in place. Slider and typed input is converted to a device
 * position and sent as a command, and the display is then read back from the model. Reported
 * changes of pinhole or objective enter through OnMessage and end in the same Refresh.
 */
#include "panels/hardware/ViewPinhole.h"

#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/hardware/ModelPinhole.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/OpticsCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/Button.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "devices/logical/LightPathMessages.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "foundation/LMessageManager.h"
#include "foundation/gui/ControlId.h"
#include "shell/views/GuardedHandler.h"
#include "workspace/core/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

IMPLEMENT_DYNCREATE(CViewPinhole, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_Objective), &typeid(TM_HW_Pinhole)};
constexpr UINT kMessageStyle = 0x800;
// What the operator reads after an Airy value; the model keeps its own unit text for the legends.
const QString kAiryUnitText = QStringLiteral("AU");
const QString kNoValue = QStringLiteral("--- ");

// A value in its display unit with the factor that led there; dividing a shown number by the
// factor gives the unscaled value back.
struct SScaled {
    double value;
    QString unit;
    double factor;
};

// Metres below 1 go to the first of mm, µm, nm and pm that leaves at least 1; other units stay.
SScaled AutoScale(double value, const QString& unit) {
    if (unit != u"m" || value >= 1.0)
        return {value, unit, 1.0};
    double factor = 1.0;
    // 0.00005 m is 0.05 in mm, still below 1, and 50 in µm, so the result is 50 µm with the factor
    // 1000000. A value of 0 never reaches 1 and falls through to pm.
    for (const char16_t* scaled : {u"mm", u"µm", u"nm"}) {
        factor *= 1000.0;
        if (value * factor >= 1.0)
            return {value * factor, QString::fromUtf16(scaled), factor};
    }
    factor *= 1000.0;
    return {value * factor, QStringLiteral("pm"), factor};
}

// One unit for the whole panel, the one its largest size reads best in: the closed pinhole at the lower
// end is 0 of that unit, never of the smallest one.
SScaled PhysicalScale(const CModelPinhole& pinhole) {
    return AutoScale(pinhole.ToPhysical(pinhole.GetPinholeDevMax()),
                     QString::fromStdWString(pinhole.GetPinholeUnit().Str()));
}

QString Fixed(double value) {
    return QString::number(value, 'f', 2) + u' ';
}

QString Integer(LONG value) {
    return QString::number(value) + u' ';
}

// None on an instrument without a stand or turret, where the microscope model would raise its
// configuration error.
const CObjective* CurrentObjective() {
    CModelHardware* hardware = TheApplication().GetHardware();
    CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
    const CMicroscopeStand* stand = microscope ? microscope->GetCurrentStand() : nullptr;
    return stand ? stand->GetCurrentObjective() : nullptr;
}

} // namespace

CViewPinhole::CViewPinhole() {
    SubscribeDecoupled(*this, kMessages);
}

CViewPinhole::~CViewPinhole() {
    UnsubscribeAll(*this, kMessages);
}

int CViewPinhole::OnCreate() {
    if (CreatePanel(L"Dialog_Pinhole", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    try {
        // m_pinhole must be set before BuildSlider, which reads its range and position. A missing
        // model throws, which leads to the error box and -1 with none of the controls below built.
        TakeModels();
        BuildSlider();
        BuildValueField();
        BuildUnitCombo();
        CreateCloseButton(kCloseButtonId);
        BuildAiryButton();
        Refresh();
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        return -1;
    }
    return 0;
}

void CViewPinhole::TakeModels() {
    // This helper ends in a throw, so the code after a failed check is not reached and can use the
    // pointer without a further test.
    const auto fail = [this](const wchar_t* key) {
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(GetHelpText(key),
                                                                          L".\\Ui\\ViewPinhole", __LINE__));
    };
    CModelHardware* hardware = TheApplication().GetHardware();
    if (hardware == nullptr)
        fail(L"__ErrorText_App_Not_Init");
    m_pinhole = hardware->GetPinholeModel();
    if (m_pinhole == nullptr || !m_pinhole->IsAvailable())
        fail(L"__ErrorText_Pinhole_Not_Available");
    if (!m_pinhole->IsReady())
        fail(L"__ErrorText_Pinhole_Not_Init");
    // A missing objective is not an error here: the panel still opens, and only Airy entries and
    // the Airy button are refused.
    m_objective = CurrentObjective();
}

void CViewPinhole::BuildSlider() {
    const SValueSlider made = AddValueSlider(kSliderId, L"__Slider_Pinhole_Gain");
    m_slider = made.slider;
    m_upperLabel = made.upper;
    m_lowerLabel = made.lower;
    // The range comes before the position, because ShowPositionOnSlider mirrors around minimum and
    // maximum. The scroll handler is set last, so the first placement cannot issue a command.
    SetSliderRange(*m_slider, m_pinhole->GetPinholeDevMin(), m_pinhole->GetPinholeDevMax());
    ShowPositionOnSlider();
    m_slider->SetScrollHandler([this](UINT code, int position) { OnSliderMoved(code, position); });
    m_slider->show();
}

void CViewPinhole::BuildValueField() {
    m_value = new QLineEdit(this);
    SetDlgCtrlID(*m_value, kValueId);
    m_value->setGeometry(140, 60, 140, 25);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(Fonts().GetFontTahoma20Bold()->GetQFont());
    m_value->setReadOnly(true);
    WatchChild(*m_value);
    AddHelpWindow(L"__Static_Pinhole_Current_Value", m_value);
}

void CViewPinhole::BuildUnitCombo() {
    m_unit = new QComboBox(this);
    SetDlgCtrlID(*m_unit, kUnitComboId);
    m_unit->setGeometry(160, 130, 110, 24);
    m_unit->setFont(Fonts().GetFontTahoma13Bold()->GetQFont());
    // Inserted at their indices, so that the index is the unit.
    for (const wchar_t* key :
         {L"__ComboText_Pinhole_Digital", L"__ComboText_Pinhole_Airy", L"__ComboText_Pinhole_Meter"})
        m_unit->addItem(QString::fromStdWString(GetHelpText(key).Str()));
    // Selected before the signal is connected, so that Refresh does not run until OnCreate calls
    // it with the controls built.
    m_unit->setCurrentIndex(kPhysicalUnit);
    AddHelpWindow(L"__Combo_Pinhole_Unit", m_unit);
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    m_unit->show();
}

void CViewPinhole::BuildAiryButton() {
    m_airyButton = new CLButton();
    m_airyButton->CreateInRect(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 1, RECT{180, 175, 250, 210},
                               CLButton::TypePush, 0, this, kAiryButtonId);
    const CString text = GetHelpText(L"__ButtonText_Pinhole_Airydisc");
    m_airyButton->SetText(text.Str());
    m_airyButton->SetSubText(text.Str());
    m_airyButton->SetFont(&Fonts().GetFontTahoma14Bold()->GetLogFont(), 1);
    m_airyButton->show();
    AddHelpWindow(L"__Button_Pinhole_Airydisc", m_airyButton);
}

CViewPinhole::EUnit CViewPinhole::SelectedUnit() const {
    // A combo without a selection has index -1 and counts as the raw unit, which keeps the result
    // a valid index for the table in Refresh.
    return EUnit(std::clamp(m_unit->currentIndex(), int(kRawUnit), int(kPhysicalUnit)));
}

QString CViewPinhole::Text(LONG position, bool withUnit) const {
    switch (SelectedUnit()) {
    case kRawUnit:
        return Integer(position);
    case kAiryUnit:
        // Airy units depend on the objective. Without one the display shows dashes, and an edit
        // starts on an empty field.
        if (m_objective == nullptr)
            return withUnit ? kNoValue + kAiryUnitText : QString();
        return Fixed(m_pinhole->ToAiryUnits(position, m_objective)) + (withUnit ? kAiryUnitText : QString());
    case kPhysicalUnit:
        break;
    }
    // The scale comes from the largest pinhole, not from this position: with a maximum of 0.0006 m
    // the panel is in µm, and 0.0000005 m reads 0.50 µm instead of 500 nm.
    const SScaled scale = PhysicalScale(*m_pinhole);
    return Fixed(m_pinhole->ToPhysical(position) * scale.factor) + (withUnit ? scale.unit : QString());
}

void CViewPinhole::Refresh() {
    if (m_pinhole == nullptr || m_unit == nullptr)
        return;
    static const wchar_t* const kDisplayUnits[] = {L"", L"P AU", L"m"};
    try {
        m_pinhole->SetDisplayUnit(kDisplayUnits[SelectedUnit()]);
        // The three texts are made before any field changes. If a conversion throws, the fields do
        // not end up half updated, and all three get the same placeholder whatever the unit.
        const QString upper = Text(m_pinhole->GetPinholeDevMax(), true);
        const QString lower = Text(m_pinhole->GetPinholeDevMin(), true);
        const QString current = Text(m_pinhole->GetPinholePosition(), true);
        m_upperLabel->setText(upper);
        m_lowerLabel->setText(lower);
        m_value->setText(current);
    } catch (const CLErrorPtr& error) {
        ShowErrorBox(error);
        for (QLabel* label : {m_upperLabel, m_lowerLabel})
            label->setText(kNoValue + kAiryUnitText);
        m_value->setText(kNoValue + kAiryUnitText);
    }
}

void CViewPinhole::IssueSetPinhole(LONG position, bool record) {
    if (CCommandLogic* logic = GetCommandLogic()) {
        auto* command = new CCmdSetPinhole(position, m_pinhole->ToPhysical(position));
        // The macro flag is set before the command runs, and ExecuteAndRelease is the last use of
        // the pointer.
        command->SetRecordMacro(record);
        logic->ExecuteAndRelease(command);
    }
}

void CViewPinhole::OnSliderMoved(UINT code, int position) {
    if (m_pinhole == nullptr)
        return;
    Guarded([&] {
        // The slider runs against the pinhole: in a range of 0 to 1000, position 200 stands for
        // 1000 - 200 + 0 = 800.
        const LONG raw = m_slider->maximum() - position + m_slider->minimum();
        if (raw != m_pinhole->GetPinholePosition()) {
            IssueSetPinhole(raw, code == SB_ENDSCROLL || code == SB_THUMBPOSITION);
            Refresh();
        } else if (code == SB_ENDSCROLL) {
            // The end of a drag is recorded once, also where the drag ended on the pinhole it set.
            IssueSetPinhole(raw, true);
        }
    });
}

bool CViewPinhole::TypedPosition(double typed, LONG& position) const {
    const LONG minimum = m_pinhole->GetPinholeDevMin();
    const LONG maximum = m_pinhole->GetPinholeDevMax();
    // std::clamp needs its bounds in order, so they are sorted here in case a converted range runs
    // backwards.
    const auto clamped = [](double value, double a, double b) {
        return std::clamp(value, std::min(a, b), std::max(a, b));
    };
    switch (SelectedUnit()) {
    case kRawUnit:
        // Clamping comes before the cast, so a huge number cannot overflow LONG. The cast drops
        // decimals: 12.7 becomes 12.
        position = LONG(clamped(typed, minimum, maximum));
        return true;
    case kAiryUnit:
        if (m_objective == nullptr) {
            RefuseAiryUnits();
            return false;
        }
        position = m_pinhole->FromAiryUnits(clamped(typed, m_pinhole->ToAiryUnits(minimum, m_objective),
                                                    m_pinhole->ToAiryUnits(maximum, m_objective)),
                                            m_objective);
        return true;
    case kPhysicalUnit:
        break;
    }
    // The number is read in the unit the field shows.
    const SScaled shown = PhysicalScale(*m_pinhole);
    // With a factor of 1000000 a typed 50 becomes 0.00005 m, and the clamp works on that unscaled
    // size.
    position = m_pinhole->FromPhysical(clamped(typed / shown.factor, m_pinhole->GetPinholePhysicalMin(),
                                               m_pinhole->GetPinholePhysicalMax()));
    return true;
}

void CViewPinhole::RefuseAiryUnits() const {
    ShowMessageBox(GetHelpText(L"__ErrorText_Airy_Disc_Dialog").Str(), L"", kMessageStyle);
}

void CViewPinhole::CommitValue() {
    // Only an edit in progress is committed, once: the focus moving on ends it.
    if (m_value == nullptr || m_value->isReadOnly())
        return;
    // Set first, so that a second call, caused by a message box or by the focus change at the end,
    // returns at once.
    m_value->setReadOnly(true);
    Guarded([this] {
        double typed = 0.0;
        LONG position = 0;
        // An entry that does not parse, is refused or equals the present position sends no
        // command. Refresh below then writes the model's value and unit over the typed text.
        if (StringToDouble(m_value->text().toStdWString(), typed) && TypedPosition(typed, position) &&
            position != m_pinhole->GetPinholePosition()) {
            IssueSetPinhole(position, true);
            ShowPositionOnSlider();
        }
        Refresh();
    });
    // After a commit by key the field is read-only but may still hold the focus; moving the focus
    // away lets the next entry into the field open a new edit.
    m_slider->setFocus();
}

bool CViewPinhole::PreTranslateKey(int key) {
    if (!IsCommitKey(key))
        return false;
    CommitValue();
    return true;
}

void CViewPinhole::OnEditFocus(UINT, bool gained) {
    if (!gained) {
        CommitValue();
        return;
    }
    // The field becomes writable with the number alone, so that no unit text stands in what
    // CommitValue parses.
    m_value->setReadOnly(false);
    Guarded([this] { m_value->setText(Text(m_pinhole->GetPinholePosition(), false)); });
}

BOOL CViewPinhole::OnNotify(WPARAM wParam, const NMHDR* header) {
    // Other notifications, including other codes from the Airy button, are left to the base class.
    if (header == nullptr || header->idFrom != kAiryButtonId || header->code != CLButton::CLBN_RELEASED)
        return CPanelView::OnNotify(wParam, header);
    Guarded([this] {
        // Without an objective there is no Airy disc, and the pinhole would open fully.
        if (m_objective == nullptr)
            RefuseAiryUnits();
        else if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(new CCmdSetAiryDisc(1.0, m_objective));
        ShowPositionOnSlider();
        Refresh();
    });
    return TRUE;
}

void CViewPinhole::ShowPositionOnSlider() {
    // A position set by the program is no scroll by the operator, so the slider's signals are held
    // back meanwhile.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(m_slider->maximum() - m_pinhole->GetPinholePosition() + m_slider->minimum());
}

void CViewPinhole::OnMessage(CLSubscriptive* message) {
    if (m_pinhole == nullptr || m_slider == nullptr)
        return;
    Guarded([&] {
        // A new objective does not move the slider here, but it changes what an Airy unit
        // measures, so the value and both limits need new texts.
        if (dynamic_cast<TM_HW_Objective*>(message) != nullptr)
            m_objective = CurrentObjective();
        else if (dynamic_cast<TM_HW_Pinhole*>(message) != nullptr)
            ShowPositionOnSlider();
        Refresh();
    });
}

void CViewPinhole::DrawContent(CDC& dc) {
    // The frames follow the inner rectangle, while the value field and the combo are placed at
    // fixed coordinates; moving one calls for the matching change to the other.
    const RECT inner = GetInnerRect();
    DrawGroupBox(dc, RECT{inner.left + 120, inner.top + 30, inner.right - 10, inner.top + 80},
                 GetHelpText(L"__BorderText_Pinhole_Current_Value"));
    DrawGroupBox(dc, RECT{inner.left + 120, inner.top + 100, inner.right - 10, inner.top + 150},
                 GetHelpText(L"__BorderText_Pinhole_Unit"));
}

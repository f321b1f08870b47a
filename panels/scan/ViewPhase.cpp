#include "panels/scan/ViewPhase.h"

#include "automation/hardware/ModelHardware.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/OpticsCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/exchange/ExchangeNumbers.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "shell/views/GuardedHandler.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

IMPLEMENT_DYNCREATE(CViewPhase, CObject)

namespace {

CModelHardware* HardwareOrNull() {
    return TheApplication().GetHardware();
}

QString Fixed(double value, int decimals) {
    return QString::number(value, 'f', decimals) + u' ';
}

} // namespace

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_HW_Phase), &typeid(TM_App_VirtualRealAccessChanged)};

} // namespace

CViewPhase::CViewPhase() {
    SubscribeDecoupled(*this, kMessages);
}

CViewPhase::~CViewPhase() {
    UnsubscribeAll(*this, kMessages);
}

int CViewPhase::OnCreate() {
    if (CreatePanel(L"Dialog_Phase", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    CModelHardware* hardware = HardwareOrNull();
    BuildSlider(hardware);
    m_value = new QLineEdit(this);
    SetDlgCtrlID(*m_value, kValueId);
    m_value->setGeometry(130, 90, 90, 25);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(Fonts().GetFontTahoma20Bold()->GetQFont());
    m_value->setReadOnly(true);
    connect(m_value, &QLineEdit::textChanged, this, [this] { FitValueFont(); });
    WatchChild(*m_value);
    AddHelpWindow(L"__Static_Phase_Current_Value", m_value);
    if (hardware != nullptr)
        Guarded([&] { m_value->setText(ValueText(hardware->PhaseToUnits(hardware->GetPhaseDev()))); });
    CreateCloseButton(kCloseButtonId);
    return 0;
}

void CViewPhase::FitValueFont() {
    // The field keeps its place; a value too wide for the large font is shown smaller, down to 10 pixels.
    QFont font = Fonts().GetFontTahoma20Bold()->GetQFont();
    const int room = m_value->width() - kValueMargins;
    while (font.pixelSize() > 10 && QFontMetrics(font).horizontalAdvance(m_value->text()) > room)
        font.setPixelSize(font.pixelSize() - 1);
    m_value->setFont(font);
}

void CViewPhase::BuildSlider(CModelHardware* hardware) {
    const SValueSlider made = AddValueSlider(kSliderId, L"__Slider_Phase_Shift");
    m_slider = made.slider;
    m_upperLabel = made.upper;
    m_lowerLabel = made.lower;
    if (hardware == nullptr) {
        m_slider->SetTrackbarRange(0, 0, 0);
    } else {
        Guarded([&] {
            const LONG minimum = hardware->GetPhaseDevMin();
            const LONG maximum = hardware->GetPhaseDevMax();
            SetSliderRange(*m_slider, minimum, maximum);
            m_slider->setValue(maximum - hardware->GetPhaseDev() + minimum);
            const QString unit = QString::fromStdWString(hardware->GetPhaseUnit().Str());
            m_upperLabel->setText(Fixed(hardware->GetPhaseMaxInUnits(), 0) + unit);
            m_lowerLabel->setText(Fixed(hardware->GetPhaseMinInUnits(), 0) + unit);
        });
    }
    m_slider->SetScrollHandler([this](UINT code, int position) { OnSliderMoved(code, position); });
    m_slider->show();
}

QString CViewPhase::ValueText(double value) const {
    const CModelHardware* hardware = HardwareOrNull();
    return Fixed(value, 2) + (hardware ? QString::fromStdWString(hardware->GetPhaseUnit().Str()) : QString());
}

void CViewPhase::OnSliderMoved(UINT code, int position) {
    CModelHardware* hardware = HardwareOrNull();
    CCommandLogic* logic = GetCommandLogic();
    if (hardware == nullptr || logic == nullptr)
        return;
    Guarded([&] {
        const LONG raw = m_slider->maximum() - position + m_slider->minimum();
        const double value = hardware->PhaseToUnits(raw);
        const bool end = code == SB_ENDSCROLL || code == SB_THUMBPOSITION;
        if (raw != hardware->GetPhaseDev()) {
            auto* command = new CCmdSetPhase(raw, value);
            command->SetRecordMacro(end);
            logic->ExecuteAndRelease(command);
            m_value->setText(ValueText(value));
        } else if (code == SB_ENDSCROLL) {
            // The end of a drag is recorded once, also where the drag ended on the phase it set.
            logic->ExecuteAndRelease(new CCmdSetPhase(raw, value));
        }
    });
}

void CViewPhase::CommitValue() {
    if (m_value == nullptr)
        return;
    Guarded([this] {
        double value = 0.0;
        CModelHardware* hardware = HardwareOrNull();
        if (StringToDouble(m_value->text().toStdWString(), value) && hardware != nullptr) {
            const double lowest = hardware->GetPhaseMinInUnits();
            const double highest = hardware->GetPhaseMaxInUnits();
            value = std::clamp(value, std::min(lowest, highest), std::max(lowest, highest));
            const LONG raw = hardware->UnitsToPhase(value);
            if (raw != hardware->GetPhaseDev())
                if (CCommandLogic* logic = GetCommandLogic())
                    logic->ExecuteAndRelease(new CCmdSetPhase(raw, value));
            m_value->setText(ValueText(value));
            const QSignalBlocker block(m_slider);
            m_slider->setValue(m_slider->maximum() - hardware->GetPhaseDev() + m_slider->minimum());
        } else if (hardware != nullptr) {
            m_value->setText(ValueText(hardware->PhaseToUnits(hardware->GetPhaseDev())));
        }
    });
    m_slider->setFocus();
}

bool CViewPhase::PreTranslateKey(int key) {
    if (!IsCommitKey(key))
        return false;
    CommitValue();
    return true;
}

void CViewPhase::OnEditFocus(UINT, bool gained) {
    if (!gained) {
        m_value->setReadOnly(true);
        CommitValue();
        return;
    }
    m_value->setReadOnly(false);
    if (CModelHardware* hardware = HardwareOrNull())
        Guarded([&] { m_value->setText(Fixed(hardware->PhaseToUnits(hardware->GetPhaseDev()), 2)); });
}

void CViewPhase::ShowHardwarePhase() {
    CModelHardware* hardware = HardwareOrNull();
    if (hardware == nullptr || m_slider == nullptr)
        return;
    Guarded([&] {
        const LONG phase = hardware->GetPhaseDev();
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_slider->maximum() - phase + m_slider->minimum());
        m_value->setText(ValueText(hardware->PhaseToUnits(phase)));
    });
}

void CViewPhase::OnMessage(CLSubscriptive* message) {
    if (dynamic_cast<TM_HW_Phase*>(message) != nullptr ||
        dynamic_cast<TM_App_VirtualRealAccessChanged*>(message) != nullptr)
        ShowHardwarePhase();
}

void CViewPhase::DrawContent(CDC& dc) {
    const RECT inner = GetInnerRect();
    DrawGroupBox(dc, RECT{inner.left + 100, inner.top + 60, inner.right - 20, inner.top + 110},
                 GetHelpText(L"__BorderText_Phase_Current_Value"));
}

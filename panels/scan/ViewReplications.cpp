#include "panels/scan/ViewReplications.h"

#include "automation/core/ScannerInterface.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/Button.h"
#include "controls/bars/EditCtrls.h"
#include "devices/logical/ReferenceUnit.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "platform/dc/DC.h"
#include "platform/texts/UnbrokenText.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanFieldMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <algorithm>
#include <cwchar>
#include <limits>
#include <utility>

using namespace command_models;

IMPLEMENT_DYNCREATE(CViewReplications, CObject)

namespace {

const std::type_info* const kMessages[] = {
    &typeid(TM_SCN_ImageSize),   &typeid(TM_SCN_ScanFormat),         &typeid(TM_SCN_AverageFrame),
    &typeid(TM_SCN_AverageLine), &typeid(TM_SCN_Bidirectional),      &typeid(TM_HW_Speed),
    &typeid(TM_SCN_TPeriode),    &typeid(TM_HW_ReferenceCorrection), &typeid(TM_SCN_ScanState),
    &typeid(TM_SCN_TMinimize),   &typeid(TM_SCN_YBidirectional)};

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

} // namespace

CViewReplications::CViewReplications() {
    SubscribeDecoupled(*this, kMessages);
}

CViewReplications::~CViewReplications() {
    UnsubscribeAll(*this, kMessages);
}

int CViewReplications::OnCreate() {
    if (CreatePanel(L"Dialog_Replications", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    const CString label(m_label.toStdWString());

    m_radios[0] = MakeCalculationRadio(kRadioIds[0], 35, CString(L"__RadioButton_Delta_T_") + label);
    MakeCaption(GetHelpText(L"__StaticText_Delta_T_Delay_Time"), RECT{60, 35, 180, 55});
    m_minimize = new QCheckBox(Text(GetHelpText(L"__CheckBoxText_Minimize")), this);
    SetDlgCtrlID(*m_minimize, kMinimizeId);
    // Below the caption, which it would cover beside it, left of the fields and inside the row's frame.
    m_minimize->setGeometry(ToQRect(RECT{60, 58, 200, 78}));
    m_minimize->setFont(Fonts().GetFontArial12()->GetQFont());
    AddHelpWindow(L"__CheckBox_DeltaT_Minimize", m_minimize);
    connect(m_minimize, &QCheckBox::clicked, this, [this] { Guarded([this] { OnMinimizeToggled(); }); });
    m_deltaT = MakeDurationRow(kDeltaTIds, 35, L"__Edit_Delta_T");

    m_radios[1] = MakeCalculationRadio(kRadioIds[1], 105, CString(L"__RadioButton_") + label);
    MakeCaption(label, RECT{60, 105, 180, 125});
    m_replications = MakeEdit(kReplicationsId, {210, 105, 280, 130}, CString(L"__Edit_") + label);

    m_radios[2] = MakeCalculationRadio(kRadioIds[2], 160, L"__RadioButton_Complete_Time");
    MakeCaption(GetHelpText(L"__StaticText_Complete_Time"), RECT{60, 160, 200, 180});
    m_complete = MakeDurationRow(kCompleteIds, 160, L"__Edit_Complete_Time_Hour");

    // Left of Reset and right of Apply, inside the content area's frame.
    m_periodNote = MakeNote(kPeriodNoteId, RECT{25, 200, 175, 262});
    m_seriesNote = MakeNote(kSeriesNoteId, RECT{350, 200, 500, 262});
    m_reset.reset(MakeButton(kResetId, {180, 205, 250, 240}, L"__ButtonText_Reset", L"__Button_Reset"));
    m_apply.reset(MakeButton(kApplyId, {270, 205, 340, 240}, L"__ButtonText_Apply", L"__Button_Apply"));
    CreateCloseButton(kCloseButtonId);
    Guarded([this] {
        CModelScanner& scanner = ScannerModel();
        CheckCalculation(scanner.GetTimeCalculation());
        m_minimize->setEnabled(scanner.CanMinimizeTimePeriod());
        FillFromScanner();
        scanner.GetTimePeriod(m_savedPeriod, m_savedReplications, m_savedComplete);
        SetEditableState();
    });
    return 0;
}

QLabel* CViewReplications::MakeNote(UINT id, const RECT& rect) {
    auto* note = new QLabel(this);
    SetDlgCtrlID(*note, id);
    note->setGeometry(ToQRect(rect));
    note->setWordWrap(true);
    note->setFont(Fonts().GetFontArial12()->GetQFont());
    return note;
}

QRadioButton* CViewReplications::MakeCalculationRadio(UINT id, LONG top, const CString& helpName) {
    QRadioButton* radio = MakeRadio(id, top, helpName);
    connect(radio, &QRadioButton::clicked, this, [this, radio] {
        for (QRadioButton* other : m_radios)
            other->setChecked(other == radio);
        SetEditableState();
    });
    return radio;
}

LONG CViewReplications::CheckedCalculation() const {
    for (size_t i = 0; i < m_radios.size(); ++i)
        if (m_radios[i]->isChecked())
            return LONG(i + 1);
    return 0;
}

void CViewReplications::CheckCalculation(LONG calculation) {
    for (size_t i = 0; i < m_radios.size(); ++i)
        m_radios[i]->setChecked(LONG(i + 1) == calculation);
}

void CViewReplications::SetEditableState() {
    const bool deltaT = !m_radios[0]->isChecked() && !m_minimize->isChecked();
    for (CLAdvancedEditCtrl* field : m_deltaT)
        field->SetActive(deltaT);
    m_replications->SetActive(!m_radios[1]->isChecked());
    for (CLAdvancedEditCtrl* field : m_complete)
        field->SetActive(!m_radios[2]->isChecked());
}

void CViewReplications::FillFromScanner() {
    CModelScanner& scanner = ScannerModel();
    SYSTEMTIME period{};
    SYSTEMTIME complete{};
    LONG replications = 0;
    scanner.GetTimePeriod(period, replications, complete);
    ShowDuration(m_deltaT, period);
    m_replications->setText(QString::number(replications));
    ShowDuration(m_complete, complete);
    m_minimize->setChecked(scanner.GetTMinimize());
}

void CViewReplications::Apply() {
    const SYSTEMTIME period = ReadDuration(m_deltaT);
    const LONG replications = ReadField(*m_replications, std::numeric_limits<LONG>::max());
    const SYSTEMTIME complete = ReadDuration(m_complete);
    IssueTimePeriod(period, replications, complete);
    ShowPeriodNote(period);
    // The series that runs keeps the timing it started with.
    m_seriesNote->setText(
        ScannerModel().IsScanning() == eScanSeries
            ? QStringLiteral("Applies to the next series: the one running keeps its timing.")
            : QString());
}

void CViewReplications::ShowPeriodNote(const SYSTEMTIME& typed) {
    const auto seconds = [](const SYSTEMTIME& time) {
        return time.wHour * 3600.0 + time.wMinute * 60.0 + time.wSecond + time.wMilliseconds / 1000.0;
    };
    SYSTEMTIME period{};
    SYSTEMTIME complete{};
    LONG replications = 0;
    ScannerModel().GetTimePeriod(period, replications, complete);
    // Only a Delta T the operator typed can be one the scanner did not keep.
    const bool typedByOperator = !m_radios[0]->isChecked() && !m_minimize->isChecked();
    m_periodNote->setText(
        typedByOperator && seconds(period) > seconds(typed)
            ? QStringLiteral("Delta T %1 is shorter than one scan takes: %2 is used")
                  .arg(platform::KeptOnOneLine(QString::asprintf("%.3f s", seconds(typed))),
                       platform::KeptOnOneLine(QString::asprintf("%.3f s", seconds(period))))
            : QString());
}

void CViewReplications::Reset() {
    IssueTimePeriod(m_savedPeriod, m_savedReplications, m_savedComplete);
}

void CViewReplications::IssueTimePeriod(const SYSTEMTIME& period, LONG replications,
                                        const SYSTEMTIME& complete) {
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(new CCmdTPeriode(period, replications, complete, CheckedCalculation()));
}

void CViewReplications::OnMinimizeToggled() {
    // The box toggles itself when clicked: its state is the new one.
    ScannerModel().SetTMinimize(m_minimize->isChecked(), true);
    SetEditableState();
}

BOOL CViewReplications::OnNotify(WPARAM wParam, const NMHDR* header) {
    if (header == nullptr || header->code != CLButton::CLBN_RELEASED)
        return CPanelView::OnNotify(wParam, header);
    switch (header->idFrom) {
    case kCloseButtonId:
        Guarded([this] { Apply(); });
        SendCloseNotice();
        return TRUE;
    case kApplyId:
        Guarded([this] {
            Apply();
            FillFromScanner();
        });
        return TRUE;
    case kResetId:
        Guarded([this] { Reset(); });
        return TRUE;
    default:
        return CPanelView::OnNotify(wParam, header);
    }
}

bool CViewReplications::PreTranslateKey(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    Guarded([this] {
        Apply();
        FillFromScanner();
    });
    return true;
}

void CViewReplications::OnMessage(CLSubscriptive* message) {
    if (m_minimize == nullptr)
        return;
    Guarded([&] {
        CModelScanner& scanner = ScannerModel();
        if (dynamic_cast<TM_SCN_ScanState*>(message) != nullptr) {
            m_minimize->setEnabled(scanner.CanMinimizeTimePeriod());
            if (scanner.IsScanning() != eScanSeries)
                m_seriesNote->clear();
            return;
        }
        if (auto* minimize = dynamic_cast<TM_SCN_TMinimize*>(message))
            m_minimize->setEnabled(minimize->GetValue());
        CheckCalculation(scanner.GetTimeCalculation());
        SetEditableState();
        FillFromScanner();
    });
}

void CViewReplications::DrawContent(CDC& dc) {
    const RECT inner = GetInnerRect();
    // The Delta T row's frame holds the Minimize check box below it too.
    for (const auto& [top, height] : {std::pair{10, 60}, {80, 45}, {135, 45}})
        DrawGroupBox(dc, RECT{inner.left + 10, inner.top + top, inner.right - 10, inner.top + top + height},
                     CString());
}

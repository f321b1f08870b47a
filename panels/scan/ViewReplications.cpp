#include "panels/scan/ViewReplications.h"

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

using namespace command_models;

IMPLEMENT_DYNCREATE(CViewReplications, CObject)

namespace {

const std::type_info* const kMessages[] = {
    &typeid(TM_SCN_ImageSize),   &typeid(TM_SCN_ScanFormat),         &typeid(TM_SCN_AverageFrame),
    &typeid(TM_SCN_AverageLine), &typeid(TM_SCN_Bidirectional),      &typeid(TM_HW_Speed),
    &typeid(TM_SCN_TPeriode),    &typeid(TM_HW_ReferenceCorrection), &typeid(TM_SCN_ScanState),
    &typeid(TM_SCN_TMinimize),   &typeid(TM_SCN_YBidirectional)};

// The left edges of the four fields of a duration row; each is 40 wide, its unit text 30 beside it.
constexpr LONG kDurationLefts[] = {210, 280, 350, 420};
const wchar_t* const kUnitKeys[] = {L"__StaticText_Hour", L"__StaticText_Min", L"__StaticText_Sec",
                                    L"__StaticText_MSec"};

QString Text(const CString& text) {
    return QString::fromStdWString(text.Str());
}

// A signed decimal number; negative or no number reads as 0, a larger one as the maximum.
LONG ReadField(CLAdvancedEditCtrl& field, LONG maximum) {
    const std::wstring text = field.text().toStdWString();
    wchar_t* end = nullptr;
    const long long value = std::wcstoll(text.c_str(), &end, 10);
    const LONG read = end == text.c_str() || value < 0 ? 0 : LONG(std::min<long long>(value, maximum));
    if (read == 0)
        field.setText(QStringLiteral("0"));
    return read;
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
    QFont captionFont = Fonts().GetFontTahoma16Bold()->GetQFont();

    m_radios[0] = MakeRadio(kRadioIds[0], 35, CString(L"__RadioButton_Delta_T_") + label);
    auto* deltaCaption = new QLabel(Text(GetHelpText(L"__StaticText_Delta_T_Delay_Time")), this);
    deltaCaption->setGeometry(ToQRect(RECT{60, 35, 180, 55}));
    deltaCaption->setFont(captionFont);
    m_minimize = new QCheckBox(Text(GetHelpText(L"__CheckBoxText_Minimize")), this);
    SetDlgCtrlID(*m_minimize, kMinimizeId);
    m_minimize->setGeometry(ToQRect(RECT{105, 35, 195, 55}));
    m_minimize->setFont(Fonts().GetFontArial12()->GetQFont());
    AddHelpWindow(L"__CheckBox_DeltaT_Minimize", m_minimize);
    connect(m_minimize, &QCheckBox::clicked, this, [this] { Guarded([this] { OnMinimizeToggled(); }); });
    m_deltaT = MakeDurationRow(kDeltaTIds, 35, L"__Edit_Delta_T");

    m_radios[1] = MakeRadio(kRadioIds[1], 90, CString(L"__RadioButton_") + label);
    auto* replicationsCaption = new QLabel(m_label, this);
    replicationsCaption->setGeometry(ToQRect(RECT{60, 90, 180, 110}));
    replicationsCaption->setFont(captionFont);
    m_replications = MakeEdit(kReplicationsId, {210, 90, 280, 115}, CString(L"__Edit_") + label);

    m_radios[2] = MakeRadio(kRadioIds[2], 145, L"__RadioButton_Complete_Time");
    auto* completeCaption = new QLabel(Text(GetHelpText(L"__StaticText_Complete_Time")), this);
    completeCaption->setGeometry(ToQRect(RECT{60, 145, 200, 165}));
    completeCaption->setFont(captionFont);
    m_complete = MakeDurationRow(kCompleteIds, 145, L"__Edit_Complete_Time_Hour");

    m_reset.reset(MakeButton(kResetId, {180, 195, 250, 230}, L"__ButtonText_Reset", L"__Button_Reset"));
    m_apply.reset(MakeButton(kApplyId, {270, 195, 340, 230}, L"__ButtonText_Apply", L"__Button_Apply"));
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

CLAdvancedEditCtrl* CViewReplications::MakeEdit(UINT id, const RECT& rect, const CString& helpName) {
    auto* edit = new CLAdvancedEditCtrl(this);
    SetDlgCtrlID(*edit, id);
    edit->setGeometry(ToQRect(rect));
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    WatchChild(*edit);
    AddHelpWindow(helpName, edit);
    return edit;
}

CViewReplications::CDurationFields CViewReplications::MakeDurationRow(const UINT (&ids)[4], LONG top,
                                                                      const CString& helpName) {
    CDurationFields fields{};
    for (size_t i = 0; i < fields.size(); ++i) {
        const LONG left = kDurationLefts[i];
        fields[i] = MakeEdit(ids[i], {left, top, left + 40, top + 25}, helpName);
        auto* unit = new QLabel(Text(GetHelpText(kUnitKeys[i])), this);
        unit->setGeometry(ToQRect(RECT{left + 40, top + 5, left + 70, top + 25}));
        unit->setAlignment(Qt::AlignCenter);
        unit->setFont(Fonts().GetFontArial12()->GetQFont());
    }
    return fields;
}

QRadioButton* CViewReplications::MakeRadio(UINT id, LONG top, const CString& helpName) {
    auto* radio = new QRadioButton(this);
    SetDlgCtrlID(*radio, id);
    radio->setGeometry(ToQRect(RECT{35, top, 50, top + 20}));
    // The panel checks its radio buttons itself.
    radio->setAutoExclusive(false);
    AddHelpWindow(helpName, radio);
    connect(radio, &QRadioButton::clicked, this, [this, radio] {
        for (QRadioButton* other : m_radios)
            other->setChecked(other == radio);
        SetEditableState();
    });
    return radio;
}

CLButton* CViewReplications::MakeButton(UINT id, const RECT& rect, const wchar_t* textKey,
                                        const CString& helpName) {
    auto* button = new CLButton();
    button->CreateInRect(WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 1, rect, CLButton::TypePush, 0, this, id);
    const CString text = GetHelpText(textKey);
    button->SetText(text.Str());
    button->SetSubText(text.Str());
    button->SetFont(&Fonts().GetFontTahoma14Bold()->GetLogFont(), 1);
    button->show();
    AddHelpWindow(helpName, button);
    return button;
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

void CViewReplications::ShowDuration(const CDurationFields& fields, const SYSTEMTIME& duration) {
    const int values[] = {int(duration.wDay) * 24 + duration.wHour, duration.wMinute, duration.wSecond,
                          duration.wMilliseconds};
    for (size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(QString::number(values[i]));
}

SYSTEMTIME CViewReplications::ReadDuration(const CDurationFields& fields) {
    // Each field holds at most what its part of the duration record can.
    constexpr LONG kMost = std::numeric_limits<WORD>::max();
    SYSTEMTIME duration{};
    duration.wHour = WORD(ReadField(*fields[0], kMost));
    duration.wMinute = WORD(ReadField(*fields[1], kMost));
    duration.wSecond = WORD(ReadField(*fields[2], kMost));
    duration.wMilliseconds = WORD(ReadField(*fields[3], kMost));
    return duration;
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
    for (const LONG top : {10, 65, 120})
        DrawGroupBox(dc, RECT{inner.left + 10, inner.top + top, inner.right - 10, inner.top + top + 45},
                     CString());
}

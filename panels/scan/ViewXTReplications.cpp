#include "panels/scan/ViewXTReplications.h"

#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/core/CommandLogic.h"
#include "controls/Button.h"
#include "controls/bars/EditCtrls.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanFieldMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "shell/views/GuardedHandler.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <limits>

using namespace command_models;

IMPLEMENT_DYNCREATE(CViewXTReplications, CObject)

namespace {

const std::type_info* const kMessages[] = {&typeid(TM_SCN_Bidirectional), &typeid(TM_HW_Speed),
                                           &typeid(TM_SCN_ScanFormat), &typeid(TM_SCN_AverageFrame),
                                           &typeid(TM_SCN_AverageLine)};

constexpr LONG kMostLines = std::numeric_limits<LONG>::max();

} // namespace

CViewXTReplications::CViewXTReplications() {
    SubscribeDecoupled(*this, kMessages);
}

CViewXTReplications::~CViewXTReplications() {
    UnsubscribeAll(*this, kMessages);
}

int CViewXTReplications::OnCreate() {
    if (CreatePanel(L"Dialog_XT_Replications", kCloseButtonId, kPanelId, kClosedCode) != 0)
        return -1;
    MakeCaption(GetHelpText(L"__StaticText_Delta_T"), RECT{60, 35, 180, 55});
    m_deltaT = MakeEdit(kDeltaTId, {210, 35, 310, 60}, L"__Edit_Delta_T");
    m_deltaT->SetActive(false);
    auto* unit =
        new QLabel(QString::fromStdWString(GetHelpText(L"__StaticText_Delta_T_Time_Unit").Str()), this);
    unit->setGeometry(ToQRect(RECT{315, 38, 385, 55}));
    unit->setFont(Fonts().GetFontArial12()->GetQFont());

    m_radioLines = MakeRadio(kLinesRadioId, 90, L"__RadioButton_Lines");
    MakeCaption(GetHelpText(L"__StaticText_Lines"), RECT{60, 90, 180, 110});
    m_lines = MakeEdit(kLinesId, {210, 90, 310, 115}, L"__Edit_Lines");
    MakeCaption(GetHelpText(L"__StaticText_Lines_Per_Page"), RECT{60, 120, 180, 140});
    m_linesPerPage = MakeEdit(kLinesPerPageId, {210, 120, 310, 145}, L"__Edit_Lines_Per_Page");
    m_maximize = new QCheckBox(QString::fromStdWString(GetHelpText(L"__StaticText_Maximize").Str()), this);
    SetDlgCtrlID(*m_maximize, kMaximizeId);
    m_maximize->setGeometry(ToQRect(RECT{320, 120, 485, 140}));
    AddHelpWindow(L"__CheckBox_Maximize", m_maximize);
    connect(m_maximize, &QCheckBox::clicked, this, [this] { Guarded([this] { OnMaximizeClicked(); }); });
    MakeCaption(GetHelpText(L"__StaticText_Pages"), RECT{60, 150, 180, 170});
    m_pages = MakeEdit(kPagesId, {210, 150, 310, 175}, L"__Edit_Pages");
    m_pages->SetActive(false);

    m_radioComplete = MakeRadio(kCompleteRadioId, 210, L"__RadioButton_Complete");
    MakeCaption(GetHelpText(L"__StaticText_Complete"), RECT{60, 210, 180, 230});
    m_complete = MakeDurationRow(kCompleteIds, 210, L"__Edit_Hour");
    for (QRadioButton* radio : {m_radioLines, m_radioComplete})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { CheckCalculation(radio); });

    m_reset.reset(MakeButton(kResetId, {180, 260, 250, 295}, L"__ButtonText_Reset", L"__Button_Reset"));
    m_apply.reset(MakeButton(kApplyId, {270, 260, 340, 295}, L"__ButtonText_Apply", L"__Button_Apply"));
    CreateCloseButton(kCloseButtonId);
    m_radioComplete->setChecked(true);
    Guarded([this] {
        m_maximize->setChecked(ScannerModel().IsMaxXTLinesEnabled());
        ShowValues();
        SaveOriginal();
    });
    UpdateEditability();
    return 0;
}

void CViewXTReplications::CheckCalculation(QRadioButton* checked) {
    m_radioLines->setChecked(checked == m_radioLines);
    m_radioComplete->setChecked(checked == m_radioComplete);
    UpdateEditability();
}

LONG CViewXTReplications::Calculation() const {
    if (m_radioLines->isChecked())
        return 1;
    return m_radioComplete->isChecked() ? 2 : 0;
}

void CViewXTReplications::UpdateEditability() {
    const bool linesFollow = m_radioLines->isChecked();
    m_lines->SetActive(!linesFollow);
    m_linesPerPage->SetActive(!linesFollow && !m_maximize->isChecked());
    for (CLAdvancedEditCtrl* field : m_complete)
        field->SetActive(!m_radioComplete->isChecked());
}

void CViewXTReplications::ShowValues() {
    SYSTEMTIME period{}, complete{};
    LONG lines = 0, linesPerPage = 0, pages = 0;
    ScannerModel().GetLinePeriod(period, lines, linesPerPage, pages, complete);
    m_deltaT->setText(
        QString::asprintf("%i:%i:%i:%i", period.wHour, period.wMinute, period.wSecond, period.wMilliseconds));
    m_lines->setText(QString::number(lines));
    m_linesPerPage->setText(QString::number(linesPerPage));
    m_pages->setText(QString::number(pages));
    ShowDuration(m_complete, complete);
}

void CViewXTReplications::SaveOriginal() {
    LONG pages = 0;
    ScannerModel().GetLinePeriod(m_savedPeriod, m_savedLines, m_savedLinesPerPage, pages, m_savedComplete);
}

void CViewXTReplications::ApplyEdits() {
    const LONG lines = ReadField(*m_lines, kMostLines);
    const LONG linesPerPage = ReadField(*m_linesPerPage, kMostLines);
    const SYSTEMTIME complete = ReadDuration(m_complete);
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(
            new CCmdTPeriodeXT(m_savedPeriod, lines, linesPerPage, complete, Calculation()));
}

void CViewXTReplications::FitAndApply() {
    LONG lines = ReadField(*m_lines, kMostLines);
    LONG linesPerPage = ReadField(*m_linesPerPage, kMostLines);
    LONG pages = ReadField(*m_pages, kMostLines);
    CModelScanner::FitTLines(lines, linesPerPage, pages);
    m_lines->setText(QString::number(lines));
    m_linesPerPage->setText(QString::number(linesPerPage));
    m_pages->setText(QString::number(pages));
    ApplyEdits();
    ShowValues();
}

void CViewXTReplications::OnMaximizeClicked() {
    // The box toggles itself when clicked: its state is the new one.
    const bool on = m_maximize->isChecked();
    if (CCommandLogic* logic = GetCommandLogic())
        logic->ExecuteAndRelease(new CCmdMaxLinesXT(on));
    UpdateEditability();
}

BOOL CViewXTReplications::OnNotify(WPARAM wParam, const NMHDR* header) {
    if (header == nullptr || header->code != CLButton::CLBN_RELEASED)
        return CPanelView::OnNotify(wParam, header);
    switch (header->idFrom) {
    case kCloseButtonId:
        // Closing applies what the fields hold.
        Guarded([this] { ApplyEdits(); });
        SendCloseNotice();
        return TRUE;
    case kApplyId:
        Guarded([this] { FitAndApply(); });
        return TRUE;
    case kResetId:
        Guarded([this] {
            if (CCommandLogic* logic = GetCommandLogic())
                logic->ExecuteAndRelease(new CCmdTPeriodeXT(m_savedPeriod, m_savedLines, m_savedLinesPerPage,
                                                            m_savedComplete, Calculation()));
            ShowValues();
        });
        return TRUE;
    default:
        return CPanelView::OnNotify(wParam, header);
    }
}

bool CViewXTReplications::PreTranslateKey(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    Guarded([this] {
        ApplyEdits();
        ShowValues();
    });
    return true;
}

void CViewXTReplications::OnMessage(CLSubscriptive*) {
    if (m_pages != nullptr)
        Guarded([this] { ShowValues(); });
}

void CViewXTReplications::DrawContent(CDC& dc) {
    const LONG right = width() - 10;
    for (const RECT& frame : {RECT{10, 10, right, 55}, RECT{10, 65, right, 175}, RECT{10, 185, right, 230}})
        DrawGroupBox(dc, frame, CString());
}

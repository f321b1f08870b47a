/*
 * Tunes the four X-blanking positions of each scan speed on a state machine board and lets the
 * operator try them with a continuous scan. OnInitDialog switches the scan unit to calibration,
 * finds the board and copies its table; that copy fills the list, supplies the speeds and is what
 * a reset restores. A clicked row selects the speed for OnStartScan and OnSetValues. New values go
 * to the board at once, so Close either saves the hardware tree or writes the opening table back.
 * The scan is stopped before positions are written.
 */
#include "dialogs/DlgSMCalXBlanking.h"

#include "automation/ModelApplication.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/ContinuousScan.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "workspace/core/MessageBox.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace {

constexpr UINT kWarningOk = 0x21, kQuestionYesNo = 0x84;
// The order is that of the positions array: index 0 is On 1 and index 3 is Off 2. ShowEdits and
// OnSetValues rely on it, so a changed order would send values to the wrong position.
constexpr UINT kEdits[4] = {CDlgSMCalXBlanking::kItemOn1, CDlgSMCalXBlanking::kItemOff1,
                            CDlgSMCalXBlanking::kItemOn2, CDlgSMCalXBlanking::kItemOff2};

// Does nothing without a scan control unit. OnInitDialog turns the mode on and Close turns it off
// again.
void SetCalibrationMode(bool on) {
    if (CScanCtrlUnit* unit = GetScanCtrlUnit())
        unit->SetXBlankingCalibration(on);
}

// The first initialised board of the class; the last one that is not is kept in idle.
CDrvStateMachineBase* FindInitialised(const CDeviceContainer& tree, const wchar_t* className,
                                      CDrvStateMachineBase** idle = nullptr) {
    CDeviceList boards;
    const CString name(className);
    tree.CollectByClassNames({&name, 1}, boards);
    for (CDevice* device : boards) {
        // Collected devices that are not state machine boards are passed over.
        auto* board = dynamic_cast<CDrvStateMachineBase*>(device);
        if (board == nullptr)
            continue;
        if (board->IsInitialized())
            return board;
        if (idle != nullptr)
            *idle = board;
    }
    return nullptr;
}

} // namespace

// The save step is held as a function that stores the hardware tree by default; Close calls it
// only when the operator answers Yes.
CDlgSMCalXBlanking::CDlgSMCalXBlanking(CDevice* device, QWidget* parent)
    : CDialogWindow(kId, parent), m_device(device), m_saveTree([] { SaveHardwareTree(); }) {
    setWindowTitle(QStringLiteral("SM X-Blanking"));
    AddLabel(0, QStringLiteral("Select speed and start calibration"), 0, 0, 4);
    m_list = new QTableWidget(kRows, 5, this);
    SetDlgCtrlID(*m_list, kItemList);
    m_list->setHorizontalHeaderLabels({"Speed", "On 1", "Off 1", "On 2", "Off 2"});
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    for (int column = 0; column < 5; ++column)
        m_list->setColumnWidth(column, 60);
    m_list->setMinimumSize(320, 170);
    Grid().addWidget(m_list, 1, 0, 1, 4);
    connect(m_list, &QTableWidget::cellClicked, this,
            [this](int row, int) { Guarded([this, row] { OnRowClicked(row); }); });
    // Handlers run inside Guarded, as the row click above does, so each button added here should
    // be connected through this helper.
    const auto connectButton = [this](QPushButton* button, void (CDlgSMCalXBlanking::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    connectButton(AddButton(kItemStartScan, QStringLiteral("Start scan"), 2, 0),
                  &CDlgSMCalXBlanking::OnStartScan);
    connectButton(AddButton(kItemResetOld, QStringLiteral("Reset to old cal. values"), 2, 1),
                  &CDlgSMCalXBlanking::OnResetToOpening);
    connectButton(AddButton(kItemResetV1, QStringLiteral("Reset to SM v1 values"), 2, 2),
                  &CDlgSMCalXBlanking::OnResetToFirstGeneration);
    AddLabel(0, QStringLiteral("Change X Blanking values"), 3, 0, 4);
    const char* labels[] = {"On1", "Off1", "On2", "Off2"};
    for (int index = 0; index < 4; ++index) {
        AddLabel(0, QString::fromLatin1(labels[index]), 4, index);
        AddEdit(kEdits[index], 5, index);
    }
    // Button 2 stores the values here; Escape closes as "Close" does.
    auto* setValues = new QPushButton(QStringLiteral("Set Values"), this);
    SetDlgCtrlID(*setValues, kItemSetValues);
    // Keeps Enter in one of the edits from pressing this button and sending unfinished values to
    // the board.
    setValues->setAutoDefault(false);
    Grid().addWidget(setValues, 6, 3);
    connectButton(setValues, &CDlgSMCalXBlanking::OnSetValues);
    AddButton(kItemClose, QStringLiteral("Close"), 7, 3);
    // Scanning and setting need a selected row, so OnRowClicked enables them. The reset to first
    // generation values waits until FindBoard has found such a table.
    for (UINT id : {kItemStartScan, kItemSetValues, kItemResetV1})
        Item(id)->setEnabled(false);
    EnableEditing(false);
}

CDlgSMCalXBlanking::~CDlgSMCalXBlanking() = default;

void CDlgSMCalXBlanking::OnInitDialog() {
    SetCalibrationMode(true);
    FindBoard();
    m_list->clearContents();
    m_recordCount = 0;
    if (m_openingTable) {
        // The list was built with kRows rows, so further records are not shown. m_recordCount is
        // also the limit OnRowClicked uses to refuse clicks on empty rows.
        m_recordCount = int(std::min<size_t>(m_openingTable->size(), kRows));
        for (int row = 0; row < m_recordCount; ++row) {
            SetCell(row, 0, (*m_openingTable)[size_t(row)].frequency);
            ShowPositions(row, (*m_openingTable)[size_t(row)].positions);
        }
    }
}

// An initialised V1 board is preferred, and V2 is searched only when there is none. With a V2
// board in use, the table of an idle V1 board can still serve as a source for the reset to V1
// values. Without a device or its container, nothing is looked up and the list stays empty.
void CDlgSMCalXBlanking::FindBoard() {
    CDeviceContainer* tree = m_device != nullptr ? m_device->GetContainer() : nullptr;
    if (tree == nullptr)
        return;
    CDrvStateMachineBase* idleFirstGeneration = nullptr;
    m_board = FindInitialised(*tree, L"CDrvStateMachineV1", &idleFirstGeneration);
    const bool secondGeneration = m_board == nullptr;
    if (secondGeneration)
        m_board = FindInitialised(*tree, L"CDrvStateMachineV2");
    if (m_board == nullptr)
        return;
    // A copy, because the board's own table changes with each SetXBlanking while this one must
    // keep the opening values.
    m_openingTable = m_board->CopyBlankingTable();
    if (secondGeneration && idleFirstGeneration != nullptr) {
        m_firstGenerationTable = idleFirstGeneration->CopyBlankingTable();
        Item(kItemResetV1)->setEnabled(m_firstGenerationTable != nullptr);
    }
}

void CDlgSMCalXBlanking::EnableEditing(bool on) {
    for (UINT id : kEdits)
        Item(id)->setEnabled(on);
}

void CDlgSMCalXBlanking::ShowEdits(const std::array<LONG, 4>& positions) {
    for (size_t index = 0; index < 4; ++index)
        SetItemText(kEdits[index], QString::number(positions[index]));
}

void CDlgSMCalXBlanking::SetCell(int row, int column, LONG value) {
    // The table widget takes ownership of the new item and deletes the one it replaces.
    m_list->setItem(row, column, new QTableWidgetItem(QString::number(value)));
    m_list->item(row, column)
        ->setTextAlignment(column == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
}

void CDlgSMCalXBlanking::ShowPositions(int row, const std::array<LONG, 4>& positions) {
    // Column 0 holds the speed, so position n sits in column n + 1: positions[0] goes under "On 1"
    // and positions[3] under "Off 2".
    for (int column = 1; column <= 4; ++column)
        SetCell(row, column, positions[size_t(column - 1)]);
}

void CDlgSMCalXBlanking::StopScan() {
    static_cast<QPushButton*>(Item(kItemStartScan))->setText(QStringLiteral("Start scan"));
    continuous_scan::Stop();
}

void CDlgSMCalXBlanking::OnRowClicked(int row) {
    if (row < 0 || row >= m_recordCount || m_board == nullptr || m_board->GetBlankingTable() == nullptr) {
        for (UINT id : {kItemStartScan, kItemSetValues})
            Item(id)->setEnabled(false);
        EnableEditing(false);
        return;
    }
    // A running scan uses the speed of the former row, so it must not go on under a new selection.
    // Clicking the same row again leaves it running.
    if (row != m_selectedRow)
        StopScan();
    m_selectedRow = row;
    // Read from the board rather than from the opening copy, so the edits show values set earlier
    // in this session.
    ShowEdits((*m_board->GetBlankingTable())[size_t(row)].positions);
    for (UINT id : {kItemStartScan, kItemSetValues})
        Item(id)->setEnabled(true);
    EnableEditing(true);
}

void CDlgSMCalXBlanking::OnStartScan() {
    if (!continuous_scan::CanStart() || m_selectedRow < 0 || !m_openingTable)
        return;
    // The one button both starts and stops; its text is changed here and in StopScan to match.
    if (continuous_scan::IsRunning()) {
        StopScan();
        return;
    }
    // Direction, size and speed are set before the scan is toggled on, so it starts with the
    // selected row's settings. The direction command is issued only if the scanner is not already
    // at 2.
    if (CModelApplication::GetInstance()->GetScanner()->GetScanDirection() != 2)
        CCmdSetScanDi(2).Execute(false);
    CCmdSetScanSize(512, 512).Execute(false);
    const LONG speed = (*m_openingTable)[size_t(m_selectedRow)].frequency;
    CCmdSetScanSpeed(speed, CString(std::to_wstring(speed))).Execute(false);
    static_cast<QPushButton*>(Item(kItemStartScan))->setText(QStringLiteral("Stop scan"));
    continuous_scan::Toggle();
}

void CDlgSMCalXBlanking::OnSetValues() {
    if (m_board == nullptr || !m_openingTable || m_selectedRow < 0)
        return;
    std::array<LONG, 4> positions{};
    // Text that is not a whole number, an empty field included, is read as 0.
    for (size_t index = 0; index < 4; ++index)
        positions[index] = LONG(static_cast<QLineEdit*>(Item(kEdits[index]))->text().trimmed().toLong());
    StopScan();
    // The speed identifies the record to change; it comes from the opening table, whose rows match
    // those of the list.
    if (!m_board->SetXBlanking((*m_openingTable)[size_t(m_selectedRow)].frequency, positions[0], positions[1],
                               positions[2], positions[3]))
        ShowMessageBox(L"Error while setting XBlanking data!", nullptr, kWarningOk);
    ShowPositions(m_selectedRow, positions);
}

bool CDlgSMCalXBlanking::WriteBack(const Table& table) {
    bool written = true;
    // The call stands before "&& written" on purpose: in the other order, one failure would skip
    // all later records. If the second of five fails, the remaining three are still written and
    // the result is false.
    for (const CDrvStateMachineBase::CXBlankingDescription& record : table)
        written = m_board->SetXBlanking(record.frequency, record.positions[0], record.positions[1],
                                        record.positions[2], record.positions[3]) &&
                  written;
    return written;
}

void CDlgSMCalXBlanking::Reset(const Table& table) {
    StopScan();
    if (m_board == nullptr)
        return;
    // A failure is reported but does not end the reset; the edits and the list are still filled
    // from the table.
    if (!WriteBack(table))
        ShowMessageBox(L"Error while restoring XBlanking data!", nullptr, kWarningOk);
    if (m_selectedRow >= 0)
        ShowEdits(table[size_t(m_selectedRow)].positions);
    for (int row = 0; row < m_recordCount; ++row)
        ShowPositions(row, table[size_t(row)].positions);
}

void CDlgSMCalXBlanking::OnResetToOpening() {
    if (m_openingTable)
        Reset(*m_openingTable);
}

void CDlgSMCalXBlanking::OnResetToFirstGeneration() {
    if (m_firstGenerationTable)
        Reset(*m_firstGenerationTable);
}

void CDlgSMCalXBlanking::Close() {
    StopScan();
    // Any answer but Yes takes the restoring branch, where WriteBack runs as part of the condition
    // and the message appears only if it fails.
    if (ShowMessageBox(
            L"Do you really want to permanently save\nall calibration settings?\n Click Yes to save or "
            L"No to restore old values...",
            nullptr, kQuestionYesNo) == kMessageBoxFirstButton) {
        m_saveTree();
    } else if (m_board != nullptr && m_openingTable && !WriteBack(*m_openingTable)) {
        ShowMessageBox(L"Error while restoring XBlanking data!", nullptr, kWarningOk);
    }
    // Dropped only now, since the restore above needs the opening table. Calibration mode likewise
    // stays on until the board has its final values.
    m_openingTable.reset();
    m_firstGenerationTable.reset();
    SetCalibrationMode(false);
    done(IDOK);
}

#pragma once
// The X-blanking calibration of a scan head driven by the state-machine board: the board's table of
// blank positions per scan speed, a continuous scan at the chosen speed, the four positions stored
// into the board's table, the values found at opening or those of a first-generation board restored,
// and on closing the hardware tree saved or the table rolled back.

#include "dialogs/DialogWindow.h"
#include "drivers/transport/DrvStateMachineBase.h"

#include <functional>
#include <memory>

class CDevice;
class QTableWidget;

class CDlgSMCalXBlanking : public CDialogWindow {
public:
    static constexpr UINT kId = 863;
    static constexpr UINT kItemList = 1453, kItemStartScan = 1451, kItemResetOld = 103, kItemResetV1 = 104,
                          kItemOn1 = 1533, kItemOff1 = 1295, kItemOn2 = 1294, kItemOff2 = 1293,
                          kItemSetValues = 2, kItemClose = 1;
    static constexpr int kRows = 5;
    using Table = CDrvStateMachineBase::CXBlankingTable;

    // The device the distributor opened the dialog for: the state-machine AOTF, whose tree holds the
    // board.
    explicit CDlgSMCalXBlanking(CDevice* device, QWidget* parent = nullptr);
    ~CDlgSMCalXBlanking() override;

    void SetTreeSaver(std::function<void()> save) { m_saveTree = std::move(save); }
    CDrvStateMachineBase* GetBoard() const { return m_board; }
    int GetSelectedRow() const { return m_selectedRow; }
    QTableWidget& GetList() const { return *m_list; }

    void OnRowClicked(int row);
    void OnStartScan();
    void OnSetValues();
    void OnResetToOpening();
    void OnResetToFirstGeneration();

private:
    void OnInitDialog() override;
    // Close and Escape: save the tree or roll the table back, then close.
    void OnOK() override { Close(); }
    void OnCancel() override { Close(); }
    void Close();
    void FindBoard();
    void Reset(const Table& table);
    // Every record of the table into the board's; false when one has a speed the board lacks.
    bool WriteBack(const Table& table);
    void StopScan();
    void EnableEditing(bool on);
    void ShowEdits(const std::array<LONG, 4>& positions);
    void ShowPositions(int row, const std::array<LONG, 4>& positions);
    void SetCell(int row, int column, LONG value);

    CDevice* m_device;
    QTableWidget* m_list = nullptr;
    CDrvStateMachineBase* m_board = nullptr;
    std::unique_ptr<Table> m_openingTable;
    std::unique_ptr<Table> m_firstGenerationTable;
    int m_selectedRow = -1;
    int m_recordCount = 0;
    std::function<void()> m_saveTree;
};

#pragma once
// Copies the instrument's configuration and calibration files onto a repair medium: "Start" asks for
// the medium's folder, runs the repair-disk environment's copy steps in order with their progress, asks
// for a new medium whenever one is full and tells at the end whether anything went wrong.

#include "dialogs/DialogWindow.h"

class CRepairDiskEnvironment;
class QProgressBar;

class CDlgCreateRepairDisk : public CDialogWindow {
public:
    static constexpr UINT kId = 861, kItemStatus = 2140, kItemStart = 1517, kItemProgress = 1516;
    static constexpr int kLastPosition = 7;

    explicit CDlgCreateRepairDisk(QWidget* parent = nullptr);
    // The environment the dialog copies with; the program's own instance unless set.
    void SetEnvironment(CRepairDiskEnvironment& environment) { m_environment = &environment; }

private:
    void OnStart();
    // False when the operator chose no folder; else the folder is the environment's target root.
    bool ChooseMedium();
    // Runs the copy steps; false when the operator cancelled or a step did not fit even on a new medium.
    bool CopyAll();
    void EnableButtons(bool enabled);

    CRepairDiskEnvironment* m_environment;
    QProgressBar* m_progress;
};

#pragma once
// The sections of a series: the number of sections along the sectioned axis (z, or y in the line modes)
// or the step between them, each computed from the other by the scanner model within the series'
// marks. The scanner follows every computation at once; Cancel and Reset bring back the sections, the
// step and both marks as they were when the dialog was made.

#include "dialogs/DialogWindow.h"
#include "workspace/core/DualMonitorPositioning.h"

class CModelScanner;

class CDlgSections : public CDialogWindow, public CDualMonitorPositioning {
public:
    static constexpr UINT kId = 638;
    static constexpr UINT kItemExtent = 1350, kItemSections = 1290, kItemStep = 1233, kItemAxis = 1474,
                          kItemReset = 1349, kItemCalcSections = 1352, kItemCalcStep = 1014;
    static constexpr long kMaxSections = 10000;
    static constexpr double kMaxStep = 1e6;

    explicit CDlgSections(QWidget* parent = nullptr);

    LONG GetSections() const { return m_sections; }
    // Micrometres.
    double GetStepSize() const { return m_stepSize; }
    double GetImageExtent() const { return m_imageExtent; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    // From the scanner's image size: the sectioned axis's extent in micrometres, 2 decimals.
    void ComputeImageExtent();
    void ShowValues();
    // The step from the sections, and the sections from the step.
    void CalcStepSize();
    void CalcSections();
    void Reset();
    void RestoreInitialValues();
    // Leaving a field computes only when its value changed.
    void OnSectionsLeft();
    void OnStepLeft();

    CModelScanner* m_scanner;
    double m_imageExtent = 0.0;
    LONG m_sections = 1;
    double m_stepSize = 0.0;
    LONG m_initialSections = 1;
    double m_initialStepSize = 0.0;
    LONG m_initialBegin = 0;
    LONG m_initialEnd = 0;
    // The edit losing its focus as the dialog closes computes nothing.
    bool m_ending = false;
};

#pragma once
// The small number dialogs of the panels: how much one knob turn changes its parameter, the x and y
// position for the stage panel, and the slice the active image viewer shows.

#include "dialogs/DialogWindow.h"

class QSlider;

// The knob's steps per turn, typed as a value per turn: "Calculate" turns the value into the nearest
// step count within the limits, and OK then closes.
class DlgPanelSelectivity : public CDialogWindow {
public:
    static constexpr UINT kId = 977, kItemSteps = 1233, kItemValue = 1290, kItemMaximum = 1235,
                          kItemMinimum = 1983, kItemMaximumLabel = 1395, kItemValueLabel = 1984,
                          kItemMinimumLabel = 1394, kItemFactorLabel = 1982, kItemUnitMaximum = 1168,
                          kItemUnitValue = 1169, kItemUnitMinimum = 1170;
    static constexpr double kValueMaximum = 99999999999.0;
    // What an opener by id hands in beside the steps, under keys that are no items of the dialog: the
    // value per step, the step bounds and the unit.
    static constexpr UINT kRecordFactor = 60001, kRecordMaximumSteps = 60002, kRecordMinimumSteps = 60003,
                          kRecordUnit = 60004;

    explicit DlgPanelSelectivity(QWidget* parent = nullptr);

    void SetFactor(double factor) { m_factor = factor; }
    void SetMaximumSteps(int steps) { m_maximumSteps = steps; }
    void SetMinimumSteps(int steps) { m_minimumSteps = steps; }
    void SetUnit(const CString& unit) { m_unit = unit; }
    void SetSteps(long steps) { m_steps = steps; }
    long GetSteps() const { return m_steps; }
    bool IsCalculating() const { return m_calculating; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    // Rounded to hundredths, half up.
    static double Hundredths(double value);
    void ShowValues();

    double m_factor = 1.0;
    int m_maximumSteps = 1;
    int m_minimumSteps = 1;
    CString m_unit = L"?";
    bool m_calculating = false;
    long m_steps = 1;
    double m_value = 0.0;
    double m_maximumValue = 0.0;
    double m_minimumValue = 0.0;
};

class CDlgSetValues : public CDialogWindow {
public:
    static constexpr UINT kId = 945, kItemX = 1290, kItemY = 1291, kItemUnitX = 1856, kItemUnitY = 1857;

    explicit CDlgSetValues(QWidget* parent = nullptr);

    void SetPositions(double x, double y) {
        m_x = x;
        m_y = y;
    }
    double GetX() const { return m_x; }
    double GetY() const { return m_y; }
    // One text behind both positions.
    void SetUnitText(const CString& unit) { m_unit = unit; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    double m_x = 0.0, m_y = 0.0;
    CString m_unit;
};

// Picks the zero-based slice shown by the active image viewer; every choice is applied at once by the
// select-a-slice command.
class CDlgSelectASlice : public CDialogWindow {
public:
    static constexpr UINT kId = 833, kItemSlider = 1413, kItemNumber = 1290, kItemCount = 1446,
                          kItemApply = 1445;
    static constexpr long kNumberMaximum = 100000;

    explicit CDlgSelectASlice(QWidget* parent = nullptr);

    // The screen point the dialog centres on.
    void SetCentre(int x, int y) {
        m_centreX = x;
        m_centreY = y;
    }
    void SetSliceCount(int count) { m_sliceCount = count; }
    void SetCurrentSlice(int slice) { m_currentSlice = slice; }

protected:
    void OnInitDialog() override;
    // "Close" and Enter close the dialog.
    void OnOK() override { done(IDOK); }

private:
    void OnSliderMoved(int position);
    void OnApply();
    void GoToSlice(int slice);

    QSlider* m_slider;
    int m_centreX = 0, m_centreY = 0;
    int m_sliceCount = 0;
    int m_currentSlice = 0;
};

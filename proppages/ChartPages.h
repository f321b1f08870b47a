#pragma once
// "Charts & Scales": the value range of every trace of the quantification chart beside the active
// image window, automatic or by hand, with one small form per trace showing its lower and upper limit
// in the trace's unit; and the chart's interactive measurement, offered only by a chart that measures.

#include "foundation/Unit.h"
#include "proppages/PropPageBase.h"

#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QVBoxLayout;
class CPropPageInteractiveMeasurement;

// One trace's limits, in the decade of its upper limit.
class CInterActiveMeassureDimInfoWnd : public QWidget {
public:
    static constexpr UINT kId = 964;
    static constexpr UINT kItemLower = 1233, kItemUpper = 1290, kItemLabel = 1840, kItemUnit = 1921,
                          kItemDots = 1922;

    CInterActiveMeassureDimInfoWnd(int32_t trace, CPropPageInteractiveMeasurement& owner);
    int32_t GetTrace() const { return m_trace; }
    void UpdateControls();
    // Both limits from the edits, in the form's decade and unit, as the trace's range.
    void OnControlChanged(UINT id);

protected:
    // The row as the page draws it where the width holds it; else the trace's name above its range, whose
    // fields share the room the dots and the unit leave them.
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitToUnit();
    void PlaceItems();

    CPropPageInteractiveMeasurement& m_owner;
    const int32_t m_trace;
    int32_t m_decade = 0;
    CUnit m_unit;
    QLineEdit *m_lower, *m_upper;
    QLabel *m_label, *m_dots, *m_unitText;
};

class CPropPageInteractiveMeasurement : public CPropPageBase {
public:
    static constexpr UINT kId = 793;
    static constexpr UINT kItemMeasureGroup = 1, kItemOff = 1403, kItemTwoPoint = 1193,
                          kItemScaleGroup = 1619, kItemPlaceholder = 1920, kItemAuto = 1762,
                          kContainerId = 42;
    // The display state keeps the ranges of this many traces.
    static constexpr int32_t kMaxTraces = 32;

    explicit CPropPageInteractiveMeasurement(QWidget* parent = nullptr);
    void UpdateControls() override;
    const std::vector<CInterActiveMeassureDimInfoWnd*>& GetForms() const { return m_forms; }
    // The chart's measurement: off, or between two markers.
    void OnMeasureOff();
    void OnMeasureTwoPoint();

protected:
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    // As many forms as the chart has traces.
    void MatchForms(int32_t traces);
    void SetMeasurementMode(int32_t mode);

    QRadioButton* m_off;
    QRadioButton* m_twoPoint;
    QCheckBox* m_auto;
    QScrollArea* m_container;
    QVBoxLayout* m_formLayout;
    std::vector<CInterActiveMeassureDimInfoWnd*> m_forms;
};

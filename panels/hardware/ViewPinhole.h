#pragma once
// The pinhole panel: the detection pinhole on an inverted vertical slider (its top is the largest
// pinhole) and in a value field that is writable only while it has the focus, shown in device units,
// Airy units of the current objective or as its auto-scaled physical size. Every change is a pinhole
// command; a drag records only its end. The panel follows the pinhole and the objective the hardware
// reports.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

class CLButton;
class CModelPinhole;
class CObjective;
class CScrollSlider;
class QComboBox;
class QLabel;
class QLineEdit;

class CViewPinhole : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewPinhole)

public:
    static constexpr UINT kSliderId = 1111, kValueId = 1112, kUnitComboId = 35207;
    static constexpr UINT kCloseButtonId = 35206, kAiryButtonId = 35321;
    static constexpr UINT kPanelId = 35014, kClosedCode = 35305;
    // The unit combo's entries by index.
    enum EUnit { kRawUnit = 0, kAiryUnit = 1, kPhysicalUnit = 2 };

    CViewPinhole();
    ~CViewPinhole() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;
    // The help timer runs only while the panel is shown.
    void SetHelpTimer(bool on) { SetHelpTracking(on); }

protected:
    void DrawContent(CDC& dc) override;
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override { CommitValue(); }

private:
    // Raises the panel's error when the application or its pinhole is missing or not initialised.
    void TakeModels();
    void BuildSlider();
    void BuildValueField();
    void BuildUnitCombo();
    void BuildAiryButton();
    EUnit SelectedUnit() const;
    // The three texts in the selected unit; "--- P AU" in each when that fails.
    void Refresh();
    // The position's text in the selected unit, with its unit text unless only the number is asked.
    QString Text(LONG position, bool withUnit) const;
    void OnSliderMoved(UINT code, int position);
    // The typed value in the selected unit; the edit ends with it.
    void CommitValue();
    // A typed value in the selected unit as a device position; false, after saying why, when it cannot
    // be taken.
    bool TypedPosition(double typed, LONG& position) const;
    // The message that Airy units need an objective.
    void RefuseAiryUnits() const;
    void IssueSetPinhole(LONG position, bool record);
    void ShowPositionOnSlider();

    CScrollSlider* m_slider = nullptr;
    QLabel* m_upperLabel = nullptr;
    QLabel* m_lowerLabel = nullptr;
    QLineEdit* m_value = nullptr;
    QComboBox* m_unit = nullptr;
    CLButton* m_airyButton = nullptr;
    CModelPinhole* m_pinhole = nullptr;
    const CObjective* m_objective = nullptr;
};

#pragma once
// The bar of ROI tool buttons beside an application's viewer: it chooses what the next drag on the
// viewer does (select and move or rotate, draw a rectangle, an ellipse, a polygon or a range) and fires
// the deletion of the selected or of all ROIs. A press is a write of the bar's own parameters, which the
// application connects to those its ROI decorator observes; the pressed look follows the parameters,
// whoever changed them.

#include "Applications/core/App_Button_Container.h"

#include <cstdint>

// What a ROI tool command writes: a shape mode, a trigger, or nothing. The bars of the applications and
// of the quantification share it.
struct SROIButtonMeaning {
    enum EMeans { kNone, kShape, kTrigger };
    EMeans means = kNone;
    int32_t value = 0;
};
SROIButtonMeaning ROIButtonMeaning(UINT commandId);

class CApp_ROI_Buttons : public CApp_Button_Container {
public:
    static constexpr UINT kControlId = 15;
    static constexpr int32_t kButtonGap = 5;
    static constexpr int32_t kRightMargin = 10;

    CApp_ROI_Buttons(bool withShapeButtons, CApp_HelpTipMap* helpTips, QWidget* parent = nullptr);

    // The application's ids of the decorator's record: 0 shape mode, 1 editable, 2 can copy, 3 can
    // paste, 4 (the decorator's shown flag) unused, 5 trigger, 6 ROI set.
    void SetSubjects(const uint32_t (&ids)[7], uint32_t enableId);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    bool OnNotify(const NMHDR& header) override;

    uint32_t GetShapeModeId() const { return m_roiIds[0]; }
    uint32_t GetTriggerId() const { return m_triggerId; }

protected:
    CApp_ROI_Buttons(bool withShapeButtons, bool withRangeButton, CApp_HelpTipMap* helpTips, QWidget* parent);

    RECT GetNextButtonRect(SIZE size) override;
    void UpdateButtonStates() override;
    void OnCreate() override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Keeps the row flush right, 10 pixels from the edge.
    void AlignRight();

    uint32_t m_enabledId;
    uint32_t m_roiIds[4];
    uint32_t m_triggerId;
    uint32_t m_roiSetId;
    int32_t m_nextX = 0;
    int32_t m_nextY = 0;
    bool m_withShapeButtons;
    bool m_withRangeButton;
};

// The bar of the time-series (XT) application: no shape buttons, a range button instead.
class CApp_ROI_Buttons_XT : public CApp_ROI_Buttons {
public:
    explicit CApp_ROI_Buttons_XT(CApp_HelpTipMap* helpTips, QWidget* parent = nullptr);
};

#pragma once
// The "Tool Buttons" bar of the quantification viewer: which ROI tools it shows, and in which order,
// comes from the kind's "QuantifyButtons" list ("Button1", "Button2", ... holding control ids), and the
// bar rebuilds itself whenever that list changes, telling its parent with notification 20000 so that
// the parent can give it its new height. A drawing or selection tool writes the ROI shape mode, an
// action the ROI trigger; the tool matching the current values shows checked.

#include "Applications/core/App_Button_Container.h"
#include "platform/classlib/CString.h"

#include <vector>

class CApp_Quant_Buttons : public CApp_Button_Container {
public:
    static constexpr UINT kRebuiltNotice = 20000;
    static constexpr int32_t kButtonSize = 48;
    static constexpr int32_t kGap = 5;
    static constexpr RECT kInitialRect{0, 0, 160, 200};

    struct SButtonRecord {
        UINT controlId;
        UINT bitmapId;
        const wchar_t* label;
        const wchar_t* name;
    };
    static const std::vector<SButtonRecord>& ButtonTable();

    explicit CApp_Quant_Buttons(CApp_HelpTipMap* helpTips = nullptr, QWidget* parent = nullptr);

    // The parent's ids of shape mode, editable, can copy, can paste, one unused, trigger and ROI set, its
    // "QuantifyButtons" and its "IsEnabled" (0 leaves it out).
    void BindToParent(const uint32_t (&roiIds)[7], uint32_t buttonsId, uint32_t enabledId);
    void SetFrame(bool framed, const CString& title);

    void OnUpdate(const std::vector<uint32_t>& changedIds) override;
    bool OnNotify(const NMHDR& header) override;

    // The labels of the buttons in their order.
    std::vector<CString> GetLabels() const;

protected:
    RECT GetNextButtonRect(SIZE size) override;
    void UpdateButtonStates() override;
    void OnCreate() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildButtons();
    void Rebuild();

    uint32_t m_shapeModeId = 0;
    uint32_t m_triggerId = 0;
    uint32_t m_buttonsId = 0;
    uint32_t m_parentButtonsId = 0;
    bool m_framed = false;
    CString m_title;
    POINT m_cursor{0, 0};
};

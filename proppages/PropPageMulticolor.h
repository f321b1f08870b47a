#pragma once
// The multicolor (cytofluorogram) pages: their common base, and "Mask", which sets whether the mask
// is applied to the active image window, inverted, and how it is shown. Every change is a queued
// command; activating the page reads the settings back from the window.

#include "proppages/PropPageBase.h"

class QButtonGroup;
class QCheckBox;

class CPropPageMulticolor : public CPropPageBase {
public:
    explicit CPropPageMulticolor(UINT templateId, QWidget* parent = nullptr)
        : CPropPageBase(templateId, parent) {}
    virtual void Refresh() { RefreshPage(); }
};

// A sheet that shows the mask page makes its own; GetInstance is the one page kept for the whole run.
class CPropPageMulticolorMasking : public CPropPageMulticolor {
public:
    static constexpr UINT kId = 110;
    static constexpr UINT kItemActive = 1041, kItemInverted = 1013, kItemMaskOnly = 1038,
                          kItemMaskedImage = 1039, kItemCovered = 1040, kItemCoveredBlue = 1012;

    CPropPageMulticolorMasking();
    static CPropPageMulticolorMasking& GetInstance();

    void RefreshPage() override;
    void UpdateControls() override;
    int32_t GetMaskMode() const { return m_maskMode; }

private:
    // The controls into the members, the enabled states after them.
    void SaveControls();

    QCheckBox *m_active, *m_inverted;
    QButtonGroup* m_modes;
    int32_t m_maskActive = 0;
    int32_t m_maskInverted = 0;
    int32_t m_maskMode = -1;
};

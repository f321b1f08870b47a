#pragma once
// The two docking panels of every workspace beside the tool-bar view and the menu view: the experiment
// overview (the document tree) and the hardware legend.

#include "workspace/core/DescriptorBaseClass.h"
#include "workspace/core/UISupport.h"

#include <array>

class CDescriptorDocumentTreeView : public CDescriptorBaseClass {
public:
    static constexpr WORD kVersion = 1;
    static constexpr int kDefaultExtent = 100;

    CDescriptorDocumentTreeView();
    // Writes version 1: visible, floating, rectangle, dock bar; reads it back.
    void Serialize(CArchive& archive, CUISupport& workspace) override;
    // A dock window "Experiment Overview" at the left or right edge of a main window, or floating at the
    // stored corner; 100 x 100 when the stored rectangle has no extent.
    void Create(QWidget* parent) override;
    const SDockPlacement& GetPlacement() const { return m_placement; }
    const RECT& GetRect() const { return m_rect; }
    // The three settings of the overview's control.
    void SetControlSettings(int first, int second, int third) { m_settings = {first, second, third}; }
    const std::array<int, 3>& GetControlSettings() const { return m_settings; }

private:
    void TakePlacementFromWindow();

    SDockPlacement m_placement;
    RECT m_rect{0, 0, 200, 200};
    std::array<int, 3> m_settings{0, 0, 0};
};

// The legend shows the instrument's settings; without its bar (the instrument's entries) it keeps no
// record.
class CDescriptorDockLegende : public CDescriptorBaseClass {};

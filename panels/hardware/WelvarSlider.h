#pragma once
// The controls of one position of the beam-splitter panel: the line's intensity slider, its label, its
// "refl." button and its double-suppression box. The windows are the panel's children; this only
// groups them and knows which line they serve.

#include "platform/wintypes.h"

#include <QString>

class CModelWelvar;
class CScrollSlider;
class QCheckBox;
class QLabel;
class QPushButton;

class CWelvarSlider {
public:
    static constexpr LONG kUnused = -1;

    CWelvarSlider(LONG identifier, LONG laserLine) : m_identifier(identifier), m_laserLine(laserLine) {}
    virtual ~CWelvarSlider() = default;

    LONG GetIdentifier() const { return m_identifier; }
    LONG GetLaserLine() const { return m_laserLine; }
    bool IsUsed() const { return m_laserLine != kUnused; }
    void SetControls(CScrollSlider* slider, QLabel* label, QPushButton* reflection, QCheckBox* box);
    CScrollSlider* Slider() const { return m_slider; }
    QCheckBox* DoubleSuppressionBox() const { return m_box; }

    // The position serves the line: the slider over the device range at the line's intensity (its top
    // the highest), the label with the unit, the box showing the line's double suppression, enabled
    // while it is on or a channel is free.
    void Assign(LONG identifier, LONG laserLine, const CModelWelvar& model);
    // The position serves no line: everything disabled, the slider at its bottom, the label "-".
    void SetUnused(LONG identifier);
    // The slider's position for a device intensity.
    void ShowIntensity(LONG intensity);
    // The device intensity the slider's position stands for.
    LONG IntensityAt(int position) const;

private:
    LONG m_identifier;
    LONG m_laserLine;
    CScrollSlider* m_slider = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_reflection = nullptr;
    QCheckBox* m_box = nullptr;
};

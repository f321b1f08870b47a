/*
 * Turns clicks on the mask page into queued commands and fills the page from the active image
 * window. A click first copies the controls into the members and sets the enabled states, then
 * queues its command. RefreshPage goes the other way, from the window through the members to the
 * controls.
 */
#include "proppages/PropPageMulticolor.h"

#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/ViewerAnalysisCommands.h"
#include "proppages/ViewerPageSupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>

using namespace viewer_pages;

CPropPageMulticolorMasking& CPropPageMulticolorMasking::GetInstance() {
    // Kept for the run: no sheet owns it, and each one that shows it hands it back.
    static CPropPageMulticolorMasking* page = new CPropPageMulticolorMasking;
    return *page;
}

CPropPageMulticolorMasking::CPropPageMulticolorMasking() : CPropPageMulticolor(kId) {
    setWindowTitle(QStringLiteral("Mask"));
    resize(kPageSize);
    Place<QGroupBox>(*this, 0, {6, 4, 232, 48}, QStringLiteral(" Masking "));
    m_active =
        Place<QCheckBox>(*this, kItemActive, {16, 22, 210, 20}, QStringLiteral("Activate multicolor mask"));
    Place<QGroupBox>(*this, 0, {6, 56, 232, 140}, QStringLiteral("Mask mode"));
    m_modes = MakeRadioGroup(*this,
                             {{kItemMaskOnly, "Mask only"},
                              {kItemMaskedImage, "Masked image only"},
                              {kItemCovered, "Image covered by mask"},
                              {kItemCoveredBlue, "Image covered by blue mask"}},
                             {16, 74}, 0, 22);
    m_inverted = Place<QCheckBox>(*this, kItemInverted, {16, 166, 210, 20}, QStringLiteral("Invert mask"));
    // The two toggle commands carry no value, so the check boxes rely on RefreshPage having
    // matched them to the window beforehand.
    connect(m_active, &QCheckBox::clicked, this, [this] {
        SaveControls();
        QueueCommand(new CCmdToggleCytoMaskEnabled);
    });
    connect(m_inverted, &QCheckBox::clicked, this, [this] {
        SaveControls();
        QueueCommand(new CCmdToggleCytoMaskInverted);
    });
    // SaveControls must run first, since the command takes its mode from m_maskMode.
    connect(m_modes, &QButtonGroup::idClicked, this, [this] {
        SaveControls();
        QueueCommand(new CCmdSetCytoMaskMode(m_maskMode));
    });
    UpdateControls();
}

void CPropPageMulticolorMasking::SaveControls() {
    m_maskActive = m_active->isChecked() ? 1 : 0;
    m_maskInverted = m_inverted->isChecked() ? 1 : 0;
    // QButtonGroup gives -1 when no button is checked, the same value the member starts with.
    m_maskMode = m_modes->checkedId();
    UpdateControls();
}

// Reads the check box and not m_maskActive, so callers must set the box before calling this.
void CPropPageMulticolorMasking::UpdateControls() {
    const bool active = m_active->isChecked();
    EnableItems(*this, {kItemInverted, kItemMaskOnly, kItemMaskedImage, kItemCovered, kItemCoveredBlue},
                active);
}

void CPropPageMulticolorMasking::RefreshPage() {
    CModelImageViewer* viewer = ActiveImageWindow();
    // Without an image window the page keeps its last settings.
    if (!viewer)
        return;
    m_maskActive = viewer->IsCytoMaskEnabled() ? 1 : 0;
    m_maskInverted = viewer->IsCytoMaskInverted() ? 1 : 0;
    m_maskMode = viewer->GetCytoMaskMode();
    m_active->setChecked(m_maskActive != 0);
    m_inverted->setChecked(m_maskInverted != 0);
    // The earlier choice is cleared before the window's mode is marked, so that it does not linger
    // beside a mode that has no button.
    ClearMethods(*m_modes);
    CheckMethod(*m_modes, m_maskMode);
    UpdateControls();
}

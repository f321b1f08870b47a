#pragma once
// The pages of the free projection: the projection options, the stereo pair, the view rotation and
// the animation (both with a 3-D view of the volume's orientation), the light of the shaded projection
// (with a preview of its direction) and the depth colour coding with its colour table. Each form binds
// its own parameters to the application's of the same name and enables its controls with "IsEnabled".

#include "Applications/imagetool_forms/App_FormView_ImageTool.h"

#include <QPushButton>

#include <array>
#include <memory>

class CGLLightPreViewWnd;
class CGLRotationViewWnd;
class CNDLUTDescription;

// Rescale to the maximum and invert the volume.
class CApp_FormView_ImageTool_FreePrj_Options : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_FreePrj_Options(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t rescaleId, uint32_t invertId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
};

// The eye angle of the stereo pair and the channel it projects.
class CApp_FormView_ImageTool_FreeProjection_Stereo : public CApp_FormView_ImageTool {
public:
    explicit CApp_FormView_ImageTool_FreeProjection_Stereo(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(uint32_t sourceId, uint32_t eyeAngleId, uint32_t channelId, uint32_t enabledId);
    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
};

// The base of the rotation and animation pages: the view of the volume's orientation in the template's
// placeholder, following the page's angles (and, with animation, turning as the animation would).
class CApp_FormView_ImageTool_FreeProjection_AnimRot : public CApp_FormView_ImageTool {
public:
    // Source image, x, y and z rotation, depth factor.
    using SRotationIds = std::array<uint32_t, 5>;
    // Animation on, number of views, z animation angle, rotation option, free rotation angle.
    using SAnimationIds = std::array<uint32_t, 5>;
    static constexpr UINT kViewId = 5;

    CApp_FormView_ImageTool_FreeProjection_AnimRot(CApp_HelpTipMap* helpTipMap, UINT templateId,
                                                   bool withAnimation);
    ~CApp_FormView_ImageTool_FreeProjection_AnimRot() override;

    // The animation ids count only with animation.
    void ObserveParameters(const SRotationIds& rotationIds, const SAnimationIds& animationIds,
                           uint32_t enabledId);
    // Null for a template without the placeholder, and before the controls are bound.
    CGLRotationViewWnd* GetRotationView() const { return m_view.get(); }
    bool WithAnimation() const { return m_withAnimation; }

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }

protected:
    // An angle edit of -360 to 360 degrees in steps of 5, with its help on the label, edit and spin.
    void AddAngle(const wchar_t* name, UINT edit, UINT spin, UINT label, const wchar_t* helpKey, int group);

private:
    bool m_withAnimation;
    std::unique_ptr<CGLRotationViewWnd> m_view;
};

class CApp_FormView_ImageTool_FreeProjection_Rotation
    : public CApp_FormView_ImageTool_FreeProjection_AnimRot {
public:
    explicit CApp_FormView_ImageTool_FreeProjection_Rotation(CApp_HelpTipMap* helpTipMap);
    void UpdateControls() override;
};

// The turn (full, half, quarter or a free angle, whose edit is enabled only when chosen), the number
// of views and the tilt of the rotation axis.
class CApp_FormView_ImageTool_FreeProjection_Animation
    : public CApp_FormView_ImageTool_FreeProjection_AnimRot {
public:
    explicit CApp_FormView_ImageTool_FreeProjection_Animation(CApp_HelpTipMap* helpTipMap);

    void UpdateControls() override;
    void UpdateControlStates() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    uint32_t m_optionId;
    int m_angleGroup = -1;
};

// The light direction with its preview, and the cast shadow.
class CApp_FormView_ImageTool_FreeProjection_SFP : public CApp_FormView_ImageTool {
public:
    static constexpr UINT kPreviewId = 5;

    explicit CApp_FormView_ImageTool_FreeProjection_SFP(CApp_HelpTipMap* helpTipMap);
    ~CApp_FormView_ImageTool_FreeProjection_SFP() override;

    void ObserveParameters(uint32_t xLightId, uint32_t yLightId, uint32_t shadowId, uint32_t enabledId);
    // Null for a template without the placeholder, and before the controls are bound.
    CGLLightPreViewWnd* GetLightPreview() const { return m_preview.get(); }

    void UpdateControls() override;
    // Also turns the preview's light to (-x, y, 0).
    void UpdateControlStates() override;

private:
    uint32_t m_xId;
    uint32_t m_yId;
    std::unique_ptr<CGLLightPreViewWnd> m_preview;
};

// The depth colour coding's button: its colour table's 256 colours, framed, drawn off screen first.
class CApp_Button_DepthLUT : public QPushButton {
public:
    explicit CApp_Button_DepthLUT(QWidget* parent = nullptr);
    ~CApp_Button_DepthLUT() override;

    void SetLUT(const CNDLUTDescription& description);
    const CNDLUTDescription& GetLUT() const { return *m_lut; }
    // The number of times the button was drawn.
    int GetPaintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<CNDLUTDescription> m_lut;
    int m_paints = 0;
};

// The colour table of the depth coding, chosen in the LUT selection, and the channel it codes.
class CApp_FormView_ImageTool_FreeProjection_HCCDOF : public CApp_FormView_ImageTool {
public:
    // Source image, colour table, channel, enabled.
    using SIds = std::array<uint32_t, 4>;

    explicit CApp_FormView_ImageTool_FreeProjection_HCCDOF(CApp_HelpTipMap* helpTipMap);

    void ObserveParameters(const SIds& ids);
    // Null before the window exists.
    CApp_Button_DepthLUT* GetLUTButton() const;

    void UpdateControls() override;
    void UpdateControlStates() override { UpdateGroupState(); }
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

protected:
    // A new colour table repaints the button.
    void OnOwnSubjectChanged() override;

private:
    void ChooseLUT();

    uint32_t m_lutId;
    uint32_t m_lutChangesDrawn = 0;
};

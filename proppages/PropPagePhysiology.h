#pragma once
// The physiology pages of the image window's options: "Calibration" chooses the calibration (none or
// calcium), the dye with its dissociation constant, the smoothing, the ratio image's colour table and
// the colour where there is no physiological signal, and estimates the calibration values from the
// images; " Edit " edits those values, the grey values of saturated dye, free dye and background in
// both channels. They write the window's physiology settings directly and then ask the window to
// update. No sheet of the program adds them; a sheet that wants them makes them by their class names.

#include "platform/classlib/CObject.h"
#include "proppages/PropPageBase.h"

#include <QPushButton>
#include <array>

class CModelImageViewer;

// An owner-drawn button showing a part of the window's physiology settings; it draws nothing itself.
class CPropPagePhysiologyCalibrationButton : public QPushButton {
public:
    explicit CPropPagePhysiologyCalibrationButton(QWidget* parent = nullptr) : QPushButton(parent) {}
    void SetViewer(CModelImageViewer* viewer) {
        m_viewer = viewer;
        update();
    }
    CModelImageViewer* GetViewer() const { return m_viewer; }

protected:
    void paintEvent(QPaintEvent*) override { DrawItem(); }
    virtual void DrawItem() {}

private:
    CModelImageViewer* m_viewer = nullptr;
};

// A black frame filled light grey, inside it the error colour.
class CPropPagePhysiologyCalibrationButtonErrCol : public CPropPagePhysiologyCalibrationButton {
public:
    using CPropPagePhysiologyCalibrationButton::CPropPagePhysiologyCalibrationButton;

protected:
    void DrawItem() override;
};

// A black frame on light grey, inside it the ratio colour table as a strip.
class CPropPagePhysiologyCalibrationButtonLUT : public CPropPagePhysiologyCalibrationButton {
public:
    using CPropPagePhysiologyCalibrationButton::CPropPagePhysiologyCalibrationButton;

protected:
    void DrawItem() override;
};

class CPropPagePhysiologyCalibration : public CPropPageBase, public CObject {
    DECLARE_DYNCREATE(CPropPagePhysiologyCalibration)

public:
    static constexpr UINT kId = 847;
    static constexpr UINT kCalibration = 1478, kDye = 1479, kKD = 1290, kEstimate = 1014, kLUT = 1065,
                          kErrorColour = 1481, kSmoothness = 1486;
    static constexpr int kDyeCount = 9, kOtherDye = 9;
    struct SDye {
        const wchar_t* name;
        float kd;
    };
    static constexpr std::array<SDye, kDyeCount> kDyes{{{L"Bis-fura", 370.0f},
                                                        {L"BTC", 7000.0f},
                                                        {L"Fura-2", 145.0f},
                                                        {L"Fura-Red", 140.0f},
                                                        {L"Indo-1", 230.0f},
                                                        {L"Mag-Fura-2", 25000.0f},
                                                        {L"Mag-Fura-5", 28000.0f},
                                                        {L"Mag-Indo-1", 35000.0f},
                                                        {L"Tex Red/Cal-Green", 370.0f}}};

    explicit CPropPagePhysiologyCalibration(QWidget* parent = nullptr);

    void RefreshPage() override { UpdateControls(); }
    // Writes the calibration, KD and smoothness into the window's settings.
    void OnOK() override;
    // The dye list shows the last chosen dye when KD is its own, else the first dye of that KD, else
    // "[other]".
    static int DyeIndexFor(double kd, int lastChosen);

protected:
    void InitControls() override;
    void UpdateControls() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    // The errors the window raises are shown.
    void OnItemChanged(int32_t id);
    void OnDyeChosen();
    void ChooseLUT();
    void ChooseErrorColour();

    CPropPagePhysiologyCalibrationButtonErrCol* m_errorColour;
    CPropPagePhysiologyCalibrationButtonLUT* m_lut;
    int m_pageGroup = -1, m_dyeGroup = -1, m_kdGroup = -1;
    int m_lastDye = 0;
};

class CPropPagePhysiologySegmenation : public CPropPageBase, public CObject {
    DECLARE_DYNCREATE(CPropPagePhysiologySegmenation)

public:
    static constexpr UINT kId = 844;
    static constexpr UINT kSaturated1 = 1294, kSaturated2 = 1295, kSaturatedRatio = 1299, kFree1 = 1297,
                          kFree2 = 1298, kFreeRatio = 1296, kBackground1 = 1300, kBackground2 = 1301;

    explicit CPropPagePhysiologySegmenation(QWidget* parent = nullptr);

    void RefreshPage() override { UpdateControls(); }
    // Reads background, saturated and free pairs in that order; the first edit that holds no number
    // ends it, keeping what was stored before.
    void OnOK() override;

protected:
    void InitControls() override;
    void UpdateControls() override;
    void OnControlChanged(bool changed, int32_t id, CLExchangeDialogCtrl* control) override;

private:
    int m_pageGroup = -1, m_ratioGroup = -1;
};

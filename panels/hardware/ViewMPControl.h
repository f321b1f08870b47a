#pragma once
// The control panel of the tunable multiphoton laser: its current wavelength and output power, whether
// it pulses, the wavelength set by a slider, a spin or a typed value, its power switch and its shutter,
// and a warning sign that is yellow while laser light can leave the laser (power on, shutter open).
// The panel talks to the laser model directly: it issues no commands and records no macro lines. It
// follows the laser through TM_HW_LaserStateChanged.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <QImage>

class CLaserPowerButton;
class CModelLaser;
class CScrollSlider;
class CShutterButton;
class QLabel;
class QLineEdit;
class QToolButton;

class CViewMPControl : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewMPControl)

public:
    static constexpr UINT kSliderId = 1181, kShutterId = 1182, kPowerId = 1183, kEditId = 112, kSpinId = 222;
    static constexpr UINT kCloseButtonId = 35268, kClosedCode = 35268;
    static constexpr WORD kWarningBitmapId = 1269, kWarningOffBitmapId = 1270;
    // Where the warning sign stands, and the area redrawn when it may change.
    static constexpr POINT kSignOrigin{215, 225};
    static constexpr RECT kSignArea{200, 200, 330, 330};

    CViewMPControl();
    ~CViewMPControl() override;

    int OnCreate() override;
    // TM_HW_LaserStateChanged: the values are read again.
    void OnMessage(CLSubscriptive* message) override;

    // The laser's wavelength and power into the texts; the pulsing lamp when the laser's state changed.
    void Refresh();
    // A wavelength within the laser's range tunes the laser; others are ignored.
    void TuneTo(LONG wavelength, bool fromEdit);
    // The slider's and the spin's reports (scroll code, position).
    void OnSliderScroll(UINT code, int position);
    void OnSpinScroll(UINT code, int position);
    // The two buttons' commands.
    void OnShutterButton();
    void OnPowerButton();

    bool IsPulsingShown() const { return m_bPulsing; }
    RECT GetPulsingRect() const { return m_pulsingRect; }
    // Whether the yellow sign is the one drawn: power on and shutter open.
    bool IsWarningLit() const;
    int GetSpinPosition() const { return m_spinPosition; }
    // The warning signs, 98 x 86 on white: lit (1269) or grey (1270).
    static QImage WarningSign(bool lit);

protected:
    void DrawContent(CDC& dc) override;
    bool PreTranslateKey(int key) override;
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool event(QEvent* event) override;

private:
    // The laser model while the hardware has a laser; null otherwise.
    static CModelLaser* Laser();
    void CreateValueTexts();
    void CreateWavelengthControls();
    void CreateButtons();
    QLabel* ValueText(const QString& text, const RECT& rect, const CString& helpName);
    void ShowWavelength(int wavelength);
    void SetSpinPosition(int position);
    void StepSpin(int delta);
    void OnCommittedEdit();
    void RedrawPulsing();
    void RedrawSign();

    CScrollSlider* m_slider = nullptr;
    QLineEdit* m_edit = nullptr;
    QWidget* m_spin = nullptr;
    QLabel* m_wavelengthText = nullptr;
    QLabel* m_powerText = nullptr;
    CShutterButton* m_shutter = nullptr;
    CLaserPowerButton* m_power = nullptr;
    QImage m_warning;
    QImage m_warningOff;
    bool m_bPulsing = false;
    RECT m_pulsingRect{0, 0, 0, 0};
    int m_spinMin = 0;
    int m_spinMax = 0;
    int m_spinPosition = 0;
};

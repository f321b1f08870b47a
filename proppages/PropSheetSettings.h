#pragma once
// The XY-stage panel's Settings sheet: the unit of the panel's positions with a live sample, the stage
// speed between its minimum and maximum with the time-out for reaching a position, and the delays after
// a move with the mouse and with the keyboard or a button. The pages hold values only: the panel fills
// them and takes them back on OK.

#include "platform/classlib/CString.h"
#include "proppages/PropSheetFrame.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

// The sample text in bold on grey, framed in black.
class CUnitSample : public QWidget {
public:
    explicit CUnitSample(QWidget* parent);

    // Repaints the whole sample.
    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QString m_text;
};

class CPropPageUnit : public QWidget {
public:
    static constexpr UINT kTemplateId = 946;
    static constexpr UINT kSampleId = 1;
    static constexpr std::array<UINT, 5> kUnitIds{1812, 1193, 1194, 1195, 1196};
    static constexpr int kWidth = 320, kHeight = 200;

    // The unit index (0 nm, 1 µm, 2 mm, 3 cm, 4 m) and the sample value in that unit.
    CPropPageUnit(int32_t unit, double sample);

    // Converts the sample into the unit's; an index outside the units does nothing.
    void SelectUnit(int32_t unit);
    int32_t GetUnit() const { return m_unit; }
    double GetSample() const { return m_sample; }
    const CString& GetUnitText() const { return m_unitText; }
    int32_t GetFactor() const { return m_factor; }
    CUnitSample* GetSampleWindow() const { return m_sampleWindow; }

private:
    int32_t m_unit = 0;
    double m_sample = 0;
    CString m_unitText;
    int32_t m_factor = 1;
    CUnitSample* m_sampleWindow = nullptr;
};

class CPropPageSpeed : public QWidget, public CSheetPage {
public:
    static constexpr UINT kTemplateId = 106;
    static constexpr UINT kMinimumId = 1290, kMaximumId = 1291, kActualId = 1292, kSliderId = 1855,
                          kTimeoutId = 1233;

    CPropPageSpeed();

    // mm/s; the slider runs in steps of the minimum.
    void SetSpeeds(double minimum, double maximum, double actual);
    void SetTimeout(int32_t seconds);
    double GetActualSpeed() const { return m_actual; }
    int32_t GetTimeout() const { return m_timeout; }
    QSlider* GetSlider() const { return m_slider; }
    // The typed speed, limited to the minimum and maximum, and the time-out.
    bool OnKillActive() override;

private:
    void ShowActual();

    double m_minimum = 0, m_maximum = 0, m_actual = 0;
    int32_t m_timeout = 0;
    QSlider* m_slider = nullptr;
    QSpinBox* m_timeoutEdit = nullptr;
};

class CPropPageDelay : public QWidget, public CSheetPage {
public:
    static constexpr UINT kTemplateId = 947;
    static constexpr UINT kMouseSliderId = 1414, kKeyboardSliderId = 1413, kMouseEditId = 1290,
                          kKeyboardEditId = 1291;
    static constexpr int32_t kMinDelay = 1, kMaxDelay = 10;
    static constexpr UINT kSettleTimer = 1;
    static constexpr int kSettleMs = 500;

    CPropPageDelay(int32_t mouseDelay, int32_t keyboardDelay);

    int32_t GetMouseDelay() const { return m_mouseDelay; }
    int32_t GetKeyboardDelay() const { return m_keyboardDelay; }
    // Refuses a typed delay outside 1 to 10 with the standard message.
    bool OnKillActive() override;
    // A tick of the settle timer: on the third tick after opening, and the second after a correction,
    // the typed delays are brought within 1 to 10 and the sliders follow.
    void OnTimer(UINT id);
    QTimer& GetSettleTimer() { return m_timer; }
    int GetTickCount() const { return m_ticks; }

private:
    void Correct();

    int32_t m_mouseDelay = 0, m_keyboardDelay = 0;
    int m_ticks = 0;
    QTimer m_timer;
    QSlider* m_mouse = nullptr;
    QSlider* m_keyboard = nullptr;
};

class CPropSheetSettings : public CPropSheetFrame {
public:
    // Asked for through the dialog hook by the id of the panel's button that opens it.
    static constexpr UINT kId = 108;

    struct SValues {
        int32_t unit = 2;
        double sample = 0;                                          // in the unit
        double minimumSpeed = 0, maximumSpeed = 0, actualSpeed = 0; // mm/s
        int32_t timeout = 0;                                        // seconds
        int32_t mouseDelay = 1, keyboardDelay = 1;
    };

    CPropSheetSettings(const QString& caption, QWidget* parent, int startPage, const SValues& values);

    // Runs the sheet; IDOK when the operator confirmed it.
    int DoModal();
    CPropPageUnit& GetUnitPage() { return *m_unit; }
    CPropPageSpeed& GetSpeedPage() { return *m_speed; }
    CPropPageDelay& GetDelayPage() { return *m_delay; }

private:
    CPropPageUnit* m_unit = nullptr;
    CPropPageSpeed* m_speed = nullptr;
    CPropPageDelay* m_delay = nullptr;
};

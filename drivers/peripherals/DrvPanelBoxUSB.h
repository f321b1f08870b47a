#pragma once
// The driver of the panel box on the USB micro-controller board: six knobs, two buttons and a display
// of text fields with an intensity and a contrast. Every operation is one vendor request to the board;
// a failed request raises nothing: the poll counts nothing, the reads answer 0, the writes false.

#include "automation/core/PeripheralDriverInterfaces.h"
#include "devices/logical/DrvPanelBoxButtonDevice.h"
#include "devices/logical/DrvPanelBoxDisplayDevice.h"
#include "drivers/peripherals/KnobBoxDriver.h"
#include "drivers/transport/DrvJuvet16USBDevice.h"

class CDrvPanelBoxUSB
    : public CKnobBoxDriver<CJuvet16USBDeviceDispatch<CDrvJuvet16USBDevice, IDrvPanelBoxUSB>>,
      public IDrvPanelBoxButtonDevice,
      public IDrvPanelBoxDisplayDevice {
    DECLARE_SERIAL(CDrvPanelBoxUSB)
public:
    static constexpr LONG kStepsPerTurn = 512;
    static constexpr LONG kTextLength = 16;

    CDrvPanelBoxUSB();

    // "USB Control Panel".
    void OnLinkChanged() override;
    // Brings up the board and restores the display's intensity and contrast.
    void Initialize() override;
    // Version 0: the board device, Panels, the button and field counts, ShuttdownTimeout, SleepTime,
    // Steps, then contrast and intensity as single bytes.
    void Serialize(CArchive& archive) override;

    // The knobs' signed steps, then one entry per button.
    void ReadKnobCounts(CPanelBoxEventArray& counts) override;
    void CancelRead() override;

    LONG GetButtonCount() override { return m_buttons; }
    LONG GetFieldCount() const { return m_fields; }

    // The display: level 1 is the intensity, level 2 the contrast, each 0 to 100. A set keeps the value
    // whatever the request's outcome.
    LONG GetLevel1Max() override { return 100; }
    LONG GetLevel2Max() override { return 100; }
    LONG GetLevel1Min() override { return 0; }
    LONG GetLevel2Min() override { return 0; }
    LONG GetLevel1() override;
    LONG GetLevel2() override;
    LONG SetLevel1(LONG level) override;
    LONG SetLevel2(LONG level) override;
    // Sixteen Latin-1 characters: the text cut or filled with blanks; µ and ° in the display's own codes.
    LONG WriteText(LONG field, LONG line, const CString& text) override;

    // IDrvPanelBoxUSB: S_FALSE and nothing done while not initialised.
    HRESULT get_LCD_Intensity(LONG* value) override;
    HRESULT put_LCD_Intensity(LONG value) override;
    HRESULT get_LCD_Contrast(LONG* value) override;
    HRESULT put_LCD_Contrast(LONG value) override;

private:
    bool Send(uint8_t code, uint16_t value);
    // One byte from the board; 0 when the request fails.
    LONG Receive(uint8_t code);
    template <class Body> HRESULT WhenInitialized(Body&& body);

    LONG m_fields = 6;
    LONG m_buttons = 2;
    BYTE m_contrast = 50;
    BYTE m_intensity = 50;
};

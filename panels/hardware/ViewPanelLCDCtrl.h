#pragma once
// The popup of the panel box's display: the intensity and the contrast, each on a vertical slider with
// its top at the highest value and a value field that is writable only while it has the focus. The
// values are read when the popup opens and go to the control panel box through its model.

#include "platform/classlib/CObject.h"
#include "platform/wintypes.h"

#include <QWidget>
#include <array>

class CModelPanelbox;
class CScrollSlider;
class QLineEdit;

class CViewPanelLCDCtrl : public QWidget, public CObject {
    DECLARE_DYNCREATE(CViewPanelLCDCtrl)

public:
    static constexpr UINT kIntensitySliderId = 1113, kContrastSliderId = 1114, kIntensityEditId = 1115,
                          kContrastEditId = 1116;
    enum ESetting { kIntensity, kContrast };

    // Looks the panel-box model up and, with one whose box has a display, makes the controls over the
    // client area.
    int OnCreate();

    // Reads the setting's field and sets the value it holds; a value outside the range, or an error,
    // shows "Wrong Value !" and sends nothing. A field that is not being edited is left alone.
    void ApplyEdit(ESetting setting);

    // The integer a field's text begins with, as "%d" reads it: 0 without leading digits; false when
    // it does not fit 32 bits.
    static bool LeadingInteger(const QString& text, LONG& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SControls {
        CScrollSlider* slider = nullptr;
        QLineEdit* edit = nullptr;
    };

    // The model's display setting: 1 is the intensity, 2 the contrast.
    LONG Minimum(ESetting setting) const;
    LONG Maximum(ESetting setting) const;
    LONG Current(ESetting setting) const;
    void SetValue(ESetting setting, LONG value);

    void CreateSetting(ESetting setting, const QRect& sliderRect, const QRect& editRect, UINT sliderId,
                       UINT editId);
    void OnSliderMoved(ESetting setting, int position);
    void ShowValue(ESetting setting, LONG value);
    void ShowWrongValue(ESetting setting);
    void ApplyAll();
    // The setting whose field is the object, or -1.
    int SettingOfEdit(const QObject* object) const;

    CModelPanelbox* m_model = nullptr;
    std::array<SControls, 2> m_controls;
};

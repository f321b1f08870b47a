#pragma once
// The signal panel: one column per detection unit with a gain and an offset slider (the largest value on
// top), a value field under each, an optional preamplifier choice and calibrate button, and the unit's
// "Active" box. Every change is a detector command; a drag records only its end. The panel follows the
// detection units and locks the boxes and calibrate buttons while the hardware scans.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"
#include "workspace/core/SignalChannelsFace.h"

#include <memory>
#include <span>
#include <typeinfo>
#include <vector>

class CColorEditCtrl;
class CCommand;
class CModelSignal;
class CScrollSlider;
class QCheckBox;
class QComboBox;
class QPushButton;

class CViewSignal : public CPanelView, public CObject, public CLSubscriber, public CSignalColumnsFace {
    DECLARE_DYNCREATE(CViewSignal)

public:
    static constexpr UINT kFirstSliderId = 35420, kFirstEditId = 2803;
    static constexpr UINT kFirstActiveId = 35490, kFirstPreampId = 35510, kFirstCalibrateId = 35530;
    static constexpr UINT kCloseButtonId = 35301;
    static constexpr UINT kPanelId = 35019, kClosedCode = 35313;
    static constexpr COLORREF kLightBackground = RGB(230, 227, 223), kSetBackground = RGB(160, 160, 160);

    CViewSignal();
    ~CViewSignal() override;

    void AddDetectionUnit(LONG channel, const CString& name, int index) override;
    void SetShowPreamplifier(bool show) override { m_showPreamplifier = show; }
    void SetShowCalibrate(bool show) override { m_showCalibrate = show; }
    void SetColumnCount(int count) override { m_columnCount = count; }

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    // The controls of a column (from 1) and the id of its gain (else offset) slider and field.
    static UINT SliderId(int column, bool gain) { return kFirstSliderId + RecordIndex(column, gain); }
    static UINT EditId(int column, bool gain) { return kFirstEditId + RecordIndex(column, gain); }

protected:
    // What the extended-dynamics panel sets in place of gain and offset.
    struct SPanelKind {
        const wchar_t* dialogName;
        UINT panelId;
        std::span<const std::type_info* const> messages;
        // The left edges of the gain and offset fields within a column.
        int gainEditLeft, offsetEditLeft, editWidth;
    };
    explicit CViewSignal(const SPanelKind& kind);

    // One slider and its field.
    struct SSlider {
        CScrollSlider* slider = nullptr;
        CColorEditCtrl* edit = nullptr;
        double value = 0.0;
        LONG deviceValue = 0;
        LONG minimum = 0, maximum = 0;
        int column = 0;
        bool isGain = true;
        CString unit;
        bool oneDecimal = false;
    };
    struct SDetector {
        LONG channel = 0;
        CString name;
        int index = 0;
        QCheckBox* active = nullptr;
        QComboBox* preamp = nullptr;
        QPushButton* calibrate = nullptr;
    };

    // The quantity each slider sets.
    virtual bool ReadsHardwareAtCreation() const { return true; }
    virtual void ReadRange(const CModelSignal& signal, SSlider& record, LONG channel) const;
    virtual LONG ReadDevice(const CModelSignal& signal, const SSlider& record, LONG channel) const;
    virtual double ToShown(const CModelSignal& signal, const SSlider& record, LONG channel,
                           LONG device) const;
    virtual CCommand* MakeValueCommand(const SSlider& record, LONG channel, LONG device) const;
    // The device value of a typed gain, and the value then shown.
    virtual LONG GainFromTyped(const CModelSignal& signal, LONG channel, double typed, double& shown) const;
    virtual CCommand* MakeActivation(LONG channel, bool active) const;
    virtual bool IsLocked() const;

    void DrawContent(CDC& dc) override;
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override;

    std::vector<SDetector> m_detectors;
    std::vector<SSlider> m_sliders;

private:
    static int RecordIndex(int column, bool gain) { return 2 * (column - 1) + (gain ? 0 : 1); }
    LONG ChannelOfColumn(int column) const;
    int ColumnOffset(int column) const { return 130 * (column - 1); }
    void CreateSliders(const CModelSignal* signal);
    void InitSliderRange(const CModelSignal& signal, SSlider& record);
    void CreateDetectorControls(CModelSignal* signal);
    void CreateValueEdits();
    QString Format(const SSlider& record) const;
    void ShowValue(SSlider& record);
    void ApplyTyped(SSlider& record);
    void SetSliderPosition(SSlider& record, LONG device);
    void OnSliderMoved(SSlider& record, UINT code, int position);
    void OnActiveClicked(SDetector& detector, bool wasTicked);
    void OnPreampChanged(const SDetector& detector);
    void OnCalibrate(const SDetector& detector);
    void SelectPreampMode(LONG channel);
    void RefreshActive(LONG channel, bool all);
    void RefreshFromHardware(LONG channel, bool all);
    void EnableControls(bool enable);
    void EndWaitCursor();
    SSlider* RecordOfEdit(UINT id);
    int ActiveBoxY() const;
    int ActiveTextY() const;

    SPanelKind m_kind;
    bool m_showPreamplifier = false;
    bool m_showCalibrate = false;
    bool m_calibrating = false;
    bool m_waitCursor = false;
    bool m_disabled = false;
    int m_columnCount = 0;
    CString m_gainLabel, m_offsetLabel;
};

#pragma once
// The popups a click on a knob of the panel-box bar opens: the knob's parameter set with the mouse,
// through the knob's own handler so that mouse and knob act alike. The general popup is a vertical
// slider with its top at the highest value and a value field that is writable only while it has the
// focus; the kinds change the controls and which bus messages refresh them.

#include "devices/logical/EventHandlerBase.h"
#include "foundation/LSubscriber.h"
#include "platform/classlib/CObject.h"

#include <QWidget>
#include <functional>

class CScrollSlider;
class QLineEdit;

class CViewPanelHWCtrl : public QWidget, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewPanelHWCtrl)

public:
    static constexpr UINT kSliderId = 1113, kValueId = 1116;

    CViewPanelHWCtrl();
    ~CViewPanelHWCtrl() override;

    // The view of the knob's control kind over the frame's client area, its controls made: the kind's
    // class by name, the general view for any kind without one of its own; null when the kind's class
    // is not there.
    static CViewPanelHWCtrl* CreateForKind(LONG controlKind, CEventHandlerBase& handler, QWidget& frame);

    // Not owned; set before OnCreate.
    void SetHandler(CEventHandlerBase* handler) { m_handler = handler; }
    // Reads the handler's record and makes the controls of the kind; a record that is not valid leaves
    // the popup empty.
    int OnCreate();

    // The general popup follows the hardware messages it subscribed to.
    void OnMessage(CLSubscriptive* message) override;

    // The value field's text: the value text and the unit, in percent mode the value's share of the
    // range with one decimal (0 for an empty range).
    static CString EditText(KnobValueRecord& record);
    // The slider's tick frequency and page size: a tenth of the span, rounded half up.
    static int TickSpacing(LONG minimum, LONG maximum);

protected:
    virtual void CreateControls();
    virtual void ApplyEdit();
    virtual void OnSliderMoved(int position);
    // Ends an entry in the value field: Return, Escape and a click in the popup.
    virtual void EndEdit() { ApplyEdit(); }
    // The value field shows the value text alone while it is edited.
    virtual CString EditingText() const { return m_record.ValueText; }

    void CreateValueEdit();
    // The record's value through the handler, then the record read back; false after a handler error,
    // which the value field shows.
    bool ApplyRecordValue(LONG value);
    void ShowWrongValue();
    // The number typed in the value field; false, with "Wrong Value !" shown for text that is no number,
    // and without a word when there is no field or handler.
    bool ReadTypedValue(double& typed);
    void ShowRecord();
    // Runs the body; a handler error shows "Wrong Value !".
    void GuardedByEdit(const std::function<void()>& body);

    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    KnobValueRecord m_record;
    CEventHandlerBase* m_handler = nullptr;
    CScrollSlider* m_slider = nullptr;
    QLineEdit* m_value = nullptr;
};

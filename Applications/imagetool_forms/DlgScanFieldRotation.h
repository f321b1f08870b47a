#pragma once
// The modeless dialog in which the user sets the rotation of the scan field: the rotator's angle range,
// an angle edit with an up-down control, Apply and Reset, and the line-selection view of the scan field
// on the active image viewer. It follows the hardware: a move of the rotator shows its new angle. The
// workspace's scan-field rotation view makes it by its class name and closes it when it asks.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/RuntimeClass.h"
#include "workspace/core/BaseDialog.h"

#include <QPointer>

class CLButton;
class CLUpDownCtrl;
class CModelHardware;
class QCheckBox;
class QLabel;
class QLineEdit;

class CDlgScanFieldRotation : public CBaseDialog, public CLSubscriber, public CObject {
    DECLARE_DYNCREATE(CDlgScanFieldRotation)
public:
    static constexpr UINT kTemplateId = 790;
    static constexpr UINT kAutoApplyId = 1210, kVisualizeId = 1211, kAngleEditId = 1290, kUpDownId = 1390;
    static constexpr UINT kMinTextId = 1391, kMaxTextId = 1392, kUnitTextId = 1393;
    static constexpr UINT kMinLabelId = 1394, kMaxLabelId = 1395;
    static constexpr UINT kApplyPlaceId = 1997, kResetPlaceId = 1998;
    static constexpr UINT kApplyId = 35245, kResetId = 35246;
    // The close request to the owner: WM_NOTIFY with this id and code.
    static constexpr UINT kCloseRequestId = 35105, kCloseRequestCode = 35322;
    // The next WM_NCACTIVATE after this message is swallowed.
    static constexpr UINT kSwallowActivationMessage = 1087;
    static constexpr UINT kNcActivateMessage = 0x0086;
    static constexpr UINT kCloseMessage = 0x0010;

    explicit CDlgScanFieldRotation(QWidget* parent = nullptr);
    ~CDlgScanFieldRotation() override;

    // The angle shown, in the rotator's unit.
    double GetAngle() const { return m_angle; }
    LONG GetResetPosition() const { return m_resetPosition; }
    // Reads the shown values and sends the angle to the rotator; false, after showing the hardware's
    // error, when it refused.
    bool Apply();
    void Reset();
    void OnMessage(CLSubscriptive* message) override;

protected:
    bool OnInitDialog() override;
    bool WindowMessage(CWindowMessageEvent& message) override;
    void paintEvent(QPaintEvent* event) override;
    // The close box and Escape ask the owner, which destroys the dialog.
    void closeEvent(QCloseEvent* event) override;
    void reject() override { RequestClose(); }

private:
    void BuildControls();
    CModelHardware* Hardware() const;
    bool HasRotator() const;
    void ShowValues();
    bool ReadValues();
    double RoundedAngle(LONG position) const;
    void OnDeltaPos(int delta);
    void OnVisualize();
    void OnOk();
    void RequestClose();
    CLButton* MakeButton(UINT placeId, UINT id, const wchar_t* text);

    QPointer<QCheckBox> m_autoApply;
    QPointer<QCheckBox> m_visualize;
    QPointer<CLUpDownCtrl> m_upDown;
    QPointer<QLineEdit> m_angleEdit;
    QPointer<QLabel> m_maxText;
    QPointer<QLabel> m_minText;
    QPointer<QLabel> m_unitText;
    double m_angle = 0.0;
    LONG m_resetPosition = 0;
    LONG m_step = 1;
    bool m_nothingToSwallow = true;
};

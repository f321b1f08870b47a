#pragma once
// Exchange controls of the scroll family. A scroll bar maps both scroll messages onto one handler; the
// numeric members drive the numeric edit that is their master: they read and write its value and
// report the change in its name, at once (notify immediately) or after a short countdown, and only
// when the value differs from the one at the start of the interaction. The slider maps the edit's
// value range linearly (or through support points) onto the trackbar; the up-down control steps it.

#include "controls/exchange/ExchangeEditCtrl.h"
#include "numerics/core/ScaleCurve.h"

class QSlider;

class CLExchangeScrollBar : public CLExchangeDialogCtrl {
public:
    struct SInitInfo : SInitInfoBase {
        SInitInfo(UINT id, bool notifyImmediately)
            : SInitInfoBase(id), notifyImmediately(notifyImmediately) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        bool notifyImmediately;
    };

    explicit CLExchangeScrollBar(const SInitInfo& info);

    void OnVScroll(SExchangeResult& result, UINT code, UINT position) override;
    void OnHScroll(SExchangeResult& result, UINT code, UINT position) override;
    bool OnTimer(SExchangeResult& result) override;
    virtual void OnScroll(SExchangeResult&, bool /*vertical*/, UINT /*code*/, UINT /*position*/) {}
    virtual bool CommitScroll(SExchangeResult&) { return false; }

protected:
    bool NotifiesImmediately() const { return m_notifyImmediately; }

private:
    bool m_notifyImmediately;
};

class CLExchangeNumEditScrollBar : public CLExchangeScrollBar {
public:
    struct SInitInfo : CLExchangeScrollBar::SInitInfo {
        SInitInfo(UINT id, bool notifyImmediately, CLExchangeNumEditCtrl* edit)
            : CLExchangeScrollBar::SInitInfo(id, notifyImmediately), edit(edit) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CLExchangeNumEditCtrl* edit;
    };

    explicit CLExchangeNumEditScrollBar(const SInitInfo& info);

    bool CommitScroll(SExchangeResult& result) override;

protected:
    // Reports at once, or starts (or restarts) the countdown and keeps the value it starts from.
    void Arm(SExchangeResult& result);
    // The coupled edit while it still is this control's master.
    CLExchangeNumEditCtrl* Edit() const;
    void ReportEditChange(SExchangeResult& result) const;
    void SetStartValue(double value) { m_startValue = value; }

private:
    CLExchangeNumEditCtrl* m_edit;
    double m_startValue = 0.0;
};

class CLExchangeNumEditSlider : public CLExchangeNumEditScrollBar {
public:
    struct SInitInfo : CLExchangeNumEditScrollBar::SInitInfo {
        using CLExchangeNumEditScrollBar::SInitInfo::SInitInfo;
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };

    explicit CLExchangeNumEditSlider(const CLExchangeNumEditScrollBar::SInitInfo& info);

    void OnNotify(SExchangeResult& result, const NMHDR* header) override;
    void Update() override;
    void OnScroll(SExchangeResult& result, bool vertical, UINT code, UINT position) override;
    // Puts the thumb at the value (toControl), or reads the value at the thumb.
    virtual bool PositionValue(double& value, bool toControl);

protected:
    QSlider* Trackbar() const;
};

class CLExchangeMultiPointSlider : public CLExchangeNumEditSlider {
public:
    struct SInitInfo : CLExchangeNumEditSlider::SInitInfo {
        SInitInfo(UINT id, bool notifyImmediately, CLExchangeNumEditCtrl* edit, const CScaleCurve& curve)
            : CLExchangeNumEditSlider::SInitInfo(id, notifyImmediately, edit), curve(curve) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        CScaleCurve curve;
    };

    explicit CLExchangeMultiPointSlider(const SInitInfo& info);

    bool PositionValue(double& value, bool toControl) override;

private:
    CScaleCurve m_curve;
};

class CLExchangeNumEditUpDownCtrl : public CLExchangeNumEditScrollBar {
public:
    struct SInitInfo : CLExchangeNumEditScrollBar::SInitInfo {
        SInitInfo(UINT id, bool notifyImmediately, CLExchangeNumEditCtrl* edit, double step,
                  bool stepShownValue)
            : CLExchangeNumEditScrollBar::SInitInfo(id, notifyImmediately, edit), step(step),
              stepShownValue(stepShownValue) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
        double step;
        bool stepShownValue;
    };

    explicit CLExchangeNumEditUpDownCtrl(const SInitInfo& info);

    void OnNotify(SExchangeResult& result, const NMHDR* header) override;
    void OnScroll(SExchangeResult& result, bool vertical, UINT code, UINT position) override;

private:
    double m_step;
    bool m_stepShownValue;
};

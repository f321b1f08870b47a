#pragma once
// The scan-speed panel: the scan speed chosen from the scan controller's discrete speeds, on a slider
// over its whole range or typed. Each sets the speed on the scanner model directly, so no change here is
// a command or a macro line. The panel follows the speed the controller reports and locks its controls
// while the instrument is busy; where a speed raises the zoom, it says so.

#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

class CModelScanner;
class CScrollSlider;
class QComboBox;
class QLabel;
class QLineEdit;

class CViewSpeed : public CPanelView, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CViewSpeed)

public:
    static constexpr UINT kComboId = 1180, kSliderId = 1181, kUnitId = 11, kEditId = 111, kZoomNoteId = 112,
                          kSpeedsNoteId = 113;
    static constexpr UINT kCloseButtonId = 35265;
    static constexpr UINT kPanelId = 35028, kClosedCode = 35340;

    CViewSpeed();
    ~CViewSpeed() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

protected:
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override { ApplyEditSpeed(); }

private:
    // The edit is made last: with it every control exists.
    bool IsBuilt() const { return m_edit != nullptr; }
    void CreateSpeedCombo(const CModelScanner& scanner);
    // Lists the speeds on offer for the present settings and names those left out.
    void FillSpeeds(const CModelScanner& scanner);
    void CreateSpeedSlider();
    void CreateSpeedEdit(const CModelScanner& scanner);
    void CreateZoomNote(const CModelScanner& scanner);
    QString SpeedText(const CModelScanner& scanner) const;
    void ShowSpeed();
    void SetSpeed(LONG speed);
    void OnSliderMoved(int position);
    void OnSpeedSelected();
    void ApplyEditSpeed();
    void OnSpeedReported();
    void OnScanState();

    QComboBox* m_combo = nullptr;
    CScrollSlider* m_slider = nullptr;
    QLabel* m_unit = nullptr;
    QLineEdit* m_edit = nullptr;
    // What the speed does to the zoom: raised by this panel's last change, or the limit it sets.
    QLabel* m_zoomNote = nullptr;
    // The scan controller's speeds that the present format leaves out of the list.
    QLabel* m_speedsNote = nullptr;
    LONG m_minSpeed = 0;
    LONG m_maxSpeed = 0;
    LONG m_speed = 0;
};

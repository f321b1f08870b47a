#pragma once
// The X-blanking calibrations of a Hadrel2 scan head: where the AOTF switches the laser off and on again
// while the x galvanometer turns round at both ends of a line. The controller keeps one blanking record
// per scan speed (seven words); one modeless dialog per kind of x galvanometer moves the positions live,
// writes the record of the current speed on Save and, when the operator agrees, has the controller keep
// it permanently. A speed change reloads the record of the new speed, asking first to save changes.

#include "dialogs/DialogWindow.h"
#include "foundation/LSubscriber.h"

#include <memory>

class CDevice;
class CDrvHadrel2AotfV2;
class CDrvHadrel2GalvoV2;
class QLineEdit;
class QSlider;

// What the three dialogs share: the AOTF driver, the speed whose record is edited, the unsaved mark,
// the speed message and the two ways out.
class CXBlankingDialog : public CDialogWindow, public CLSubscriber {
public:
    static constexpr UINT kItemSaveAndClose = 1, kItemCancel = 2, kItemSave = 3, kItemSetDefaults = 1013,
                          kItemSpeed = 1359;

    CDrvHadrel2AotfV2* GetAotf() const { return m_aotf; }
    LONG GetSpeed() const { return m_speed; }
    bool IsDirty() const { return m_dirty; }

    // Writes the record of the current speed.
    virtual void OnSave() = 0;
    virtual void OnSetDefaultValues() = 0;
    // After a speed change: unsaved values are offered for saving first.
    void OnMessage(CLSubscriptive* message) override;

protected:
    // The device the distributor opened the dialog for; it works only when that is the AOTF driver.
    CXBlankingDialog(UINT templateId, CDevice* device, const char* saveQuestion, UINT saveQuestionStyle,
                     QWidget* parent);
    ~CXBlankingDialog() override;

    // The record of the scanner's current speed into the dialog.
    virtual void Load() = 0;
    // Switches the calibration modes on again that opening switched on, and closes what belongs to the
    // dialog.
    virtual void EndCalibration();
    // Saves, offers the permanent save and closes.
    void OnOK() override;
    void OnCancel() override;

    // The scanner's speed and the line's steps at it.
    LONG ReadSpeed();
    LONG BlankRange() const;
    // The four positions as the AOTF applies them at once.
    void SendPositions(LONG on1, LONG off1, LONG on2, LONG off2);
    void SendDelay(LONG delay);
    void WriteRecord(LONG on1, LONG off1, LONG on2, LONG off2, LONG delay, LONG word6, LONG word7);
    void MarkDirty() { m_dirty = true; }
    void ClearDirty() { m_dirty = false; }
    // A slider built with its range, tick frequency, page size and position; moves reach the handler.
    QSlider* AddSlider(UINT id, int row, int column, int columnSpan, void (CXBlankingDialog::*moved)(int));
    static void SetSlider(QSlider& slider, int minimum, int maximum, int tick, int page, int position);
    void ShowNumber(UINT id, LONG value);
    // Stops a running continuous scan and asks for the bidirectional scan.
    static void PrepareBidirectionalScan();
    void ConnectButton(UINT id, void (CXBlankingDialog::*handler)());
    // The note under the controls from the row on, and the Save, "Save and Close" and Cancel row below it.
    void AddNoteAndCommands(int row, UINT noteId);

    CDrvHadrel2AotfV2* m_aotf = nullptr;
    LONG m_speed = -1;

private:
    const char* m_saveQuestion;
    UINT m_saveQuestionStyle;
    bool m_dirty = false;
};

class CDlgCalXBlanking;

// The four positions of the old-galvo dialog, each on its own slider.
class CDlgCalXBlankingAdvanced : public CDialogWindow {
public:
    static constexpr UINT kId = 986;
    static constexpr UINT kItemSliders[4] = {1989, 1414, 1415, 1419};
    static constexpr UINT kItemValues[4] = {1990, 1460, 1461, 1462};

    explicit CDlgCalXBlankingAdvanced(CDlgCalXBlanking& owner);

    // The owner's positions into the sliders and statics.
    void Refresh();
    void OnSliderMoved(int position, int index);

private:
    void OnInitDialog() override;
    void OnCancel() override { hide(); }
    void OnOK() override { hide(); }

    CDlgCalXBlanking& m_owner;
    QSlider* m_sliders[4] = {};
};

// The older galvanometer: all four positions, moved together by one slider, narrowed by the delay check,
// and a second delay for ROI scans.
class CDlgCalXBlanking : public CXBlankingDialog {
public:
    static constexpr UINT kId = 839;
    static constexpr UINT kItemPosition = 1413, kItemPositionValue = 1459, kItemDelay = 1469,
                          kItemDelayValue = 1463, kItemDelayCheck = 1210, kItemRoiScan = 1287,
                          kItemAdvanced = 1015, kItemNote = 2002;
    static constexpr LONG kOffAtStart = 1500;

    explicit CDlgCalXBlanking(CDevice* device, QWidget* parent = nullptr);
    ~CDlgCalXBlanking() override;

    struct SPositions {
        LONG on1, off1, on2, off2;
    };
    const SPositions& GetPositions() const { return m_positions; }
    // Index 0 to 3: On1, Off1, On2, Off2.
    void SetPosition(int index, LONG value);
    LONG GetRange() const { return m_range; }
    LONG GetDelay() const { return m_delay; }
    LONG GetRoiDelay() const { return m_roiDelay; }
    LONG GetCheckOffset() const { return m_checkOffset; }
    CDlgCalXBlankingAdvanced* GetAdvanced() const { return m_advanced.get(); }
    // The positions narrowed by the delay check, as the AOTF gets them.
    void SendPositions();

    void OnSave() override;
    void OnSetDefaultValues() override;
    void OnPositionMoved(int position);
    void OnDelayMoved(int position);
    void OnDelayCheck();
    void OnRoiScan();
    void OnAdvanced();

private:
    void OnInitDialog() override;
    void Load() override;
    void EndCalibration() override;
    void ShowPositionSlider();
    void RefreshAdvanced();

    std::unique_ptr<CDlgCalXBlankingAdvanced> m_advanced;
    SPositions m_positions{0, kOffAtStart, 0, kOffAtStart};
    LONG m_delay = 0;
    LONG m_range = 0;
    bool m_delayCheck = false;
    LONG m_checkOffset = 0;
    LONG m_roiDelay = 0;
    bool m_roiMode = false;
    LONG m_word6 = -1;
    QSlider* m_position = nullptr;
    QSlider* m_delaySlider = nullptr;
};

// What the new and the resonant galvo share: only the two blank-on positions, a blank buffer offset
// in percent, and the galvanometer drivers' blanking calibration while the dialog is open.
class CXBlankingTwoPositionDialog : public CXBlankingDialog {
public:
    static constexpr UINT kItemOn1Value = 1459, kItemOn2Value = 1461, kItemPercent = 1290, kItemNote = 2001;

    LONG GetOn1() const { return m_on1; }
    LONG GetOn2() const { return m_on2; }
    LONG GetBufferOffset() const { return m_bufferOffset; }
    // The leading digits of the percent edit; 0 without any.
    LONG GetPercent() const;

protected:
    using CXBlankingDialog::CXBlankingDialog;

    // Calibration modes on, the galvanometers found, the percent and the note set.
    void OpenCalibration();
    void EndCalibration() override;
    void SendOnPositions();
    void ShowOnPositions();
    // The percent edit with its label in the row.
    void AddPercent(int row);

    LONG m_on1 = 0;
    LONG m_on2 = 0;
    LONG m_bufferOffset = 0;

private:
    CDrvHadrel2GalvoV2* m_xGalvo = nullptr;
};

// The newer galvanometer: a lower and an upper threshold moved against each other by a hidden slider
// (F9 shows it), and the delay.
class CDlgCalXBlankingNew : public CXBlankingTwoPositionDialog {
public:
    static constexpr UINT kId = 987;
    static constexpr UINT kItemPosition = 1413, kItemDelay = 1414, kItemDelayValue = 1460;
    static constexpr LONG kSliderRange = 8000;

    explicit CDlgCalXBlankingNew(CDevice* device, QWidget* parent = nullptr);

    LONG GetDelay() const { return m_delay; }
    // Whether the position slider is shown; one for all instances.
    static bool IsSliderShown() { return s_sliderShown; }
    static void SetSliderShown(bool shown) { s_sliderShown = shown; }

    void OnSave() override;
    void OnSetDefaultValues() override;
    void OnPositionMoved(int position);
    void OnDelayMoved(int position);
    void OnToggleSlider();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void OnInitDialog() override;
    void Load() override;
    void ApplyBufferRule();
    void ShowSliderState();
    void ResetPositionSlider();

    static inline bool s_sliderShown = false;
    LONG m_delay = 0;
    LONG m_word7 = 0;
    LONG m_lastSliderPos = 0;
    QSlider* m_position = nullptr;
    QSlider* m_delaySlider = nullptr;
};

// The resonant galvanometer: both blank-on positions on their own sliders, no delay.
class CDlgCalXBlankingRS : public CXBlankingTwoPositionDialog {
public:
    static constexpr UINT kId = 1124;
    static constexpr UINT kItemOn1 = 1413, kItemOn2 = 1415;

    explicit CDlgCalXBlankingRS(CDevice* device, QWidget* parent = nullptr);

    LONG GetRange() const { return m_range; }

    void OnSave() override;
    void OnSetDefaultValues() override;
    void OnOn1Moved(int position);
    void OnOn2Moved(int position);

private:
    void OnInitDialog() override;
    void Load() override;
    // (Range / 360) * percent.
    LONG BufferFromPercent() const;

    LONG m_range = 0;
    QSlider* m_on1Slider = nullptr;
    QSlider* m_on2Slider = nullptr;
};

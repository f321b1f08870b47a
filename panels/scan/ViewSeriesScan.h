#pragma once
// The series-scan panel: where the z positioner stands, the begin and end marks of the z series with
// its length, and the focus drive's thresholds, on a graphic series control and in four position
// fields; knobs dragged, values typed and the Begin and End boxes move z and set the marks through
// recorded commands. Its lower section, opened by a check box, keeps the z-intensity compensation's
// method and interpolation points.

#include "devices/logical/ZPositionerInfo.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"
#include "workspace/core/ValueFormatHelper.h"

#include <QTimer>
#include <array>

class CColorEditCtrl;
class CLSeriesScanCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

class CViewSeriesScan : public CPanelView,
                        public CObject,
                        public CLPublisher,
                        public CLSubscriber,
                        public CValueFormatHelper {
    DECLARE_DYNCREATE(CViewSeriesScan)

public:
    static constexpr UINT kControlId = 3456, kBeginBoxId = 3459, kEndBoxId = 3460;
    // Absolute position, relative position, begin, end.
    static constexpr UINT kFieldIds[] = {3461, 3462, 3463, 3464};
    static constexpr UINT kMethodId = 3465, kCompensationBoxId = 3466, kPointListId = 3467;
    // Add, Remove, Remove All, Move To, Recall settings.
    static constexpr UINT kPointButtonIds[] = {3468, 3469, 3470, 3471, 3472};
    // Opens the sections dialog; it shows the number of sections.
    static constexpr UINT kSectionsButtonId = 3473;
    // Says where the focus goes after a stack, and where it went after the last one.
    static constexpr UINT kStackNoteId = 3474;
    static constexpr UINT kCloseButtonId = 35219;
    static constexpr UINT kPanelId = 35078, kClosedCode = 35309;
    static constexpr UINT kMarksTimerId = 4712, kPositionTimerId = 4713;
    static constexpr int kExtraHeight = 200;
    // The knobs of the series control.
    static constexpr WORD kPositionKnob = 0x1F, kBeginKnob = 0x20, kEndKnob = 0x21;

    CViewSeriesScan();
    ~CViewSeriesScan() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    // The record from the scanner, and the texts made of it.
    void RefreshInfo();
    void UpdateControls();
    void UpdateFieldColours();
    // The field's typed value, clamped, goes to the positioner or the mark.
    void CommitField(UINT id);
    // Everyone back to the positioner's real state: the record refreshed and published.
    void PublishZState();
    void ToggleCompensationSection();
    void RefreshPointList();
    const SZPositionerInfo& GetRecord() const { return m_record; }
    // The device position of a control coordinate and back.
    LONG ControlLow() const;
    LONG ControlHigh() const;

protected:
    void DrawContent(CDC& dc) override;
    bool PreTranslateKey(int key) override;
    void OnEditFocus(UINT id, bool gained) override;
    void OnLButtonDown() override { setFocus(); }
    bool event(QEvent* event) override;
    // The pointing hand over a position area whose value can be typed.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void BuildControls();
    // The left edge of the right-hand column: beside the series control, which the compensation
    // section does not widen.
    LONG ColumnLeft() const;
    bool IsCompensationOpen() const;
    bool IsOverTypablePosition(const QPoint& point) const;
    // The begin and end symbols of the series range, and the rounded boxes around the four fields in
    // their colours.
    void DrawMarkSymbols(CDC& dc, LONG x);
    void DrawValueBoxes(CDC& dc);
    // Moves the knobs' help areas to where the knobs stand.
    void FollowKnobsWithHelp();
    void BuildCompensationSection();
    void OnSeriesControl(WPARAM wParam, LPARAM lParam);
    void OnMarkBox(bool end);
    // The number of sections or the step between them, in the sections dialog.
    void OnSectionsButton();
    // "%.2f " and the display unit, or "-".
    QString ValueText(bool known, double value) const;
    CColorEditCtrl& Field(size_t index) const { return *m_fields[index]; }
    size_t FieldIndex(UINT id) const;
    bool IsFieldKnown(size_t index) const;
    void ShowFieldTexts();
    double RangeFactor() const;
    // "xt" and the "xz" modes: the series runs along y.
    bool IsSeriesAlongY() const;
    // The modes whose series steps through sections between the marks, along z or y; the others (xy,
    // xyt, xyλ) scan one plane, and have neither sections nor a stack that moves the focus.
    bool HasSections() const;
    // False, the error shown, when the scanner cannot say.
    bool ZDriveFlag() const;
    // Follows the scan state: a z series that ended leaves the focus where the note says.
    void OnScanState(LONG state);
    void ShowStackNote();

    SZPositionerInfo m_record;
    bool m_recordBusy = false;
    CLSeriesScanCtrl* m_control = nullptr;
    QCheckBox* m_beginBox = nullptr;
    QCheckBox* m_endBox = nullptr;
    QCheckBox* m_compensationBox = nullptr;
    QPushButton* m_sectionsButton = nullptr;
    QLabel* m_stackNote = nullptr;
    // A z series runs; one ended, and the focus has not been moved since.
    bool m_stackRunning = false;
    bool m_afterStack = false;
    QComboBox* m_method = nullptr;
    QListWidget* m_points = nullptr;
    std::array<QPushButton*, 5> m_pointButtons{};
    std::array<CColorEditCtrl*, 4> m_fields{};
    // Absolute, relative, begin, end, then the total and the two thresholds.
    std::array<QString, 7> m_texts;
    CString m_scanMode;
    bool m_invertedStand = false;
    QTimer m_marksTimer;
    QTimer m_positionTimer;
};

#pragma once
// The replications panel: Delta T, the number of replications and the complete time of a time series.
// A radio button chooses which of the three the scan settings compute from the other two, whose fields
// alone are writable; Apply, Enter and closing issue the three as one recorded command, Reset the
// timing the panel opened with. A check box asks for the shortest Delta T. A timing applied while a
// series runs waits for the next series, as the panel then says.

#include "foundation/LSubscriber.h"
#include "panels/scan/TimingPanel.h"
#include "platform/classlib/CObject.h"
#include "workspace/core/PanelDescriptors.h"

#include <array>

class CLAdvancedEditCtrl;
class CLButton;
class QCheckBox;
class QRadioButton;

class CViewReplications : public CTimingPanel,
                          public CObject,
                          public CLSubscriber,
                          public CReplicationsLabelFace {
    DECLARE_DYNCREATE(CViewReplications)

public:
    // The fields: Delta T hours to milliseconds, the replications, the complete time's four.
    static constexpr UINT kDeltaTIds[] = {2000, 2001, 2002, 2003};
    static constexpr UINT kReplicationsId = 2004;
    static constexpr UINT kCompleteIds[] = {2009, 2010, 2011, 2012};
    // The radio buttons of the computed quantity (calculation 1, 2, 3) and the minimise box.
    static constexpr UINT kRadioIds[] = {2006, 2007, 2008};
    static constexpr UINT kMinimizeId = 2013;
    // Says so when the scanner cannot keep the typed Delta T.
    static constexpr UINT kPeriodNoteId = 2014;
    // Says so when the timing applied waits for the next series because one runs; cleared at its end.
    static constexpr UINT kSeriesNoteId = 2015;
    static constexpr UINT kResetId = 35227, kApplyId = 35224, kCloseButtonId = 35225;
    static constexpr UINT kPanelId = 35053, kClosedCode = 35317;

    CViewReplications();
    ~CViewReplications() override;

    void SetLabel(const QString& label) override { m_label = label; }
    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

protected:
    void DrawContent(CDC& dc) override;
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool PreTranslateKey(int key) override;

private:
    // A label of wrapped text, empty until the panel has something to say.
    QLabel* MakeNote(UINT id, const RECT& rect);
    // Checking it clears the other two.
    QRadioButton* MakeCalculationRadio(UINT id, LONG top, const CString& helpName);
    // 0 when no radio button is checked.
    LONG CheckedCalculation() const;
    void CheckCalculation(LONG calculation);
    void SetEditableState();
    void FillFromScanner();
    void Apply();
    void Reset();
    void IssueTimePeriod(const SYSTEMTIME& period, LONG replications, const SYSTEMTIME& complete);
    void OnMinimizeToggled();
    // The typed Delta T against the one the scanner took.
    void ShowPeriodNote(const SYSTEMTIME& typed);

    QString m_label;
    CDurationFields m_deltaT{};
    CLAdvancedEditCtrl* m_replications = nullptr;
    CDurationFields m_complete{};
    std::array<QRadioButton*, 3> m_radios{};
    QCheckBox* m_minimize = nullptr;
    QLabel* m_periodNote = nullptr;
    QLabel* m_seriesNote = nullptr;
    std::unique_ptr<CLButton> m_reset;
    std::unique_ptr<CLButton> m_apply;
    SYSTEMTIME m_savedPeriod{};
    LONG m_savedReplications = 0;
    SYSTEMTIME m_savedComplete{};
};

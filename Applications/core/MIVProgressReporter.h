#pragma once
// The progress of an image window's long work (recalculation, rendering, "Analyse...") on the bus: the
// display end of a progress tree and a publisher of one reused TM_GLO_Progress, sent whenever the whole
// percentage or the text of an open run changes. The window's stages report through shares, each
// reserving a part of what its caller holds, so that nested stages add up to the whole.

#include "Applications/core/GloProgress.h"
#include "foundation/LPublisher.h"
#include "foundation/ToolCtrlProgress.h"
#include "platform/classlib/CString.h"

#include <functional>
#include <memory>
#include <vector>

class CMIVProgressReporter : public CLPublisher, public CIToolCtrl_ProgressCtrlRef {
public:
    // Told every stage text, shown or not.
    using TextListener = std::function<void(const CString&)>;

    CMIVProgressReporter();
    ~CMIVProgressReporter() override;
    CMIVProgressReporter(const CMIVProgressReporter&) = delete;
    CMIVProgressReporter& operator=(const CMIVProgressReporter&) = delete;

    // Reports are published from now on, until Finish.
    void Enable();
    // Opens a run with that text at 0 %; the opening message goes out only when the last run ended
    // elsewhere than 0 %.
    void Begin(const CString& text);
    // Closes the run at 100 % with the end flag, also when it stood at 100 % already; the text is not
    // used.
    void End(const CString& text);
    // Ends an open run with its text and stops publishing.
    void Finish();
    // A part of the whole run's progress tree; its reports arrive at SetFraction. Null for a fraction
    // outside 0 to 1.
    CIToolCtrl_Progress* CreateProgress(double fraction, bool ownsDisplay);

    // The display operations: within an enabled, open run, a new whole percentage or a new text is
    // published; equal ones are not.
    LONG SetFraction(double fraction) override;
    void SetText(const CString& text) override;

    bool IsEnabled() const { return m_enabled; }
    bool IsActive() const { return m_active; }
    // The message as last published (or as it will be).
    const TM_GLO_Progress* GetMessage() const { return m_message; }

    // The stage display of the image window: on is enabled with a run open.
    bool IsShown() const { return m_enabled && m_active; }
    // Opens a run with the current stage text unless one is open.
    void SwitchOn();
    // Ends the run, stops publishing and forgets the stages' progress.
    void Reset();
    // The last stage text, also one set while no run was open.
    const CString& GetText() const { return m_text; }
    void SetTextListener(TextListener listener) { m_listener = std::move(listener); }

    // 0 to 1 of the whole work, as the stages' shares have come.
    double GetPosition() const { return m_position; }

    // A share of the current task, opened for its lifetime; the task is complete when it ends.
    class CShare {
    public:
        CShare(CMIVProgressReporter* reporter, double fraction) : m_reporter(reporter) {
            if (m_reporter)
                m_reporter->OpenShare(fraction);
        }
        CShare(const CShare&) = delete;
        CShare& operator=(const CShare&) = delete;
        ~CShare() {
            if (m_reporter)
                m_reporter->CloseShare();
        }
        // Moves on by that fraction of this share.
        void Advance(double fraction) {
            if (m_reporter)
                m_reporter->AdvanceShare(fraction);
        }

    private:
        CMIVProgressReporter* m_reporter;
    };

private:
    struct SSpan {
        double start, length;
    };
    double Length() const { return m_shares.empty() ? 1.0 : m_shares.back().length; }
    void OpenShare(double fraction);
    void AdvanceShare(double fraction);
    void CloseShare();
    void MoveTo(double position);
    // A new tree whose root reports here; the old one's nodes are gone.
    void ResetProgressTree();
    void PublishMessage();
    bool Publishes() const { return m_enabled && m_active && m_message; }

    // Our reference, released by the destructor.
    TM_GLO_Progress* m_message;
    std::unique_ptr<CIToolCtrl_ProgressCreater> m_creator;
    bool m_active = false;
    bool m_enabled = false;
    double m_position = 0.0;
    std::vector<SSpan> m_shares;
    CString m_text;
    TextListener m_listener;
};

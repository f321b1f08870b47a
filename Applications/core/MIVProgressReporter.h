#pragma once
// The progress display of an image window's recalculation: a stage text and how far the work has come.
// A stage reserves a share of what its caller holds, so that nested stages add up to the whole.

#include "platform/classlib/CString.h"

#include <algorithm>
#include <functional>
#include <vector>

class CMIVProgressReporter {
public:
    // Shown while the display is on; a text set while it is off is still remembered.
    using TextListener = std::function<void(const CString&)>;

    bool IsShown() const { return m_shown; }
    void SwitchOn() { m_shown = true; }
    // No display, no progress, no reserved share.
    void Reset() {
        m_shown = false;
        m_position = 0.0;
        m_shares.clear();
    }
    void SetText(const CString& text) {
        m_text = text;
        if (m_listener)
            m_listener(text);
    }
    const CString& GetText() const { return m_text; }
    void SetTextListener(TextListener listener) { m_listener = std::move(listener); }

    // 0 to 1 of the whole recalculation.
    double GetPosition() const { return m_position; }

    // A share of the current task, opened for its lifetime; the task is complete when it ends.
    class CShare {
    public:
        CShare(CMIVProgressReporter* reporter, double fraction) : m_reporter(reporter) {
            if (m_reporter)
                m_reporter->Begin(fraction);
        }
        CShare(const CShare&) = delete;
        CShare& operator=(const CShare&) = delete;
        ~CShare() {
            if (m_reporter)
                m_reporter->End();
        }
        // Moves on by that fraction of this share.
        void Advance(double fraction) {
            if (m_reporter)
                m_reporter->Advance(fraction);
        }

    private:
        CMIVProgressReporter* m_reporter;
    };

private:
    struct SSpan {
        double start, length;
    };
    double Length() const { return m_shares.empty() ? 1.0 : m_shares.back().length; }
    void Begin(double fraction) {
        m_shares.push_back({m_position, Length() * std::clamp(fraction, 0.0, 1.0)});
    }
    void Advance(double fraction) {
        const SSpan& span = m_shares.back();
        m_position = std::min(m_position + span.length * fraction, span.start + span.length);
    }
    void End() {
        m_position = m_shares.back().start + m_shares.back().length;
        m_shares.pop_back();
    }

    bool m_shown = false;
    double m_position = 0.0;
    std::vector<SSpan> m_shares;
    CString m_text;
    TextListener m_listener;
};

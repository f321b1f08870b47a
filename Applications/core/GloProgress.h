#pragma once
// The bus message of global progress that long operations anywhere in the program publish and the
// progress displays show: a text, the range start and end, the position, and the run's start and done
// flags.

#include "foundation/LSubscriptive.h"
#include "platform/classlib/CString.h"

#include <algorithm>
#include <cstdint>

class TM_GLO_Progress : public CLSubscriptive {
public:
    TM_GLO_Progress(const CString& text, int32_t minimum, int32_t maximum, int32_t position, bool start,
                    bool done)
        : m_text(text), m_minimum(minimum), m_maximum(maximum), m_position(position), m_start(start),
          m_done(done) {}

    const CString& GetText() const { return m_text; }
    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    int32_t GetPosition() const { return m_position; }
    bool IsStart() const { return m_start; }
    bool IsDone() const { return m_done; }
    // For a publisher that sends one message again and again.
    void SetText(const CString& text) { m_text = text; }
    void SetPosition(int32_t position) { m_position = position; }
    void SetStart(bool start) { m_start = start; }
    void SetDone(bool done) { m_done = done; }
    // The start a display measures the operation from, given the one it measured from so far: a new
    // operation's own range start, also below the previous one's; else the range start never moves back.
    int32_t MeasuredStart(int32_t previous) const {
        return m_start ? m_minimum : std::max(previous, m_minimum);
    }

private:
    CString m_text;
    int32_t m_minimum;
    int32_t m_maximum;
    int32_t m_position;
    bool m_start;
    bool m_done;
};

/*
 * Takes differences of steady clock readings, which changes to the system time do not affect.
 */
#include "store/base/HiResTimer.h"

namespace {
using Seconds = std::chrono::duration<double>;
}

CHiResTimer::CHiResTimer() : m_start(std::chrono::steady_clock::now()), m_stop(m_start) {}

void CHiResTimer::Start() {
    m_start = std::chrono::steady_clock::now();
}

void CHiResTimer::Stop() {
    m_stop = std::chrono::steady_clock::now();
}

double CHiResTimer::CurrentTime() const {
    return Seconds(std::chrono::steady_clock::now() - m_start).count();
}

// Gives 0 until the first Stop; Start leaves the stop mark alone.
double CHiResTimer::ElapsedTime() const {
    return Seconds(m_stop - m_start).count();
}

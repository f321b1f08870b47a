#pragma once
// What the timing actions of a series need of the scan engine: a wait that a stop ends at once, and the
// count of time points that came too late. The engine registers its face at start-up; without one a
// wait is a plain wait and nothing is counted.

class CSeriesTimingFace {
public:
    virtual ~CSeriesTimingFace() = default;
    // Waits up to the seconds; true when a stop of the scan ended (or precedes) the wait.
    virtual bool WaitForStop(double seconds) = 0;
    virtual void CountTimingProblem() = 0;

    // Null until the engine registered; a registration replaces the previous one, null removes it.
    static CSeriesTimingFace* GetInstance();
    static void Register(CSeriesTimingFace* engine);
};

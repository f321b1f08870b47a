#pragma once
// The scan properties: switches of the scan engine's behaviour that the operator sets through
// commands and the scanner model, kept by the engine for the program's life.

class CScanProperties {
public:
    // TM_SCN_TimingProblem is published after a series only while this is set.
    bool bTimingError = true;
    // A live scan keeps the line average instead of scanning with one line.
    bool bLineAverageCont = false;
};

#pragma once
// What the laser view of the instrument-parameter-setting panel offers the sequential-scan panel: it
// shows the laser settings of one method of the sequential scan in place of the current ones.

class CSequenceDisplay {
public:
    // Marks the view as showing a sequence and shows the laser settings of the method at the index.
    virtual void ShowSequence(int index) = 0;

protected:
    ~CSequenceDisplay() = default;
};

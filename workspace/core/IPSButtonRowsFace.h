#pragma once
// What the instrument-parameter panel's descriptor asks of a windowless button strip, which it makes by
// class name: how many rows of buttons a panel of the width needs.

class CIPSButtonRowsFace {
public:
    virtual ~CIPSButtonRowsFace() = default;
    // 1 or 2.
    virtual int RowsForWidth(int width) const = 0;
};

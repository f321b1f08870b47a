#pragma once
// A window holding pool buttons: their pressed and enabled look taken from the command states. The
// instrument-parameter panel's descriptor refreshes the strip it finds in its view through it.

class CPoolButtonsFace {
public:
    virtual void RefreshPoolButtons() = 0;

protected:
    ~CPoolButtonsFace() = default;
};

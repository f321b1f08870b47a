#pragma once
// What the scanner model needs of the hardware model: the switch between the instrument and the
// virtual settings record, and the y-line selection it offers. The hardware model registers itself;
// null before and after.

class CModelHardwareFace {
public:
    // Passes the mode on to the hardware model's children; capture fills the record from them.
    virtual void SetVirtualMode(bool virtualMode, bool capture) = 0;
    virtual bool IsYLineSelectionOffered() const = 0;
    virtual bool IsYLineSelectionEnabled() const = 0;
    virtual void EnableYLineSelection(bool on) = 0;

    static CModelHardwareFace* Get();
    static void Set(CModelHardwareFace* hardware);

protected:
    ~CModelHardwareFace() = default;
};

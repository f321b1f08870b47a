#pragma once
// The application's shared interface colours: the fixed ones of the program's look and the system's
// button face, read once when the owner's window is made.

#include "platform/wintypes.h"

class CColorFactory {
public:
    static constexpr COLORREF kLightBackground = RGB(230, 227, 223);
    static constexpr COLORREF kFrame = RGB(149, 139, 119);

    virtual ~CColorFactory() = default;

    // The system's button-face colour, as the owner's window style gives it.
    void Initialize(COLORREF buttonFace) { m_buttonFace = buttonFace; }

    COLORREF GetButtonFaceColor() const { return m_buttonFace; }
    COLORREF GetLightBackgroundColor() const { return kLightBackground; }
    COLORREF GetFrameColor() const { return kFrame; }
    // The colour of a state (0, 1, 2) of a kind of display (0, 1, 2); 0 for others. A disabled
    // display takes the kind's disabled colour whatever its state.
    static COLORREF GetStateColor(int kind, int state, bool enabled);

private:
    COLORREF m_buttonFace = RGB(240, 240, 240);
};

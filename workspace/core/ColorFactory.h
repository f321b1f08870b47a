#pragma once
// The program's palette of twelve interface colours: five taken from the application's palette when the
// factory is initialised, seven fixed. The main frame owns the one the program asks; a few windows keep
// their own.

#include "platform/wintypes.h"

class CColorFactory {
public:
    static constexpr COLORREF kFrameLine = 0x778B95;
    static constexpr COLORREF kLightRose = 0xB4B4D3;
    static constexpr COLORREF kDarkRed = 0x09096C;
    static constexpr COLORREF kRose = 0x8383B8;
    static constexpr COLORREF kLightBackground = 0xDFE3E6;
    static constexpr COLORREF kMidGrey = 0xA2A7A6;
    static constexpr COLORREF kPaleBackground = 0xE7ECEF;

    virtual ~CColorFactory() = default;

    // Reads the button face, the tool-tip background and the shadow of the application's palette as
    // they are now: a later palette change reaches the factory only when it is initialised again.
    void Initialize();

    COLORREF GetButtonFillColor() const { return m_buttonFill; }
    COLORREF GetFrameLineColor() const { return kFrameLine; }
    COLORREF GetLightRoseColor() const { return kLightRose; }
    COLORREF GetDarkRedColor() const { return kDarkRed; }
    COLORREF GetRoseColor() const { return kRose; }
    COLORREF GetButtonFaceColor() const { return m_buttonFace; }
    COLORREF GetLightBackgroundColor() const { return kLightBackground; }
    COLORREF GetInfoBackgroundColor() const { return m_infoBackground; }
    COLORREF GetDarkShadowColor() const { return m_darkShadow; }
    COLORREF GetWindowBackgroundColor() const { return m_windowBackground; }
    COLORREF GetMidGreyColor() const { return kMidGrey; }
    COLORREF GetPaleBackgroundColor() const { return kPaleBackground; }

    // The colour of a part (0 face, 1 text, 2 frame) of a list item in a state (0, 1, 2); 0 for other
    // parts and states. With the flag clear the part's own colour holds whatever the state.
    static COLORREF GetStateColor(int part, int state, bool flag);

private:
    // Undefined until initialised, as the factory's owner initialises it before any window draws.
    COLORREF m_buttonFill = 0;
    COLORREF m_buttonFace = 0;
    COLORREF m_infoBackground = 0;
    COLORREF m_darkShadow = 0;
    COLORREF m_windowBackground = 0;
};

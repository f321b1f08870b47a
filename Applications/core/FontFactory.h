/*
 * Keeps one CFont member for each interface font and hands out its address through a getter.
 * CreateFonts fills these members in place, so a pointer taken before that call stays valid and
 * gains its font afterwards. The getters neither create nor check anything: whoever draws before
 * CreateFonts has run, or after a font failed, gets a CFont without a handle and must allow for
 * that.
 */
#pragma once
// The program's shared interface fonts: views, panels and dialogs take their label, button, title and
// list fonts from here instead of making their own. The factory owns every font; the pointers the
// getters return live as long as the factory.

#include "platform/dc/Font.h"

class CFontFactory {
public:
    CFontFactory() = default;
    // Copying is deleted, which also rules out moving: the getters give out addresses of members,
    // and these must keep pointing into the one factory that was filled.
    CFontFactory(const CFontFactory&) = delete;
    CFontFactory& operator=(const CFontFactory&) = delete;
    // The font members go with the factory, so users have to let go of their pointers before the
    // owner destroys it.
    virtual ~CFontFactory() = default;

    // Once, by the owner, after its window exists; a font that cannot be made stays without a handle.
    void CreateFonts();

    // The 14 is a cell height here, so the letters come out smaller than those of
    // GetFontTahoma14Bold, whose 14 is the character height.
    CFont* GetFontTahoma14BoldCell() { return &m_tahoma14BoldCell; }
    CFont* GetFontTahoma10Bold() { return &m_tahoma10Bold; }
    CFont* GetFontTahoma11() { return &m_tahoma11; }
    CFont* GetFontTahoma11Italic() { return &m_tahoma11Italic; }
    CFont* GetFontTahoma12() { return &m_tahoma12; }
    CFont* GetFontTahoma12Bold() { return &m_tahoma12Bold; }
    // Weight 800, one step above the 700 of the bold font of the same size.
    CFont* GetFontTahoma12Heavy() { return &m_tahoma12Heavy; }
    CFont* GetFontTahoma13Bold() { return &m_tahoma13Bold; }
    CFont* GetFontTahoma14Bold() { return &m_tahoma14Bold; }
    CFont* GetFontTahoma16Bold() { return &m_tahoma16Bold; }
    CFont* GetFontTahoma18Bold() { return &m_tahoma18Bold; }
    CFont* GetFontTahoma18BoldUnderline() { return &m_tahoma18BoldUnderline; }
    CFont* GetFontTahoma20Bold() { return &m_tahoma20Bold; }
    // Made with the same values as GetFontTahoma20Bold but a separate object, so changing one of
    // them leaves the other as it was.
    CFont* GetFontTahoma20BoldSecond() { return &m_tahoma20BoldSecond; }
    CFont* GetFontArial9() { return &m_arial9; }
    // The names follow the weight: thin is 100, extra light 200, semi-bold 600 and bold 700; a
    // name without such a word means 400.
    CFont* GetFontArial11Thin() { return &m_arial11Thin; }
    CFont* GetFontArial11Underline() { return &m_arial11Underline; }
    CFont* GetFontArial12() { return &m_arial12; }
    // Equal in values to GetFontArial12, yet an object of its own.
    CFont* GetFontArial12Second() { return &m_arial12Second; }
    CFont* GetFontArial12Bold() { return &m_arial12Bold; }
    CFont* GetFontArial13ExtraLight() { return &m_arial13ExtraLight; }
    CFont* GetFontArial13SemiBold() { return &m_arial13SemiBold; }
    CFont* GetFontArial13SemiBoldUnderline() { return &m_arial13SemiBoldUnderline; }
    CFont* GetFontArial14Thin() { return &m_arial14Thin; }
    CFont* GetFontArial14Bold() { return &m_arial14Bold; }
    CFont* GetFontArial14SemiBold() { return &m_arial14SemiBold; }
    CFont* GetFontArial16SemiBold() { return &m_arial16SemiBold; }
    CFont* GetFontArial16SemiBoldUnderline() { return &m_arial16SemiBoldUnderline; }
    CFont* GetFontArial18Underline() { return &m_arial18Underline; }
    CFont* GetFontArial22() { return &m_arial22; }
    CFont* GetFontMSSansSerif8() { return &m_msSansSerif8; }
    CFont* GetFontMSSansSerif12Bold() { return &m_msSansSerif12Bold; }

private:
    // The order of the members is free, since the table in CreateFonts reaches them by name;
    // renaming or removing one means changing its row and its getter too.
    CFont m_tahoma14BoldCell, m_tahoma10Bold, m_tahoma11, m_tahoma11Italic, m_tahoma12, m_tahoma12Bold,
        m_tahoma12Heavy, m_tahoma13Bold, m_tahoma14Bold, m_tahoma16Bold, m_tahoma18Bold,
        m_tahoma18BoldUnderline, m_tahoma20Bold, m_tahoma20BoldSecond;
    CFont m_arial9, m_arial11Thin, m_arial11Underline, m_arial12, m_arial12Second, m_arial12Bold,
        m_arial13ExtraLight, m_arial13SemiBold, m_arial13SemiBoldUnderline, m_arial14Thin, m_arial14Bold,
        m_arial14SemiBold, m_arial16SemiBold, m_arial16SemiBoldUnderline, m_arial18Underline, m_arial22;
    CFont m_msSansSerif8, m_msSansSerif12Bold;
};

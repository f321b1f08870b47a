/*
 * Builds the shared interface fonts from a single table whose rows pair a font member of the
 * factory with its face, height, weight and style flags. CreateFonts walks the table, RecordOf
 * turns a row into a LOGFONTW, and the member's own CreateFontIndirect takes that record. A new
 * font needs a member and a getter in the class and a row here; a member without a row is passed
 * over by CreateFonts.
 */
#include "Applications/core/FontFactory.h"

namespace {

// These five hold the numeric values of the Win32 LOGFONT constants and are the same for every
// font in the table.
constexpr BYTE kDefaultCharset = 1;
constexpr BYTE kOutCharacterPrecision = 2;
constexpr BYTE kClipCharacterPrecision = 1;
constexpr BYTE kProofQuality = 2;
constexpr BYTE kVariablePitchDontCare = 2;

// The font is a pointer to member, so a row names a slot of the class and no object; it is bound
// to a factory only when CreateFonts applies it to this.
struct FontSpec {
    CFont CFontFactory::*font;
    const wchar_t* face;
    LONG height; // below 0 the character height, above 0 the cell height
    LONG weight;
    bool underline;
    // The default lets a row leave out its last value; only the italic row spells it out.
    bool italic = false;
};

constexpr const wchar_t* kTahoma = L"TAHOMA";
constexpr const wchar_t* kArial = L"ARIAL";

// The record starts zeroed, so width, escapement and orientation stay 0: the width then follows
// from the height, and the text runs level.
LOGFONTW RecordOf(const FontSpec& spec) {
    LOGFONTW record{};
    record.lfHeight = spec.height;
    record.lfWeight = spec.weight;
    record.lfUnderline = spec.underline ? 1 : 0;
    record.lfItalic = spec.italic ? 1 : 0;
    record.lfCharSet = kDefaultCharset;
    record.lfOutPrecision = kOutCharacterPrecision;
    record.lfClipPrecision = kClipCharacterPrecision;
    record.lfQuality = kProofQuality;
    record.lfPitchAndFamily = kVariablePitchDontCare;
    // Stops one short of LF_FACESIZE, so the last element keeps the zero from the initialisation
    // and the name stays terminated even if a longer face were cut.
    for (int i = 0; i < LF_FACESIZE - 1 && spec.face[i]; ++i)
        record.lfFaceName[i] = WCHAR(spec.face[i]);
    return record;
}

} // namespace

void CFontFactory::CreateFonts() {
    using F = CFontFactory;
    // The sign of the height matters: 14 asks for a cell 14 units high, internal leading included,
    // while -14 asks for characters of 14 units, so the two bold Tahoma fonts of 14 differ in
    // size. Rows with equal values, such as the two Tahoma 20 bold ones, still fill separate
    // members.
    const FontSpec specs[] = {
        {&F::m_tahoma14BoldCell, kTahoma, 14, 700, false},
        {&F::m_tahoma10Bold, kTahoma, -10, 700, false},
        {&F::m_tahoma11, kTahoma, -11, 400, false},
        // The one italic font names its face in mixed case.
        {&F::m_tahoma11Italic, L"Tahoma", -11, 400, false, true},
        {&F::m_tahoma12, kTahoma, -12, 400, false},
        {&F::m_tahoma12Bold, kTahoma, -12, 700, false},
        {&F::m_tahoma12Heavy, kTahoma, -12, 800, false},
        {&F::m_tahoma13Bold, kTahoma, -13, 700, false},
        {&F::m_tahoma14Bold, kTahoma, -14, 700, false},
        {&F::m_tahoma16Bold, kTahoma, -16, 700, false},
        {&F::m_tahoma18Bold, kTahoma, -18, 700, false},
        {&F::m_tahoma18BoldUnderline, kTahoma, -18, 700, true},
        {&F::m_tahoma20Bold, kTahoma, -20, 700, false},
        {&F::m_tahoma20BoldSecond, kTahoma, -20, 700, false},
        {&F::m_arial9, kArial, -9, 400, false},
        {&F::m_arial11Thin, kArial, -11, 100, false},
        {&F::m_arial11Underline, kArial, -11, 400, true},
        {&F::m_arial12, kArial, -12, 400, false},
        {&F::m_arial12Second, kArial, -12, 400, false},
        {&F::m_arial12Bold, kArial, -12, 700, false},
        {&F::m_arial13ExtraLight, kArial, -13, 200, false},
        {&F::m_arial13SemiBold, kArial, -13, 600, false},
        {&F::m_arial13SemiBoldUnderline, kArial, -13, 600, true},
        {&F::m_arial14Thin, kArial, -14, 100, false},
        {&F::m_arial14Bold, kArial, -14, 700, false},
        {&F::m_arial14SemiBold, kArial, -14, 600, false},
        {&F::m_arial16SemiBold, kArial, -16, 600, false},
        {&F::m_arial16SemiBoldUnderline, kArial, -16, 600, true},
        {&F::m_arial18Underline, kArial, -18, 400, true},
        {&F::m_arial22, kArial, -22, 400, false},
        {&F::m_msSansSerif8, L"MS Sans Serif", -8, 400, false},
        {&F::m_msSansSerif12Bold, L"MS Sans Serif", -12, 700, false},
    };
    // Each font is made independently of the others, so one that fails does not keep the later
    // rows from being tried.
    for (const FontSpec& spec : specs)
        (this->*spec.font).CreateFontIndirect(RecordOf(spec));
}

#pragma once
// A colour look-up table kept as a one-dimensional stored image of four-byte entries (byte 0 blue,
// byte 1 green, byte 2 red), filled by the built-in colour schemes; viewers read it back as RGB.

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"

#include <functional>

class CNDLUTEntries;

// Raises the internal-assertion error with the source and line that the error log has always shown
// for that check of a LUT image.
void CheckLUT(bool condition, const wchar_t* source, int32_t line);

class CNDLookUpTable : public CNDMultiDimImage {
public:
    // Named "LUT", with one dimension of kind "I" and no data yet.
    CNDLookUpTable();
    // The held entries go before the base lets go of the stored image.
    ~CNDLookUpTable() override = default;

    std::unique_ptr<CNDAImage> CreateEmpty() const override;

    // Makes it a colour table of n entries, creating the data when the present data does not fit.
    void SetEntryCount(uint32_t n);
    // Makes it a table of n single values of just enough bits.
    void SetIndexRange(uint32_t n);
    // The bytes an entry of such a table of n values takes.
    static int32_t GetIndexEntryBytes(uint32_t n) { return (IndexBits(n) + 7) / 8; }
    // The size of its dimension.
    uint32_t GetEntryCount() const;
    // The highest bit of n within bits 0 to 16, 0 when none is set.
    static int32_t IndexBits(uint32_t n);
    // False for a table without exactly one dimension or without that entry.
    bool GetEntryRGB(uint32_t index, BYTE& red, BYTE& green, BYTE& blue) const;

    void FillGreen();
    void FillRed();
    void FillBlue();
    void FillGray();
    void FillPColor2();
    void FillPColor3();
    void FillGlow();
    void FillGlowOver();
    void FillGlowUnder();
    void FillGlowOverUnder();
    void FillPColor5();
    void FillRB();
    void FillPColor6();
    void FillPColor4();
    void FillPColor1();
    void FillCyan();
    void FillMagenta();
    void FillYellow();
    void FillGeoSea();
    void FillGeoLand();
    void FillGeoLandSea();
    void FillPColor7();
    // The built-in scheme of that identifier; false, changing nothing, for an identifier of none.
    bool FillScheme(int32_t id);
    // Reverses the entries and names the table "Inv(<old name>)" with an empty comment.
    void Invert();

    // Runs the job on all entries through a data access of that flush mode, which is released
    // afterwards. Raises the internal-assertion error for a table without exactly one dimension or
    // without data for all its entries.
    void WithEntries(KetraVessamo::EVeskMemoryFlushMode mode, const std::function<void(CNDLUTEntries&)>& job);

private:
    void Resize(uint32_t n, int32_t bits, int32_t bytes, int32_t kind, int32_t assertLine);

    // Kept from the last sizing until the next one, so the table's memory stays mapped.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> m_heldAccess;
};

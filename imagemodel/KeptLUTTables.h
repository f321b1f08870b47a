#pragma once
// Colour tables of the LUT catalogue kept by one holder from one drawing to the next, so that unchanged
// LUTs are neither made nor filled again. Place i holds the table for the holder's i-th LUT (a channel,
// a render's LUT); asked for another LUT, check value (which covers a composite's window and tables) or
// sample depth, a place gives its table back before it takes the new one, since the catalogue matches
// tables by name alone and would hand a changed composite its stale table. The tables are references of
// the catalogue that handed them out: they go back to it while it lives and are forgotten once it has
// gone, since they went with it.

#include "imagemodel/NDLUTDescription.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDBLookUpTables;
class CNDLookUpTable;
class CNDMultiDimImage;

class CKeptLUTTables {
public:
    CKeptLUTTables() = default;
    CKeptLUTTables(const CKeptLUTTables&) = delete;
    CKeptLUTTables& operator=(const CKeptLUTTables&) = delete;
    ~CKeptLUTTables() { Trim(0); }

    // The current catalogue's table for the description with as many entries as the image's samples
    // have values, kept at the place; null when the catalogue has none.
    CNDLookUpTable* Take(size_t place, const CNDLUTDescription& description, const CNDMultiDimImage& image);
    // The description whose table the place holds; null when it holds none.
    const CNDLUTDescription* GetDescription(size_t place) const;
    // The number of places, those holding no table included.
    size_t GetPlaceCount() const { return m_places.size(); }
    // Gives back the tables of the places from that count on.
    void Trim(size_t count);

private:
    struct SPlace {
        CNDLUTDescription description;
        uint32_t checkValue = 0;
        int32_t bitsPerSample = 0;
        CNDLookUpTable* table = nullptr;
        CDBLookUpTables* catalogue = nullptr;
        std::weak_ptr<const void> catalogueLife;
    };
    static void GiveBack(SPlace& place);

    std::vector<SPlace> m_places;
};

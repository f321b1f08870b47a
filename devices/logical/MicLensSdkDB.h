#pragma once
// The reader of the stand library's lens database: single values and texts of an objective, found by
// its order number, and the filling of an objective from them. The stand driver that opened the
// database hands over its handle (0 when it could not be opened) and the library's two readers.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <string>

class CObjective;

// The stand library's readers: the named field of the objective with that key (LenGetData), or the
// factor a numeric field's text is divided by (LenGetUnitFactor), as 8-bit text into the buffer; an
// error code of 0 is success.
using LenGetDataFunction = void (*)(LONG database, const char* key, const char* field, char* buffer,
                                    LONG bufferSize, LONG* error);
using LenGetUnitFactorFunction = void (*)(LONG database, const char* field, char* buffer, LONG bufferSize,
                                          LONG* error);

class CMicLensSdkDB {
public:
    static constexpr LONG kBufferSize = 64;

    CMicLensSdkDB(LONG database, LenGetDataFunction getData, LenGetUnitFactorFunction getUnitFactor)
        : m_database(database), m_getData(getData), m_getUnitFactor(getUnitFactor) {}

    bool IsDatabaseOpen() const { return m_database != 0 && m_getData && m_getUnitFactor; }
    // The field's number divided by its unit factor; -1.0 and failed when the database is closed, a
    // reader reports an error, a text is no number, or the factor is 0.
    double GetLensValue(LONG orderNumber, const char* field, bool& failed) const;
    // "" and failed when the database is closed or the reader reports an error.
    CString GetLensText(LONG orderNumber, const char* field, bool& failed) const;

    double GetMagnification(LONG orderNumber, bool& failed) const;
    double GetAperture(LONG orderNumber, bool& failed) const;
    double GetFocusDistance(LONG orderNumber, bool& failed) const;
    double GetFocusOffset(LONG orderNumber, bool& failed) const;
    double GetRelBrightness(LONG orderNumber, bool& failed) const;
    CString GetLensPhase(LONG orderNumber, bool& failed) const;
    CString GetIcr(LONG orderNumber, bool& failed) const;
    CString GetImmType(LONG orderNumber, bool& failed) const;
    CString GetCoverGlass(LONG orderNumber, bool& failed) const;
    // With "#" and U+0015 shown as blanks.
    CString GetDescription(LONG orderNumber, bool& failed) const;

    // Fills the objective's optical data and derived texts from its order number's entry; true when
    // every read succeeded. A missing field leaves what its reader answered and the fill goes on.
    bool FillObjective(CObjective* objective) const;

    // The database key of an order number: the number modulo 1,000,000 in decimal.
    static std::string LensKey(LONG orderNumber);

private:
    LONG m_database;
    LenGetDataFunction m_getData;
    LenGetUnitFactorFunction m_getUnitFactor;
};

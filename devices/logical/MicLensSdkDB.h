#pragma once
// The reader of the stand library's lens database: single values and texts of an objective, found by
// its order number, and the filling of an objective from them. Either the stand driver that opened the
// database hands over its handle (null when it could not be opened) and the library's two readers, or
// the database opens the lens component itself, on a stand it is given or on a stand of its own, through
// the stand library's calls that the stand drivers install (this library links no stand library).

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <cstdint>
#include <string>

class CObjective;

// The stand library's readers: the named field of the objective with that key (LenGetData), or the
// factor a numeric field's text is divided by (LenGetUnitFactor), as 8-bit text into the buffer; an
// error code of 0 is success.
using LenGetDataFunction = void (*)(void* database, const char* key, const char* field, char* buffer,
                                    LONG bufferSize, LONG* error);
using LenGetUnitFactorFunction = void (*)(void* database, const char* field, char* buffer, LONG bufferSize,
                                          LONG* error);

// The stand library's calls that open a stand, reach its lens component and close the stand again, each
// setting its error flag on failure, and the two readers.
struct LensStandCalls {
    void* (*openStand)(const char* root, const char* logicalFile, const char* physicalFile, const char* language,
                       int32_t* errorFlag) = nullptr;
    void* (*componentHandle)(void* stand, const char* name, int32_t* errorFlag) = nullptr;
    void (*closeStand)(void* stand, int32_t* errorFlag) = nullptr;
    LenGetDataFunction getData = nullptr;
    LenGetUnitFactorFunction getUnitFactor = nullptr;
};

class CMicLensSdkDB {
public:
    static constexpr LONG kBufferSize = 64;

    static void InstallStandCalls(const LensStandCalls& calls);

    // Closed until Open.
    CMicLensSdkDB() = default;
    CMicLensSdkDB(void* database, LenGetDataFunction getData, LenGetUnitFactorFunction getUnitFactor)
        : m_database(database), m_getData(getData), m_getUnitFactor(getUnitFactor) {}
    CMicLensSdkDB(const CMicLensSdkDB&) = delete;
    CMicLensSdkDB& operator=(const CMicLensSdkDB&) = delete;
    // Closes a stand of its own.
    virtual ~CMicLensSdkDB();

    // The lens component of the given stand when shared and given, else of a stand of its own opened with
    // "mic/onlyLensDB.ini" and "mic/psi.ini" of the data folder; stays closed when the stand calls fail or
    // were not installed.
    void Open(bool useShared, void* standHandle);
    // Closes a stand of its own; both handles are dropped in any case.
    void Close();
    bool IsOpen() const { return m_database != nullptr; }

    bool IsDatabaseOpen() const { return m_database != nullptr && m_getData && m_getUnitFactor; }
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

    // The lens data is keyed by the last six digits of an order number.
    static LONG NormalizeOrderNumber(LONG orderNumber);
    // The database key of an order number: its normal form in decimal.
    static std::string LensKey(LONG orderNumber);

private:
    void* m_stand = nullptr;
    void* m_database = nullptr;
    bool m_ownsStand = false;
    LenGetDataFunction m_getData = nullptr;
    LenGetUnitFactorFunction m_getUnitFactor = nullptr;
};

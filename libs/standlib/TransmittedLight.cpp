// The transmitted-light module (component 9, slot "Trdiamod"): field diaphragm, condenser aperture
// diaphragm and top lens, the top-lens type and seven stored rows of settings in the configuration,
// and the condenser's numerical aperture.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"
#include "libs/standlib/SimulationBlock.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

namespace pelmora {
namespace {

// Drives the transmitted-light module, on its server when the record has one and otherwise in the
// shared simulation block. TrdOpn creates the record that the other calls receive as their handle,
// and TrdClo destroys it. The three positioned parts go through one getter and one setter, steered
// by a constant Part that names keys, range, shared position and change word. The top-lens type
// and the stored rows live in the configuration data and never reach the server. The numerical
// aperture is computed from constants alone.
enum TransmittedLightKey : size_t {
    kOpen,
    kClose,
    kGetFieldDiaphragm,
    kSetFieldDiaphragm,
    kGetApertureDiaphragm,
    kSetApertureDiaphragm,
    kGetTopLens,
    kSetTopLens,
    kGetError,
    kGetChanges,
    kGetDescription,
    kGetVersion,
    kSetManualControl,
    kGetManualControl,
    kGetState,
    kInitFieldDiaphragm,
    kStoreFieldOffset,
    kInitApertureDiaphragm,
    kStoreApertureOffset,
};

// The order must match TransmittedLightKey, because the enumerators are used as indices when a
// server is called. The flag marks a key the server must have; the keys marked false are called
// only through CallOptional or after a Has test.
constexpr ServerKey kTransmittedLightKeys[] = {
    {"Open", true},
    {"Close", true},
    {"GetFldDiaPos", true},
    {"SetFldDiaPos", true},
    {"GetApeDiaPos", true},
    {"SetApeDiaPos", true},
    {"GetTopLens", true},
    {"SetTopLens", true},
    {"GetTrdError", true},
    {"GetTrdChng", true},
    {"GetTrdDescription", false},
    {"GetTrdVersion", false},
    {"SetTrdManualControl", false},
    {"GetTrdManualControl", false},
    {"GetTrdState", false},
    {"TrdInitFieldDia", false},
    {"TrdStoreOffsetFieldDia", false},
    {"TrdInitApertureDia", false},
    {"TrdStoreOffsetApertureDia", false},
};

constexpr int32_t kStateWords = 7;
constexpr int32_t kRows = 7;
constexpr int32_t kRowBuffer = 261;
constexpr int32_t kTypeBuffer = 16;
constexpr int32_t kHighestTopLensType = 3;

struct Range {
    int32_t low;
    int32_t high;
    // Both ends belong to the range.
    bool Holds(int32_t value) const { return value >= low && value <= high; }
};

// One of the three positioned parts: its server keys, its range, its shared position and change word.
struct Part {
    size_t get;
    size_t set;
    Range range;
    // A pointer to member, so the same two functions can work on any of the three shared atomics.
    std::atomic<int32_t> SimulatedTransmittedLight::*position;
    // Index into the shared change words, in the order TrdGetChg reports them: aperture 0, field
    // 1, top lens 2.
    size_t change;
};

constexpr Part kFieldDiaphragm{
    kGetFieldDiaphragm, kSetFieldDiaphragm, {0, 97}, &SimulatedTransmittedLight::fieldDiaphragm, 1};
constexpr Part kApertureDiaphragm{
    kGetApertureDiaphragm, kSetApertureDiaphragm, {0, 90}, &SimulatedTransmittedLight::apertureDiaphragm, 0};
// The lens has two positions counted from 1, so a position of 0 is refused by SetPosition.
constexpr Part kTopLens{kGetTopLens, kSetTopLens, {1, 2}, &SimulatedTransmittedLight::topLens, 2};

// A stored row's fields: top lens (no setting -1), field diaphragm, aperture diaphragm.
constexpr std::array<Range, 3> kRowFields = {{{-1, 2}, {-1, 97}, {-1, 90}}};

struct TransmittedLightRecord {
    ComponentHead head;
    std::unique_ptr<PhysicalServer> server;
};

uint16_t& Opens() {
    static uint16_t opens = 0;
    return opens;
}

SimulatedTransmittedLight& Shared() {
    return Simulation().transmittedLight;
}

// The cast checks nothing: module must come from TrdOpn and must not have been closed yet. Only
// TrdClo accepts null.
TransmittedLightRecord* Record(void* module) {
    return static_cast<TransmittedLightRecord*>(module);
}

const PhysicalServer* Server(void* module) {
    return Record(module)->server.get();
}

// The server's answer passes through the shared word, so the block follows the last reading. In
// the expression, part.position binds first and .* then applies it to the block.
int32_t GetPosition(void* module, const Part& part, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(module))
        Shared().*part.position = Server(module)->Call<int32_t>(part.get, errorFlag);
    return Shared().*part.position;
}

int32_t SetPosition(void* module, const Part& part, int32_t position, int32_t* errorFlag) {
    Clear(errorFlag);
    // A position out of range gives -1 but leaves errorFlag clear; field diaphragm 98, for
    // example, fails against 0 to 97 and never reaches the server.
    if (!part.range.Holds(position))
        return -1;
    // A negative server answer leaves both the shared position and the change word as they were.
    if (Server(module) && Server(module)->Call<int32_t>(part.set, errorFlag, position) < 0)
        return -1;
    Shared().*part.position = position;
    // The word is marked even when the new position equals the old one; a simulated module's
    // TrdGetChg collects and clears it.
    Shared().changes[part.change] = 2;
    return position;
}

// Rows and fields count from 1, so callers must subtract 1 from the field before indexing
// kRowFields.
bool ValidRowField(int32_t row, int32_t field) {
    return row >= 1 && row <= kRows && field >= 1 && field <= int32_t(kRowFields.size());
}

std::string RowKey(int32_t row) {
    return "Pos" + std::to_string(row);
}

// The numerical aperture of the linear condenser types: constant from the knee up, falling below it.
struct LinearCondenser {
    // The lowest position at which the aperture has its highest value; each position below it
    // costs lossPerPosition.
    int32_t knee;
    double highest;
    double lossPerPosition;
};
// The index is the condenser type, 0 to 3. The losses keep the aperture above zero down to
// position 0: type 0 ends at 0.248 - 75 * 0.0031 = 0.0155.
constexpr std::array<LinearCondenser, 4> kLinearCondensers = {{
    {75, 0.248, 0.0031},
    {65, 0.9, 0.0128},
    {65, 1.4, 0.0205},
    {65, 0.5, 0.0067},
}};
constexpr int32_t kLinearHighestPosition = 90;

// The index is the position, here 0 to 36. This table agrees with the next one up to position 25,
// then stays at 0.90 while the other climbs to 1.25.
constexpr double kType4Apertures[] = {0.05, 0.06, 0.08, 0.12, 0.16, 0.19, 0.23, 0.26, 0.30, 0.33,
                                      0.37, 0.40, 0.44, 0.47, 0.50, 0.54, 0.58, 0.61, 0.65, 0.68,
                                      0.72, 0.75, 0.79, 0.82, 0.86, 0.89, 0.90, 0.90, 0.90, 0.90,
                                      0.90, 0.90, 0.90, 0.90, 0.90, 0.90, 0.90};
constexpr double kType5Apertures[] = {0.05, 0.06, 0.08, 0.12, 0.16, 0.19, 0.23, 0.26, 0.30, 0.33,
                                      0.37, 0.40, 0.44, 0.47, 0.50, 0.54, 0.58, 0.61, 0.65, 0.68,
                                      0.72, 0.75, 0.79, 0.82, 0.86, 0.89, 0.92, 0.96, 1.00, 1.03,
                                      1.07, 1.10, 1.14, 1.19, 1.25, 1.25, 1.25};
constexpr double kType6Apertures[] = {0.07, 0.07, 0.08, 0.09, 0.11, 0.12, 0.13, 0.14, 0.16, 0.17, 0.18,
                                      0.19, 0.20, 0.22, 0.23, 0.24, 0.25, 0.26, 0.27, 0.28, 0.30, 0.31,
                                      0.32, 0.33, 0.34, 0.35, 0.36, 0.37, 0.39, 0.40, 0.41, 0.42, 0.43,
                                      0.45, 0.46, 0.47, 0.48, 0.50, 0.51, 0.52, 0.53};
// Types 4, 5 and 6 in that order. Each span carries its own length, which is also the position
// limit: 37 entries for the first two, 41 for the last.
constexpr std::array<std::span<const double>, 3> kTabledCondensers = {kType4Apertures, kType5Apertures,
                                                                      kType6Apertures};

} // namespace
} // namespace pelmora

using namespace pelmora;

void* TrdOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    // The smart pointer owns the record until release(), so each failing return below frees it.
    // The nothrow form turns lack of memory into a null that can be reported through errorFlag.
    auto record = std::unique_ptr<TransmittedLightRecord>(new (std::nothrow) TransmittedLightRecord{});
    if (!record) {
        Fail(errorFlag, kTransmittedLightId, kErrorMemory);
        return nullptr;
    }
    if (!OpenComponentServer(name, mode, kTransmittedLightId, kTransmittedLightKeys, record->head,
                             record->server, errorFlag))
        return nullptr;
    // Counted only after the open has succeeded, so that each count is matched by one TrdClo.
    ++Opens();
    return record.release();
}

void TrdClo(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!module)
        return;
    // The server pointer lives in the record, so closing has to come before the delete.
    CloseComponentServer(Record(module)->server, errorFlag);
    --Opens();
    delete Record(module);
}

char* TrdGetDescription(void* module, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(module) && Server(module)->Has(kGetDescription)) {
        Server(module)->Call<int32_t>(kGetDescription, errorFlag, buffer, size);
        // The server call's own return value is ignored; success is judged by errorFlag.
        return Failed(errorFlag) ? nullptr : buffer;
    }
    return DescriptionFromData(Record(module)->head, kTransmittedLightId, buffer, size, errorFlag);
}

int32_t TrdGetHardwareMode(void* module, int32_t* errorFlag) {
    return ZdrGetHardwareMode(module, errorFlag);
}

int32_t TrdGetFieldDiaPos(void* module, int32_t* errorFlag) {
    return GetPosition(module, kFieldDiaphragm, errorFlag);
}

int32_t TrdSetFieldDiaPos(void* module, int32_t position, int32_t* errorFlag) {
    return SetPosition(module, kFieldDiaphragm, position, errorFlag);
}

int32_t TrdGetApertureDiaPos(void* module, int32_t* errorFlag) {
    return GetPosition(module, kApertureDiaphragm, errorFlag);
}

int32_t TrdSetApertureDiaPos(void* module, int32_t position, int32_t* errorFlag) {
    return SetPosition(module, kApertureDiaphragm, position, errorFlag);
}

int32_t TrdGetTopLensPos(void* module, int32_t* errorFlag) {
    return GetPosition(module, kTopLens, errorFlag);
}

int32_t TrdSetTopLensPos(void* module, int32_t position, int32_t* errorFlag) {
    return SetPosition(module, kTopLens, position, errorFlag);
}

int32_t TrdGetTopLensType(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    const ComponentHead& head = Record(module)->head;
    char text[kTypeBuffer] = {};
    // A missing entry gives -1, which no valid type uses. Text that does not start with a number
    // gives 0 through atoi.
    if (!GetNamedString(head.operationalSection, "TopLensType", text, kTypeBuffer, head.dataFile))
        return -1;
    return std::atoi(text);
}

int32_t TrdSetTopLensType(void* module, int32_t type, int32_t* errorFlag) {
    Clear(errorFlag);
    if (type < 0 || type > kHighestTopLensType)
        return -1;
    const ComponentHead& head = Record(module)->head;
    WriteEntry(head.operationalSection, "TopLensType", std::to_string(type), head.dataFile);
    // Reading the entry back means the caller gets what the configuration now holds, not merely
    // the value passed in.
    return TrdGetTopLensType(module, errorFlag);
}

int32_t TrdGetData(void* module, int32_t row, int32_t field, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!ValidRowField(row, field))
        return -1;
    const ComponentHead& head = Record(module)->head;
    // The zeroed buffer makes an entry that is not filled in read as 0, so errorFlag has to be
    // checked as well.
    char text[kRowBuffer] = {};
    GetNamedData(head.operationalSection, RowKey(row).c_str(), field, text, kRowBuffer, head.dataFile,
                 kTransmittedLightId, errorFlag, &LastError());
    return std::atoi(text);
}

int32_t TrdSetData(void* module, int32_t row, int32_t field, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    // ValidRowField must come first, because field - 1 is then used as an index. The ranges differ
    // by field: 97 is accepted for field 2 and refused for field 3. The top lens range -1 to 2
    // includes 0, which is no lens position, so it is excluded separately.
    if (!ValidRowField(row, field) || !kRowFields[size_t(field - 1)].Holds(value) ||
        (field == 1 && value == 0))
        return -1;
    const ComponentHead& head = Record(module)->head;
    RplNamedData(head.operationalSection, RowKey(row).c_str(), field, std::to_string(value).c_str(),
                 head.dataFile, kTransmittedLightId, errorFlag, &LastError());
    // 1 says that the arguments were accepted; how the write went is told by errorFlag.
    return 1;
}

double TrdGetNumAp(void*, int32_t position, int32_t type, int32_t* errorFlag) {
    Clear(errorFlag);
    // The module is not used, so the result depends on type and position only. Type 1 at position
    // 60 lies 5 below its knee of 65 and gives 0.9 - 5 * 0.0128 = 0.836; from 65 to 90 it gives
    // 0.9.
    if (type >= 0 && type < int32_t(kLinearCondensers.size()) && position >= 0 &&
        position <= kLinearHighestPosition) {
        const LinearCondenser& condenser = kLinearCondensers[size_t(type)];
        return position >= condenser.knee
                   ? condenser.highest
                   : condenser.highest - (condenser.knee - position) * condenser.lossPerPosition;
    }
    // Types 4 to 6 become table indices 0 to 2; type 5 at position 30 reads 1.07. A linear type
    // with a bad position also arrives here, but its index is negative: type 2 at position 95
    // gives -2 and falls through to the error.
    const int32_t tabled = type - int32_t(kLinearCondensers.size());
    if (tabled >= 0 && tabled < int32_t(kTabledCondensers.size()) && position >= 0 &&
        position < int32_t(kTabledCondensers[size_t(tabled)].size()))
        return kTabledCondensers[size_t(tabled)][size_t(position)];
    Fail(errorFlag, kTransmittedLightId, kErrorInvalidParameter);
    return -1.0;
}

int32_t TrdGetHrdwError(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(module) ? Server(module)->HardwareError(kGetError, errorFlag) : 0;
}

int32_t TrdGetChg(void* module, int32_t* aperture, int32_t* field, int32_t* topLens, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(module))
        return Server(module)->Call<int32_t>(kGetChanges, errorFlag, aperture, field, topLens);
    // This order is that of the change words, so index i serves both arrays.
    int32_t* outputs[] = {aperture, field, topLens};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        // Each word is taken and reset in one step, even if its output pointer is null. After a
        // simulated TrdSetFieldDiaPos, the first call reports 2 for the field diaphragm and the
        // next reports 0.
        const int32_t change = Shared().changes[i].exchange(0);
        if (outputs[i])
            *outputs[i] = change;
    }
    return 1;
}

char* TrdGetVersion(void* module, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    if (!Server(module))
        return SimulatedVersion(kTransmittedLightId, buffer, size, errorFlag);
    Server(module)->CallOptional<int32_t>(kGetVersion, 0, errorFlag, buffer, size);
    return Failed(errorFlag) ? nullptr : buffer;
}

int32_t TrdSetManualControl(void* module, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    if (value != 0 && value != 1) {
        Fail(errorFlag, kTransmittedLightId, kErrorInvalidParameter);
        return -1;
    }
    // In simulation a valid value is accepted with 0 and not kept; TrdGetManualControl answers 0
    // there in any case.
    return Server(module) ? Server(module)->CallOptional<int32_t>(kSetManualControl, -1, errorFlag, value)
                          : 0;
}

int32_t TrdGetManualControl(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(module) ? Server(module)->CallOptional<int32_t>(kGetManualControl, -1, errorFlag) : 0;
}

void TrdGetState(void* module, int32_t* words, int32_t* errorFlag) {
    Clear(errorFlag);
    if (Server(module)) {
        Server(module)->CallOptional<int32_t>(kGetState, 0, errorFlag, words, kStateWords);
        return;
    }
    // A null array is tolerated in simulation. Otherwise it must have room for kStateWords
    // entries, the same count that is passed to a server.
    for (int32_t i = 0; words && i < kStateWords; ++i)
        words[i] = 0;
}

int32_t TrdInitFieldDia(void* module, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    // A simulated module echoes the value, so -1, the failure value handed to CallOptional, stands
    // out from ordinary values.
    return Server(module) ? Server(module)->CallOptional<int32_t>(kInitFieldDiaphragm, -1, errorFlag, value)
                          : value;
}

int32_t TrdStoreOffsetFieldDia(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(module) ? Server(module)->CallOptional<int32_t>(kStoreFieldOffset, 0, errorFlag) : 1;
}

int32_t TrdInitApertureDia(void* module, int32_t value, int32_t* errorFlag) {
    Clear(errorFlag);
    return Server(module)
               ? Server(module)->CallOptional<int32_t>(kInitApertureDiaphragm, -1, errorFlag, value)
               : value;
}

int32_t TrdStoreOffsetApertureDia(void* module, int32_t* errorFlag) {
    Clear(errorFlag);
    // Success is 1 in simulation, and the failure value for a server without this key is 0.
    return Server(module) ? Server(module)->CallOptional<int32_t>(kStoreApertureOffset, 0, errorFlag) : 1;
}

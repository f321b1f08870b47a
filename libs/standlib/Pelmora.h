/*
 * Declares the C-linkage interface through which a program opens the stand or a single component,
 * works with it and closes it again. An open function returns an untyped handle, which the caller
 * passes to the functions with the same prefix and finally to the matching close function. Results
 * come back as return values, through caller-owned buffers or through pointers, while failures
 * travel separately through the flag and the shared last-error record. That record holds one error
 * for the process, so it has to be fetched before a later failure overwrites it. The functions
 * have C linkage, but the declarations need a C++ compiler.
 */
#pragma once
// Pelmora: the stand library. One family of plain C functions per stand component (focus drive: Zdr)
// and the stand-wide functions that open the stand and reach its components. Every function that takes
// an error flag clears it on entry (unless said) and sets it to 1 on failure, the details going to the
// process's one last-error record (PelmoraGetLastError). Handles are opaque; null means none.

#include "libs/standlib/EventHub.h"
#include "libs/standutil/Zundel.h"

#include <cstdint>

// Keeps the symbols visible to programs even when the library is built with hidden visibility as
// the default. The definitions do not repeat it: they take both the visibility and the C linkage
// from these declarations, so a source file that defines one must include this header.
#define PELMORA_EXPORT __attribute__((visibility("default")))

extern "C" {

// The stand.
PELMORA_EXPORT void* PelmoraOpn(int32_t* errorFlag);
// Four text parameters of the same type stand side by side, so the compiler accepts them in any
// order; check the order at the call.
PELMORA_EXPORT void* PelmoraPrivateOpn(const char* root, const char* logicalFile, const char* physicalFile,
                                       const char* language, int32_t* errorFlag);
// Returns nothing, so a failure shows only in the flag and the last-error record.
PELMORA_EXPORT void PelmoraClo(void* stand, int32_t* errorFlag);
// The handle's type does not say which component it belongs to. The lamp and lens functions cast
// it straight to their own record, so a lamp handle given to a Len function would be read as the
// wrong structure.
PELMORA_EXPORT void* PelmoraGetComponentHandle(void* stand, const char* name, int32_t* errorFlag);
// Closes and opens the slot's component again; its new handle.
PELMORA_EXPORT void* PelmoraReopnComponent(void* stand, const char* name, int32_t* errorFlag);
// Copies the record and then zeroes it, so a second call straight after yields an empty one. A
// null record pointer just discards the error. The return value is always 0 and says nothing about
// whether an error was there; look into the record instead.
PELMORA_EXPORT int32_t PelmoraGetLastError(StandErrorRecord* record);
// The product of the magnifications along the image paths of that name; 1.0 when none has it.
PELMORA_EXPORT double PelmoraGetMagn(void* stand, const char* path, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraGetImagePaths(void* stand, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraIsStandComponent(void* stand, const char* name, int32_t* errorFlag);
// The return value is a number, unlike in LmpGetUnits, which returns the buffer or null; the two
// kinds of text getter cannot be checked in the same way.
PELMORA_EXPORT int32_t PelmoraGetStandName(void* stand, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraGetPortName(void* stand, const char* name, char* buffer, int32_t size,
                                          int32_t* errorFlag);
PELMORA_EXPORT void* PelmoraGetEventHandle(void* stand, int32_t* errorFlag);

// Calibration pairs: integer × divider / factor, and back rounded half away from zero.
PELMORA_EXPORT double LcvToDouble(int32_t value, uint64_t pair);
// The inverse of LcvToDouble: value × factor / divider. With factor 2 and divider 1 the integer 3
// stands for 1.5; on the way back 1.25 gives 2.5 and is rounded to 3, and -1.25 gives -3. Pairs
// such as LmpGetCal's carry the factor in the low 32 bits and the divider in the high ones.
PELMORA_EXPORT int32_t LcvFromDouble(double value, uint64_t pair);

// Stand events: the handle is PelmoraGetEventHandle's.
PELMORA_EXPORT int32_t PelmoraEvtSubscribe(void* hub, int32_t id, pelmora::EventCallback callback,
                                           intptr_t user, int32_t* errorFlag);
// Takes no callback and no user value, so the hub and the id alone say what is to be removed.
PELMORA_EXPORT int32_t PelmoraEvtUnsubscribe(void* hub, int32_t id, int32_t* errorFlag);
// Has no error flag; the return value is the only answer the caller gets directly.
PELMORA_EXPORT int32_t PelmoraEvtSetEvent(void* hub, int32_t id, int32_t data);
// Takes the record instead of the hub, so it is meant for code that already holds one.
PELMORA_EXPORT int32_t PelmoraEvtGetData(pelmora::StandEventRecord* record, int32_t* data);

// The stand's own settings.
PELMORA_EXPORT int32_t PelmoraSetStandManualControl(void* stand, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraSetStandAckMode(void* stand, int32_t mode, int32_t* errorFlag);
// The mode is the return value itself, so a caller that must tell a real answer from a failed call
// has to pass a flag and look at it.
PELMORA_EXPORT int32_t PelmoraGetStandAckMode(void* stand, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraSetStandTimeout(void* stand, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraGetStandTimeout(void* stand, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraSetStandUserSettings(void* stand, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraGetStandUserSettings(void* stand, int32_t* errorFlag);
// Takes neither a handle nor a flag, so it has no way to report a failure to its caller.
PELMORA_EXPORT void PelmoraClearUp(int32_t unused);
// A command of the stand outside the library's functions: its text, its parameter text and the reply
// buffer (261 bytes) go to the stand server as they are.
PELMORA_EXPORT int32_t PelmoraByPass(void* stand, const char* command, const char* parameters, char* reply,
                                     int32_t* errorFlag);
PELMORA_EXPORT char* PelmoraGetStandEpromVersion(void* stand, char* buffer, int32_t size, int32_t* errorFlag);
// Two separate results: the return value and the change word written through the pointer. Do not
// take one for the other.
PELMORA_EXPORT int32_t PelmoraGetChg(void* stand, int32_t* change, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraGetDescription(void* stand, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraGetStandManualControl(void* stand, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraInitialize(void* stand, int32_t* errorFlag);
PELMORA_EXPORT int32_t PelmoraBreak(void* stand, int32_t* errorFlag);
// The stand server alone, for the stand's configuration and download work; the stand's settings
// functions work on it.
PELMORA_EXPORT void* PelmoraDownloadOpen(int32_t* errorFlag);
// Counterpart of PelmoraDownloadOpen. Its handle stands for the stand server alone, so close it
// here and not with PelmoraClo, which belongs to the handles of the stand's own open functions.
PELMORA_EXPORT void PelmoraDownloadClose(void* download, int32_t* errorFlag);

// The lamps.
PELMORA_EXPORT void* LmpOpn(const char* name, int32_t mode, int32_t* errorFlag);
// A null handle is accepted and does nothing. After the call the handle is dead, even when the
// flag reports that the server could not be closed properly.
PELMORA_EXPORT void LmpClo(void* lamp, int32_t* errorFlag);
// Returns the caller's buffer, or null on failure. The text comes from the server if it offers
// one, otherwise from the configuration. Failure of the server call is recognised through the
// caller's flag, so with a null flag the buffer is returned in that case as well.
PELMORA_EXPORT char* LmpGetDescription(void* lamp, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t LmpGetHardwareMode(void* lamp, int32_t* errorFlag);
// The brightness in the selected unit. A failed server read returns 0, which is also a possible
// brightness, so look at the flag. A control value outside the table sets the flag too, but then
// the computed result is still returned.
PELMORA_EXPORT int32_t LmpGetBrightness(void* lamp, int32_t* errorFlag);
// Returns the value after clamping to the limits, in the selected unit, so a result different from
// the request shows that it was limited: with limits 0 and 100 a request of 130 returns 100. It is
// the requested brightness and not one read back from the lamp.
PELMORA_EXPORT int32_t LmpSetBrightness(void* lamp, int32_t value, int32_t* errorFlag);
// Answers from the handle without asking the server. The limit is worked out when the lamp is
// opened and again at each change of unit, so a value kept by the caller is stale after
// LmpSelectUnits.
PELMORA_EXPORT int32_t LmpGetLowLimit(void* lamp, int32_t* errorFlag);
PELMORA_EXPORT int32_t LmpGetUpperLimit(void* lamp, int32_t* errorFlag);
// Returns the configuration's list of column names as it stands. The control column is looked up
// in that same list, so its name appears among the units.
PELMORA_EXPORT char* LmpGetAllUnits(void* lamp, char* buffer, int32_t size, int32_t* errorFlag);
// Gives the name of the selected column, the same text that LmpSelectUnits takes, and not the
// label that LmpBinToAsc puts out. Null when the text could not be copied into the buffer.
PELMORA_EXPORT char* LmpGetUnits(void* lamp, char* buffer, int32_t size, int32_t* errorFlag);
// Belongs to the unit selected at the time of the call; fetch it again after LmpSelectUnits, or
// values will be converted with the old factor and divider.
PELMORA_EXPORT uint64_t LmpGetCal(void* lamp, int32_t* errorFlag);
// Returns 1 when the unit was changed and 0 when it was not, in which case the old one stays in
// force. A return of 1 can come with the flag set, when the new column cannot convert a limit.
// From then on brightness, limits, calibration and text are all in the new unit.
PELMORA_EXPORT int32_t LmpSelectUnits(void* lamp, const char* unit, int32_t* errorFlag);
// A simulated lamp always answers 0.
PELMORA_EXPORT int32_t LmpGetHrdwError(void* lamp, int32_t* errorFlag);
// For a simulated lamp the change word is reset by reading it, and the simulation is shared by
// both lamps, so two pollers take changes from each other. There the pointer may be null, which
// still resets the word, and the return value is 1.
PELMORA_EXPORT int32_t LmpGetChg(void* lamp, int32_t* change, int32_t* errorFlag);
// Turns a value that the caller supplies into text; the lamp itself is not read. The value must be
// in the currently selected unit, because its factor, divider and label are used.
PELMORA_EXPORT char* LmpBinToAsc(void* lamp, char* buffer, int32_t size, int32_t value, int32_t decimals,
                                 int32_t* errorFlag);
// Returns the buffer or null. A simulated lamp has a version text of its own, so a text alone does
// not prove that hardware is present.
PELMORA_EXPORT char* LmpGetVersion(void* lamp, char* buffer, int32_t size, int32_t* errorFlag);
// A simulated lamp writes 1 to state, if the pointer is not null, and returns 1.
PELMORA_EXPORT int32_t LmpGetState(void* lamp, int32_t* state, int32_t* errorFlag);
// Accepts just 0 and 1; another value returns -1 with error 17 before the server is asked. Without
// a server both are accepted and have no effect.
PELMORA_EXPORT int32_t LmpSetManualControl(void* lamp, int32_t value, int32_t* errorFlag);
// Always 0 without a server, whatever was set before.
PELMORA_EXPORT int32_t LmpGetManualControl(void* lamp, int32_t* errorFlag);

// The objective lens data.
PELMORA_EXPORT void* LenOpn(const char* name, int32_t mode, int32_t* errorFlag);
// Accepts a null handle. Nothing but the record is released, since the data file is looked into
// anew at each call.
PELMORA_EXPORT void LenClo(void* lens, int32_t* errorFlag);
PELMORA_EXPORT int32_t LenGetHardwareMode(void* lens, int32_t* errorFlag);
// Returns the buffer, or null with error 23 for an unknown or null column and error 19 for an
// objective without a word in that column. Underscores become spaces in the "Description" column
// alone.
PELMORA_EXPORT char* LenGetData(void* lens, const char* objective, const char* column, char* buffer,
                                int32_t size, int32_t* errorFlag);
// The same as LenGetData with the column "Description", but the parameters are ordered
// differently: here the buffer and its size come before the objective. Both texts are pointers,
// and a literal passed as the buffer is what the compiler would notice, not two swapped char
// arrays.
PELMORA_EXPORT char* LenGetDescription(void* lens, char* buffer, int32_t size, const char* objective,
                                       int32_t* errorFlag);
// LenGetData with the column "OrderName"; underscores in the name are kept. The buffer comes
// before the objective, as in LenGetDescription.
PELMORA_EXPORT char* LenGetOrderName(void* lens, char* buffer, int32_t size, const char* objective,
                                     int32_t* errorFlag);
// Returns the unit text of a column. The two errors are distinct: 23 when the column is unknown
// and 20 when the column has no unit.
PELMORA_EXPORT char* LenGetUnits(void* lens, const char* column, char* buffer, int32_t size,
                                 int32_t* errorFlag);
// Returns text, so the caller converts it before calculating. A known column without a factor
// gives error 21.
PELMORA_EXPORT char* LenGetUnitFactor(void* lens, const char* column, char* buffer, int32_t size,
                                      int32_t* errorFlag);
// Index 1 to 21 selects a magnification class; 0 gives an empty text and the count 0. The buffer
// receives the names with a space between the lines, and the return value is the number of names,
// not the length. For "A B" and "C" it holds "A B C" and 3 is returned. On failure it is -1.
PELMORA_EXPORT int32_t LenGetAllNamesPerMag(void* lens, int32_t index, char* buffer, int32_t size,
                                            int32_t* errorFlag);

// The focus drive.
PELMORA_EXPORT void* ZdrOpn(const char* name, int32_t mode, int32_t* errorFlag);
// Returns nothing, so pass a flag if the outcome of closing matters.
PELMORA_EXPORT void ZdrClo(void* focus, int32_t* errorFlag);
PELMORA_EXPORT char* ZdrGetDescription(void* focus, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetHardwareMode(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetAllPosModes(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetPos(void* focus, int32_t mode, int32_t* errorFlag);
// Three integers could be confused here: the value comes before the mode, while ZdrGetPos takes
// the mode directly after the handle.
PELMORA_EXPORT int32_t ZdrSetPos(void* focus, int32_t value, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetOffs(void* focus, int32_t offset, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrIsMoving(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetLowLimit(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetLowLimit(void* focus, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetUpperLimit(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetUpperLimit(void* focus, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT char* ZdrGetAllUnits(void* focus, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT char* ZdrGetUnits(void* focus, char* buffer, int32_t size, int32_t* errorFlag);
// A 64-bit result. Storing it in an int32_t would lose the high half, and with it one of the two
// numbers.
PELMORA_EXPORT uint64_t ZdrGetCal(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSelectUnits(void* focus, const char* column, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetHrdwError(void* focus, int32_t* errorFlag);
// Four words come back through separate pointers of the same type, so their order in the call
// decides which variable receives which word.
PELMORA_EXPORT int32_t ZdrGetChg(void* focus, int32_t* position, int32_t* zero, int32_t* third, int32_t* step,
                                 int32_t* errorFlag);
PELMORA_EXPORT char* ZdrLogPosToAsc(void* focus, char* buffer, int32_t size, int32_t value, int32_t decimals,
                                    const char* unit, int32_t* errorFlag);
// Starts a motion without giving a target; ZdrStopMoveConst is its counterpart.
PELMORA_EXPORT int32_t ZdrMoveConst(void* focus, int32_t speed, int32_t* errorFlag);
// Unlike ZdrMoveConst it has no return value; a failed stop can be seen only through the flag, so
// do not pass null where that matters.
PELMORA_EXPORT void ZdrStopMoveConst(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetLowThreshold(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetUpperThreshold(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetLowThreshold(void* focus, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetUpperThreshold(void* focus, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetStepWidth(void* focus, int32_t step, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetStepWidth(void* focus, int32_t* errorFlag);
PELMORA_EXPORT char* ZdrGetVersion(void* focus, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetState(void* focus, int32_t* words, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetManualControl(void* focus, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetManualControl(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetRamp(void* focus, int32_t ramp, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetRamp(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrSetMaxSpeed(void* focus, int32_t speed, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrGetMaxSpeed(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrInitialize(void* focus, int32_t* errorFlag);
PELMORA_EXPORT int32_t ZdrBreak(void* focus, int32_t* errorFlag);
PELMORA_EXPORT double ZdrMicronsFromControl(void* focus, int32_t control, int32_t* errorFlag);
// Opposite direction of ZdrMicronsFromControl. Control values are whole numbers, so converting
// microns to control and back need not return the exact starting value.
PELMORA_EXPORT int32_t ZdrControlFromMicrons(void* focus, double microns, int32_t* errorFlag);
PELMORA_EXPORT double ZdrSpeedFromCounts(void* focus, int32_t counts, int32_t* errorFlag);
// Counts are whole numbers as well, so a speed converted here and back with ZdrSpeedFromCounts may
// differ slightly from the one given.
PELMORA_EXPORT int32_t ZdrCountsFromSpeed(void* focus, double speed, int32_t* errorFlag);
// The maximum goes through the pointer; the return value is a separate number.
PELMORA_EXPORT int32_t ZdrGetMaximumAdmissableSpeed(void* focus, int32_t* maximum, int32_t* errorFlag);

// The motorised stage. Pairs are one 64-bit value, X in the low half; axis 1 is X, 2 is Y. Target and
// source of the dynamics: 1 the configuration, 2 the hardware.
PELMORA_EXPORT void* StgOpn(const char* name, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT void StgClo(void* stage, int32_t* errorFlag);
PELMORA_EXPORT char* StgGetDescription(void* stage, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetHardwareMode(void* stage, int32_t* errorFlag);
// Take X as int32_t(uint32_t(pair)) and Y as int32_t(pair >> 32). X = -1 and Y = 2 arrive as
// 0x00000002FFFFFFFF; both halves must be cast back to signed, or -1 is read as 4294967295.
PELMORA_EXPORT uint64_t StgGetPos(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetPosX(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetPosY(void* stage, int32_t* errorFlag);
// The logical targets after clamping.
PELMORA_EXPORT uint64_t StgSetPos(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
PELMORA_EXPORT uint64_t StgSetPosXY(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
// Returns nothing, in contrast to StgSetPosXY, so the targets reached by an offset are not handed
// back by this call.
PELMORA_EXPORT void StgSetPosXYOffs(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
PELMORA_EXPORT uint64_t StgGetLowLimit(void* stage, int32_t* errorFlag);
// The limits are passed as two numbers but returned as one pair, to be split like the result of
// StgGetPos.
PELMORA_EXPORT uint64_t StgSetLowLimit(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
PELMORA_EXPORT uint64_t StgGetUpperLimit(void* stage, int32_t* errorFlag);
PELMORA_EXPORT uint64_t StgSetUpperLimit(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
PELMORA_EXPORT char* StgGetAllUnits(void* stage, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT char* StgGetUnits(void* stage, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT uint64_t StgGetCal(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSelectUnits(void* stage, const char* unit, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetHrdwError(void* stage, int32_t* errorFlag);
// The changes of the two axes come back separately, with a further word after them; they are not
// packed into a pair.
PELMORA_EXPORT int32_t StgGetChg(void* stage, int32_t* x, int32_t* y, int32_t* third, int32_t* errorFlag);
PELMORA_EXPORT char* StgLogPosToAscX(void* stage, char* buffer, int32_t size, int32_t value, int32_t decimals,
                                     const char* unit, int32_t* errorFlag);
PELMORA_EXPORT char* StgLogPosToAscY(void* stage, char* buffer, int32_t size, int32_t value, int32_t decimals,
                                     const char* unit, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetSpeed(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
// Unlike the position getters, the speeds come back through two pointers, and the return value is
// not a pair.
PELMORA_EXPORT int32_t StgGetSpeed(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgBreak(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetLowerThresholdXY(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetUpperThresholdXY(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetLowerThresholdXY(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetUpperThresholdXY(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetManualControl(void* stage, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetManualControl(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetAckMode(void* stage, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetAckMode(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetControlUnit(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgInit(void* stage, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetTimeout(void* stage, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetTimeout(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetDynamics(void* stage, int32_t number, int32_t direction, const int32_t* values,
                                      int32_t count, int32_t target, int32_t* errorFlag);
// The values pointer must lead to at least count int32_t elements, as the count is the only size
// the function is told. Direction and source are plain integers on either side of it, so the
// compiler does not notice a mix-up.
PELMORA_EXPORT int32_t StgGetDynamics(void* stage, int32_t number, int32_t direction, int32_t* values,
                                      int32_t count, int32_t source, int32_t* errorFlag);
// Curves are known by name: create, set, get and delete all identify the curve by the same text,
// not by a handle that would have to be released.
PELMORA_EXPORT int32_t StgCreateNewDynCurve(void* stage, const char* name, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgDeleteDynCurve(void* stage, const char* name, int32_t* errorFlag);
// The names, each followed by a comma; their number, -1 when the buffer is too small.
PELMORA_EXPORT int32_t StgGetAllDynCurves(void* stage, char* buffer, int32_t size, int32_t* errorFlag);
// Fields "Control", "Mode" and "Values".
PELMORA_EXPORT int32_t StgSetDynCurveData(void* stage, const char* name, const char* field,
                                          const int32_t* values, int32_t count, int32_t* errorFlag);
// The same named field that StgSetDynCurveData writes, read into an array whose number of elements
// is given by count.
PELMORA_EXPORT int32_t StgGetDynCurveData(void* stage, const char* name, const char* field, int32_t* values,
                                          int32_t count, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetRamp(void* stage, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetRamp(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetNoOfFootswitches(void* stage, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetFootswitchState(void* stage, int32_t number, int32_t* errorFlag);
// Returns 64 bits, whereas StgGetFootswitchState returns 32; do not store the result in an
// int32_t.
PELMORA_EXPORT uint64_t StgResetFootswitch(void* stage, int32_t number, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetRange(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetRange(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgSetFactor(void* stage, int32_t first, int32_t second, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetFactor(void* stage, int32_t* first, int32_t* second, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetVersion(void* stage, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetOrigin(void* stage, int32_t* errorFlag);
// The travel range kept in the configuration.
PELMORA_EXPORT int32_t StgLoadRange(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag);
// Takes the range by value, while StgLoadRange fills two pointers. It is StgSetRange that has no
// connection with the configuration in its description, so choose between the two pairs with care.
PELMORA_EXPORT int32_t StgSaveRange(void* stage, int32_t x, int32_t y, int32_t* errorFlag);
// The array has no length parameter, so the caller must know how many words to provide.
PELMORA_EXPORT void StgGetState(void* stage, int32_t* words, int32_t* errorFlag);
PELMORA_EXPORT double StgMicronsFromControl(void* stage, int32_t axis, int32_t control, int32_t* errorFlag);
// The axis is 1 or 2, not counted from 0, and comes before the value to be converted.
PELMORA_EXPORT int32_t StgControlFromMicrons(void* stage, int32_t axis, double microns, int32_t* errorFlag);
PELMORA_EXPORT double StgSpeedFromCounts(void* stage, int32_t axis, int32_t counts, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgCountsFromSpeed(void* stage, int32_t axis, double speed, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetMaximumAdmissableSpeed(void* stage, int32_t* x, int32_t* y, int32_t* errorFlag);
PELMORA_EXPORT int32_t StgGetSavedPoint(void* stage, int32_t number, int32_t* x, int32_t* y,
                                        int32_t* errorFlag);
// Number comes first, then the coordinates; all three are int32_t and can be swapped without a
// compiler message.
PELMORA_EXPORT int32_t StgSavePoint(void* stage, int32_t number, int32_t x, int32_t y, int32_t* errorFlag);
// The tube: its type, optical path and magnification, and on tubes with automatic functions the zoom,
// beam splitter (positions 0 to 4), port prisms (1 or 2) and sensor mode.
PELMORA_EXPORT void* TubOpn(const char* name, int32_t mode, int32_t* errorFlag);
// Takes the handle from TubOpn; with no return value, a failure shows only in the flag.
PELMORA_EXPORT void TubClo(void* tube, int32_t* errorFlag);
PELMORA_EXPORT char* TubGetDescription(void* tube, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetHardwareMode(void* tube, int32_t* errorFlag);
PELMORA_EXPORT char* TubGetVersion(void* tube, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubIsOverlayAvailable(void* tube, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubExistsAutoFuncs(void* tube, int32_t* errorFlag);
PELMORA_EXPORT double TubGetMagFactor(void* tube, int32_t* errorFlag);
// Position 0 to 10 of the manual changer; -1 outside.
PELMORA_EXPORT int32_t TubSetMagFactor(void* tube, int32_t position, int32_t* errorFlag);
// Store 1 keeps the path in the configuration. 1 success, 0 failure.
PELMORA_EXPORT int32_t TubSetOpticalPath(void* tube, const char* entry, const char* exit, int32_t store,
                                         int32_t* errorFlag);
// Entry and exit have a buffer and a size each, and each size must describe its own buffer.
PELMORA_EXPORT int32_t TubGetOpticalPath(void* tube, char* entry, int32_t entrySize, char* exit,
                                         int32_t exitSize, int32_t* errorFlag);
PELMORA_EXPORT double TubGetMag(void* tube, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetZoomPos(void* tube, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubSetZoomPos(void* tube, int32_t zoom, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubStartZoom(void* tube, int32_t direction, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubStopZoom(void* tube, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetBeamSplitterPos(void* tube, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubSetBeamSplitterPos(void* tube, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetPrismPos(void* tube, int32_t prism, int32_t* errorFlag);
// Prism and position are both small integers: the prism, 1 or 2, is named first and its position
// second.
PELMORA_EXPORT int32_t TubSetPrismPos(void* tube, int32_t prism, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubIsValidPortNo(void* tube, int32_t prism, int32_t port, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubSetSensorMode(void* tube, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetSensorMode(void* tube, int32_t* errorFlag);
// The tube's exits, camera adapters and camera chips: named records of comma fields. Names and values
// hold no comma and no line break. Lists are the names, each followed by a comma.
PELMORA_EXPORT int32_t TubGetAllExitsTypeAndTop(void* tube, const char* tubeType, char* buffer, int32_t size,
                                                int32_t* errorFlag);
PELMORA_EXPORT int32_t TubCreateNewExit(void* tube, const char* name, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubDeleteExit(void* tube, const char* name, int32_t* errorFlag);
// Two names "A" and "B" give "A,B,", which takes 5 bytes with the terminator. Splitting at the
// commas leaves an empty last piece that is not a name.
PELMORA_EXPORT int32_t TubGetAllExits(void* tube, char* buffer, int32_t size, int32_t* errorFlag);
// The value is passed as text, whatever the field means. A comma in it would be read as the start
// of the next field of the record.
PELMORA_EXPORT int32_t TubSetExitData(void* tube, const char* name, const char* field, const char* value,
                                      int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetExitData(void* tube, const char* name, const char* field, char* buffer,
                                      int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubCreateNewConstAdapter(void* tube, const char* name, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubDeleteConstAdapter(void* tube, const char* name, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetAllConstAdapters(void* tube, char* buffer, int32_t size, int32_t* errorFlag);
// The adapter's fields follow the rules of the exits: text values, without a comma or a line
// break.
PELMORA_EXPORT int32_t TubSetConstAdapterData(void* tube, const char* name, const char* field,
                                              const char* value, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetConstAdapterData(void* tube, const char* name, const char* field, char* buffer,
                                              int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubCreateNewChip(void* tube, const char* name, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubDeleteChip(void* tube, const char* name, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubGetAllChips(void* tube, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TubSetChipData(void* tube, const char* name, const char* field, const char* value,
                                      int32_t* errorFlag);
// Name and field select the text; the buffer and its size follow them, the reverse of the order in
// LenGetDescription.
PELMORA_EXPORT int32_t TubGetChipData(void* tube, const char* name, const char* field, char* buffer,
                                      int32_t size, int32_t* errorFlag);

// The tube optics: positions 1 to TopGetNoOfPositions, each with a factor and a type.
PELMORA_EXPORT void* TopOpn(const char* name, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT void TopClo(void* optics, int32_t* errorFlag);
PELMORA_EXPORT char* TopGetDescription(void* optics, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TopGetHardwareMode(void* optics, int32_t* errorFlag);
PELMORA_EXPORT char* TopGetVersion(void* optics, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TopGetNoOfPositions(void* optics, int32_t* errorFlag);
// -1.0 for a position out of range, without an error.
PELMORA_EXPORT double TopGetMag(void* optics, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT double TopGetCurrentMag(void* optics, int32_t* errorFlag);
// Positions start at 1, so a loop over them runs from 1 up to and including TopGetNoOfPositions.
PELMORA_EXPORT int32_t TopSetCurrentPos(void* optics, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TopGetPositionType(void* optics, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TopGetCurrentPos(void* optics, int32_t* errorFlag);

// The IC turret.
PELMORA_EXPORT void* IctOpn(const char* name, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT void IctClo(void* turret, int32_t* errorFlag);
PELMORA_EXPORT char* IctGetDescription(void* turret, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t IctGetHardwareMode(void* turret, int32_t* errorFlag);
PELMORA_EXPORT int32_t IctGetMaxPos(void* turret, int32_t* errorFlag);
PELMORA_EXPORT int32_t IctGetPos(void* turret, int32_t* errorFlag);
// Target and source: 1 the configuration, 2 the hardware.
PELMORA_EXPORT int32_t IctSetPosData(void* turret, int32_t target, int32_t position, int32_t value,
                                     int32_t* errorFlag);
// The value read comes through the pointer and not as the return value. The source stands before
// the position, and both are integers.
PELMORA_EXPORT int32_t IctGetPosData(void* turret, int32_t source, int32_t position, int32_t* value,
                                     int32_t* errorFlag);
PELMORA_EXPORT int32_t IctGetHrdwError(void* turret, int32_t* errorFlag);
PELMORA_EXPORT int32_t IctGetChg(void* turret, int32_t* change, int32_t* errorFlag);
PELMORA_EXPORT char* IctGetVersion(void* turret, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t IctSetManualControl(void* turret, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t IctGetManualControl(void* turret, int32_t* errorFlag);

// The objective turret. Positions are the logical positions of the selected unit column; source and
// target 1 are the configuration, 2 the hardware.
PELMORA_EXPORT int32_t TurGetOpnParams(char* name, int32_t size, int32_t* mode);
// The mode is chosen by the caller here; TurGetOpnParams, which has no handle and no flag, can be
// called before the turret is open.
PELMORA_EXPORT void* TurOpn(const char* name, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT void TurClo(void* turret, int32_t* errorFlag);
PELMORA_EXPORT char* TurGetDescription(void* turret, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetHardwareMode(void* turret, int32_t* errorFlag);
// The "Lens" value of the current hole as decimal text (up to 30 characters).
PELMORA_EXPORT char* TurGetLens(void* turret, char* buffer, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurSetLens(void* turret, const char* lens, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetPos(void* turret, int32_t* errorFlag);
// Takes a logical position of the selected unit column, so the same number may mean another hole
// after TurSelectUnits.
PELMORA_EXPORT int32_t TurSetPos(void* turret, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetLowLimit(void* turret, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetUpperLimit(void* turret, int32_t* errorFlag);
PELMORA_EXPORT char* TurGetUnits(void* turret, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurSelectUnits(void* turret, const char* units, int32_t* errorFlag);
PELMORA_EXPORT char* TurGetAllUnits(void* turret, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetID(void* turret, int32_t* errorFlag);
// 1 written to the configuration, 2 to the hardware, -1 failed.
PELMORA_EXPORT int32_t TurSetLensPosData(void* turret, int32_t target, int32_t position, const char* name,
                                         int32_t value, int32_t* errorFlag);
// 1 read from the configuration, 2 from the hardware, -1 failed.
PELMORA_EXPORT int32_t TurGetLensPosData(void* turret, int32_t source, int32_t position, const char* name,
                                         int32_t* value, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetHrdwError(void* turret, int32_t* errorFlag);
// Three words through three pointers of one type; keep the order position, immersion, third.
PELMORA_EXPORT int32_t TurGetChg(void* turret, int32_t* position, int32_t* immersion, int32_t* third,
                                 int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetOperMode(void* turret, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurSetOperMode(void* turret, int32_t mode, int32_t* errorFlag);
// Takes a number of holes to move by, not a logical position as TurSetPos does.
PELMORA_EXPORT int32_t TurSetPosRel(void* turret, int32_t holes, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurSetImmDryMode(void* turret, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetImmDryMode(void* turret, int32_t* errorFlag);
PELMORA_EXPORT char* TurGetVersion(void* turret, char* buffer, int32_t size, int32_t* errorFlag);
// Four words.
PELMORA_EXPORT void TurGetState(void* turret, int32_t* words, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurSetManualControl(void* turret, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurGetManualControl(void* turret, int32_t* errorFlag);
PELMORA_EXPORT int32_t TurInitialize(void* turret, int32_t* errorFlag);
// Has no parameter but the handle and the flag, so it acts on the turret as a whole.
PELMORA_EXPORT int32_t TurBreak(void* turret, int32_t* errorFlag);

// The fluorescence module: filter-cube positions 1 to the position count, shutter positions 1 to 6.
PELMORA_EXPORT void* FloOpn(const char* name, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT void FloClo(void* module, int32_t* errorFlag);
PELMORA_EXPORT char* FloGetDescription(void* module, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetHardwareMode(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetMaxFiltercubes(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetPos(void* module, int32_t* errorFlag);
// Filter-cube positions and shutter positions are separate ranges; a valid number for one may be
// outside the other, which FloSetShutterPos expects.
PELMORA_EXPORT int32_t FloSetPos(void* module, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetShutterPos(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloSetShutterPos(void* module, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetShutterMode(void* module, int32_t* word1, int32_t* word2, int32_t* word3,
                                         int32_t* errorFlag);
// The cube names of the list kind, each followed by ","; their number, -1 on failure.
PELMORA_EXPORT int32_t FloGetAllVarnokNames(void* module, char* buffer, int32_t size, int32_t kind,
                                            int32_t* errorFlag);
// Cube, field and value are three texts in a row, so a swapped pair compiles without a message.
PELMORA_EXPORT int32_t FloSetUserDefinedData(void* module, const char* cube, const char* field,
                                             const char* value, int32_t* errorFlag);
// The length of the value, -1 on failure.
PELMORA_EXPORT int32_t FloGetData(void* module, const char* cube, const char* field, char* buffer,
                                  int32_t size, int32_t* errorFlag);
// 1, -1 on failure, -2 for a cube no list names.
PELMORA_EXPORT int32_t FloSetPosName(void* module, int32_t target, int32_t position, const char* cube,
                                     int32_t* errorFlag);
// The source tells whether the name is read from the configuration or the hardware, and it stands
// before the position.
PELMORA_EXPORT int32_t FloGetPosName(void* module, int32_t source, int32_t position, char* buffer,
                                     int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloSetPosDescription(void* module, int32_t position, const char* text,
                                            int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetPosDescription(void* module, int32_t position, char* buffer, int32_t size,
                                            int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetHrdwError(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetChg(void* module, int32_t* position, int32_t* shutter, int32_t* errorFlag);
// The flag whether the cubes' names come from the hardware; the error flag stays as it is.
PELMORA_EXPORT int32_t FloAdvancedVarnokFilterNameHandling(void* module, int32_t* errorFlag);
// The name goes into a buffer with a size and the type through a pointer of its own.
PELMORA_EXPORT int32_t FloGetVarnokFilterNameAndType(void* module, int32_t position, char* name, int32_t size,
                                                     int32_t* type, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloSetVarnokFilterNameAndType(void* module, int32_t position, const char* name,
                                                     int32_t type, int32_t* errorFlag);
PELMORA_EXPORT char* FloGetVersion(void* module, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloSetManualControl(void* module, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t FloGetManualControl(void* module, int32_t* errorFlag);
// The text buffer and its size stand between the two word pointers; word2 follows the size and is
// easily left out of place.
PELMORA_EXPORT int32_t FloGetState(void* module, int32_t* word1, char* text, int32_t size, int32_t* word2,
                                   int32_t* errorFlag);

// The transmitted-light module. Positions out of range answer -1 without an error.
PELMORA_EXPORT void* TrdOpn(const char* name, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT void TrdClo(void* module, int32_t* errorFlag);
PELMORA_EXPORT char* TrdGetDescription(void* module, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetHardwareMode(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetFieldDiaPos(void* module, int32_t* errorFlag);
// A position out of range can be recognised only by the return value -1, as the flag stays clear;
// checking the flag alone would miss it.
PELMORA_EXPORT int32_t TrdSetFieldDiaPos(void* module, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetApertureDiaPos(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdSetApertureDiaPos(void* module, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetTopLensPos(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdSetTopLensPos(void* module, int32_t position, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetTopLensType(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdSetTopLensType(void* module, int32_t type, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetData(void* module, int32_t row, int32_t field, int32_t* errorFlag);
// Row, field and value are three integers in a row, in the order that TrdGetData uses for its
// first two.
PELMORA_EXPORT int32_t TrdSetData(void* module, int32_t row, int32_t field, int32_t value,
                                  int32_t* errorFlag);
// Takes the aperture position and the lens type from the caller rather than implying the current
// ones.
PELMORA_EXPORT double TrdGetNumAp(void* module, int32_t aperturePosition, int32_t lensType,
                                  int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetHrdwError(void* module, int32_t* errorFlag);
// The aperture comes before the field here, although the position functions above are declared
// with the field first.
PELMORA_EXPORT int32_t TrdGetChg(void* module, int32_t* aperture, int32_t* field, int32_t* topLens,
                                 int32_t* errorFlag);
PELMORA_EXPORT char* TrdGetVersion(void* module, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdSetManualControl(void* module, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdGetManualControl(void* module, int32_t* errorFlag);
// Neither a count nor a return value: the caller must supply enough words, and failure is seen
// only in the flag.
PELMORA_EXPORT void TrdGetState(void* module, int32_t* words, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdInitFieldDia(void* module, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdStoreOffsetFieldDia(void* module, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdInitApertureDia(void* module, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t TrdStoreOffsetApertureDia(void* module, int32_t* errorFlag);

// The photo automat: commands passed through to its server; the simulation answers fixed values.
PELMORA_EXPORT void* PhoOpn(const char* name, int32_t mode, int32_t* errorFlag);
PELMORA_EXPORT void PhoClo(void* photo, int32_t* errorFlag);
PELMORA_EXPORT char* PhoGetDescription(void* photo, char* buffer, int32_t size, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoGetHardwareMode(void* photo, int32_t* errorFlag);
// From here on the functions mainly hand their words on to the server, so an answer from a
// simulated photo automat is a fixed value and says nothing about earlier settings.
PELMORA_EXPORT int32_t PhoTolmarIni(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDataCor(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDataCtl(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoWind(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoData8(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoData32(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoStatCam(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoAsaStat(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoRewindMode(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefBelst(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefMfb(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoAnzMfb(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefTime(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoStartExpo(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPostExpo(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPreExpo(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoStopExpo(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoContiMess(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoTimeStat(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoStatus(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPosPrism(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPosShutter(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoSetLED(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPhotoInt(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoSet3200(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefFrame(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefAsa(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefSsf(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoAlignSpot(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPhotoRef(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoSetCode(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoComTest(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoBaudrate(void* photo, int32_t value, int32_t* errorFlag);
// The text pointer has no size beside it, so the function cannot know how much room the caller
// provided.
PELMORA_EXPORT int32_t PhoEpromChk(void* photo, char* text, int32_t word, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoGetCode(void* photo, int32_t* errorFlag);
// Takes 28 words of one type by position, with the flag last. A word left out is reported by the
// compiler, two swapped ones are not.
PELMORA_EXPORT int32_t PhoPCStore(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5,
                                  int32_t w6, int32_t w7, int32_t w8, int32_t w9, int32_t w10, int32_t w11,
                                  int32_t w12, int32_t w13, int32_t w14, int32_t w15, int32_t w16,
                                  int32_t w17, int32_t w18, int32_t w19, int32_t w20, int32_t w21,
                                  int32_t w22, int32_t w23, int32_t w24, int32_t w25, int32_t w26,
                                  int32_t w27, int32_t w28, int32_t* errorFlag);
// Returns two texts and 26 words, not the 28 words that PhoPCStore takes, so the two parameter
// lists cannot be matched number for number.
PELMORA_EXPORT int32_t PhoPCRecall(void* photo, char* text1, char* text2, int32_t* out1, int32_t* out2,
                                   int32_t* out3, int32_t* out4, int32_t* out5, int32_t* out6, int32_t* out7,
                                   int32_t* out8, int32_t* out9, int32_t* out10, int32_t* out11,
                                   int32_t* out12, int32_t* out13, int32_t* out14, int32_t* out15,
                                   int32_t* out16, int32_t* out17, int32_t* out18, int32_t* out19,
                                   int32_t* out20, int32_t* out21, int32_t* out22, int32_t* out23,
                                   int32_t* out24, int32_t* out25, int32_t* out26, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoLFMirror(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoHardStatus(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefCor(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefProg(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoSysStore(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoSysRecall(void* photo, int32_t value, int32_t* errorFlag);
// Returns a double, unlike its neighbours; keeping the result in an integer would cut off its
// fraction.
PELMORA_EXPORT double PhoDefSens(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoEpromSens(void* photo, char* text, int32_t word, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoFilmStore(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t w4,
                                    int32_t* errorFlag);
// Two numbers and a text come back through pointers. The text has no size parameter, so its room
// must be agreed with the server.
PELMORA_EXPORT int32_t PhoFilmRecall(void* photo, int32_t value, int32_t* first, int32_t* second, char* text,
                                     int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoMessPrg(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoKalZoom(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoKalSpot(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefRef(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoSevU(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoStatCamO(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoBlenden(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPosSevFilm(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPosFb1(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPosFb2(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPosMb1(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoPosMb2(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoFbTst(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoMbTst(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoBlenStat(void* photo, int32_t* errorFlag);
PELMORA_EXPORT double PhoPcMess(void* photo, int32_t value, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoMessPrg1(void* photo, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoMessPrg2(void* photo, int32_t* errorFlag);
// Has 35 output words against the 26 of PhoPCRecall, so the calls are not interchangeable; the
// flag is the last pointer, after out35, and has the same type as the words.
PELMORA_EXPORT int32_t PhoPCRecall2(void* photo, char* text1, char* text2, int32_t* out1, int32_t* out2,
                                    int32_t* out3, int32_t* out4, int32_t* out5, int32_t* out6, int32_t* out7,
                                    int32_t* out8, int32_t* out9, int32_t* out10, int32_t* out11,
                                    int32_t* out12, int32_t* out13, int32_t* out14, int32_t* out15,
                                    int32_t* out16, int32_t* out17, int32_t* out18, int32_t* out19,
                                    int32_t* out20, int32_t* out21, int32_t* out22, int32_t* out23,
                                    int32_t* out24, int32_t* out25, int32_t* out26, int32_t* out27,
                                    int32_t* out28, int32_t* out29, int32_t* out30, int32_t* out31,
                                    int32_t* out32, int32_t* out33, int32_t* out34, int32_t* out35,
                                    int32_t* errorFlag);
// Takes 37 words where PhoPCStore takes 28 and PhoPCRecall2 gives back 35; count the arguments
// against this list when changing a call.
PELMORA_EXPORT int32_t PhoPCStore2(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5,
                                   int32_t w6, int32_t w7, int32_t w8, int32_t w9, int32_t w10, int32_t w11,
                                   int32_t w12, int32_t w13, int32_t w14, int32_t w15, int32_t w16,
                                   int32_t w17, int32_t w18, int32_t w19, int32_t w20, int32_t w21,
                                   int32_t w22, int32_t w23, int32_t w24, int32_t w25, int32_t w26,
                                   int32_t w27, int32_t w28, int32_t w29, int32_t w30, int32_t w31,
                                   int32_t w32, int32_t w33, int32_t w34, int32_t w35, int32_t w36,
                                   int32_t w37, int32_t* errorFlag);
PELMORA_EXPORT int32_t PhoDefLamp(void* photo, int32_t value, int32_t* errorFlag);
}

// The photo automat (component 11, slot "Photo"): the stand's camera controller. Each command passes its
// words unchanged to the server's function of the same key and answers that function's result; with no
// server it answers a fixed value. What a command does on the device is the server's business.

#include "libs/standlib/Component.h"
#include "libs/standlib/LastError.h"
#include "libs/standlib/Pelmora.h"
#include "libs/standlib/PhysicalServer.h"
#include "libs/standlib/SimulationBlock.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <span>

namespace pelmora {
namespace {

// In binding order, which decides which missing key an open reports.
enum PhotoKey : size_t {
    kOpen,
    kClose,
    kTolmarIni,
    kDataCor,
    kDataCtl,
    kWind,
    kData8,
    kData32,
    kStatCam,
    kAsaStat,
    kRewindMode,
    kDefBelst,
    kDefMfb,
    kAnzMfb,
    kDefTime,
    kStartExpo,
    kPostExpo,
    kPreExpo,
    kStopExpo,
    kContiMess,
    kTimeStat,
    kStatus,
    kPosPrism,
    kPosShutter,
    kSetLED,
    kPhotoInt,
    kSet3200,
    kLFMirror,
    kHardStatus,
    kDefCor,
    kDefFrame,
    kDefAsa,
    kDefSsf,
    kDefProg,
    kAlignSpot,
    kSysStore,
    kSysRecall,
    kDefSens,
    kSetCode,
    kComTest,
    kBaudrate,
    kEpromChk,
    kGetCode,
    kPCStore,
    kPCRecall,
    kEpromSens,
    kFilmStore,
    kFilmRecall,
    kMessPrg,
    kPCStore2,
    kPCRecall2,
    kKalZoom,
    kKalSpot,
    kSevU,
    kDefRef,
    kStatCamO,
    kPosSevFilm,
    kPosFb1,
    kPosFb2,
    kPosMb1,
    kPosMb2,
    kFbTst,
    kMbTst,
    kBlenStat,
    kPcMess,
    kBlenden,
    kMessPrg1,
    kMessPrg2,
    kPhotoRef,
    kDefLamp,
};

constexpr ServerKey kPhotoKeys[] = {
    {"Open", true},       {"Close", true},     {"TolmarIni", true},  {"DataCor", true},
    {"DataCtl", true},    {"Wind", true},      {"Data8", true},      {"Data32", true},
    {"StatCam", true},    {"AsaStat", true},   {"RewindMode", true}, {"DefBelst", true},
    {"DefMfb", true},     {"AnzMfb", true},    {"DefTime", true},    {"StartExpo", true},
    {"PostExpo", true},   {"PreExpo", true},   {"StopExpo", true},   {"ContiMess", true},
    {"TimeStat", true},   {"Status", true},    {"PosPrism", true},   {"PosShutter", true},
    {"SetLED", true},     {"PhotoInt", true},  {"Set3200", true},    {"LFMirror", true},
    {"HardStatus", true}, {"DefCor", true},    {"DefFrame", true},   {"DefAsa", true},
    {"DefSsf", true},     {"DefProg", true},   {"AlignSpot", true},  {"SysStore", true},
    {"SysRecall", true},  {"DefSens", true},   {"SetCode", true},    {"ComTest", true},
    {"Baudrate", true},   {"EpromChk", true},  {"GetCode", true},    {"PCStore", true},
    {"PCRecall", true},   {"EpromSens", true}, {"FilmStore", true},  {"FilmRecall", true},
    {"MessPrg", true},    {"PCStore2", true},  {"PCRecall2", true},  {"KalZoom", true},
    {"KalSpot", true},    {"SevU", true},      {"DefRef", true},     {"StatCamO", true},
    {"PosSevFilm", true}, {"PosFb1", true},    {"PosFb2", true},     {"PosMb1", true},
    {"PosMb2", true},     {"FbTst", true},     {"MbTst", true},      {"BlenStat", true},
    {"PcMess", true},     {"Blenden", true},   {"MessPrg1", true},   {"MessPrg2", true},
    {"PhotoRef", true},   {"DefLamp", true},
};

constexpr const char* kEpromCheckText = "1234 1234 999 V9.99 29.02.99";
constexpr const char* kEpromSensorText = "V000.000";
constexpr const char* kFilmText = "Agfachrome RSX 50";
constexpr const char* kProgramText1 = "Test 32";
constexpr const char* kProgramText2 = "Test 8";
constexpr int32_t kFilmWords[] = {3, 20};
constexpr int32_t kProgramRecallWords[] = {100, 100, 0, 0, 0, 0, 0, 0, 0, 25, 0, 0, 0,
                                           0,   0,   0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0};
constexpr int32_t kProgramRecall2Words[] = {100, 100, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 25, 0, 0, 0, 0,
                                            0,   0,   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0};
static_assert(std::size(kProgramRecallWords) == 26 && std::size(kProgramRecall2Words) == 35);

constexpr int32_t kFilmWindBase = 200;

struct PhotoRecord {
    ComponentHead head;
    std::unique_ptr<PhysicalServer> server;
};

uint16_t& Opens() {
    static uint16_t opens = 0;
    return opens;
}

SimulatedPhoto& Shared() {
    return Simulation().photo;
}

PhotoRecord* Record(void* photo) {
    return static_cast<PhotoRecord*>(photo);
}

// Clears the flag, as every command does; true when no server is bound.
bool Simulating(void* photo, int32_t* errorFlag) {
    Clear(errorFlag);
    return !Record(photo)->server;
}

template <typename Result, typename... Args>
Result Forward(void* photo, size_t key, int32_t* errorFlag, Args... args) {
    return Record(photo)->server->Call<Result>(key, errorFlag, args...);
}

// Commands whose server result is not used: the caller learns of a failure from the flag alone.
template <typename... Args> int32_t Confirmed(void* photo, size_t key, int32_t* errorFlag, Args... args) {
    if (!Simulating(photo, errorFlag))
        Forward<int32_t>(photo, key, errorFlag, args...);
    return 1;
}

int32_t FilmWound() {
    return Shared().filmWind + kFilmWindBase;
}

// The simulation writes its texts whole: the caller's buffers must hold them.
int32_t SimulatedText(char* buffer, const char* text) {
    if (buffer)
        std::strcpy(buffer, text);
    return 1;
}

void WriteWords(std::initializer_list<int32_t*> outputs, std::span<const int32_t> values) {
    size_t i = 0;
    for (int32_t* output : outputs) {
        if (output)
            *output = values[i];
        ++i;
    }
}

int32_t SimulatedFilmRecall(int32_t* first, int32_t* second, char* text) {
    WriteWords({first, second}, kFilmWords);
    return SimulatedText(text, kFilmText);
}

int32_t SimulatedProgramRecall(char* text1, char* text2, std::initializer_list<int32_t*> outputs,
                               std::span<const int32_t> values) {
    SimulatedText(text1, kProgramText1);
    SimulatedText(text2, kProgramText2);
    WriteWords(outputs, values);
    return 1;
}

} // namespace
} // namespace pelmora

using namespace pelmora;

void* PhoOpn(const char* name, int32_t mode, int32_t* errorFlag) {
    Clear(errorFlag);
    auto record = std::unique_ptr<PhotoRecord>(new (std::nothrow) PhotoRecord{});
    if (!record) {
        Fail(errorFlag, kPhotoId, kErrorMemory);
        return nullptr;
    }
    if (!OpenComponentServer(name, mode, kPhotoId, kPhotoKeys, record->head, record->server, errorFlag,
                             ServerModes::kEveryHardwareMode))
        return nullptr;
    ++Opens();
    return record.release();
}

// Leaves the caller's flag as it was passed.
void PhoClo(void* photo, int32_t* errorFlag) {
    if (!photo)
        return;
    CloseComponentServer(Record(photo)->server, errorFlag);
    --Opens();
    delete Record(photo);
}

char* PhoGetDescription(void* photo, char* buffer, int32_t size, int32_t* errorFlag) {
    Clear(errorFlag);
    return DescriptionFromData(Record(photo)->head, kPhotoId, buffer, size, errorFlag);
}

int32_t PhoGetHardwareMode(void* photo, int32_t* errorFlag) {
    return ZdrGetHardwareMode(photo, errorFlag);
}

int32_t PhoTolmarIni(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kTolmarIni, errorFlag);
}

int32_t PhoDataCor(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDataCor, errorFlag, value);
}

int32_t PhoDataCtl(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDataCtl, errorFlag, value);
}

int32_t PhoWind(void* photo, int32_t value, int32_t* errorFlag) {
    Shared().filmWind = value;
    return Simulating(photo, errorFlag) ? value : Forward<int32_t>(photo, kWind, errorFlag, value);
}

int32_t PhoData8(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kData8, errorFlag, value);
}

int32_t PhoData32(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kData32, errorFlag, value);
}

int32_t PhoStatCam(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? FilmWound() : Forward<int32_t>(photo, kStatCam, errorFlag);
}

int32_t PhoAsaStat(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 135 : Forward<int32_t>(photo, kAsaStat, errorFlag);
}

int32_t PhoRewindMode(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kRewindMode, errorFlag, value);
}

int32_t PhoDefBelst(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefBelst, errorFlag, value);
}

int32_t PhoDefMfb(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefMfb, errorFlag, value);
}

int32_t PhoAnzMfb(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kAnzMfb, errorFlag, value);
}

int32_t PhoDefTime(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefTime, errorFlag, value);
}

int32_t PhoStartExpo(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kStartExpo, errorFlag);
}

int32_t PhoPostExpo(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kPostExpo, errorFlag);
}

int32_t PhoPreExpo(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kPreExpo, errorFlag);
}

int32_t PhoStopExpo(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 100 : Forward<int32_t>(photo, kStopExpo, errorFlag);
}

int32_t PhoContiMess(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kContiMess, errorFlag, value);
}

int32_t PhoTimeStat(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 53 : Forward<int32_t>(photo, kTimeStat, errorFlag);
}

int32_t PhoStatus(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 0 : Forward<int32_t>(photo, kStatus, errorFlag);
}

int32_t PhoPosPrism(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kPosPrism, errorFlag, value);
}

int32_t PhoPosShutter(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 100 : Forward<int32_t>(photo, kPosShutter, errorFlag, w1, w2);
}

int32_t PhoSetLED(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kSetLED, errorFlag, w1, w2);
}

int32_t PhoPhotoInt(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kPhotoInt, errorFlag, value);
}

int32_t PhoSet3200(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kSet3200, errorFlag, value);
}

int32_t PhoDefFrame(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefFrame, errorFlag, value);
}

int32_t PhoDefAsa(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefAsa, errorFlag, value);
}

int32_t PhoDefSsf(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefSsf, errorFlag, value);
}

int32_t PhoAlignSpot(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kAlignSpot, errorFlag, w1, w2);
}

int32_t PhoPhotoRef(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kPhotoRef, errorFlag);
}

int32_t PhoSetCode(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kSetCode, errorFlag, value);
}

int32_t PhoComTest(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kComTest, errorFlag, value);
}

int32_t PhoBaudrate(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kBaudrate, errorFlag, value);
}

int32_t PhoEpromChk(void* photo, char* text, int32_t word, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? SimulatedText(text, kEpromCheckText)
                                        : Forward<int32_t>(photo, kEpromChk, errorFlag, text, word);
}

int32_t PhoGetCode(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 0 : Forward<int32_t>(photo, kGetCode, errorFlag);
}

int32_t PhoPCStore(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5, int32_t w6,
                   int32_t w7, int32_t w8, int32_t w9, int32_t w10, int32_t w11, int32_t w12, int32_t w13,
                   int32_t w14, int32_t w15, int32_t w16, int32_t w17, int32_t w18, int32_t w19, int32_t w20,
                   int32_t w21, int32_t w22, int32_t w23, int32_t w24, int32_t w25, int32_t w26, int32_t w27,
                   int32_t w28, int32_t* errorFlag) {
    return Simulating(photo, errorFlag)
               ? 1
               : Forward<int32_t>(photo, kPCStore, errorFlag, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11,
                                  w12, w13, w14, w15, w16, w17, w18, w19, w20, w21, w22, w23, w24, w25, w26,
                                  w27, w28);
}

int32_t PhoPCRecall(void* photo, char* text1, char* text2, int32_t* out1, int32_t* out2, int32_t* out3,
                    int32_t* out4, int32_t* out5, int32_t* out6, int32_t* out7, int32_t* out8, int32_t* out9,
                    int32_t* out10, int32_t* out11, int32_t* out12, int32_t* out13, int32_t* out14,
                    int32_t* out15, int32_t* out16, int32_t* out17, int32_t* out18, int32_t* out19,
                    int32_t* out20, int32_t* out21, int32_t* out22, int32_t* out23, int32_t* out24,
                    int32_t* out25, int32_t* out26, int32_t* errorFlag) {
    if (Simulating(photo, errorFlag))
        return SimulatedProgramRecall(text1, text2,
                                      {out1,  out2,  out3,  out4,  out5,  out6,  out7,  out8,  out9,
                                       out10, out11, out12, out13, out14, out15, out16, out17, out18,
                                       out19, out20, out21, out22, out23, out24, out25, out26},
                                      kProgramRecallWords);
    return Forward<int32_t>(photo, kPCRecall, errorFlag, text1, text2, out1, out2, out3, out4, out5, out6,
                            out7, out8, out9, out10, out11, out12, out13, out14, out15, out16, out17, out18,
                            out19, out20, out21, out22, out23, out24, out25, out26);
}

int32_t PhoLFMirror(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kLFMirror, errorFlag, value);
}

int32_t PhoHardStatus(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 0 : Forward<int32_t>(photo, kHardStatus, errorFlag);
}

int32_t PhoDefCor(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefCor, errorFlag, value);
}

int32_t PhoDefProg(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefProg, errorFlag, value);
}

int32_t PhoSysStore(void* photo, int32_t w1, int32_t w2, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kSysStore, errorFlag, w1, w2);
}

int32_t PhoSysRecall(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 0 : Forward<int32_t>(photo, kSysRecall, errorFlag, value);
}

double PhoDefSens(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1.0 : Forward<double>(photo, kDefSens, errorFlag, w1, w2, w3);
}

int32_t PhoEpromSens(void* photo, char* text, int32_t word, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? SimulatedText(text, kEpromSensorText)
                                        : Forward<int32_t>(photo, kEpromSens, errorFlag, text, word);
}

int32_t PhoFilmStore(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kFilmStore, errorFlag, w1, w2, w3, w4);
}

int32_t PhoFilmRecall(void* photo, int32_t value, int32_t* first, int32_t* second, char* text,
                      int32_t* errorFlag) {
    return Simulating(photo, errorFlag)
               ? SimulatedFilmRecall(first, second, text)
               : Forward<int32_t>(photo, kFilmRecall, errorFlag, value, first, second, text);
}

int32_t PhoMessPrg(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kMessPrg, errorFlag);
}

int32_t PhoKalZoom(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kKalZoom, errorFlag, value);
}

int32_t PhoKalSpot(void* photo, int32_t* errorFlag) {
    return Confirmed(photo, kKalSpot, errorFlag);
}

int32_t PhoDefRef(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kDefRef, errorFlag, value);
}

int32_t PhoSevU(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kSevU, errorFlag, value);
}

int32_t PhoStatCamO(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? FilmWound() : Forward<int32_t>(photo, kStatCamO, errorFlag);
}

int32_t PhoBlenden(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kBlenden, errorFlag, value);
}

int32_t PhoPosSevFilm(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kPosSevFilm, errorFlag, value);
}

int32_t PhoPosFb1(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kPosFb1, errorFlag, value);
}

int32_t PhoPosFb2(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kPosFb2, errorFlag, value);
}

int32_t PhoPosMb1(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kPosMb1, errorFlag, value);
}

int32_t PhoPosMb2(void* photo, int32_t value, int32_t* errorFlag) {
    return Confirmed(photo, kPosMb2, errorFlag, value);
}

int32_t PhoFbTst(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 135 : Forward<int32_t>(photo, kFbTst, errorFlag);
}

int32_t PhoMbTst(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 135 : Forward<int32_t>(photo, kMbTst, errorFlag);
}

int32_t PhoBlenStat(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 135 : Forward<int32_t>(photo, kBlenStat, errorFlag);
}

double PhoPcMess(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1.0 : Forward<double>(photo, kPcMess, errorFlag, value);
}

int32_t PhoMessPrg1(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kMessPrg1, errorFlag);
}

int32_t PhoMessPrg2(void* photo, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kMessPrg2, errorFlag);
}

int32_t PhoPCRecall2(void* photo, char* text1, char* text2, int32_t* out1, int32_t* out2, int32_t* out3,
                     int32_t* out4, int32_t* out5, int32_t* out6, int32_t* out7, int32_t* out8, int32_t* out9,
                     int32_t* out10, int32_t* out11, int32_t* out12, int32_t* out13, int32_t* out14,
                     int32_t* out15, int32_t* out16, int32_t* out17, int32_t* out18, int32_t* out19,
                     int32_t* out20, int32_t* out21, int32_t* out22, int32_t* out23, int32_t* out24,
                     int32_t* out25, int32_t* out26, int32_t* out27, int32_t* out28, int32_t* out29,
                     int32_t* out30, int32_t* out31, int32_t* out32, int32_t* out33, int32_t* out34,
                     int32_t* out35, int32_t* errorFlag) {
    if (Simulating(photo, errorFlag))
        return SimulatedProgramRecall(
            text1, text2, {out1,  out2,  out3,  out4,  out5,  out6,  out7,  out8,  out9,  out10, out11, out12,
                           out13, out14, out15, out16, out17, out18, out19, out20, out21, out22, out23, out24,
                           out25, out26, out27, out28, out29, out30, out31, out32, out33, out34, out35},
            kProgramRecall2Words);
    return Forward<int32_t>(photo, kPCRecall2, errorFlag, text1, text2, out1, out2, out3, out4, out5, out6,
                            out7, out8, out9, out10, out11, out12, out13, out14, out15, out16, out17, out18,
                            out19, out20, out21, out22, out23, out24, out25, out26, out27, out28, out29,
                            out30, out31, out32, out33, out34, out35);
}

int32_t PhoPCStore2(void* photo, int32_t w1, int32_t w2, int32_t w3, int32_t w4, int32_t w5, int32_t w6,
                    int32_t w7, int32_t w8, int32_t w9, int32_t w10, int32_t w11, int32_t w12, int32_t w13,
                    int32_t w14, int32_t w15, int32_t w16, int32_t w17, int32_t w18, int32_t w19, int32_t w20,
                    int32_t w21, int32_t w22, int32_t w23, int32_t w24, int32_t w25, int32_t w26, int32_t w27,
                    int32_t w28, int32_t w29, int32_t w30, int32_t w31, int32_t w32, int32_t w33, int32_t w34,
                    int32_t w35, int32_t w36, int32_t w37, int32_t* errorFlag) {
    return Simulating(photo, errorFlag)
               ? 1
               : Forward<int32_t>(photo, kPCStore2, errorFlag, w1, w2, w3, w4, w5, w6, w7, w8, w9, w10, w11,
                                  w12, w13, w14, w15, w16, w17, w18, w19, w20, w21, w22, w23, w24, w25, w26,
                                  w27, w28, w29, w30, w31, w32, w33, w34, w35, w36, w37);
}

int32_t PhoDefLamp(void* photo, int32_t value, int32_t* errorFlag) {
    return Simulating(photo, errorFlag) ? 1 : Forward<int32_t>(photo, kDefLamp, errorFlag, value);
}

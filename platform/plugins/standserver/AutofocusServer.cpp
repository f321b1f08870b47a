// The stand-in's score server: a focus score that peaks where the test says, taken at the stand-in's
// own focus drive, and a score list sampled while the drive moves at the speed the sweep commanded.
// Its functions take only their own arguments, as score servers do.

#include "platform/plugins/standserver/ServerFace.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace {

using SweepStart = int32_t (*)(int32_t);

struct ScoreState {
    int32_t peak = 0;
    int32_t width = 1000;
    double height = 1000.0;
    std::map<int32_t, double> fixed;
    int32_t sweepSpeed = 0;
    SweepStart sweepStart = nullptr;
    // A count that the score list reports in place of the samples it took, when set.
    int32_t reportedCount = -1;
};

ScoreState& Scores() {
    static ScoreState state;
    return state;
}

double ScoreAt(int32_t position) {
    const ScoreState& state = Scores();
    if (const auto fixed = state.fixed.find(position); fixed != state.fixed.end())
        return fixed->second;
    const double distance = double(position - state.peak) / state.width;
    return state.height / (1.0 + distance * distance);
}

// Records the call; false when the test made the key fail.
bool Called(const char* key, const std::string& arguments) {
    int32_t flag = 0;
    char record[276] = {};
    return standserver::Enter(key, arguments, 700, &flag, record);
}

} // namespace

SERVER_EXPORT int32_t SrvFocOpen(int32_t argument) {
    std::lock_guard guard(standserver::Lock());
    return Called("FocOpen", std::to_string(argument)) ? standserver::Answer("FocOpen", 1) : 0;
}

SERVER_EXPORT int32_t SrvFocClose() {
    std::lock_guard guard(standserver::Lock());
    Called("FocClose", "");
    return 1;
}

SERVER_EXPORT int32_t SrvFocReadScore(double* score, int32_t wait) {
    std::lock_guard guard(standserver::Lock());
    if (!Called("FocReadScore", std::to_string(wait)) || !score)
        return 0;
    *score = ScoreAt(standserver::FocusPosition(false));
    return 1;
}

SERVER_EXPORT int32_t SrvFocIsEnabled() {
    std::lock_guard guard(standserver::Lock());
    Called("FocIsEnabled", "");
    return 1;
}

// Starts the sweep through the library's callback, then takes one sample per step of the moving drive.
SERVER_EXPORT int32_t SrvFocGetScoreList(double* scores, int32_t count, int32_t* delivered) {
    SweepStart start = nullptr;
    int32_t speed = 0;
    {
        std::lock_guard guard(standserver::Lock());
        if (!Called("FocGetScoreList", std::to_string(count)))
            return -1;
        start = Scores().sweepStart;
        speed = Scores().sweepSpeed;
    }
    if (!start || start(speed) != 1)
        return -1;
    std::lock_guard guard(standserver::Lock());
    for (int32_t i = 0; i < count && i < 200; ++i)
        scores[i] = ScoreAt(standserver::FocusPosition(true));
    *delivered = Scores().reportedCount >= 0 ? Scores().reportedCount : count;
    return 0;
}

// 101 the sweep's speed, 102 the sweep-start callback, 103 whether the accelerated search is offered,
// 115 the sampling constant of the speed formula; others are recorded and answer the injected value.
SERVER_EXPORT int32_t SrvFocControl(int32_t command, void* data) {
    std::lock_guard guard(standserver::Lock());
    if (!Called("FocControl", std::to_string(command)))
        return 0;
    ScoreState& state = Scores();
    switch (command) {
    case 101:
        state.sweepSpeed = *static_cast<int32_t*>(data);
        break;
    case 102:
        state.sweepStart = reinterpret_cast<SweepStart>(data);
        break;
    case 103:
        *static_cast<int32_t*>(data) = standserver::Answer("FocControl103", 1);
        break;
    case 115:
        *static_cast<double*>(data) = 1.0;
        break;
    default:
        break;
    }
    return standserver::Answer("FocControl", 1);
}

// The test face: the score peaks at the absolute drive position with the height, falling to half at
// width away; a position set with a score answers that score.
SERVER_EXPORT void StandServerSetFocusPeak(int32_t peak, int32_t width, double height) {
    std::lock_guard guard(standserver::Lock());
    Scores() = ScoreState{peak, width, height, {}, 0, nullptr, -1};
}

SERVER_EXPORT void StandServerSetScoreAt(int32_t position, double score) {
    std::lock_guard guard(standserver::Lock());
    Scores().fixed[position] = score;
}

SERVER_EXPORT void StandServerSetReportedCount(int32_t count) {
    std::lock_guard guard(standserver::Lock());
    Scores().reportedCount = count;
}

#include "libs/framegrabber/Pellix.h"

#include "libs/framegrabber/FrameGrabber.h"
#include "varnok/Version.h"

#include <charconv>
#include <cstring>

namespace {

VARNOK_EMBED_VERSION(kVersionMark);

constexpr int kVersion = 208;

pellix::FrameGrabber& Grabber() {
    static pellix::FrameGrabber grabber;
    return grabber;
}

} // namespace

// Nothing thrown inside may cross the C interface: the functions that can throw catch everything.

int nPellix = 0;

CPellix::CPellix() = default;
CPellix& CPellix::operator=(const CPellix&) = default;

extern "C" {

int fnPellixOpenDevice(char* iniFile, char* message) try {
    return Grabber().Open(iniFile, message);
} catch (...) {
    return -1;
}

int fnPellixCloseDevice() {
    return Grabber().Close();
}

int fnPellixGetVersion() {
    return Grabber().IsOpen() ? kVersion : -1;
}

float fnPellixGetRevision() {
    const auto info = Grabber().IsOpen() ? Grabber().Info() : std::nullopt;
    if (!info)
        return 0;
    const char* text = info->revision;
    float revision = 0;
    std::from_chars(text, text + strnlen(text, sizeof info->revision), revision);
    return revision;
}

int fnPellixGetSerial(char* out) {
    const auto info = Grabber().IsOpen() && out ? Grabber().Info() : std::nullopt;
    if (!info)
        return -1;
    const size_t length = strnlen(info->serial, sizeof info->serial);
    std::memcpy(out, info->serial, length);
    out[length] = '\0';
    return 0;
}

uint8_t* fnPellixGetMemoryPtr() {
    const auto memory = Grabber().IsOpen() ? Grabber().Memory() : std::nullopt;
    return memory ? memory->address : nullptr;
}

uint32_t fnPellixGetMemoryWidth() {
    const auto memory = Grabber().IsOpen() ? Grabber().Memory() : std::nullopt;
    return memory ? memory->pitch : 0;
}

int fnPellixGetCurrLine() {
    return 0;
}

int fnPellixIsBusy() {
    return 0;
}

int fnPellixGetAcqState() {
    if (!Grabber().IsOpen() || !Grabber().Device().query)
        return 0;
    return Grabber().Device().query(&Grabber().Device(), 2, 0, 0);
}

uint32_t fnPellixEnabAcq() {
    return Grabber().IsOpen() ? Grabber().EnableAcquisition() : 0;
}

uint32_t fnPellixDisabAcq() {
    return Grabber().IsOpen() ? Grabber().DisableAcquisition() : 0;
}

uint32_t fnPellixSetFormat(int width, int height) try {
    return Grabber().IsOpen() ? Grabber().SetFormat(width, height) : 0;
} catch (...) {
    return Grabber().StatusNumber();
}
}

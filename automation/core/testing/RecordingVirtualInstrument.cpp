/*
 * Keeps what is written to the instrument in public fields and logs each write. Setters that hold
 * a value update the field first and then call Log, so the onWrite callback already sees the new
 * state. Bands, filter wheels, AOTFs, beam splitter lines and trigger timing are only logged and
 * leave the reported values as they were.
 */
#include "automation/core/testing/RecordingVirtualInstrument.h"

#include "roi/core/ROIs.h"

CRecordingVirtualInstrument::~CRecordingVirtualInstrument() {
    // Another instrument may have been installed since; only the object that is still installed
    // may clear the place.
    if (CVirtualScannerSettings::GetInstrument() == this)
        CVirtualScannerSettings::SetInstrument(nullptr);
}

bool CRecordingVirtualInstrument::GetBands(std::vector<SMultiBand>& out) const {
    // Without a spectrophotometer the caller's vector is left as it was, even when bands holds
    // entries.
    if (!spectrophotometer)
        return false;
    out = bands;
    return true;
}

void CRecordingVirtualInstrument::SetShutter(EVirtualShutter shutter, bool open) {
    // The enumerator's value is the index, so it must lie between 0 and 4. The log entry names the
    // shutter but not whether it opened.
    shutters[size_t(shutter)] = open;
    Log("shutter:" + std::to_string(int(shutter)));
}

void CRecordingVirtualInstrument::SetScanSpeed(LONG value) {
    speed = value;
    Log("speed:" + std::to_string(value));
}

void CRecordingVirtualInstrument::SetScanFormat(LONG x, LONG y) {
    formatX = x;
    formatY = y;
    Log("format:" + std::to_string(x) + "x" + std::to_string(y));
}

void CRecordingVirtualInstrument::SetZoom(LONG value) {
    zoom = value;
    Log("zoom:" + std::to_string(value));
}

void CRecordingVirtualInstrument::SetBand(const SMultiBand& band) {
    Log("band:" + std::to_string(band.Unit));
}

void CRecordingVirtualInstrument::ApplyDetector(const SDetectorCondition& detector, bool) {
    // Replaces every held entry of that channel. A channel that is not held is not added, but the
    // write is still logged.
    for (SDetectorCondition& held : detectors)
        if (held.Channel == detector.Channel)
            held = detector;
    Log("detector:" + std::to_string(detector.Channel));
}

void CRecordingVirtualInstrument::ApplyFilterWheel(const SWheel& wheel, bool forced) {
    // Forced writes are marked at the end: kind 3 gives wheel:3, or wheel:3! when forced.
    Log("wheel:" + std::to_string(wheel.Kind) + (forced ? "!" : ""));
}

void CRecordingVirtualInstrument::SetScanDirection(LONG value) {
    direction = value;
    Log("direction:" + std::to_string(value));
}

void CRecordingVirtualInstrument::SetPhase(LONG value) {
    phase = value;
    Log("phase:" + std::to_string(value));
}

void CRecordingVirtualInstrument::ApplyRoiScan(bool on, const CROIs& rois) {
    roiScan = on;
    // The entry carries the count of the rois, not the switch, so switching off with two of them
    // logs roiscan:2.
    Log("roiscan:" + std::to_string(rois.GetCount()));
}

void CRecordingVirtualInstrument::ApplyAotf(const SVirtualAOTF& aotf) {
    Log("aotf:" + std::to_string(aotf.Kind));
}

void CRecordingVirtualInstrument::ApplyBeamSplitterLine(const SLaserLineSetting& line) {
    Log("welvar:" + std::to_string(line.Wavelength));
}

void CRecordingVirtualInstrument::SetSecondCrystal(bool on) {
    secondCrystal = on;
    Log("crystal");
}

void CRecordingVirtualInstrument::ApplyStage(const SVirtualStageSettings& value) {
    stage = value;
    Log("stage");
}

void CRecordingVirtualInstrument::SetTriggerOutTiming(LONG cycle, LONG offset) {
    Log("trigger:" + std::to_string(cycle) + "," + std::to_string(offset));
}

std::vector<std::string> CRecordingVirtualInstrument::Categories() const {
    std::vector<std::string> categories;
    for (const std::string& entry : log) {
        // Entries without a colon, such as stage, make find return npos, and substr then takes the
        // whole entry.
        const std::string category = entry.substr(0, entry.find(':'));
        // Only neighbours are merged: speed:400, speed:800, zoom:2, speed:400 becomes speed, zoom,
        // speed.
        if (categories.empty() || categories.back() != category)
            categories.push_back(category);
    }
    return categories;
}

void CRecordingVirtualInstrument::Log(std::string entry) {
    // Stored before the callback runs, so onWrite finds the entry at the end of the log. The
    // callback gets the parameter and not the stored element, so it stays valid if further writes
    // make the log grow.
    log.push_back(entry);
    if (onWrite)
        onWrite(entry);
}

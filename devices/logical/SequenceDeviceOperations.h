#pragma once
// The operations of the scan settings that walk the devices: the per-line AOTF values of a sequence
// configuration, the detector values of its channels in an image's description, and the set-up that
// binds the beam-splitter configurator to the beam-splitter AOTF and its crystals. They take the scan
// settings' objects as arguments, so the scan settings' core needs nothing of the devices.

#include "devices/logical/DetectionUnitArray.h"
#include "devices/logical/DeviceAccess.h"
#include "scanning/core/LineMux.h"

class CNDChannelAttachment;
class CSequenceConfiguration;
class CWelvarConfiguratorBase;

// One entry per AOTF below the scan control unit except the beam splitter: each laser line takes the
// first "CAotf" record of the configuration's setting whose data is its wavelength, converted to device
// units (the AOTF's range error for a value outside it); lines without one keep {-1, 0}, and an entry
// whose lines all went without keeps no AOTF. Answers the array's new size.
LONG BuildLineMuxAotfs(const CSequenceConfiguration& configuration, CLineMuxAotfArray& aotfs);

// Writes the recorded band, high voltage and offset of every unit the configuration had active into
// the next channels of the description, numbered on from its present channel count; true. Unit i of
// the detection units goes with unit i of the spectrophotometer units, one per spectrophotometer unit
// (std::invalid_argument when a detection unit is missing). The program's lists, or the ones given.
bool FillImageChannelInfo(const CSequenceConfiguration& configuration, CNDChannelAttachment& image);
bool FillImageChannelInfo(const CSequenceConfiguration& configuration, CNDChannelAttachment& image,
                          const CDetectionUnitArray& detectionUnits,
                          const CSpectrophotometerUnitArray& spectrophotometerUnits);

// Binds the configurator to the beam-splitter AOTF (kind 60) and its crystals. Without a beam splitter
// it subscribes to nothing and stays not ready; otherwise it subscribes to TM_HW_Aotf and
// TM_SCN_SequentialModeOff (direct delivery), prepares its channel pool and crystal lines, copies the
// scan engine's value and becomes ready.
void AttachWelvarDevices(CWelvarConfiguratorBase& configurator);

#pragma once
// What the pages of the galvanometer calibration sheet share: the controller's galvanometers by axis,
// the continuous scan they start and stop through the scan commands, and the message boxes of the
// class library's style with which they speak to the engineer.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>

class CDrvHadrel2Controller;
class CDrvHadrel2GalvoV2;

namespace galvo_calibration {

constexpr int kX = 0, kY = 1, kZ = 2;
// Styles of the boxes: Yes and No with a question, an exclamation, an information.
constexpr UINT kAskYesNo = 0x24, kWarning = 0x30, kInformation = 0x40;

// The first galvanometer found for each axis in the controller's tree (x, y and z); without withZ
// the z slot stays empty.
std::array<CDrvHadrel2GalvoV2*, 3> FindGalvos(const CDrvHadrel2Controller& controller, bool withZ = true);

int Box(const CString& text, UINT style);
// The commands are made, executed at once and dropped.
void SelectScanSpeed(LONG speed);
// The scan settings of a calibration scan: the speed, bidirectional, the zoom gain, 512 x 512, the mode.
void PrepareCalibrationScan(LONG speed, LONG zoomGain, const wchar_t* scanMode);
// The active image viewer exists; else the message the pages show and false.
bool CheckViewer();

} // namespace galvo_calibration

#pragma once
// What a bleach ROI needs of the scan settings and the low-level scan to park the beam on itself, to
// open and close the scan path around its bleach time and to keep its own instrument setting in a file:
// the scan settings register their face at start-up; without one the z positioner reads 0 and nothing
// moves.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

class CFilterSetting;
class CScannerSetting;

class CBleachScanFace {
public:
    virtual ~CBleachScanFace() = default;
    // The z positioner in force, in its device units; errors of the positioner pass on.
    virtual LONG GetZPosition() = 0;
    virtual void GetZRange(LONG& lower, LONG& upper) = 0;
    virtual void MoveZTo(LONG position) = 0;
    // The zoom factor of the current scan settings.
    virtual double GetZoom() = 0;
    // On: the low-level scan counts as scanning and opens the shutters and AOTFs in use; off: it stops
    // counting as scanning and closes them all.
    virtual void SwitchBeam(bool on) = 0;
    // The pair as an instrument parameter setting file; the scan settings' errors (0x20000003,
    // 0x20000002 with the path) pass on.
    virtual void SaveSettingFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) = 0;
    virtual void LoadSettingFile(CFilterSetting& filter, CScannerSetting& scanner, const CString& path) = 0;

    // Null until the scan settings registered; a registration replaces the previous one, null removes it.
    static CBleachScanFace* GetInstance();
    static void Register(CBleachScanFace* face);
};

#pragma once
// What the TWAIN source manager and its callers share: the one entry point, the records of the TWAIN
// 1.x protocol that cross it (containers travel in movable memory blocks), its constants by their
// standard values, and the test face of the simulated sources behind the manager. A source reports
// its events by posting kTwainSourceMessage (wParam: the source's id) to the parent window; the
// application hands each such message back through the process-event operation.

#include "platform/GlobalMemory.h"
#include "platform/wintypes.h"

#include <cstdint>

using TW_UINT16 = uint16_t;
using TW_UINT32 = uint32_t;
using TW_INT16 = int16_t;
using TW_INT32 = int32_t;
using TW_BOOL = uint16_t;
using TW_STR32 = char[34];

struct TW_FIX32 {
    TW_INT16 Whole;
    TW_UINT16 Frac;
};

struct TW_VERSION {
    TW_UINT16 MajorNum;
    TW_UINT16 MinorNum;
    TW_UINT16 Language;
    TW_UINT16 Country;
    TW_STR32 Info;
};

struct TW_IDENTITY {
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor;
    TW_UINT16 ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer;
    TW_STR32 ProductFamily;
    TW_STR32 ProductName;
};

struct TW_CAPABILITY {
    TW_UINT16 Cap;
    TW_UINT16 ConType;
    HGLOBAL hContainer;
};

// Container contents, packed as the protocol packs them: a one-value is 6 bytes.
#pragma pack(push, 2)
struct TW_ONEVALUE {
    TW_UINT16 ItemType;
    TW_UINT32 Item;
};
struct TW_ENUMERATION {
    TW_UINT16 ItemType;
    TW_UINT32 NumItems;
    TW_UINT32 CurrentIndex;
    TW_UINT32 DefaultIndex;
    // NumItems items of the item type's size follow.
};
#pragma pack(pop)
static_assert(sizeof(TW_ONEVALUE) == 6);
static_assert(sizeof(TW_ENUMERATION) == 14);

struct TW_USERINTERFACE {
    TW_BOOL ShowUI;
    TW_BOOL ModalUI;
    HWND hParent;
};

struct TW_EVENT {
    const MSG* pEvent;
    TW_UINT16 TWMessage;
};

struct TW_PENDINGXFERS {
    TW_UINT16 Count;
    TW_UINT32 Reserved;
};

struct TW_IMAGEINFO {
    TW_FIX32 XResolution;
    TW_FIX32 YResolution;
    TW_INT32 ImageWidth;
    TW_INT32 ImageLength;
    TW_INT16 SamplesPerPixel;
    TW_INT16 BitsPerSample[8];
    TW_INT16 BitsPerPixel;
    TW_BOOL Planar;
    TW_INT16 PixelType;
    TW_UINT16 Compression;
};

struct TW_STATUS {
    TW_UINT16 ConditionCode;
    TW_UINT16 Reserved;
};

struct TW_FRAME {
    TW_FIX32 Left;
    TW_FIX32 Top;
    TW_FIX32 Right;
    TW_FIX32 Bottom;
};

struct TW_IMAGELAYOUT {
    TW_FRAME Frame;
    TW_UINT32 DocumentNumber;
    TW_UINT32 PageNumber;
    TW_UINT32 FrameNumber;
};

// Data groups, data argument types and messages.
constexpr TW_UINT32 DG_CONTROL = 0x1, DG_IMAGE = 0x2;
constexpr TW_UINT16 DAT_CAPABILITY = 0x1, DAT_EVENT = 0x2, DAT_IDENTITY = 0x3, DAT_PARENT = 0x4,
                    DAT_PENDINGXFERS = 0x5, DAT_STATUS = 0x8, DAT_USERINTERFACE = 0x9, DAT_IMAGEINFO = 0x101,
                    DAT_IMAGELAYOUT = 0x102, DAT_IMAGENATIVEXFER = 0x104;
constexpr TW_UINT16 MSG_NULL = 0x0, MSG_GET = 0x1, MSG_GETCURRENT = 0x2, MSG_GETFIRST = 0x4,
                    MSG_GETNEXT = 0x5, MSG_SET = 0x6, MSG_RESET = 0x7, MSG_XFERREADY = 0x101,
                    MSG_CLOSEDSREQ = 0x102, MSG_CLOSEDSOK = 0x103, MSG_OPENDSM = 0x301, MSG_CLOSEDSM = 0x302,
                    MSG_OPENDS = 0x401, MSG_CLOSEDS = 0x402, MSG_DISABLEDS = 0x501, MSG_ENABLEDS = 0x502,
                    MSG_PROCESSEVENT = 0x601, MSG_ENDXFER = 0x701;
// Return codes and condition codes.
constexpr TW_UINT16 TWRC_SUCCESS = 0, TWRC_FAILURE = 1, TWRC_CHECKSTATUS = 2, TWRC_DSEVENT = 4,
                    TWRC_NOTDSEVENT = 5, TWRC_XFERDONE = 6, TWRC_ENDOFLIST = 7;
constexpr TW_UINT16 TWCC_SUCCESS = 0, TWCC_BUMMER = 1, TWCC_NODS = 3, TWCC_CAPUNSUPPORTED = 6,
                    TWCC_SEQERROR = 11;
// Containers and item types.
constexpr TW_UINT16 TWON_ENUMERATION = 4, TWON_ONEVALUE = 5, TWON_DONTCARE16 = 0xFFFF;
constexpr TW_UINT16 TWTY_INT8 = 0, TWTY_INT16 = 1, TWTY_INT32 = 2, TWTY_UINT8 = 3, TWTY_UINT16 = 4,
                    TWTY_UINT32 = 5, TWTY_BOOL = 6, TWTY_FIX32 = 7;
constexpr TW_UINT32 DG_CONTROL_AND_IMAGE = DG_CONTROL | DG_IMAGE;
// Capabilities.
constexpr TW_UINT16 CAP_XFERCOUNT = 0x1, ICAP_PIXELTYPE = 0x101, ICAP_XFERMECH = 0x103,
                    CAP_INDICATORS = 0x100B, ICAP_AUTOBRIGHT = 0x1100, ICAP_BRIGHTNESS = 0x1101,
                    ICAP_GAMMA = 0x1108, ICAP_HIGHLIGHT = 0x110A, ICAP_EXPOSURETIME = 0x110C,
                    ICAP_SHADOW = 0x1113;
constexpr TW_UINT16 TWPT_GRAY = 1, TWSX_NATIVE = 0, TWSX_MEMORY = 2;

constexpr UINT kTwainSourceMessage = WM_USER + 0x5A1;

extern "C" {
// The source manager's entry point; dest null addresses the manager itself.
using DSM_EntryFunction = TW_UINT16 (*)(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group,
                                        TW_UINT16 dat, TW_UINT16 msg, void* data);

// Test face. No sources, manager closed.
using TwainSimResetFunction = void (*)();
// A source of that product name whose images are width x height, 8-bit grey; its id.
using TwainSimAddSourceFunction = TW_UINT32 (*)(const char* productName, TW_INT32 width, TW_INT32 height);
// The current one-value of a capability, as the user or the source's defaults set it; and read.
using TwainSimSetValueFunction = void (*)(TW_UINT32 source, TW_UINT16 cap, TW_UINT16 type, TW_UINT32 value);
// False when the source has no value for the capability.
using TwainSimGetValueFunction = int (*)(TW_UINT32 source, TW_UINT16 cap, TW_UINT32* value);
// The values MSG_GET lists for the capability (an enumeration).
using TwainSimSetEnumerationFunction = void (*)(TW_UINT32 source, TW_UINT16 cap, TW_UINT16 type,
                                                const TW_UINT32* values, TW_UINT32 count);
// 0 closed, 1 open, 2 enabled without, 3 enabled with its user interface.
using TwainSimStateFunction = int (*)(TW_UINT32 source);
// The user of the source's dialog asks for an image, or closes the dialog.
using TwainSimUserActionFunction = void (*)(TW_UINT32 source, int scan);
}

#pragma once
// What the camera-server library and its caller share: the entry points that the camera driver calls,
// and the test face of the simulated server (a camera with capability answers, a resolution, an
// integration time, and the bitmap that each read hands out).

#include "platform/GlobalMemory.h"
#include "platform/wintypes.h"

extern "C" {
// A connection handle; 0 when no server answers.
using Ombrix_OpenServerFunction = DWORD (*)(HWND owner, const char* serverName);
using Ombrix_CloseServerFunction = int (*)(DWORD server);
using Ombrix_SetApplicationInUseFunction = int (*)(DWORD server, SHORT application);
// 1 when the camera has the capability of the group.
using Ombrix_GetCapabilityFunction = SHORT (*)(DWORD server, SHORT group, SHORT capability, SHORT reserved);
using Ombrix_GetResolutionFunction = int (*)(DWORD server, SHORT* width, SHORT* height);
using Ombrix_AcquireFunction = int (*)(DWORD server);
// A movable block holding a device-independent bitmap of the last image; the caller frees it.
using Ombrix_ReadImageDIBFunction = HGLOBAL (*)(DWORD server);
// Milliseconds.
using Ombrix_CameraIntegrationFunction = int (*)(DWORD server, double milliseconds);
using Ombrix_GetCameraIntegrationFunction = int (*)(DWORD server, double* milliseconds);
// The server's modal dialogs: they return when closed.
using Ombrix_DialogFunction = int (*)(DWORD server, SHORT x, SHORT y, double* result);

// Test face. No server, no camera, no calls.
using OmbrixSimResetFunction = void (*)();
// Whether OpenServer answers; the capabilities that answer 1; the resolution GetResolution gives.
using OmbrixSimSetServerFunction = void (*)(int answers, const SHORT* capabilities, int capabilityCount,
                                            SHORT width, SHORT height);
// The bitmap the next reads hand out: its header is bytes as they stand (any header form), followed
// up to the block size by bytes whose value is their offset in the block modulo 251.
using OmbrixSimSetBitmapFunction = void (*)(const BYTE* header, DWORD headerSize, DWORD blockSize);
// The calls made so far, one text a line ("Acquire", "ImageSetupDlg", "CameraIntegration 250"); the
// line's length, copied into text up to capacity.
using OmbrixSimCallCountFunction = DWORD (*)();
using OmbrixSimCallFunction = DWORD (*)(DWORD index, char* text, DWORD capacity);
}

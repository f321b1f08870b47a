#pragma once
// The size of a device-independent bitmap's colour table, from its header alone: the table follows the
// header in a packed DIB, before the image bits.

#include "platform/wintypes.h"

// The header is a BITMAPINFOHEADER when its first field, the header size, is 40 or more, else a
// BITMAPCOREHEADER; its fields are read little-endian at their offsets, whatever the alignment.
WORD GetDibColorCount(const void* header);
// Four bytes per entry after an info header, three after a core header.
DWORD GetDibColorTableSize(const void* header);

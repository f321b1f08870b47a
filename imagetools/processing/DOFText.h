#pragma once
// Degree-of-freedom kinds as the tools' parameters write them: by code ("z", "ch") or display name.

#include "platform/classlib/CString.h"

#include <cstdint>

// The one- or two-letter code of the kind.
CString GetDOFCodeText(uint32_t kind);
// The kind whose display name is the text, the undefined kind for none.
uint32_t GetDOFFromText(const CString& text);

#pragma once
// Degree-of-freedom kinds as the tools' parameters write them: by code ("z", "ch") or display name.

#include "platform/classlib/CString.h"

#include <cstdint>

// The one- or two-letter code of the kind.
CString GetDOFCodeText(uint32_t kind);
// The kind whose display name is the text, the undefined kind for none.
uint32_t GetDOFFromText(const CString& text);
// The kind whose code text is the text ("z", "ch"), the undefined kind for none.
uint32_t GetDOFKindFromCode(const CString& code);
// The 0-based channel index as a parameter name ("0", "1", ...).
CString FormatChannelIndex(int32_t index);
// False unless the text is one integer.
bool ParseChannelIndex(const CString& text, int32_t& index);

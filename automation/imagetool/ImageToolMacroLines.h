#pragma once
// The macro text of an image-tool run: the member part of each line that repeats the run through the
// tool's automation object ("Gamma = 1.500000", "SetChannel 1 , 2.000000", "Do"), which the
// application records behind the prefix "ImageTool.<tool>.".

#include "platform/classlib/CString.h"

#include <vector>

class CImageToolOperationParameter;
class CLParam;

// Appends the lines of the run; false when the tool, or one of its values, cannot be written as macro
// text (the lines appended so far stay, and the caller records none of them).
bool CreateImageToolMacroLines(const CImageToolOperationParameter& parameters, std::vector<CString>& lines);

// The value as macro text; false for a type that has none and for an enumeration value outside its
// names (which then gives the enumeration's fallback name). A text value is quoted so that the macro
// host reads it back as one string.
bool GetParameterMacroText(const CLParam& parameter, CString& text);

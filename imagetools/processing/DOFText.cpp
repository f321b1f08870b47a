/*
 * Converts degree-of-freedom kinds by way of CNDDegreeOfFreedom, and channel indices to and from
 * decimal text.
 */
#include "imagetools/processing/DOFText.h"

#include "imagemodel/NDDegreeOfFreedom.h"

#include <cwchar>

CString GetDOFCodeText(uint32_t kind) {
    return CNDDegreeOfFreedom(kind).GetCode();
}

uint32_t GetDOFFromText(const CString& text) {
    return CNDDegreeOfFreedom::FromName(text);
}

uint32_t GetDOFKindFromCode(const CString& code) {
    return CNDDegreeOfFreedom::FromCode(code);
}

CString FormatChannelIndex(int32_t index) {
    CString text;
    text.Format(L"%d", index);
    return text;
}

bool ParseChannelIndex(const CString& text, int32_t& index) {
    int value = 0;
    if (swscanf(text.GetString(), L"%d", &value) != 1)
        return false;
    // Assigned only after a successful read, so the caller's index keeps its value on failure.
    index = value;
    return true;
}

#include "imagetools/processing/DOFText.h"

#include "imagemodel/NDDegreeOfFreedom.h"

CString GetDOFCodeText(uint32_t kind) {
    return CNDDegreeOfFreedom(kind).GetCode();
}

uint32_t GetDOFFromText(const CString& text) {
    return CNDDegreeOfFreedom::FromName(text);
}

/*
 * Turns store text into an owned UTF-8 string; a later Set invalidates pointers that Get handed
 * out.
 */
#include "store/base/CharStrObj.h"

namespace KetraVessamo {

CCharStrObj::CCharStrObj(const char16_t* text) {
    Set(text);
}

CCharStrObj::CCharStrObj(const CVeskString& text) {
    Set(text);
}

void CCharStrObj::Set(const char16_t* text) {
    Set(CVeskString(text));
}

void CCharStrObj::Set(const CVeskString& text) {
    m_text = text.ToUtf8();
}

} // namespace KetraVessamo

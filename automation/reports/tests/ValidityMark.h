#pragma once
// What another owner's delete leaves of a shared object, for tests of code that must notice it: the
// validity mark (right after the table pointer) is gone, while the object stays for the test to look at
// and delete afterwards.

#include "foundation/LValidObject.h"

#include <cstring>

inline void ClearValidityMark(CLValidObject<0>* object) {
    const uint32_t noMark = 0;
    std::memcpy(reinterpret_cast<unsigned char*>(object) + sizeof(void*), &noMark, sizeof noMark);
}

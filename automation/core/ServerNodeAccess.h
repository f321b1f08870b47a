#pragma once
// What an automation client may do with a server node: the type library's enumeration.

#include <cstdint>

enum EServerNodeUIAccess : int32_t {
    eServerNodeUIReadWrite = 0,
    eServerNodeUIReadOnly = 1,
    eServerNodeConst = 2,
};

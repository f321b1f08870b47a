#pragma once
// The camera-definition commands that the wrapper adds to the board library's interpreter ("DefCamType",
// "SelCamera" and the others). They work on the table given to Register until Detach; without a table
// they do nothing. A command with arguments it cannot use changes nothing and sets status 20.

#include "libs/framegrabber/CameraTable.h"
#include "platform/plugins/BoardLibraryInterface.h"

namespace pellix {

class CameraCommands {
public:
    // Adds every command through the library's mvAddUserFunction; false when one is refused.
    static bool Register(MvAddUserFunctionFunction add, CameraTable& table);
    static void Detach();
};

} // namespace pellix

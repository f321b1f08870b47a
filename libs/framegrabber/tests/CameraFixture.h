#pragma once
// The camera commands of the wrapper added to the simulated board library's interpreter, over a
// camera table of the test's own.

#include "libs/framegrabber/CameraCommands.h"
#include "libs/framegrabber/tests/BoardLibraryFixture.h"

namespace pellix::testing {

class CameraFixture : public BoardLibraryFixture {
protected:
    void SetUp() override {
        BoardLibraryFixture::SetUp();
        OpenBoard();
        ASSERT_TRUE(CameraCommands::Register(AddUserFunction(), m_cameras));
    }
    void TearDown() override {
        CameraCommands::Detach();
        BoardLibraryFixture::TearDown();
    }

    static constexpr const char* kCam1 =
        "DefCamType cam1, vm_ccir, interlaced, 50, 15625, 20000, pclk_intern";

    CameraTable m_cameras;
};

} // namespace pellix::testing

/*
 * Checks the handler contract of CInteractor: a handler answers true when it has dealt with an
 * event, the base answers false, and a derived class changes that just for the handlers it
 * overrides.
 */
#include "automation/core/Interactor.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using InteractorTest = platform::testing::HermeticTest;

// Handles the left button only; everything else falls through to the base.
class CLeftButtonInteractor : public CInteractor {
public:
    CLeftButtonInteractor() : CInteractor(L"left") {}
    bool OnLButtonDown(QWidget*, const RECT&, UINT, POINT point) override {
        last = point;
        return true;
    }
    POINT last{};
};

TEST_F(InteractorTest, TheBaseHandlesNothing) {
    CInteractor plain(L"plain");
    EXPECT_EQ(plain.GetName(), L"plain");
    const RECT client{0, 0, 100, 80};
    const POINT point{5, 6};
    EXPECT_FALSE(plain.OnRButtonDown(nullptr, client, 0, point));
    EXPECT_FALSE(plain.OnSetCursor(nullptr, client, 1, 0x200, point));
    // The wheel delta is signed but travels in a DWORD, so -120 arrives as 0xFFFFFF88.
    EXPECT_FALSE(plain.OnMouseWheel(nullptr, client, 0, DWORD(-120), point));
    EXPECT_FALSE(plain.OnKeyDown(nullptr, client, 0x25, 1, 0));
    EXPECT_FALSE(plain.OnCommand(nullptr, client, 1, 0));
    EXPECT_FALSE(plain.OnOpen(L"/tmp/regions.roi"));
    // Joined with or, so a single true among the four fails the check.
    EXPECT_FALSE(plain.CanCopy() || plain.CanPaste() || plain.CanOpen() || plain.CanSave());
}

TEST_F(InteractorTest, ADerivedInteractorHandlesWhatItOverrides) {
    CLeftButtonInteractor left;
    // Called through the base reference to show that the override is reached by virtual dispatch.
    CInteractor& interactor = left;
    EXPECT_EQ(interactor.GetName(), L"left");
    EXPECT_TRUE(interactor.OnLButtonDown(nullptr, RECT{0, 0, 10, 10}, 0, POINT{3, 4}));
    EXPECT_EQ(left.last.x, 3);
    EXPECT_EQ(left.last.y, 4);
    // Button up is not overridden, so the same object still declines it.
    EXPECT_FALSE(interactor.OnLButtonUp(nullptr, RECT{0, 0, 10, 10}, 0, POINT{3, 4}));
}

} // namespace

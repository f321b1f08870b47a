/*
 * Pins down the mapping between objects and window handles: a live object keeps one handle that
 * leads back to it, while null, unknown and stale handles resolve to null. The single test takes
 * objects through lookup, destruction and replacement in that order.
 */
#include "platform/dc/WindowHandles.h"
#include "platform/testing/HermeticTest.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace platform {
namespace {

class WindowHandlesTest : public testing::HermeticTest {};

TEST_F(WindowHandlesTest, AWindowKeepsItsHandleAndADestroyedOneResolvesToNothing) {
    EXPECT_FALSE(HandleOf(nullptr));
    EXPECT_EQ(WindowOf(HWND{}), nullptr);
    EXPECT_EQ(WindowOf(HWND{0xFFFFFFF0}), nullptr) << "never given out";

    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QTimer>();
    const HWND firstHandle = HandleOf(first.get());
    const HWND secondHandle = HandleOf(second.get());
    EXPECT_TRUE(firstHandle);
    EXPECT_NE(firstHandle, secondHandle);
    EXPECT_EQ(HandleOf(first.get()), firstHandle);
    EXPECT_EQ(WindowOf(firstHandle), first.get());
    EXPECT_EQ(WidgetOf<QTimer>(secondHandle), second.get());
    // The handle is live, but its object is a plain QObject, so the typed lookup gives null.
    EXPECT_EQ(WidgetOf<QTimer>(firstHandle), nullptr) << "not that kind of window";

    first.reset();
    EXPECT_EQ(WindowOf(firstHandle), nullptr);
    // A new window, even at the old address, gets a handle of its own.
    auto next = std::make_unique<QObject>();
    EXPECT_NE(HandleOf(next.get()), firstHandle);
    // Asked again now that a newer object has its handle: a reused number would resolve to that
    // object.
    EXPECT_EQ(WindowOf(firstHandle), nullptr);
}

} // namespace
} // namespace platform

/*
 * Checks the limit of CheckDataSize at its edge and beyond 32 bits, using the text of the thrown
 * error, which stays empty when a size is accepted.
 */
#include "scanning/engine/TargetPreparation.h"

#include "foundation/LErrorPtr.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using TargetPreparationTest = platform::testing::HermeticTest;

std::wstring RefusalOf(uint64_t bytes) {
    try {
        target_preparation::CheckDataSize(bytes);
    } catch (const CLErrorPtr& error) {
        return error->GetText().Str();
    }
    return {};
}

TEST_F(TargetPreparationTest, TheSizeLimitIsThreeAndAHalfGigabytesOfTheWholeSize) {
    // 3500 * 1048576 = 3670016000 bytes still pass; one byte more is refused, though the message
    // still reads 3500 MB.
    EXPECT_EQ(RefusalOf(3670016000ULL), L"");
    EXPECT_EQ(RefusalOf(3670016001ULL),
              L"The selected Series-Scan of 3500 MB is to big !\nIt has to be maximal 3500 MB !");
    // Beyond 4 GiB a 32-bit size would wrap below the limit.
    EXPECT_EQ(RefusalOf(5ULL << 30),
              L"The selected Series-Scan of 5120 MB is to big !\nIt has to be maximal 3500 MB !");
    // Cut to 32 bits this would be just 1000 bytes.
    EXPECT_NE(RefusalOf((4ULL << 30) + 1000), L"");
}

} // namespace

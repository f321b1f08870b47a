/*
 * Pins the archive form of a spectrum byte by byte and checks that it survives a round trip. Store
 * and Load run the same Serialize in its two directions over a stream in memory, and Sampled
 * supplies graphs with predictable points.
 */
#include "render3d/spectrum/SpectrumGraph.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using SpectrumGraphTest = platform::testing::HermeticTest;

std::vector<BYTE> Store(CSpectrumGraph& graph) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    graph.Serialize(archive, L"Dye");
    // Flushed before the bytes are taken, as an archive may still hold written data in its buffer.
    archive.Flush();
    return stream.Bytes();
}

CSpectrumGraph Load(std::vector<BYTE> bytes) {
    platform::MemoryArchiveStream stream(std::move(bytes));
    CArchive archive(stream, CArchive::load);
    CSpectrumGraph graph;
    graph.Serialize(archive, L"Dye");
    return graph;
}

// Multiples of 0.25 are exact in a double, so graphs can be compared with plain equality.
CSpectrumGraph Sampled(LONG count) {
    CSpectrumGraph graph;
    for (LONG i = 0; i < count; ++i)
        graph.Add({300 + 10 * i, 0.25 * i});
    return graph;
}

TEST_F(SpectrumGraphTest, EmptyGraphIsTwoZeroBytes) {
    CSpectrumGraph empty;
    EXPECT_EQ(Store(empty), (std::vector<BYTE>{0, 0}));
    EXPECT_EQ(Load({0, 0}).GetSize(), 0);
}

TEST_F(SpectrumGraphTest, PointsAreSixteenBytesWithPadding) {
    CSpectrumGraph graph = Sampled(51);
    const std::vector<BYTE> bytes = Store(graph);
    ASSERT_EQ(bytes.size(), 2u + 51u * 16u);
    EXPECT_EQ(bytes[0], 51);
    EXPECT_EQ(bytes[1], 0);
    LONG position = 0;
    double value = 0.0;
    // Skips the two count bytes and the first point to reach the second, whose value starts 8
    // bytes in.
    std::memcpy(&position, &bytes[2 + 16], 4);
    std::memcpy(&value, &bytes[2 + 16 + 8], 8);
    EXPECT_EQ(position, 310);
    EXPECT_EQ(value, 0.25);
    EXPECT_EQ(Load(bytes), graph);
}

TEST_F(SpectrumGraphTest, LargeCountsTakeTheEscapeAndRoundTrip) {
    // 65535 is the smallest count needing the long form, since 0xFFFF itself marks the escape: two
    // bytes of marker plus four of count make 6.
    CSpectrumGraph graph = Sampled(65535);
    const std::vector<BYTE> bytes = Store(graph);
    ASSERT_EQ(bytes.size(), 6u + 65535u * 16u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(Load(bytes), graph);
}

TEST_F(SpectrumGraphTest, CountBeyondTheDataIsRefused) {
    // A count of 0xFFFFFFFF with a single point behind it.
    std::vector<BYTE> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bytes.resize(bytes.size() + 16);
    platform::MemoryArchiveStream stream(bytes);
    CArchive archive(stream, CArchive::load);
    // Starts with points of its own, to show that the one point read before the error does not
    // replace them.
    CSpectrumGraph graph = Sampled(3);
    try {
        graph.Serialize(archive, L"Dye");
        FAIL() << "no error";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error.GetMessage()->GetCode(), E_HW_INVALIDMACHINEDAT);
    }
    EXPECT_EQ(graph, Sampled(3));
}

} // namespace

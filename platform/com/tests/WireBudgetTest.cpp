// Frames that would make far more than they hold: nested arrays of variants whose counts are as large
// as the frame's bytes allow. Each is refused or read in time and memory that the frame's size sets.

#include "platform/com/ComObject.h"
#include "platform/com/remote/Wire.h"
#include "platform/testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sys/resource.h>

namespace {

using platform::com::wire::DecodeError;
using platform::com::wire::Reader;
using platform::com::wire::Writer;
using Clock = std::chrono::steady_clock;

// Frames carry no objects here.
class NoObjects : public platform::com::wire::ObjectMapper {
public:
    void PutObject(Writer&, IUnknown*) override {}
    IUnknown* GetObject(Reader&) override { throw DecodeError(RPC_E_INVALID_OBJECT); }
};

enum class Shape {
    // Every level's count as large as the bytes left allow (two bytes a variant), empty variants after.
    Widest,
    // One element a level; the bytes left, as an array of bytes, at the bottom.
    BytesAtTheBottom,
};

// A variant frame of exactly size bytes: arrays of variants nested depth levels.
std::vector<BYTE> NestedFrame(int depth, size_t size, Shape shape) {
    Writer frame;
    constexpr size_t kArrayHeader = 2 + 2 + 4 + 4;
    for (int level = 0; level < depth; ++level) {
        frame.Put<VARTYPE>(VT_ARRAY | VT_VARIANT);
        frame.Put<USHORT>(1);
        const size_t left = size - frame.Size() - kArrayHeader + 4;
        frame.Put<ULONG>(shape == Shape::Widest ? ULONG(left / 2) : 1);
        frame.Put<LONG>(0);
    }
    if (shape == Shape::BytesAtTheBottom) {
        frame.Put<VARTYPE>(VT_ARRAY | VT_UI1);
        frame.Put<USHORT>(1);
        frame.Put<ULONG>(ULONG(size - frame.Size() - 8));
        frame.Put<LONG>(0);
    }
    std::vector<BYTE> bytes = std::move(frame.Bytes());
    bytes.resize(size, 0);
    return bytes;
}

// What reading the frame answers: S_OK or the refusal's code.
HRESULT Decode(const std::vector<BYTE>& frame) {
    NoObjects objects;
    Reader reader(frame.data(), frame.size());
    VARIANT value;
    try {
        platform::com::wire::GetVariant(reader, value, objects);
    } catch (const DecodeError& error) {
        return error.hr;
    }
    VariantClear(&value);
    return S_OK;
}

// The quickest of a few runs, so that a preempted one does not count.
template <class Work> Clock::duration Quickest(int runs, Work work) {
    auto best = Clock::duration::max();
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        work();
        best = std::min(best, Clock::now() - start);
    }
    return best;
}

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(WireBudgetTest, NestedArraysAreRefusedOrReadInProportionToTheirFrame) {
    // Reading may take this many plain passes over the frame, and make this much memory per frame byte.
    constexpr long kPassesAllowed = 16;
    constexpr size_t kMemoryPerByte = platform::com::wire::kMadePerFrameByte + 1;
    constexpr size_t kMemorySlack = size_t(16) << 20;
    for (const size_t size : {size_t(1) << 20, size_t(4) << 20, size_t(64) << 20}) {
        for (const int depth : {1, 8, 31}) {
            for (const Shape shape : {Shape::Widest, Shape::BytesAtTheBottom}) {
                SCOPED_TRACE(testing::Message()
                             << (size >> 20) << " MiB, " << depth << " levels, "
                             << (shape == Shape::Widest ? "widest" : "bytes at the bottom"));
                const std::vector<BYTE> frame = NestedFrame(depth, size, shape);
                const HRESULT expected = shape == Shape::Widest ? RPC_E_INVALID_DATA : S_OK;
                // In a process of its own, so that its peak memory is this frame's alone.
                platform::testing::ChildProcess reading([&] {
                    const long before = PeakKilobytes();
                    if (Decode(frame) != expected)
                        return 1;
                    const size_t grown = size_t(PeakKilobytes() - before) << 10;
                    return grown <= kMemoryPerByte * size + kMemorySlack ? 0 : 2;
                });
                EXPECT_EQ(reading.ExitCode(), 0) << "1: wrong answer, 2: too much memory";
                volatile BYTE sum = 0;
                const auto pass = Quickest(5, [&] {
                    BYTE total = 0;
                    for (const BYTE byte : frame)
                        total = BYTE(total + byte);
                    sum = total;
                });
                const auto decoding = Quickest(3, [&] { EXPECT_EQ(Decode(frame), expected); });
                EXPECT_LE(decoding, kPassesAllowed * pass);
            }
        }
    }
}

} // namespace

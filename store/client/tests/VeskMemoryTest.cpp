/*
 * Checks how client code reaches an image's samples: through accesses to the whole image, to
 * sub-images and to byte ranges, and through writes to the underlying file. The fixture makes one
 * image of three planes in a real service and fills it with bytes computed from their offsets, so
 * a test can tell from a byte's value whether it came from the right place. Handles release their
 * access when they go out of scope, and many tests depend on that moment, since it ends a write,
 * starts a flush or leaves a view behind. Error codes, write stamps and the process's own list of
 * mappings show the effects that the samples cannot.
 */
#include "store/base/VeskException.h"
#include "store/client/VeskMemoryInterface.h"
#include "store/client/VeskObjectKinds.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/VeskSubImage.h"
#include "store/client/VessamoInterface.h"
#include "store/client/testing/RealVessamoService.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace KetraVessamo {
namespace {

constexpr ULONG kWidth = 256;
constexpr ULONG kHeight = 256;
constexpr ULONG kPlanes = 3;
// One plane is 131,072 bytes, exactly two granules of 65,536, and the whole image is 393,216
// bytes. The fixed offsets in the tests, such as 70000 and 140000, are chosen against these sizes.
constexpr ULONG kPlaneBytes = kWidth * kHeight * 2;

// A null pointer is not passed to Release, because unique_ptr skips its deleter then. Refused
// sub-accesses can therefore be wrapped like any other result.
template <typename T> struct Releaser {
    void operator()(T* object) const { object->Release(); }
};
template <typename T> using Held = std::unique_ptr<T, Releaser<T>>;

// 16-bit samples, x, y and z planes, one 12-bit channel.
CVeskImageDescription Planes(ULONG planes) {
    CVeskImageDescription description;
    CVeskChannelDescription channel;
    channel.ChannelTag = VeskChannelRed;
    channel.Resolution = 12;
    description.AddChannelDescription(channel, false);
    const ULONG sizes[] = {kWidth, kHeight, planes};
    // Each increment is the size of the dimension before it: 2 bytes per sample, 512 per row and
    // 131,072 per plane. Planes(1) therefore describes exactly one plane, which is how the tests
    // cut sub-images.
    const ULONG increments[] = {2, kWidth * 2, kPlaneBytes};
    for (int i = 0; i < 3; ++i) {
        CVeskDimensionDescription dimension;
        dimension.DimID = EDimIdentifier(i + 1);
        dimension.NumberOfElements = sizes[i];
        dimension.Increment = CVeskMemoryIncrement(increments[i]);
        description.AddDimDescription(dimension, false);
    }
    return description;
}

// Takes bits 24 to 31 of the product, so offset 1 gives 0x9E and offset 2 gives 0x3C. One plane
// further on, the value changes by 0xF3 or 0xF4 (modulo 256), so reading the same position in a
// neighbouring plane is noticed at any byte.
uint8_t Pattern(ULONG offset) {
    return uint8_t((offset * 2654435761u) >> 24);
}

class VeskMemoryTest : public testing::RealVessamoServiceTest {
protected:
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for before the service is used.
        if (HasFatalFailure())
            return;
        try {
            MakeImage();
        } catch (const CVeskException& error) {
            FAIL() << error.GetDescription().ToUtf8();
        }
    }
    // Kept apart from SetUp so that a CVeskException from any step becomes a fatal failure with
    // its description. The writing access ends on return, so the tests start with no access open.
    void MakeImage() {
        m_experiment.reset(CVeskObject_Experiment::CreateNewExperiment(u"memory"));
        ASSERT_TRUE(m_experiment);
        m_image.reset(CVeskObject_Image::CreateNewImage(u"stack", u"", Planes(kPlanes), kPlaneBytes * kPlanes,
                                                        m_experiment->GetElementID()));
        ASSERT_TRUE(m_image);
        ASSERT_EQ(m_image->GetMemorySize(), kPlaneBytes * kPlanes);
        const Held<CVeskMemoryAccess> all(m_image->GetMemory(true));
        for (ULONG i = 0; i < all->GetSize(); ++i)
            all->GetMemoryPtr()[i] = Pattern(i);
    }
    void TearDown() override {
        // As members, the handles would otherwise live until the fixture is destroyed, which is
        // after the base TearDown. The image goes before the experiment that contains it.
        m_image.reset();
        m_experiment.reset();
        RealVessamoServiceTest::TearDown();
    }

    // Asked of the service: the proxy's own status follows change notifications only later.
    ULONG MemoryRevision() const {
        CVeskObject::CStatus s;
        // The call fills five counters, of which the tests use just the one for the memory.
        EXPECT_TRUE(Client().__Vessamo()->GetStatus(m_image->GetElementID(), s.m_ElementRevision,
                                                    s.m_DataVersion, s.m_ChildrenRevision,
                                                    s.m_ResourceRevision, s.m_MemoryRevision));
        return s.m_MemoryRevision;
    }

    Held<CVeskObject_Experiment> m_experiment;
    Held<CVeskObject_Image> m_image;
};

TEST_F(VeskMemoryTest, SubImagesAndTheirAccessesAddressTheirOwnBytes) {
    // The offset is counted in bytes from the start of the image, so this is the second plane,
    // bytes 131,072 to 262,143.
    const Held<CVeskImage> plane(m_image->GetSubImage(kPlaneBytes, Planes(1)));
    EXPECT_EQ(plane->GetMemoryOffset(), kPlaneBytes);
    EXPECT_EQ(plane->GetMemorySize(), kPlaneBytes);
    EXPECT_EQ(plane->GetDCObject_Image(), m_image.get());
    {
        const Held<CVeskMemoryAccess> whole(plane->GetMemory(false));
        // GetOffset counts from the start of the image, while index 0 of the pointer is the
        // access's own first byte.
        EXPECT_EQ(whole->GetOffset(), kPlaneBytes);
        EXPECT_EQ(whole->GetMemoryPtr()[0], Pattern(kPlaneBytes));
        EXPECT_EQ(whole->GetMemoryPtr()[kPlaneBytes - 1], Pattern(2 * kPlaneBytes - 1));
        // Sub-accesses of a sub-image's access count from the sub-image's start.
        const Held<CVeskMemoryAccess> row(whole->GetSubAccess(kWidth * 2 * 5, kWidth * 2));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetOffset(), kPlaneBytes + kWidth * 2 * 5);
        EXPECT_EQ(row->GetMemoryPtr()[3], Pattern(kPlaneBytes + kWidth * 2 * 5 + 3));
        // The range begins on the last byte of the plane and ends one past it. The image has a
        // third plane behind it, so the refusal comes from the limit of the access and not from
        // the end of the memory.
        EXPECT_FALSE(Held<CVeskMemoryAccess>(whole->GetSubAccess(kPlaneBytes - 1, 2)));
        // The same ranges' bytes without an access of their own.
        EXPECT_EQ(whole->GetSubRange(kWidth * 2 * 5, kWidth * 2), row->GetMemoryPtr());
        EXPECT_EQ(whole->GetSubRange(kPlaneBytes - 1, 2), nullptr);
    }
    // A sub-image of a sub-image adds the offsets; a part of it counts from its start.
    const Held<CVeskImage> last(plane->GetSubImage(kPlaneBytes, Planes(1)));
    // The offsets add up to 131,072 + 131,072 + 70,000 = 332,144 from the start of the image.
    const Held<CVeskMemoryAccess> part(last->GetMemory(70000, 1000, false));
    EXPECT_EQ(part->GetOffset(), 2 * kPlaneBytes + 70000);
    // The access made inside the call lives until the whole statement ends, so its pointer stays
    // valid during the comparison.
    EXPECT_EQ(
        0,
        std::memcmp(
            part->GetMemoryPtr(),
            Held<CVeskMemoryAccess>(m_image->GetMemory(2 * kPlaneBytes + 70000, 1000, false))->GetMemoryPtr(),
            1000));
    EXPECT_EQ(part->GetMemoryPtr()[999], Pattern(2 * kPlaneBytes + 70999));
}

TEST_F(VeskMemoryTest, AnAccessWrittenThroughTheFileFillsItsOwnRangeAlone) {
    const Held<CVeskImage> plane(m_image->GetSubImage(kPlaneBytes, Planes(1)));
    const Held<CVeskMemoryAccess> access(plane->GetMemory(VeskFlushNone));
    // Three bytes short of the plane, so that the end of the write can be told from the end of the
    // access.
    const std::vector<BYTE> filled(kPlaneBytes - 3, BYTE(0xC3));
    ASSERT_TRUE(access->Write(filled.data(), ULONG(filled.size())));
    // The vector holds fewer bytes than the length given here, so the refusal has to come before
    // the data is read.
    EXPECT_FALSE(access->Write(filled.data(), kPlaneBytes + 1));

    const Held<CVeskMemoryAccess> all(m_image->GetMemory(false));
    const BYTE* bytes = all->GetMemoryPtr();
    // The bytes on both sides of the write must keep their pattern: 131,071 is the last one before
    // it and 262,141 the first one after it.
    EXPECT_EQ(bytes[kPlaneBytes - 1], Pattern(kPlaneBytes - 1));
    EXPECT_EQ(0, std::memcmp(bytes + kPlaneBytes, filled.data(), filled.size()));
    EXPECT_EQ(bytes[2 * kPlaneBytes - 3], Pattern(2 * kPlaneBytes - 3));
    // This access was opened before the write, so its mapped view has to show bytes that went
    // through the file.
    EXPECT_EQ(access->GetMemoryPtr()[0], BYTE(0xC3));
}

TEST_F(VeskMemoryTest, RangesPastTheMemoryAreRefusedWithoutWrapping) {
    const ULONG size = m_image->GetMemorySize();
    // Returns the code of the exception, or 0 if the access was granted. A granted access is
    // released at once, so the requests do not affect one another.
    const auto code = [](auto request) {
        try {
            Held<CVeskMemoryAccess>{request()};
        } catch (const CVeskException& error) {
            return error.GetCode();
        }
        return 0;
    };
    EXPECT_EQ(code([&] { return m_image->GetMemory(size - 10, 11, false); }), 1011);
    // In 32 bits 0xFFFFFF00 + 0x200 is 0x100, which would pass a plain comparison of the sum with
    // the size.
    EXPECT_EQ(code([&] { return m_image->GetMemory(0xFFFFFF00u, 0x200u, false); }), 1011);
    // A range ending exactly at the end of the memory is allowed, so the limit itself is not
    // refused.
    EXPECT_EQ(code([&] { return m_image->GetMemory(size - 10, 10, false); }), 0);
    const Held<CVeskImage> plane(m_image->GetSubImage(2 * kPlaneBytes, Planes(1)));
    // The length alone fits the plane, but starting at 1 it ends one byte past both the plane and
    // the image.
    EXPECT_EQ(code([&] { return plane->GetMemory(1, kPlaneBytes, false); }), 1011);
    EXPECT_EQ(code([&] { return plane->GetMemory(0xFFFFFFF0u, 0x20u, false); }), 1011);
    // A sub-image reaching past the image is only noticed when its memory is asked for.
    const Held<CVeskImage> beyond(m_image->GetSubImage(2 * kPlaneBytes + 1, Planes(1)));
    // The start of 262,145 plus one plane ends at 393,217, one byte more than the image has.
    EXPECT_EQ(code([&] { return beyond->GetMemory(false); }), 1011);
    const Held<CVeskImage> wrapped(m_image->GetSubImage(0xFFFFF000u, Planes(1)));
    // 0xFFFFF000 plus a plane of 0x20000 would wrap to 0x1F000, well inside the image.
    EXPECT_EQ(code([&] { return wrapped->GetMemory(false); }), 1011);
}

TEST_F(VeskMemoryTest, AccessesToOneAlignedRangeShareAViewAndOthersMapTheirOwn) {
    // The reading and the writing access are held at the same time, as a view can only be shared
    // while both need it here.
    const Held<CVeskMemoryAccess> first(m_image->GetMemory(70000, 1000, false));
    const Held<CVeskMemoryAccess> second(m_image->GetMemory(66000, 10, true));
    // Both lie in the granule from 65536: one view, so the pointers are 4000 bytes apart.
    EXPECT_EQ(first->GetMemoryPtr() - second->GetMemoryPtr(), 4000);
    // Offset 140,000 lies in the granule from 131,072, outside the range of the two accesses
    // above.
    const Held<CVeskMemoryAccess> other(m_image->GetMemory(140000, 16, false));
    EXPECT_EQ(other->GetMemoryPtr()[0], Pattern(140000));
    // The last granule is cut at the end of the memory.
    const ULONG size = m_image->GetMemorySize();
    const Held<CVeskMemoryAccess> tail(m_image->GetMemory(size - 1, 1, false));
    EXPECT_EQ(tail->GetMemoryPtr()[0], Pattern(size - 1));
}

TEST_F(VeskMemoryTest, WrittenBytesReachTheServiceFileSynchronouslyAndInTheBackground) {
    {
        // The two ranges lie in different granules, so one way of flushing cannot carry the
        // other's bytes along in a shared view.
        const Held<CVeskMemoryAccess> sync(m_image->GetMemory(10, 4, VeskFlushSync));
        std::memcpy(sync->GetMemoryPtr(), "sync", 4);
        const Held<CVeskMemoryAccess> async(m_image->GetMemory(kPlaneBytes * 2, 5, VeskFlushAsync));
        std::memcpy(async->GetMemoryPtr(), "async", 5);
    }
    // The asynchronous flush may still be running after its access has ended, so it must be waited
    // for before the bytes are read again.
    EXPECT_TRUE(m_image->WaitForEndOfFlush(30000));
    // Every view is gone and the memory unlocked: these are fresh mappings of the service's file.
    const Held<CVeskMemoryAccess> sync(m_image->GetMemory(10, 4, false));
    EXPECT_EQ(0, std::memcmp(sync->GetMemoryPtr(), "sync", 4));
    const Held<CVeskMemoryAccess> async(m_image->GetMemory(kPlaneBytes * 2, 5, false));
    EXPECT_EQ(0, std::memcmp(async->GetMemoryPtr(), "async", 5));
}

TEST_F(VeskMemoryTest, EveryWriterRaisesTheWriteStampWhenItEndsAndReadersLeaveIt) {
    const Held<CVeskImage> plane(m_image->GetSubImage(kPlaneBytes, Planes(1)));
    // The handle in each entry is a temporary that ends with its statement, so the use is finished
    // when the function returns and the stamp can be compared straight away.
    const struct {
        const char* what;
        bool writes;
        std::function<void()> use;
    } uses[] = {
        {"reading lock", false, [&] { Held<CVeskMemoryLock>{m_image->LockMemory(false)}; }},
        {"reading access", false, [&] { Held<CVeskMemoryAccess>{m_image->GetMemory(10, 4, VeskFlushNone)}; }},
        {"writing lock", true, [&] { Held<CVeskMemoryLock>{m_image->LockMemory(true)}; }},
        {"synchronous access", true,
         [&] { Held<CVeskMemoryAccess>{m_image->GetMemory(10, 4, VeskFlushSync)}; }},
        {"asynchronous access", true,
         [&] { Held<CVeskMemoryAccess>{m_image->GetMemory(10, 4, VeskFlushAsync)}; }},
        {"sub-image's writing access", true, [&] { Held<CVeskMemoryAccess>{plane->GetMemory(true)}; }},
        {"write through the file", true,
         [&] {
             const Held<CVeskMemoryAccess> access(m_image->GetMemory(10, 4, VeskFlushNone));
             // The access itself is a reading one, so the change of the stamp must come from
             // Write.
             ASSERT_TRUE(access->Write(reinterpret_cast<const BYTE*>("file"), 4));
         }},
        {"refused write through the file", false,
         [&] {
             const Held<CVeskMemoryAccess> access(m_image->GetMemory(10, 4, VeskFlushNone));
             // Eight bytes do not fit the range of four. A write that is refused must not look
             // like a change to those who watch the stamp.
             ASSERT_FALSE(access->Write(reinterpret_cast<const BYTE*>("too long"), 8));
         }},
    };
    CVeskMemoryInterface& memory = *m_image->GetMemoryInterface();
    for (const auto& use : uses) {
        const ULONG before = memory.GetWriteStamp();
        // Compares the client's stamp with the service's revision at the start of each round,
        // which also checks that the use before it left the two in step.
        EXPECT_EQ(before, MemoryRevision()) << use.what;
        use.use();
        // Only a difference is required, not a step of a certain size.
        EXPECT_EQ(memory.GetWriteStamp() != before, use.writes) << use.what;
    }
    // A writer's stamp changes when it ends, once the samples are written; one that keeps its access
    // says so itself.
    const ULONG before = memory.GetWriteStamp();
    EXPECT_NE(before, 0u);
    ULONG reported = 0;
    {
        // Opening a writing access does not move the stamp by itself. ReportWritten moves it while
        // the access is still held, and the end of the access moves it once more.
        const Held<CVeskMemoryAccess> kept(m_image->GetMemory(VeskFlushAsync));
        EXPECT_EQ(memory.GetWriteStamp(), before);
        memory.ReportWritten();
        reported = memory.GetWriteStamp();
        EXPECT_NE(reported, before);
    }
    EXPECT_NE(memory.GetWriteStamp(), reported);
}

// Whether this process still maps a block file that has been deleted.
bool MapsADeletedBlockFile() {
    // Linux lists each mapping of the process here and adds "(deleted)" to the path when the file
    // has been unlinked. Both the name and the suffix must match, so other deleted files that are
    // still mapped do not count.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/MMF") != std::string::npos && line.ends_with("(deleted)"))
            return true;
    return false;
}

// Gives 0 for a granted access, which is released before the function returns, or else the code of
// the exception.
int CodeOfAccess(const std::function<CVeskMemoryAccess*()>& request) {
    try {
        Held<CVeskMemoryAccess>{request()};
    } catch (const CVeskException& error) {
        return error.GetCode();
    }
    return 0;
}

TEST_F(VeskMemoryTest, AViewKeptAfterItsLastAccessServesTheNextAccessToItsRangeAlone) {
    // The access ends with this statement, so the pointer is kept only as an address to compare
    // and is not read through.
    const BYTE* kept = Held<CVeskMemoryAccess>(m_image->GetMemory(false))->GetMemoryPtr();
    const Held<CVeskMemoryAccess> again(m_image->GetMemory(false));
    EXPECT_EQ(again->GetMemoryPtr(), kept);
    EXPECT_EQ(again->GetMemoryPtr()[kPlaneBytes * kPlanes - 1], Pattern(kPlaneBytes * kPlanes - 1));
    // This range differs from the one of the kept view, so its bytes are checked and not its
    // address.
    const Held<CVeskMemoryAccess> part(m_image->GetMemory(kPlaneBytes, 16, false));
    EXPECT_EQ(part->GetMemoryPtr()[0], Pattern(kPlaneBytes));
}

TEST_F(VeskMemoryTest, AfterTheMemoryShrankAKeptViewOfTheOldSizeServesNoAccess) {
    { Held<CVeskMemoryAccess>{m_image->GetMemory(false)}; }
    // The access above has left a view of all 393,216 bytes; from here on the memory has 262,144.
    ASSERT_TRUE(m_image->ReduceMemory(kPlaneBytes * 2));
    // The kept view has exactly this range, so it would satisfy the request if the new size were
    // not checked first.
    EXPECT_EQ(CodeOfAccess([&] { return m_image->GetMemory(0, kPlaneBytes * kPlanes, false); }), 1011);
    const Held<CVeskMemoryAccess> all(m_image->GetMemory(0, kPlaneBytes * 2, false));
    EXPECT_EQ(all->GetSize(), kPlaneBytes * 2);
    EXPECT_EQ(all->GetMemoryPtr()[kPlaneBytes * 2 - 1], Pattern(kPlaneBytes * 2 - 1));
}

TEST_F(VeskMemoryTest, AKeptViewGoesWithItsDeletedElementAndANewImageReadsItsOwnBytes) {
    { Held<CVeskMemoryAccess>{m_image->GetMemory(false)}; }
    const ULONG id = m_image->GetElementID();
    // Deletes through the service and leaves the proxy in m_image as it is, so the element loses
    // its place while a client still refers to it.
    ASSERT_TRUE(Client().__Vessamo()->DeleteElement(id));
    // The service keeps the element while this client holds its proxy.
    EXPECT_EQ(Held<CVeskMemoryAccess>(m_image->GetMemory(false))->GetMemoryPtr()[7], Pattern(7));
    m_image.reset();
    // Dropping the handle does not yet mean that the service has let the element go, so the test
    // waits before it makes the next image.
    ASSERT_TRUE(WaitForProxyRelease(id));

    // The new image has the same size as the deleted one, so a view wrongly kept from the old
    // element would fit it and show the old pattern instead of zeros.
    m_image.reset(CVeskObject_Image::CreateNewImage(u"fresh", u"", Planes(kPlanes), kPlaneBytes * kPlanes,
                                                    m_experiment->GetElementID()));
    ASSERT_TRUE(m_image);
    const Held<CVeskMemoryAccess> fresh(m_image->GetMemory(false));
    const std::vector<BYTE> zeros(kPlaneBytes * kPlanes, 0);
    EXPECT_EQ(0, std::memcmp(fresh->GetMemoryPtr(), zeros.data(), zeros.size()));
    // Correct samples alone would not reveal an old view that is still mapped and holds the
    // deleted file's space.
    EXPECT_FALSE(MapsADeletedBlockFile());
}

} // namespace
} // namespace KetraVessamo

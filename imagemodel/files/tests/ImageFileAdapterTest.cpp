/*
 * Saves small experiments and stacks through CIOImageFileAdapter, opens them again and compares
 * samples, descriptions and the files left in the folder. The fixture builds images with a sample
 * pattern in the store, owns them until the test ends, and gives tests Save and Open, which go
 * through the same steps of blocks, collection and adapter. A test that concerns images with
 * unreadable plane files keeps one adapter from opening to saving, because the adapter remembers
 * which images it could not read. The exported TIFF files are checked twice, page by page through
 * libtiff and by a small parser that trusts only the first directory. Expected values are worked
 * out by helpers from the source samples or the LUT catalogue.
 */
#include "Applications/core/GloProgress.h"
#include "automation/core/ModelMessages.h"
#include "foundation/IODataAkkumulator.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/files/IOImageFileAdapter.h"
#include "imagemodel/files/IOInfoFileWriter.h"
#include "imagemodel/files/IOXvkFileWriter.h"
#include "imagemodel/files/XvkBlocks.h"
#include "imagemodel/files/tests/AdapterTestSupport.h"
#include "imagemodel/files/tests/ContainerFiles.h"
#include "imagemodel/tests/TestValues.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "store/client/testing/RealVessamoService.h"

#include <tiffio.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using adapter_testing::ErrorText;
using adapter_testing::RegisterAdapter;
using adapter_testing::TiffPluginPath;

using ImagePtr = std::unique_ptr<CNDMultiDimImage>;

// One dimension of a test image, kept an aggregate so that tests can write {kind, size} and leave
// the unit out. The length is the same whatever the size, so the size alone sets the step: 5
// slices lie 100 / 4 = 25 µm apart from first to last, while 5 pixels are each 100 / 5 = 20 µm
// wide. The spacing and resolution values in the tests below follow from this.
struct SDimension {
    uint32_t kind;
    uint32_t size;
    // Of the dimension's range, 0 to 100 µm (or 1e-4 of another unit).
    const wchar_t* unit = L"m";
};

// SYSTEMTIME holds the day of the week between month and day, so the 1 here is the weekday, 21 the
// day and 16 the hour. Only minute, second and milliseconds vary, which is enough to tell stamps
// apart and to show whether milliseconds survive a round trip.
SYSTEMTIME Time(WORD minute, WORD second, WORD milliseconds) {
    return SYSTEMTIME{2026, 12, 1, 21, 16, minute, second, milliseconds};
}

// Experiments saved and opened through the stand-in TIFF plug-in, with the samples in the real store.
class ImageFileAdapterTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ImageFileAdapterTest() : RealVessamoServiceTest(u"imagemodel_files_tests") {}

    // The base fixture goes first, since the images that tests make afterwards keep their samples
    // in the store it brings up. The adapter is registered for the extension of the plane files,
    // so a test can save as soon as its body starts.
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        RegisterAdapter(L"tif", TiffPluginPath());
        // A container with the extension xvk whose planes go to tif files. Blocks and Save both
        // read this member, so a test that wants another format changes it before it calls Save.
        m_format = {L"Series with 'tif'-files ", L"xvk", L"tif", L"One file per plane"};
    }
    // Releases in the reverse order of SetUp: the images give up their samples and are destroyed
    // while the store still runs, and only then does the base fixture take the store down. With
    // the base first, ReleaseData would work on a store that is gone.
    void TearDown() override {
        CDBLookUpTables::DestroyInstance();
        for (ImagePtr& image : m_images)
            image->ReleaseData();
        m_images.clear();
        RealVessamoServiceTest::TearDown();
    }

    // A new image in the store, its samples a pattern of the seed.
    CNDMultiDimImage& MakeImage(const wchar_t* name, const std::vector<SDimension>& dimensions, int32_t bytes,
                                int32_t bits, int32_t seed, int32_t kind = NDSampleKind::Single) {
        // Dimensions, sample kind and sample width are set before CreateData, because together
        // they fix how many bytes the samples take. The samples are written last, once there is
        // memory for them. A failed CreateData is recorded but does not stop the test here.
        auto image = std::make_unique<CNDMultiDimImage>();
        for (const SDimension& dimension : dimensions)
            image->AddDimension(
                Dimension(dimension.kind, dimension.size, Q(0, dimension.unit), Q(1e-4, dimension.unit)), 0);
        image->GetDescription()->GetSampleDescription().SetKind(kind);
        // Bytes and bits are given apart, because a sample can occupy more than it uses: 12-bit
        // samples lie in 2 bytes, and an RGB sample of 8 bits per colour takes 3.
        image->GetDescription()->SetBytesPerSample(bytes);
        image->GetDescription()->SetBitsPerSample(bits);
        image->GetDescription()->SetNameAndComment(name, L"comment of " + CString(name));
        EXPECT_TRUE(image->CreateData());
        // The image and its description each take a name and comment, so both are set to the same
        // texts. Open does the same for the images it builds, which lets tests compare GetName on
        // either of them.
        image->SetNameAndComment(name, L"comment of " + CString(name));
        WriteSamples(*image, seed);
        return Keep(std::move(image));
    }

    // Takes ownership until TearDown. The vector holds pointers, so when it grows the images
    // themselves stay where they are, and the references and raw pointers given to tests remain
    // valid however many images follow.
    CNDMultiDimImage& Keep(ImagePtr image) {
        m_images.push_back(std::move(image));
        return *m_images.back();
    }

    // Byte i becomes i * 31 + seed * 7 + i / 251, cut to 8 bits: with seed 1 it is 7 at i = 0, 38
    // at i = 1 and 109 at i = 251. The last term keeps the pattern from repeating after 256 bytes,
    // and the seed makes images of equal size differ. Raw bytes are written, so the words of a
    // 12-bit image may exceed 4095 and have to come back unchanged all the same; SetSamples is
    // there for tests that need real sample values.
    static void WriteSamples(const CNDMultiDimImage& image, int32_t seed) {
        KetraVessamo::CVeskMemoryAccess* access = image.GetDataPointer(KetraVessamo::VeskFlushSync);
        // ASSERT_NE leaves only this function. MakeImage goes on and returns its image, with the
        // failure already recorded.
        ASSERT_NE(access, nullptr);
        for (ULONG i = 0; i < access->GetSize(); ++i)
            access->GetMemoryPtr()[i] = BYTE(i * 31 + seed * 7 + i / 251);
        access->Release();
    }

    // Copies the samples before the access is released, so the result stays usable after later
    // saves or after the image has changed. An image whose samples cannot be reached gives an
    // empty vector, which then differs from the samples of a filled image instead of ending the
    // run on a null pointer.
    static std::vector<BYTE> Samples(const CNDMultiDimImage& image) {
        KetraVessamo::CVeskMemoryAccess* access = image.GetDataPointer(KetraVessamo::VeskFlushNone);
        if (!access)
            return {};
        std::vector<BYTE> samples(access->GetMemoryPtr(), access->GetMemoryPtr() + access->GetSize());
        access->Release();
        return samples;
    }

    // The blocks the experiment document hands over: its texts, then one set per image.
    CIODataAkkumulator& Blocks(const std::vector<CNDMultiDimImage*>& images) {
        // The blocks are rebuilt from nothing at each call, so the reference returned describes
        // the images of the latest call only. Sets follow the order of the images, and the
        // collection passed to the adapter beside them must have the same order.
        m_blocks.FreeBlocks();
        for (size_t i = 0; i < images.size(); ++i) {
            m_blocks.AddBlockSet();
            // The texts of the whole experiment belong to the first set alone. The count they
            // carry is that of the images handed over here; images the adapter keeps from an
            // earlier opening are not in it.
            if (i == 0) {
                SXvkExperimentTexts texts;
                texts.imageCount = DWORD(images.size());
                texts.format = m_format;
                texts.AddTo(m_blocks);
            }
            images[i]->GetDescription()->WriteToDataBlocks(m_blocks);
        }
        return m_blocks;
    }

    // The collection is made for one call to the adapter. The images stay owned by m_images and go
    // on being used after the collection has been destroyed.
    static std::unique_ptr<CNDImageCollection> Collection(const std::vector<CNDMultiDimImage*>& images) {
        auto collection = std::make_unique<CNDImageCollection>();
        for (CNDMultiDimImage* image : images)
            collection->Add(image);
        return collection;
    }

    // Opens the experiment as the document does: blocks, images built from them, then the samples.
    std::vector<CNDMultiDimImage*> Open(const std::filesystem::path& path) {
        // For tests that do not ask which images could not be read: the adapter, and what it
        // remembers of the container, is gone when this returns.
        CIOImageFileAdapter adapter;
        return Open(path, adapter);
    }
    // Returns one image for each block set, in the container's order, also for an image whose
    // plane files could not be read. SUnreadImage::index therefore indexes this vector, and
    // callers take the unread image out themselves. An error thrown by the adapter passes through
    // to the caller, where ErrorText picks it up.
    std::vector<CNDMultiDimImage*> Open(const std::filesystem::path& path, CIOImageFileAdapter& adapter) {
        CIODataAkkumulator blocks;
        adapter.ReadExperiment(CString(path.wstring()), blocks);
        std::vector<CNDMultiDimImage*> images;
        // Each description is read from the current set, so the walk is rewound to the first set
        // and moved on together with the counter. Without the step every image would get the
        // description of the first.
        blocks.FirstBlockSet();
        for (int32_t set = 0; set < blocks.GetSetCount(); ++set, blocks.NextBlockSet()) {
            CNDImageDescription description;
            EXPECT_TRUE(description.ReadFromDataBlocks(blocks));
            auto image = std::make_unique<CNDMultiDimImage>();
            image->SetDescription(description);
            image->SetNameAndComment(description.GetName(), description.GetComment());
            images.push_back(&Keep(std::move(image)));
        }
        // Must come after the loop: the adapter fills the images it is given, and they need their
        // dimensions and sample format by then. The same adapter and the same blocks are used as
        // for ReadExperiment, since the plane files are named in the blocks.
        adapter.ReadImageData(CString(path.wstring()), blocks, *Collection(images), 0);
        return images;
    }

    // Uses an adapter of its own, which has opened nothing and so knows of no image to keep. Tests
    // about images left out at opening call WriteExperiment on the adapter that opened the
    // container instead.
    void Save(const std::filesystem::path& path, const std::vector<CNDMultiDimImage*>& images) {
        CIOImageFileAdapter adapter;
        adapter.WriteExperiment(CString(path.wstring()), m_format, Blocks(images), *Collection(images));
    }

    SFileFormat m_format;

private:
    // A member rather than a local, so that Blocks can return a reference that outlives the call.
    CIODataAkkumulator m_blocks;
    std::vector<ImagePtr> m_images;
};

// The three images cover different parts of the format: a stack of two outer dimensions with a LUT
// per channel, a 12-bit series with a time stamp per frame, and an RGB image of a single plane.
// The test looks first at the files in the folder, then at what opens from them.
TEST_F(ImageFileAdapterTest, AnExperimentComesBackAsItWasSaved) {
    CNDMultiDimImage& stack = MakeImage(
        L"Series001", {{NDKind::X, 24}, {NDKind::Y, 7}, {NDKind::Z, 3}, {NDKind::Channel, 2}}, 1, 8, 1);
    // One LUT per channel, in channel order: Green is for channel 0 and Red for channel 1. The
    // check of the colour map further down relies on this order.
    auto luts = std::make_unique<CNDLUTAttachment>();
    luts->Add(CNDLUTDescription::FromName(L"Green"));
    luts->Add(CNDLUTDescription::FromName(L"Red"));
    stack.GetDescription()->SetLUTAttachment(std::move(luts));
    CNDMultiDimImage& series =
        MakeImage(L"Series002", {{NDKind::X, 9}, {NDKind::Y, 5}, {NDKind::T, 4}}, 2, 12, 2);
    // The stamps are laid out along the image's own dimension array, so the time info can be made
    // only after the image. Four frames take four stamps; the third carries 999 milliseconds to
    // show that fractions of a second are kept.
    series.GetDescription()->SetTimeInfo(std::make_unique<CNDTimeInfo>(
        series.GetDescription()->GetDimensionArray(),
        std::vector<SYSTEMTIME>{Time(1, 2, 3), Time(1, 3, 4), Time(2, 0, 999), Time(59, 59, 0)}));
    CNDMultiDimImage& colour =
        MakeImage(L"Series003", {{NDKind::X, 6}, {NDKind::Y, 4}}, 3, 8, 3, NDSampleKind::Rgb);
    const std::vector<CNDMultiDimImage*> saved = {&stack, &series, &colour};

    const std::filesystem::path container = Root() / "Exp.xvk";
    // Taken before the save and compared after both saving and opening: neither may leave the
    // process in another working folder, because relative paths used later would then lead
    // elsewhere.
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    Save(container, saved);
    EXPECT_EQ(std::filesystem::current_path(), workingFolder);
    // File names put the channel before z although the stack has z as the inner dimension. The
    // channel has three digits and z and t have two, counted from 0, and an image of a single
    // plane gets no suffix at all.
    for (const char* file : {"Exp.xvk", "Exp.txt", "Exp_Series001_ch000_z00.tif",
                             "Exp_Series001_ch001_z02.tif", "Exp_Series002_t03.tif", "Exp_Series003.tif"})
        EXPECT_TRUE(std::filesystem::is_regular_file(Root() / file)) << file;
    // The container is built up under this name, so a save that has ended well must leave none of
    // it.
    EXPECT_FALSE(std::filesystem::exists(Root() / "Exp.xvk.partial"));
    // Neither the folder's writability probes nor any other hidden file stay behind.
    for (const auto& entry : std::filesystem::directory_iterator(Root()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    // Saving clears the modified flag. Tests that save the same image a second time and want its
    // planes written have to set it again.
    for (CNDMultiDimImage* image : saved)
        EXPECT_FALSE(image->IsModified());

    // Each channel's planes carry the palette of its LUT: the second channel's is red.
    TIFF* plane = TIFFOpen((Root() / "Exp_Series001_ch001_z00.tif").c_str(), "r");
    ASSERT_NE(plane, nullptr);
    // The three pointers lead into memory that libtiff owns, so the colour map is examined before
    // TIFFClose.
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    ASSERT_TRUE(TIFFGetField(plane, TIFFTAG_COLORMAP, &red, &green, &blue));
    // TIFF colour maps hold 16-bit values, and an 8-bit value v widens to v * 257. The bound is
    // therefore a red above 250 of 255, with 255 itself giving 65535, and does not demand that the
    // table end at full red.
    EXPECT_GT(red[255], 250 * 257);
    EXPECT_EQ(green[255], 0);
    EXPECT_EQ(blue[255], 0);
    TIFFClose(plane);

    const std::vector<CNDMultiDimImage*> opened = Open(container);
    EXPECT_EQ(std::filesystem::current_path(), workingFolder);
    ASSERT_EQ(opened.size(), saved.size());
    for (size_t i = 0; i < saved.size(); ++i) {
        SCOPED_TRACE(saved[i]->GetName().ToUtf8());
        const CNDImageDescription& before = *saved[i]->GetDescription();
        const CNDImageDescription& after = *opened[i]->GetDescription();
        EXPECT_TRUE(after == before);
        EXPECT_EQ(after.GetName(), before.GetName());
        EXPECT_EQ(after.GetComment(), before.GetComment());
        ASSERT_NE(after.GetLUTAttachment(), nullptr);
        // An image without LUTs opens with the default ones.
        if (before.GetLUTAttachment()->GetSize() > 0) {
            EXPECT_TRUE(*after.GetLUTAttachment() == *before.GetLUTAttachment());
        }
        EXPECT_EQ(Samples(*opened[i]), Samples(*saved[i]));
    }
    ASSERT_NE(opened[0]->GetDescription()->GetLUTAttachment(), nullptr);
    EXPECT_EQ(opened[0]->GetDescription()->GetLUTAttachment()->GetSize(), 2);
    const CNDTimeInfo* times = opened[1]->GetDescription()->GetTimeInfo();
    ASSERT_NE(times, nullptr);
    ASSERT_EQ(times->GetTimeStampCount(), 4);
    for (int32_t t = 0; t < 4; ++t)
        EXPECT_EQ(times->GetTimeStamp(t)->Format(),
                  series.GetDescription()->GetTimeInfo()->GetTimeStamp(t)->Format());
    // The third stamp written out in full, so that an error made alike in both images, which the
    // comparison above would let through, still shows.
    EXPECT_EQ(times->GetTimeStamp(2)->Format(), L"2026:12:21,16:02:00:999");
}

// A series whose frames lie unevenly apart, a stamp for each channel of each frame: opened again, every
// frame's stamps are found along its time dimension as they were saved.
TEST_F(ImageFileAdapterTest, ASeriesOpensWithItsStampsOnItsTimeDimension) {
    // Here the channel lies inside time, so the stamps run over two dimensions: 3 frames of 2
    // channels take 6 stamps.
    CNDMultiDimImage& series = MakeImage(
        L"Series001", {{NDKind::X, 9}, {NDKind::Y, 5}, {NDKind::Channel, 2}, {NDKind::T, 3}}, 1, 8, 4);
    const std::vector<SYSTEMTIME> times = {Time(0, 0, 0),  Time(0, 0, 1),   Time(0, 2, 30),
                                           Time(0, 2, 31), Time(0, 9, 999), Time(1, 0, 0)};
    series.GetDescription()->SetTimeInfo(
        std::make_unique<CNDTimeInfo>(series.GetDescription()->GetDimensionArray(), times));
    const std::filesystem::path container = Root() / "Exp.xvk";
    Save(container, {&series});

    const std::vector<CNDMultiDimImage*> opened = Open(container);
    ASSERT_EQ(opened.size(), 1u);
    const CNDTimeInfo& stamps = *opened[0]->GetDescription()->GetTimeInfo();
    ASSERT_EQ(stamps.GetTimeStampCount(), 6);
    // The index of the channel, where the stamps start to run, not that of T, which is 3.
    EXPECT_EQ(stamps.GetTimeDimension(), 2);
    for (int32_t frame = 0; frame < 3; ++frame)
        for (int32_t channel = 0; channel < 2; ++channel) {
            // The coordinates cover the whole image, x and y included. The stamp sought is the one
            // at 2 * frame + channel in the list saved: frame 1, channel 1 gives entry 3, Time(0,
            // 2, 31).
            const CNDTimeStamp* stamp = stamps.GetTimeStampAt({0, 0, channel, frame});
            ASSERT_NE(stamp, nullptr) << frame << " " << channel;
            CNDTimeStamp expected;
            expected.SetFromSystemTime(times[size_t(2 * frame + channel)]);
            EXPECT_TRUE(*stamp == expected) << frame << " " << channel;
        }
}

// Records the progress of saves and loads as "text position start done".
class ProgressRecorder : public CLSubscriber {
public:
    // The router has to exist before anything can subscribe to it. Direct subscription matters
    // because the test reads the events as soon as a save returns, with nothing in between that
    // would deliver queued messages.
    ProgressRecorder() {
        CLSubscriptionRouter::CreateInstance();
        Subscribe(typeid(TM_GLO_Progress), kSubscribeDirect);
        Subscribe(typeid(TM_GLO_Progress_Dialog), kSubscribeDirect);
    }
    // Unsubscribes before the router goes, the reverse of the constructor.
    ~ProgressRecorder() override {
        Unsubscribe(typeid(TM_GLO_Progress));
        Unsubscribe(typeid(TM_GLO_Progress_Dialog));
        CLSubscriptionRouter::DestroyInstance();
    }
    // Two message types are subscribed, so whatever is not a progress message is the one about the
    // dialog and is recorded as "closed". A progress message becomes, for instance, "<path> (1 of
    // 1) 1/2", with " start" or " done" added when it carries that mark.
    void OnMessage(CLSubscriptive* message) override {
        if (const auto* progress = dynamic_cast<const TM_GLO_Progress*>(message))
            events.push_back(progress->GetText().Str() + L" " + std::to_wstring(progress->GetPosition()) +
                             L"/" + std::to_wstring(progress->GetMaximum()) +
                             (progress->IsStart() ? L" start" : L"") + (progress->IsDone() ? L" done" : L""));
        else
            events.push_back(L"closed");
    }
    std::vector<std::wstring> events;
};

// The image has two z planes, so the maximum is 2 and the position counts the planes finished.
// Start comes at 0, the end repeats 2/2 with its mark, and the dialog closes after that. Opening
// has to report exactly the same sequence as saving.
TEST_F(ImageFileAdapterTest, SavingAndOpeningReportTheirProgressOnTheBus) {
    CNDMultiDimImage& image = MakeImage(L"P", {{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 13);
    const std::wstring path = (Root() / "Exp.xvk").wstring();
    // Made before the first save so that it hears the start, and emptied between save and open
    // because both are compared with the full list.
    ProgressRecorder progress;
    Save(Root() / "Exp.xvk", {&image});
    const std::vector<std::wstring> saving = {path + L" (1 of 1) 0/2 start", path + L" (1 of 1) 1/2",
                                              path + L" (1 of 1) 2/2", path + L" (1 of 1) 2/2 done",
                                              L"closed"};
    EXPECT_EQ(progress.events, saving);
    progress.events.clear();
    Open(Root() / "Exp.xvk");
    EXPECT_EQ(progress.events, saving);
}

// Two damaged copies are made from the bytes of a good container, one with a changed byte near the
// start and one cut short by 40 bytes. Reading either must fail with a text and leave no block set
// behind, so that a caller cannot go on with half an experiment. The image already in the store
// keeps its samples throughout.
TEST_F(ImageFileAdapterTest, DamagedContainersAreRefusedAndTheStoreKeepsItsImages) {
    CNDMultiDimImage& kept = MakeImage(L"Kept", {{NDKind::X, 16}, {NDKind::Y, 4}, {NDKind::Z, 2}}, 1, 8, 5);
    const std::vector<BYTE> keptSamples = Samples(kept);
    Save(Root() / "Good.xvk", {&kept});
    std::vector<char> good(std::filesystem::file_size(Root() / "Good.xvk"));
    std::ifstream(Root() / "Good.xvk", std::ios::binary).read(good.data(), std::streamsize(good.size()));

    std::vector<char> badMagic = good;
    badMagic[4] ^= 0x55;
    std::vector<char> truncated(good.begin(), good.end() - 40);
    for (const auto& [name, bytes] :
         {std::pair{"BadMagic.xvk", badMagic}, std::pair{"Truncated.xvk", truncated}}) {
        SCOPED_TRACE(name);
        std::ofstream(Root() / name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        CIOImageFileAdapter adapter;
        CIODataAkkumulator blocks;
        EXPECT_FALSE(
            ErrorText([&] { adapter.ReadExperiment(CString((Root() / name).wstring()), blocks); }).empty());
        EXPECT_EQ(blocks.GetSetCount(), 0);
    }
    EXPECT_EQ(ErrorText([&] {
                  CIOImageFileAdapter adapter;
                  CIODataAkkumulator blocks;
                  adapter.ReadExperiment(CString((Root() / "Missing.xvk").wstring()), blocks);
              }),
              L"The file '" + (Root() / "Missing.xvk").wstring() + L"' does not exist.");
    EXPECT_EQ(Samples(kept), keptSamples);
    EXPECT_TRUE(kept.HasData());
}

// Rewrites a saved container with other plane file names in its first set.
void ReplacePlaneNames(const std::filesystem::path& from, const std::filesystem::path& to,
                       const std::vector<CString>& names) {
    // Reads the whole container into memory and closes it before the target is created, because
    // from and to may be the same path; one test below rewrites a container in place. The
    // assertions leave this function only, not the test that calls it.
    CIOXvkFileWriter file;
    CIODataAkkumulator blocks;
    ASSERT_TRUE(file.Open(CString(from.wstring())));
    ASSERT_TRUE(file.ReadBlocks(blocks));
    file.Close(false);
    CIODataAkkumulator rewritten;
    blocks.FirstBlockSet();
    for (int32_t set = 0; set < blocks.GetSetCount(); ++set, blocks.NextBlockSet()) {
        rewritten.AddBlockSet();
        // Copies all blocks but the plane list of the first set, which is added again below with
        // the new names. The sets after the first pass through unchanged.
        for (const SDataBlock& block : blocks.GetCurrentSet())
            if (set > 0 || block.tag != xvk_tags::kPlaneFiles)
                rewritten.AddBlock(block.tag, block.version, block.size, block.bytes.get());
        if (set == 0) {
            SXvkPlaneFileList list;
            // The old list is read first and only its names are exchanged, so whatever else it
            // carries stays. It has to be read while blocks still stands at the first set. The
            // number of names is free: one caller puts four names in the place of two.
            ASSERT_TRUE(list.ReadFrom(blocks, SXvkExperimentHeader::kNameUnits));
            list.names = names;
            ASSERT_TRUE(list.AddTo(rewritten, SXvkExperimentHeader::kNameUnits));
        }
    }
    rewritten.FirstBlockSet();
    ASSERT_TRUE(file.Create(CString(to.wstring())));
    ASSERT_TRUE(file.WriteBlocks(rewritten));
    file.Close(true);
}

// A container is rewritten so that it names plane files outside its own, and each time opening
// must fail with the name of the file it refuses. After that its rightful plane file is spoiled
// and then removed, which must not make opening fail: the image is reported as unread instead.
TEST_F(ImageFileAdapterTest, PlaneFilesAreReadOnlyFromTheContainersOwnFiles) {
    CNDMultiDimImage& image = MakeImage(L"A", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 6);
    Save(Root() / "Exp.xvk", {&image});
    std::filesystem::create_directory(Root() / "sub");
    std::filesystem::copy_file(Root() / "Exp_A_z00.tif", Root() / "sub" / "Exp_A_z00.tif");
    std::filesystem::copy_file(Root() / "Exp_A_z01.tif", Root() / "Evil_A_z01.tif");
    // The link leads to a plane file that would itself be accepted, so being a link is what gets
    // the name refused.
    std::filesystem::create_symlink(Root() / "Exp_A_z00.tif", Root() / "Evil_link.tif");

    // The field refused holds the name the error has to quote. In the third case the first name is
    // accepted and sets the name Exp for the files, so the second, carrying Evil, no longer fits
    // although a container called Evil may otherwise use it.
    struct Case {
        std::vector<CString> names;
        const wchar_t* refused;
    };
    for (const Case& c : {Case{{L"sub/Exp_A_z00.tif", L"Evil_A_z01.tif"}, L"sub/Exp_A_z00.tif"},
                          Case{{L"../Exp_A_z00.tif", L"Evil_A_z01.tif"}, L"../Exp_A_z00.tif"},
                          // Its files carry one name: its own, or the one it was saved under.
                          Case{{L"Exp_A_z00.tif", L"Evil_A_z01.tif"}, L"Evil_A_z01.tif"},
                          Case{{L"Exp_B_z00.tif", L"Evil_A_z01.tif"}, L"Exp_B_z00.tif"},
                          Case{{L"Evil_link.tif", L"Evil_A_z01.tif"}, L"Evil_link.tif"}}) {
        SCOPED_TRACE(c.refused);
        ReplacePlaneNames(Root() / "Exp.xvk", Root() / "Evil.xvk", c.names);
        EXPECT_EQ(ErrorText([&] { Open(Root() / "Evil.xvk"); }),
                  std::wstring(L"The experiment cannot be opened: the plane file '") + c.refused +
                      L"' it names is not a file of its own beside it (it lies in another folder, is a link "
                      L"or a folder, or carries another experiment's name). Put its plane files back as they "
                      L"were saved.");
    }

    // A plane file of its own name that the plug-in cannot read, or that is gone, is named with its
    // image; the image's other planes are read.
    std::ofstream(Root() / "Exp_A_z01.tif", std::ios::trunc) << "no longer an image";
    // The order matters: the file must still be there, with unreadable contents, for the first
    // round, and the second round removes it.
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "gone" : "unreadable");
        if (gone)
            std::filesystem::remove(Root() / "Exp_A_z01.tif");
        CIOImageFileAdapter adapter;
        const std::vector<CNDMultiDimImage*> opened = Open(Root() / "Exp.xvk", adapter);
        ASSERT_EQ(opened.size(), 1u);
        ASSERT_EQ(adapter.GetUnreadImages().size(), 1u);
        const CIOImageFileAdapter::SUnreadImage& unread = adapter.GetUnreadImages().front();
        EXPECT_EQ(unread.index, 0);
        EXPECT_EQ(unread.name, CString(L"A"));
        // Unread files are reported with their full path, whereas the plane list keeps the bare
        // names as they stand in the container.
        EXPECT_EQ(unread.unreadFiles, std::vector<CString>{CString((Root() / "Exp_A_z01.tif").wstring())});
        EXPECT_EQ(unread.planeFiles.names, (std::vector<CString>{L"Exp_A_z00.tif", L"Exp_A_z01.tif"}));
        const std::vector<BYTE> samples = Samples(*opened.front()), saved = Samples(image);
        // The first plane is 8 * 2 samples of one byte, 16 bytes. The rest belongs to the plane
        // that could not be read, and nothing is asked of it.
        EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 16, samples.begin())) << "the first plane";
    }
}

// An image left out at opening for a damaged plane file stays in the container it was read from: a save
// of the other images lists it again with its blocks and plane files, as does the information file, it
// is left out again while the file stays damaged, and it opens whole once the file is repaired. Saved as
// another container, it goes along with copies of its files as they are.
TEST_F(ImageFileAdapterTest, AnImageLeftOutAtOpeningStaysInItsContainerAndOpensWholeOnceRepaired) {
    // Each image has a seed of its own, so samples that ended up in the wrong image would show in
    // the comparisons at the end.
    CNDMultiDimImage& first = MakeImage(L"Image001", {{NDKind::X, 8}, {NDKind::Y, 2}}, 1, 8, 21);
    CNDMultiDimImage& damaged =
        MakeImage(L"Image002", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 22);
    CNDMultiDimImage& third = MakeImage(L"Image003", {{NDKind::X, 8}, {NDKind::Y, 2}}, 1, 8, 23);
    Save(Root() / "Exp.xvk", {&first, &damaged, &third});
    const std::filesystem::path plane = Root() / "Exp_Image002_z01.tif";
    // Kept to repair the file later. Cutting it to 100 bytes makes it unreadable, and the size
    // then serves as a mark: a file that still has 100 bytes was neither written again nor mended
    // by a save.
    const std::vector<BYTE> intact = ReadFileBytes(plane);
    std::filesystem::resize_file(plane, 100);
    const auto names = [](const std::vector<CNDMultiDimImage*>& images) {
        std::vector<CString> named;
        for (const CNDMultiDimImage* image : images)
            named.push_back(image->GetName());
        return named;
    };

    // This adapter must live through both saves below, because it alone knows of the image it left
    // out. The adapters declared later are new, so what they report comes from the files and not
    // from memory.
    CIOImageFileAdapter adapter;
    std::vector<CNDMultiDimImage*> opened = Open(Root() / "Exp.xvk", adapter);
    ASSERT_EQ(adapter.GetUnreadImages().size(), 1u);
    EXPECT_EQ(adapter.KeptImageCount(CString((Root() / "Exp.xvk").wstring())), 1);
    EXPECT_EQ(adapter.KeptImageCount(CString((Root() / "Other.tif").wstring())), 0);
    // The image left out stands at index 1 of the opened ones, so it is skipped here. The blocks
    // and the collection handed to the save have two images, and the third entry of the container
    // comes from the adapter.
    const std::vector<CNDMultiDimImage*> read = {opened[0], opened[2]};
    for (CNDMultiDimImage* image : read)
        image->SetModified(true);
    adapter.WriteExperiment(CString((Root() / "Exp.xvk").wstring()), m_format, Blocks(read),
                            *Collection(read));
    EXPECT_EQ(std::filesystem::file_size(plane), 100u);
    EXPECT_TRUE(std::filesystem::exists(Root() / "Exp_Image002_z00.tif"));
    const std::string info = [&] {
        const std::vector<BYTE> bytes = ReadFileBytes(Root() / "Exp.txt");
        return std::string(bytes.begin(), bytes.end());
    }();
    EXPECT_NE(info.find("Series Name:\tImage002"), std::string::npos) << info;

    // The save before cleared the flags, so they are set again for the images to be written to the
    // other container.
    for (CNDMultiDimImage* image : read)
        image->SetModified(true);
    adapter.WriteExperiment(CString((Root() / "Other.xvk").wstring()), m_format, Blocks(read),
                            *Collection(read));
    // The kept image's files go along under the new container's name, byte for byte, the damaged
    // one included. That is why the copy of plane 1 has 100 bytes too.
    EXPECT_EQ(ReadFileBytes(Root() / "Other_Image002_z00.tif"),
              ReadFileBytes(Root() / "Exp_Image002_z00.tif"));
    EXPECT_EQ(std::filesystem::file_size(Root() / "Other_Image002_z01.tif"), 100u);
    CIOImageFileAdapter other;
    EXPECT_EQ(names(Open(Root() / "Other.xvk", other)),
              (std::vector<CString>{L"Image001", L"Image002", L"Image003"}));
    ASSERT_EQ(other.GetUnreadImages().size(), 1u);
    EXPECT_EQ(other.GetUnreadImages().front().unreadFiles,
              std::vector<CString>{CString((Root() / "Other_Image002_z01.tif").wstring())});

    CIOImageFileAdapter again;
    opened = Open(Root() / "Exp.xvk", again);
    ASSERT_EQ(again.GetUnreadImages().size(), 1u) << "still damaged, still left out";
    EXPECT_EQ(again.GetUnreadImages().front().name, CString(L"Image002"));
    // The index counts from 0, so 1 is the middle place: keeping the image has not moved it to the
    // end.
    EXPECT_EQ(again.GetUnreadImages().front().index, 1) << "at its place among the others";

    std::ofstream(plane, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(intact.data()), std::streamsize(intact.size()));
    CIOImageFileAdapter repaired;
    opened = Open(Root() / "Exp.xvk", repaired);
    EXPECT_TRUE(repaired.GetUnreadImages().empty());
    ASSERT_EQ(names(opened), (std::vector<CString>{L"Image001", L"Image002", L"Image003"}));
    // The image made at the start still holds the original samples, so this proves that the
    // repaired plane and the untouched one both came back in full.
    EXPECT_EQ(Samples(*opened[1]), Samples(damaged));
    EXPECT_EQ(opened[1]->GetDescription()->GetComment(), CString(L"comment of Image002"));
    EXPECT_EQ(Samples(*opened[0]), Samples(first));
    EXPECT_EQ(Samples(*opened[2]), Samples(third));
}

// A kept image is saved at its place among the images as read, first too, where the container's header
// and texts stay in the first set; with images deleted before the save it goes as far as they reach.
TEST_F(ImageFileAdapterTest, AKeptImageIsSavedAtItsPlaceAmongTheImagesThatRemain) {
    // The numbers in saved index the opened images after the damaged one has been taken out. With
    // B damaged, the remaining images are A and C, so {1} saves C alone; B was read at place 1,
    // one image now stands before it, and the result is C, B. With C damaged and only A saved,
    // place 2 is out of reach and C follows directly at place 1.
    struct Case {
        int damaged;               // of A, B, C
        std::vector<int> saved;    // of the images opened, the damaged one left out
        std::vector<CString> seen; // once repaired
    };
    const Case cases[] = {
        {0, {0, 1}, {L"A", L"B", L"C"}}, {1, {0, 1}, {L"A", L"B", L"C"}}, {2, {0, 1}, {L"A", L"B", L"C"}},
        {2, {0}, {L"A", L"C"}},          {1, {1}, {L"C", L"B"}},          {0, {1}, {L"A", L"C"}},
    };
    for (const Case& test : cases) {
        // Each case starts with an empty folder, so that no plane file or container of the case
        // before can be taken for its own.
        std::filesystem::remove_all(Root() / "e");
        std::filesystem::create_directory(Root() / "e");
        const std::filesystem::path container = Root() / "e" / "Exp.xvk";
        std::vector<CNDMultiDimImage*> made;
        for (const wchar_t* name : {L"A", L"B", L"C"})
            made.push_back(&MakeImage(name, {{NDKind::X, 8}, {NDKind::Y, 2}}, 1, 8, int32_t(made.size())));
        Save(container, made);
        // The images have one plane each, so the file name ends after the image's name: damaged =
        // 1 gives Exp_B.tif.
        const std::filesystem::path plane =
            Root() / "e" / ("Exp_" + std::string(1, "ABC"[test.damaged]) + ".tif");
        const std::vector<BYTE> intact = ReadFileBytes(plane);
        std::filesystem::resize_file(plane, 100);

        CIOImageFileAdapter adapter;
        const std::vector<CNDMultiDimImage*> opened = Open(container, adapter);
        std::vector<CNDMultiDimImage*> read;
        // Comparing positions is sound because Open returns all images in container order, the
        // unread one among them.
        for (size_t i = 0; i < opened.size(); ++i)
            if (int(i) != test.damaged)
                read.push_back(opened[i]);
        std::vector<CNDMultiDimImage*> saved;
        for (int i : test.saved)
            saved.push_back(read[size_t(i)]);
        adapter.WriteExperiment(CString(container.wstring()), m_format, Blocks(saved), *Collection(saved));

        // Repaired only after the save, so that the damaged image was really a kept one while the
        // container was written, and all images can now be opened to read off their order.
        std::ofstream(plane, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(intact.data()), std::streamsize(intact.size()));
        CIODataAkkumulator blocks;
        CIOImageFileAdapter repaired;
        std::vector<CString> seen;
        for (const CNDMultiDimImage* image : Open(container, repaired))
            seen.push_back(image->GetName());
        EXPECT_EQ(seen, test.seen) << "damaged " << test.damaged;
        EXPECT_TRUE(repaired.GetUnreadImages().empty()) << "damaged " << test.damaged;
        // Open keeps its blocks to itself, so the container is read once more here. The
        // experiment's texts must be found in the first set even when the kept image has become
        // the first.
        repaired.ReadExperiment(CString(container.wstring()), blocks);
        blocks.FirstBlockSet();
        SXvkExperimentTexts texts;
        EXPECT_TRUE(texts.ReadFrom(blocks)) << "damaged " << test.damaged;
        EXPECT_EQ(texts.format.extension, m_format.extension) << "damaged " << test.damaged;
    }
}

// Saved over another container, an image kept with a plane file gone lists that file as gone: the
// replaced container's file of its name is deleted with the replaced container's other files rather
// than read as its plane, while a file the replaced container did not list stays.
TEST_F(ImageFileAdapterTest, AKeptImageSavedOverAnotherContainerTakesNoneOfItsFilesForAPlaneThatIsGone) {
    CNDMultiDimImage& first = MakeImage(L"Image001", {{NDKind::X, 8}, {NDKind::Y, 2}}, 1, 8, 31);
    // The kept image has two planes, and the image it will be saved over has three under the same
    // names. After z01 of the kept image is removed, only the other container's file of that name
    // could fill the gap, with samples that belong to a different image.
    CNDMultiDimImage& kept =
        MakeImage(L"Image002", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 32);
    Save(Root() / "Exp.xvk", {&first, &kept});
    std::filesystem::remove(Root() / "Exp_Image002_z01.tif");
    // The container replaced: an image of the kept one's name, its planes named as the kept one's.
    CNDMultiDimImage& foreign =
        MakeImage(L"Image002", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 1, 8, 33);
    Save(Root() / "Other.xvk", {&foreign});
    std::ofstream(Root() / "Other_unlisted.tif") << "keep me";

    CIOImageFileAdapter adapter;
    std::vector<CNDMultiDimImage*> opened = Open(Root() / "Exp.xvk", adapter);
    ASSERT_EQ(adapter.GetUnreadImages().size(), 1u);
    const std::vector<CNDMultiDimImage*> read = {opened[0]};
    read.front()->SetModified(true);
    adapter.WriteExperiment(CString((Root() / "Other.xvk").wstring()), m_format, Blocks(read),
                            *Collection(read));

    EXPECT_EQ(ReadFileBytes(Root() / "Other_Image002_z00.tif"),
              ReadFileBytes(Root() / "Exp_Image002_z00.tif"));
    // This file belonged to the replaced container and has the very name the kept image's lost
    // plane would have. It must be deleted; otherwise it would be read as that plane. The next
    // one, z02, goes simply because nothing lists it any more.
    EXPECT_FALSE(std::filesystem::exists(Root() / "Other_Image002_z01.tif"));
    EXPECT_FALSE(std::filesystem::exists(Root() / "Other_Image002_z02.tif"));
    EXPECT_TRUE(std::filesystem::exists(Root() / "Other_unlisted.tif"));
    CIOImageFileAdapter other;
    Open(Root() / "Other.xvk", other);
    ASSERT_EQ(other.GetUnreadImages().size(), 1u) << "its plane that is gone stays gone";
    EXPECT_EQ(other.GetUnreadImages().front().unreadFiles,
              std::vector<CString>{CString((Root() / "Other_Image002_z01.tif").wstring())});
}

// A plane file is deleted when the container being replaced lists it, the new one does not, and it
// is the container's own by folder and name. The first half shrinks an image from three planes to
// two and so loses z02; the second half lets the container list files that fail the last
// condition.
TEST_F(ImageFileAdapterTest, SavingAgainDeletesOnlyTheContainersStalePlaneFiles) {
    CNDMultiDimImage& image = MakeImage(L"A", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 3}}, 1, 8, 7);
    Save(Root() / "Exp.xvk", {&image});
    ASSERT_TRUE(std::filesystem::exists(Root() / "Exp_A_z02.tif"));

    CNDMultiDimImage& smaller = MakeImage(L"A", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 8);
    Save(Root() / "Exp.xvk", {&smaller});
    EXPECT_TRUE(std::filesystem::exists(Root() / "Exp_A_z00.tif"));
    EXPECT_TRUE(std::filesystem::exists(Root() / "Exp_A_z01.tif"));
    EXPECT_FALSE(std::filesystem::exists(Root() / "Exp_A_z02.tif"));
    EXPECT_EQ(Samples(*Open(Root() / "Exp.xvk").front()), Samples(smaller));

    // An old container naming files that are not its own never has them deleted.
    std::filesystem::create_directory(Root() / "sub");
    for (const char* file : {"victim.tif", "Other_A_z00.tif", "sub/Exp_A_z00.tif"})
        std::ofstream(Root() / file) << "keep me";
    // Rewritten in place, so the container on disk now claims these four files, and the next save
    // meets them as the list of the container it replaces.
    ReplacePlaneNames(Root() / "Exp.xvk", Root() / "Exp.xvk",
                      {L"victim.tif", L"Other_A_z00.tif", L"sub/Exp_A_z00.tif", L"../Exp_A_z00.tif"});
    // The save above cleared the flag. Setting it makes the next save write the image's own planes
    // again, which is why Exp_A_z00.tif is expected among the files at the end.
    smaller.SetModified(true);
    Save(Root() / "Exp.xvk", {&smaller});
    for (const char* file : {"victim.tif", "Other_A_z00.tif", "sub/Exp_A_z00.tif", "Exp_A_z00.tif"})
        EXPECT_TRUE(std::filesystem::exists(Root() / file)) << file;
}

TEST_F(ImageFileAdapterTest, AFailedPlaneWriteEndsTheSaveAndKeepsTheOldContainer) {
    CNDMultiDimImage& image = MakeImage(L"A", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 14);
    Save(Root() / "Exp.xvk", {&image});
    const auto saved = std::filesystem::file_size(Root() / "Exp.xvk");
    // A folder where the plug-in must write a plane file.
    std::filesystem::remove(Root() / "Exp_A_z01.tif");
    // A folder of that name makes the write fail whatever rights the test runs with, which a
    // write-protected file would not do for a privileged user.
    std::filesystem::create_directory(Root() / "Exp_A_z01.tif");
    CNDMultiDimImage& other = MakeImage(L"A", {{NDKind::X, 8}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 1, 8, 15);
    EXPECT_EQ(ErrorText([&] { Save(Root() / "Exp.xvk", {&other}); }),
              L"The File " + (Root() / "Exp_A_z01.tif").wstring() +
                  L" could not be written ! Maybe you have no access rights.");
    // The image still counts as modified, so a later save will try to write it again. The old
    // container keeps its size and can still be read, with its one image.
    EXPECT_TRUE(other.IsModified());
    EXPECT_EQ(std::filesystem::file_size(Root() / "Exp.xvk"), saved);
    CIODataAkkumulator blocks;
    CIOImageFileAdapter().ReadExperiment(CString((Root() / "Exp.xvk").wstring()), blocks);
    EXPECT_EQ(blocks.GetSetCount(), 1);
}

// A save whose container cannot be written takes away the plane files it made, and only those: the files
// the folder had stay, also those it wrote over.
TEST_F(ImageFileAdapterTest, AFailedContainerWriteLeavesTheFolderWithTheFilesItHad) {
    CNDMultiDimImage& kept = MakeImage(L"A", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 17);
    Save(Root() / "Exp.xvk", {&kept});
    std::ofstream(Root() / "notes.txt") << "mine";
    // Maps each name in the folder to its size, with 0 for a folder. Comparing two such maps finds
    // files that were added, removed or changed in size in one step.
    const auto files = [&] {
        std::map<std::string, uintmax_t> sizes;
        for (const auto& entry : std::filesystem::directory_iterator(Root()))
            sizes[entry.path().filename().string()] =
                entry.is_regular_file() ? entry.file_size() : uintmax_t(0);
        return sizes;
    };
    // Blocks the container's own write, which comes under this name, while the plane files before
    // it succeed. It is made before the first listing, so it appears in both. The error
    // nevertheless has to name Exp.xvk, the file the user asked for.
    std::filesystem::create_directory(Root() / "Exp.xvk.partial");
    const std::map<std::string, uintmax_t> before = files();
    // Marked so that its planes are written over during the failing save; those files existed
    // before and must remain. The planes of the image B added next are new and have to be gone
    // afterwards.
    kept.SetModified(true);
    CNDMultiDimImage& added = MakeImage(L"B", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 18);
    EXPECT_EQ(ErrorText([&] {
                  Save(Root() / "Exp.xvk", {&kept, &added});
              }),
              L"The File " + (Root() / "Exp.xvk").wstring() +
                  L" could not be written ! Maybe you have no access rights.");
    EXPECT_EQ(files(), before);
    EXPECT_EQ(Samples(*Open(Root() / "Exp.xvk").front()), Samples(kept));
}

TEST_F(ImageFileAdapterTest, AFolderThatTakesNoFileIsRefusedBeforeAnythingIsWritten) {
    CNDMultiDimImage& image = MakeImage(L"A", {{NDKind::X, 8}, {NDKind::Y, 2}}, 1, 8, 16);
    const std::filesystem::path missing = Root() / "missing";
    EXPECT_EQ(ErrorText([&] { Save(missing / "Exp.xvk", {&image}); }),
              L"The Path " + missing.wstring() + L" is not writable or Network-Drive is not accessible !");
    // The flag stays set after a refused save, as it does after a failed one, so the image is not
    // taken for stored.
    EXPECT_TRUE(image.IsModified());
}

// Deleting a plane of each image shows which ones a save writes: the file of the modified image
// comes back and that of the unchanged one does not. The unchanged image is still listed, so its
// remaining plane is not treated as stale, and opening returns both images with U reported as
// unread.
TEST_F(ImageFileAdapterTest, OnlyModifiedImagesWriteTheirPlanesButAllAreListed) {
    CNDMultiDimImage& unchanged = MakeImage(L"U", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 9);
    CNDMultiDimImage& changed = MakeImage(L"M", {{NDKind::X, 8}, {NDKind::Y, 2}, {NDKind::Z, 2}}, 1, 8, 10);
    Save(Root() / "Exp.xvk", {&unchanged, &changed});
    std::filesystem::remove(Root() / "Exp_U_z00.tif");
    std::filesystem::remove(Root() / "Exp_M_z00.tif");
    changed.SetModified(true);
    Save(Root() / "Exp.xvk", {&unchanged, &changed});
    EXPECT_FALSE(std::filesystem::exists(Root() / "Exp_U_z00.tif"));
    EXPECT_TRUE(std::filesystem::exists(Root() / "Exp_U_z01.tif"));
    EXPECT_TRUE(std::filesystem::exists(Root() / "Exp_M_z00.tif"));
    CIOImageFileAdapter adapter;
    EXPECT_EQ(Open(Root() / "Exp.xvk", adapter).size(), 2u);
    ASSERT_EQ(adapter.GetUnreadImages().size(), 1u);
    EXPECT_EQ(adapter.GetUnreadImages().front().name, CString(L"U"));
    EXPECT_EQ(adapter.GetUnreadImages().front().unreadFiles,
              std::vector<CString>{CString((Root() / "Exp_U_z00.tif").wstring())});
}

// The exported file carries no container, so it opens as one image with a fixed name and plain x,
// y and z. Its z runs over all pages: 2 channels of 4 slices give 8.
TEST_F(ImageFileAdapterTest, AnExportedStackOpensAsAForeignFile) {
    CNDMultiDimImage& stack =
        MakeImage(L"S", {{NDKind::X, 5}, {NDKind::Y, 3}, {NDKind::Channel, 2}, {NDKind::Z, 4}}, 1, 8, 11);
    DWORD flags = 0;
    ASSERT_TRUE(CIOImageFileAdapter().GetExportFlags(stack, flags));
    EXPECT_EQ(flags, 5u);
    CIOImageFileAdapter().ExportStack(CString((Root() / "Stack.tif").wstring()), nullptr, stack);

    const std::vector<CNDMultiDimImage*> opened = Open(Root() / "Stack.tif");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]->GetName(), L"Tif-File");
    EXPECT_EQ(opened[0]->GetDescription()->GetDimensionCodeText(), L"xyz");
    EXPECT_EQ(opened[0]->GetDescription()->GetDimension(2)->GetSize(), 8u);
    // Pages channel after channel, each channel's planes along z.
    const std::vector<BYTE> source = Samples(stack);
    // A plane is 5 * 3 = 15 bytes, and in the source the channel runs inside z, so the plane of
    // channel c and slice z begins at 15 * (c + 2 * z). Channel 1 of slice 2 begins at 75 there
    // and is expected as the seventh plane of the opened image, at 90.
    std::vector<BYTE> pages;
    for (size_t c = 0; c < 2; ++c)
        for (size_t z = 0; z < 4; ++z)
            for (size_t p = 0; p < 15; ++p)
                pages.push_back(source[p + 15 * (c + 2 * z)]);
    EXPECT_EQ(Samples(*opened[0]), pages);
}

// Sets every sample of the image, 8 or 16 bits wide, to the value of its index.
void SetSamples(const CNDMultiDimImage& image, const std::function<uint16_t(size_t)>& value) {
    // Works on samples where WriteSamples works on bytes, and stores the low byte first: 4095 in
    // two bytes becomes 0xFF, 0x0F. The function is called once for each byte, so it must give the
    // same value whenever it is asked for the same index.
    KetraVessamo::CVeskMemoryAccess* access = image.GetDataPointer(KetraVessamo::VeskFlushSync);
    ASSERT_NE(access, nullptr);
    const size_t bytes = size_t(image.GetDescription()->GetBytesPerSample());
    for (size_t i = 0; i * bytes < access->GetSize(); ++i)
        for (size_t b = 0; b < bytes; ++b)
            access->GetMemoryPtr()[i * bytes + b] = BYTE(value(i) >> (8 * b));
    access->Release();
}

// Comparable and printable so that whole rows can go through EXPECT_EQ. The parts are printed as
// int because a BYTE sent to a stream would appear as a character.
struct SShown {
    BYTE red, green, blue;
    friend bool operator==(const SShown&, const SShown&) = default;
    friend std::ostream& operator<<(std::ostream& out, const SShown& c) {
        return out << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
};

// What the program shows of a sample: the colour of its LUT over the bits, or grey without one.
SShown ProgramShows(const CString& lut, int32_t bits, uint16_t sample) {
    // The largest sample value, 255 for 8 bits and 4095 for 12; a LUT over these bits has one
    // entry more. Grey is scaled to 255 with rounding to the nearest: a 12-bit sample of 256 gives
    // (65280 + 2047) / 4095, which is 16.
    const uint32_t top = (1u << bits) - 1;
    if (lut.IsEmpty()) {
        const BYTE grey = BYTE((sample * 255u + top / 2) / top);
        return {grey, grey, grey};
    }
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    // Takes a reference to the table that is given back once the entry has been read. Only the
    // colour is copied out, so nothing points into the table after that.
    CNDLookUpTable* table = catalogue->AddLUTReferenceByName(lut, int32_t(top + 1), false);
    SShown shown{};
    EXPECT_TRUE(table && table->GetEntryRGB(sample, shown.red, shown.green, shown.blue));
    catalogue->ReleaseLUTReference(table);
    return shown;
}

// What a reader shows of the first row of a page: libtiff's RGBA reader for 8-bit pages; for deeper
// ones, which it takes to their high byte, the colour map or the grey scale over SMaxSampleValue.
std::vector<SShown> ReaderShows(TIFF* file) {
    // The 8-bit and the deeper pages take separate ways through this function, but both return one
    // colour per pixel of the top row, which can be compared directly with ProgramShows.
    uint32_t width = 0, length = 0;
    uint16_t bits = 0, photometric = 0;
    TIFFGetField(file, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(file, TIFFTAG_IMAGELENGTH, &length);
    TIFFGetField(file, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric);
    std::vector<SShown> shown;
    if (bits == 8) {
        std::vector<uint32_t> rgba(size_t(width) * length);
        // The orientation is given because libtiff otherwise puts the bottom row first in its
        // raster. With the top row first, the first width entries are the row wanted.
        EXPECT_TRUE(TIFFReadRGBAImageOriented(file, width, length, rgba.data(), ORIENTATION_TOPLEFT, 0));
        for (uint32_t x = 0; x < width; ++x)
            shown.push_back({BYTE(TIFFGetR(rgba[x])), BYTE(TIFFGetG(rgba[x])), BYTE(TIFFGetB(rgba[x]))});
        return shown;
    }
    std::vector<uint16_t> row(width);
    EXPECT_EQ(TIFFReadScanline(file, row.data(), 0, 0), 1);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // The value used when the page has no SMaxSampleValue, since TIFFGetField leaves the variable
    // alone if the tag is absent. A 12-bit page without the tag would come out almost black: 4095
    // of 65535 is a grey of 16.
    double top = 65535;
    TIFFGetField(file, TIFFTAG_SMAXSAMPLEVALUE, &top);
    const bool mapped = TIFFGetField(file, TIFFTAG_COLORMAP, &red, &green, &blue);
    for (uint16_t sample : row) {
        const BYTE grey = BYTE(std::lround(sample * 255.0 / top));
        // Colour map entries have 16 bits, so their high byte is the 8-bit colour. The map of a
        // 16-bit page has an entry for each possible sample value and can be indexed without a
        // check.
        shown.push_back(
            mapped ? SShown{BYTE(red[sample] >> 8), BYTE(green[sample] >> 8), BYTE(blue[sample] >> 8)}
                   : SShown{grey, grey, grey});
    }
    return shown;
}

// Saves the same samples with and without LUTs at 8 and at 12 bits and demands that another reader
// shows the colours the program shows. Both sides are computed apart, the program's from its LUT
// catalogue and the reader's from the tags in the file.
TEST_F(ImageFileAdapterTest, PlaneFilesShowInOtherReadersWhatTheProgramShows) {
    struct Case {
        int32_t bits;
        bool luts;
    };
    // The darkest and brightest values and both sides of the 8-bit limit. At 8 bits the entries
    // are clamped to 255, so the table becomes 0, 1, 255, 255, 255.
    const std::vector<uint16_t> table = {0, 1, 255, 256, 4095};
    for (const Case c : {Case{8, false}, Case{8, true}, Case{12, false}, Case{12, true}}) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits" << (c.luts ? " with LUTs" : ""));
        const std::filesystem::path folder = Root() / (std::to_string(c.bits) + (c.luts ? "luts" : "grey"));
        std::filesystem::create_directory(folder);
        // Each page is a single row of 5 pixels, as long as the table. Sample i takes entry i % 5,
        // so every page shows exactly the table, and reading only the first row covers the whole
        // page.
        CNDMultiDimImage& stack =
            MakeImage(L"S", {{NDKind::X, 5}, {NDKind::Y, 1}, {NDKind::Z, 2}, {NDKind::Channel, 2}},
                      c.bits > 8 ? 2 : 1, c.bits, 0);
        const std::vector<CString> lutNames =
            c.luts ? std::vector<CString>{L"Green", L"Glow"} : std::vector<CString>{L"", L""};
        if (c.luts) {
            auto luts = std::make_unique<CNDLUTAttachment>();
            for (const CString& name : lutNames)
                luts->Add(CNDLUTDescription::FromName(name));
            stack.GetDescription()->SetLUTAttachment(std::move(luts));
        }
        const uint16_t top = uint16_t((1u << c.bits) - 1);
        SetSamples(stack, [&](size_t i) { return std::min(table[i % table.size()], top); });
        Save(folder / "Exp.xvk", {&stack});

        for (const char* name :
             {"Exp_S_ch000_z00.tif", "Exp_S_ch000_z01.tif", "Exp_S_ch001_z00.tif", "Exp_S_ch001_z01.tif"}) {
            SCOPED_TRACE(name);
            // Character 10 is the last digit of the channel number: in Exp_S_ch001_z00.tif it is
            // the 1 after "ch00". It picks the LUT expected for the page.
            const size_t channel = size_t(name[10] - '0');
            TIFF* file = TIFFOpen((folder / name).c_str(), "r");
            ASSERT_NE(file, nullptr);
            uint16_t photometric = 0, bits = 0, unit = 0;
            double smax = 0;
            float xResolution = 0, yResolution = 0;
            EXPECT_TRUE(TIFFGetField(file, TIFFTAG_PHOTOMETRIC, &photometric));
            EXPECT_EQ(photometric, c.luts ? PHOTOMETRIC_PALETTE : PHOTOMETRIC_MINISBLACK);
            TIFFGetField(file, TIFFTAG_BITSPERSAMPLE, &bits);
            EXPECT_EQ(bits, c.bits > 8 ? 16 : 8);
            // The tag must be there for 12 bits and absent for 8. Twelve-bit samples are stored in
            // 16, and without the tag a reader could not tell that 4095 is already white.
            EXPECT_EQ(TIFFGetField(file, TIFFTAG_SMAXSAMPLEVALUE, &smax) == 1, c.bits == 12);
            if (c.bits == 12) {
                EXPECT_EQ(smax, 4095);
            }
            // 100 µm over 5 pixels and over 1: 20 µm and 100 µm, 500 and 100 pixels per centimetre.
            EXPECT_TRUE(TIFFGetField(file, TIFFTAG_RESOLUTIONUNIT, &unit));
            EXPECT_EQ(unit, RESUNIT_CENTIMETER);
            EXPECT_TRUE(TIFFGetField(file, TIFFTAG_XRESOLUTION, &xResolution));
            EXPECT_TRUE(TIFFGetField(file, TIFFTAG_YRESOLUTION, &yResolution));
            EXPECT_FLOAT_EQ(xResolution, 500);
            EXPECT_FLOAT_EQ(yResolution, 100);

            std::vector<SShown> expected;
            for (uint16_t sample : table)
                expected.push_back(ProgramShows(lutNames[channel], c.bits, std::min(sample, top)));
            EXPECT_EQ(ReaderShows(file), expected);
            TIFFClose(file);
        }
    }
}

// A page's samples, row after row.
std::vector<BYTE> PageSamples(TIFF* file, uint32_t page, uint32_t rowBytes, uint32_t length) {
    // libtiff writes a full scanline into the buffer whatever size the caller had in mind, so
    // rowBytes must be no smaller than a decoded row: width times bytes per sample for these grey
    // pages.
    std::vector<BYTE> samples(size_t(rowBytes) * length);
    EXPECT_TRUE(TIFFSetDirectory(file, tdir_t(page)));
    for (uint32_t y = 0; y < length; ++y)
        EXPECT_EQ(TIFFReadScanline(file, samples.data() + size_t(rowBytes) * y, y, 0), 1);
    return samples;
}

using ReaderKeys = std::map<std::string, std::string>;

// The first page's description as the common readers take it: the line "ImageJ=<version>" first, then
// one key=value line each, every line ended by a line feed.
ReaderKeys KeysAsReadersParse(const std::string& text) {
    EXPECT_TRUE(text.starts_with("ImageJ=")) << text;
    EXPECT_TRUE(text.ends_with("\n")) << text;
    // A map forgets the order of the lines, which is why the leading line is checked on the text
    // before parsing. Each line is split at its first equals sign, and a key that came twice would
    // keep its last value.
    ReaderKeys keys;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << line;
        keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

TEST_F(ImageFileAdapterTest, AnExportedStackDescribesItsChannelsPlanesAndCalibrationAsCommonReadersExpect) {
    // The keys are compared as a whole map, so a key too many fails just like one that is absent.
    // The cases show when keys are left out: no channels for one channel, no slices or frames for
    // a single section, and no spacing without z. The mode is composite only with LUTs on more
    // than one channel, and images is channels times planes.
    struct Case {
        const char* name;
        std::vector<SDimension> dimensions;
        std::vector<CString> luts;
        ReaderKeys keys;
    };
    const std::vector<SDimension> twoChannelsFiveSlices = {
        {NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 2}, {NDKind::Z, 5}};
    // 100 µm from the first of 5 slices to the last: 25 µm apart.
    const Case cases[] = {
        {"two channels of five slices",
         twoChannelsFiveSlices,
         {},
         {{"ImageJ", "1.11a"},
          {"images", "10"},
          {"channels", "2"},
          {"slices", "5"},
          {"hyperstack", "true"},
          {"mode", "grayscale"},
          {"unit", "micron"},
          {"spacing", "25"},
          {"loop", "false"}}},
        {"the same with colour tables",
         twoChannelsFiveSlices,
         {L"Green", L"Red"},
         {{"ImageJ", "1.11a"},
          {"images", "10"},
          {"channels", "2"},
          {"slices", "5"},
          {"hyperstack", "true"},
          {"mode", "composite"},
          {"unit", "micron"},
          {"spacing", "25"},
          {"loop", "false"}}},
        {"one channel",
         {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 1}, {NDKind::Z, 5}},
         {L"Green"},
         {{"ImageJ", "1.11a"},
          {"images", "5"},
          {"slices", "5"},
          {"hyperstack", "true"},
          {"mode", "grayscale"},
          {"unit", "micron"},
          {"spacing", "25"},
          {"loop", "false"}}},
        {"a time series",
         {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 2}, {NDKind::T, 3, L"s"}},
         {},
         {{"ImageJ", "1.11a"},
          {"images", "6"},
          {"channels", "2"},
          {"frames", "3"},
          {"hyperstack", "true"},
          {"mode", "grayscale"},
          {"unit", "micron"},
          {"loop", "false"}}},
        {"a single section of two channels",
         {{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 2}},
         {L"Green", L"Red"},
         {{"ImageJ", "1.11a"},
          {"images", "2"},
          {"channels", "2"},
          {"hyperstack", "true"},
          {"mode", "composite"},
          {"unit", "micron"},
          {"loop", "false"}}},
        {"a single section of one channel without a channel dimension",
         {{NDKind::X, 4}, {NDKind::Y, 3}},
         {},
         {{"ImageJ", "1.11a"},
          {"images", "1"},
          {"hyperstack", "true"},
          {"mode", "grayscale"},
          {"unit", "micron"},
          {"loop", "false"}}},
    };
    int32_t seed = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNDMultiDimImage& stack = MakeImage(L"S", c.dimensions, 1, 8, ++seed);
        if (!c.luts.empty()) {
            auto luts = std::make_unique<CNDLUTAttachment>();
            for (const CString& name : c.luts)
                luts->Add(CNDLUTDescription::FromName(name));
            stack.GetDescription()->SetLUTAttachment(std::move(luts));
        }
        DWORD flags = 0;
        ASSERT_TRUE(CIOImageFileAdapter().GetExportFlags(stack, flags));
        EXPECT_EQ(flags, 5u);
        const std::filesystem::path path = Root() / (std::string(c.name) + ".tif");
        CIOImageFileAdapter().ExportStack(CString(path.wstring()), nullptr, stack);

        TIFF* file = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(file, nullptr);
        char* text = nullptr;
        ASSERT_TRUE(TIFFGetField(file, TIFFTAG_IMAGEDESCRIPTION, &text));
        EXPECT_EQ(KeysAsReadersParse(text), c.keys);
        // 100 µm over 4 and over 3 pixels, in pixels per micrometre, the unit the description names.
        uint16_t unit = 0;
        float xResolution = 0, yResolution = 0;
        EXPECT_TRUE(TIFFGetField(file, TIFFTAG_RESOLUTIONUNIT, &unit));
        // The stack gives its resolution without a unit, because the unit stands in the
        // description; the plane files of an experiment use centimetres instead. Here 4 pixels
        // over 100 µm make 0.04 per micrometre.
        EXPECT_EQ(unit, RESUNIT_NONE);
        EXPECT_TRUE(TIFFGetField(file, TIFFTAG_XRESOLUTION, &xResolution));
        EXPECT_TRUE(TIFFGetField(file, TIFFTAG_YRESOLUTION, &yResolution));
        EXPECT_FLOAT_EQ(xResolution, 0.04f);
        EXPECT_FLOAT_EQ(yResolution, 0.03f);

        // Page k holds channel k mod C of plane k div C.
        const uint32_t channels = c.dimensions.size() > 2 ? c.dimensions[2].size : 1;
        // Relies on the order in which the cases list their dimensions, the channel third and z or
        // t fourth. Dimensions that are absent count as 1, so a plain x and y image has a single
        // page.
        const uint32_t planes = c.dimensions.size() > 3 ? c.dimensions[3].size : 1, area = 4 * 3;
        EXPECT_EQ(TIFFNumberOfDirectories(file), channels * planes);
        const std::vector<BYTE> source = Samples(stack);
        for (uint32_t page = 0; page < channels * planes; ++page) {
            // For page 5 of two channels this is channel 1 of plane 2, at 12 * (1 + 2 * 2) = 60.
            // That equals 12 * 5: since the channel runs inside z or t in the image, the pages
            // follow the samples in memory without any reordering.
            const size_t at = area * (page % channels + channels * (page / channels));
            EXPECT_EQ(PageSamples(file, page, 4, 3),
                      std::vector<BYTE>(source.begin() + at, source.begin() + at + area))
                << "page " << page;
        }
        TIFFClose(file);
    }
}

// A little-endian file as a reader that trusts a stack's description takes it: the first page's
// directory only, and then "images" pages of samples read on, one after the other, from its first strip.
struct DescribedStack {
    // The result stays partly empty when the file cannot be parsed; the failure has been recorded
    // by then, and the size checks of the caller fail as well.
    ReaderKeys keys;
    uint32_t width = 0, length = 0, bits = 0;
    std::vector<BYTE> samples;
    // The blocks beside the description: byte counts, and the blocks one after the other.
    std::vector<uint32_t> blockCounts;
    std::vector<BYTE> blocks;
};

DescribedStack ReadAsDescribed(const std::filesystem::path& path) {
    const std::vector<BYTE> file = ReadFileBytes(path);
    DescribedStack stack;
    // Reads a little-endian number of the given width at any offset. Bytes past the end of the
    // file count as zero, so a wrong offset gives a wrong number but no read outside the buffer.
    const auto number = [&](uint64_t at, size_t bytes) {
        uint64_t value = 0;
        for (size_t b = 0; b < bytes && at + b < file.size(); ++b)
            value |= uint64_t(file[at + b]) << (8 * b);
        return value;
    };
    // The byte order mark "II" and the number 42 stand for a little-endian classic TIFF, the only
    // form parsed here. Its offsets have 4 bytes, as the reads below assume.
    if (file.size() < 8 || file[0] != 'I' || file[1] != 'I' || number(2, 2) != 42) {
        ADD_FAILURE() << "not a little-endian tagged image file";
        return stack;
    }
    const uint64_t directory = number(4, 4);
    uint64_t stripOffset = 0;
    std::string description;
    // The directory starts with a 2-byte count, followed by entries of 12 bytes each: tag, type,
    // count, and a value or an offset.
    for (uint64_t entry = 0; entry < number(directory, 2); ++entry) {
        const uint64_t at = directory + 2 + 12 * entry;
        const uint64_t tag = number(at, 2), type = number(at + 2, 2), count = number(at + 4, 4);
        // The types 3, 4 and 5 are SHORT, LONG and RATIONAL with 2, 4 and 8 bytes; the others are
        // taken as single bytes, which is right for text and byte blocks.
        const size_t size = type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 1;
        // Values that fit in 4 bytes lie in the entry itself, longer ones at the offset it holds.
        // Two SHORTs take 4 bytes and are read in place, three take 6 and are looked up.
        const uint64_t values = count * size <= 4 ? at + 8 : number(at + 8, 4);
        const auto value = [&](uint64_t i) { return number(values + i * size, size); };
        // Checked before any value is used, because the assignments below copy straight from the
        // buffer.
        if (values + count * size > file.size()) {
            ADD_FAILURE() << "tag " << tag << " reaches past the file";
            return stack;
        }
        // Of the strips only the first offset is kept, since the reader imitated here expects all
        // samples to follow from that point. The description is copied without its last byte,
        // because the count of a TIFF text includes the terminating zero.
        if (tag == 256)
            stack.width = uint32_t(value(0));
        else if (tag == 257)
            stack.length = uint32_t(value(0));
        else if (tag == 258)
            stack.bits = uint32_t(value(0));
        else if (tag == 273)
            stripOffset = value(0);
        else if (tag == 270)
            description.assign(file.begin() + std::ptrdiff_t(values),
                               file.begin() + std::ptrdiff_t(values + count - 1));
        else if (tag == 50838)
            for (uint64_t i = 0; i < count; ++i)
                stack.blockCounts.push_back(uint32_t(value(i)));
        else if (tag == 50839)
            stack.blocks.assign(file.begin() + std::ptrdiff_t(values),
                                file.begin() + std::ptrdiff_t(values + count));
    }
    stack.keys = KeysAsReadersParse(description);
    // The size follows from the description's page count and not from the directories: 7 * 5
    // pixels of one byte in 10 images make 350 bytes. Later pages are thus found only if the
    // export has laid them one behind the other without gaps.
    const uint64_t bytes =
        uint64_t(stack.width) * stack.length * (stack.bits / 8) * std::stoul(stack.keys["images"]);
    EXPECT_LE(stripOffset + bytes, file.size());
    // The expectation above does not stop the function, so the range is tested again before
    // copying. If the file is too short, the samples stay empty.
    if (stripOffset + bytes <= file.size())
        stack.samples.assign(file.begin() + std::ptrdiff_t(stripOffset),
                             file.begin() + std::ptrdiff_t(stripOffset + bytes));
    return stack;
}

// The colour of each channel's brightest entry, in the channels' order, from the blocks beside the
// description: a header ("IJIJ", then kinds and their numbers of blocks), then the blocks of each kind.
std::vector<std::array<BYTE, 3>> BrightestChannelColours(const DescribedStack& stack) {
    std::vector<std::array<BYTE, 3>> colours;
    // Yields 0 past the end, so that a header cut short describes no further blocks.
    const auto word = [&](size_t at) {
        return at + 4 <= stack.blocks.size()
                   ? uint32_t(stack.blocks[at]) | uint32_t(stack.blocks[at + 1]) << 8 |
                         uint32_t(stack.blocks[at + 2]) << 16 | uint32_t(stack.blocks[at + 3]) << 24
                   : 0u;
    };
    if (stack.blockCounts.empty() || word(0) != 0x494a494au)
        return colours;
    // The first count is that of the header itself, so the blocks proper begin at number 1 and
    // right after the header's bytes.
    size_t block = 1, at = stack.blockCounts[0];
    // The header has 4 bytes of mark and then 8 bytes for each kind, its type and its number of
    // blocks: 12 bytes announce one kind, 20 bytes two.
    for (size_t kind = 0; kind < (stack.blockCounts[0] - 4) / 8; ++kind) {
        const uint32_t type = word(4 + 8 * kind), count = word(8 + 8 * kind);
        for (uint32_t i = 0; i < count && block < stack.blockCounts.size(); ++i, ++block) {
            // A colour table is 256 reds, then 256 greens, then 256 blues, 768 bytes in all. Its
            // brightest entry is the last of each run, at 255, 511 and 767.
            if (type == 0x6c757473u && stack.blockCounts[block] == 768 && at + 768 <= stack.blocks.size())
                colours.push_back({stack.blocks[at + 255], stack.blocks[at + 511], stack.blocks[at + 767]});
            // Moves past blocks of other kinds too, since the tables may stand behind them.
            at += stack.blockCounts[block];
        }
    }
    return colours;
}

// The same file has to serve two kinds of reader: one that takes the first directory and reads on
// as the description says, and one that walks the directories. Both must find the same samples,
// for 8-bit and for 12-bit images and with or without a z dimension.
TEST_F(ImageFileAdapterTest, AnExportedStackReadsSampleForSampleAsItsDescriptionPromisesAndPageByPage) {
    struct Case {
        const char* name;
        std::vector<SDimension> dimensions;
        // The description's slice count; none for a single section.
        std::optional<std::string> slices;
    };
    const Case cases[] = {
        {"five sections", {{NDKind::X, 7}, {NDKind::Y, 5}, {NDKind::Channel, 2}, {NDKind::Z, 5}}, "5"},
        {"a single section", {{NDKind::X, 7}, {NDKind::Y, 5}, {NDKind::Channel, 2}}, std::nullopt},
    };
    const uint32_t channels = 2, area = 7 * 5;
    for (const auto& [bytes, bits] : {std::pair{1, 8}, std::pair{2, 12}})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << bits << " bits");
            const uint32_t planes = c.dimensions.size() > 3 ? c.dimensions[3].size : 1;
            CNDMultiDimImage& stack = MakeImage(L"S", c.dimensions, bytes, bits, 40 + bits);
            auto luts = std::make_unique<CNDLUTAttachment>();
            for (const wchar_t* name : {L"Green", L"Red"})
                luts->Add(CNDLUTDescription::FromName(name));
            stack.GetDescription()->SetLUTAttachment(std::move(luts));
            // Bits and planes are part of the name, so each combination is exported to a file of
            // its own.
            const std::filesystem::path path =
                Root() / ("stack" + std::to_string(bits) + "-" + std::to_string(planes) + ".tif");
            CIOImageFileAdapter().ExportStack(CString(path.wstring()), nullptr, stack);

            // Page k holds channel k mod C of plane k div C: the source's plane of x and y at channel
            // k mod C and z k div C.
            const std::vector<BYTE> source = Samples(stack);
            const size_t pageBytes = size_t(area) * size_t(bytes);
            // The samples page by page, as cut from the source image. With 8 bits, page 3 is
            // channel 1 of plane 1 and starts at 35 * (1 + 2 * 1) = 105; with 12 bits the page is
            // twice as long and so is the offset.
            const auto sourcePage = [&](uint32_t page) {
                const auto at = std::ptrdiff_t(pageBytes * (page % channels + channels * (page / channels)));
                return std::vector<BYTE>(source.begin() + at,
                                         source.begin() + at + std::ptrdiff_t(pageBytes));
            };
            const DescribedStack described = ReadAsDescribed(path);
            EXPECT_EQ(described.keys.at("channels"), "2");
            // Comparing optionals tells a key that is absent from one with a wrong value: a single
            // section must not name slices at all.
            EXPECT_EQ(described.keys.contains("slices") ? std::optional(described.keys.at("slices"))
                                                        : std::nullopt,
                      c.slices);
            EXPECT_EQ(described.keys.at("mode"), "composite");
            EXPECT_EQ(described.bits, uint32_t(8 * bytes));
            // Stops here if the sizes differ, because the loop below cuts ranges out of the
            // samples by offset.
            ASSERT_EQ(described.samples.size(), pageBytes * channels * planes);
            for (uint32_t page = 0; page < channels * planes; ++page)
                EXPECT_EQ(
                    std::vector<BYTE>(described.samples.begin() + std::ptrdiff_t(pageBytes * page),
                                      described.samples.begin() + std::ptrdiff_t(pageBytes * (page + 1))),
                    sourcePage(page))
                    << "channel " << page % channels << ", plane " << page / channels;
            // Channel 1 green, channel 2 red, near full brightness at the top of their tables.
            const std::vector<std::array<BYTE, 3>> colours = BrightestChannelColours(described);
            ASSERT_EQ(colours.size(), 2u);
            EXPECT_TRUE(colours[0][0] == 0 && colours[0][1] >= 250 && colours[0][2] == 0)
                << int(colours[0][1]);
            EXPECT_TRUE(colours[1][0] >= 250 && colours[1][1] == 0 && colours[1][2] == 0)
                << int(colours[1][0]);

            TIFF* file = TIFFOpen(path.c_str(), "r");
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(TIFFNumberOfDirectories(file), channels * planes);
            for (uint32_t page = 0; page < channels * planes; ++page)
                EXPECT_EQ(PageSamples(file, page, 7 * uint32_t(bytes), 5), sourcePage(page))
                    << "page " << page;
            TIFFClose(file);
        }
}

TEST_F(ImageFileAdapterTest, AStackTheExportDoesNotTakeIsRefusedWithTheReason) {
    // Each case breaks one condition of the stack export: the sample width, the place of the
    // channel behind z, the lack of a channel where z comes third, and colour samples. The error
    // has to name the condition and what the image has in its stead.
    struct Case {
        std::vector<SDimension> dimensions;
        int32_t bytes, bits, kind;
        std::wstring error;
    };
    const Case cases[] = {
        {{{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 2}, {NDKind::Z, 5}},
         4,
         32,
         NDSampleKind::Single,
         L"Export image failed: the stack export writes 8- and 16-bit samples only, and this image has 32 "
         L"bits per sample."},
        {{{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}, {NDKind::Channel, 2}},
         1,
         8,
         NDSampleKind::Single,
         L"Export image failed: the stack export takes the dimensions x, y or z, ch, and z, y or t, in this "
         L"order, the last one or two of them optional; this image has x, y, z, ch."},
        {{{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 5}},
         1,
         8,
         NDSampleKind::Single,
         L"Export image failed: the stack export takes the dimensions x, y or z, ch, and z, y or t, in this "
         L"order, the last one or two of them optional; this image has x, y, z."},
        {{{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Channel, 1}, {NDKind::Z, 2}},
         3,
         8,
         NDSampleKind::Rgb,
         L"Export image failed: the stack export writes grey samples only, and this image has colour "
         L"samples."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.error);
        CNDMultiDimImage& image = MakeImage(L"S", c.dimensions, c.bytes, c.bits, 3, c.kind);
        DWORD flags = 0;
        ASSERT_TRUE(CIOImageFileAdapter().GetExportFlags(image, flags));
        // The stacks that can be exported give 5. An image the stack export does not take lacks
        // the 1, although the call itself still succeeds, so a caller has to look at the flags and
        // not only at the result.
        EXPECT_EQ(flags, 4u);
        EXPECT_EQ(ErrorText([&] {
                      CIOImageFileAdapter().ExportStack(CString((Root() / "Stack.tif").wstring()), nullptr,
                                                        image);
                  }),
                  c.error);
        // The refusal comes before the file is created, so no empty file is left under the chosen
        // name.
        EXPECT_FALSE(std::filesystem::exists(Root() / "Stack.tif"));
    }
}

TEST_F(ImageFileAdapterTest, TheInformationFileIsPlainTextWithTheRangeOfTheBits) {
    CNDMultiDimImage& eight = MakeImage(L"Eight", {{NDKind::X, 4}, {NDKind::Y, 2}}, 1, 8, 1);
    CNDMultiDimImage& twelve = MakeImage(L"Twelve", {{NDKind::X, 4}, {NDKind::Y, 2}}, 2, 12, 2);
    // Each character of the line break has to turn into a blank, hence the two blanks in the
    // expected line. A break carried over as it is would split the entry across two lines of the
    // file.
    twelve.GetDescription()->SetNameAndComment(L"Twelve", L"first line\r\nsecond line");
    Save(Root() / "Exp.xvk", {&eight, &twelve});

    const std::vector<BYTE> bytes = ReadFileBytes(Root() / "Exp.txt");
    // Of the bytes below 0x20 only tabs and complete pairs of carriage return and line feed may
    // occur. Each half of a pair is checked against its neighbour, so a lone one of either sort
    // fails, also at the start or end of the file.
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] < 0x20) {
            ASSERT_TRUE(bytes[i] == '\t' ||
                        (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ||
                        (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r'))
                << "byte " << int(bytes[i]) << " at " << i;
        }
    const std::string text(bytes.begin(), bytes.end());
    // The second image's values are searched from here on, so that its maximum is really found in
    // its own section. The maxima are the top of the bit range, 255 for 8 bits and 4095 for 12,
    // not the largest sample present.
    const size_t second = text.find("NEXT IMAGE");
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(text.find("\r\nMax Value:           \t255\r\nMin Value:           \t0\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nMax Value:           \t4095\r\nMin Value:           \t0\r\n", second),
              std::string::npos);
    EXPECT_NE(text.find("\r\nDescription:\tfirst line  second line\r\n"), std::string::npos);
}

// The samples of the saved fixtures: bytes i × 37 + 1, or 12-bit words (i × 397 + 1) mod 4096.
std::vector<BYTE> FixtureSamples(size_t bytes, int32_t bytesPerSample) {
    // Must go on matching the samples in the stored fixture files, so the formulas cannot be
    // changed alone. For two bytes per sample the byte pattern is replaced by words, low byte
    // first: word 11 is 4368 mod 4096 = 272 and is stored as 0x10, 0x01.
    std::vector<BYTE> samples(bytes);
    for (size_t i = 0; i < bytes; ++i)
        samples[i] = BYTE(i * 37 + 1);
    if (bytesPerSample == 2)
        for (size_t i = 0; i + 1 < bytes; i += 2) {
            const uint16_t word = uint16_t((i / 2 * 397 + 1) % 4096);
            samples[i] = BYTE(word);
            samples[i + 1] = BYTE(word >> 8);
        }
    return samples;
}

TEST_F(ImageFileAdapterTest, ExperimentsSavedWithPalettePlanesOpenAsTheyWere) {
    // Saved before plane files without LUTs became greyscale files: every plane a palette file.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(IMAGEMODEL_FILES_TEST_DATA) / "old_form"))
        std::filesystem::copy_file(entry.path(), Root() / entry.path().filename());
    const std::vector<CNDMultiDimImage*> old = Open(Root() / "Old.xvk");
    ASSERT_EQ(old.size(), 2u);
    // The size is given in bytes, 24 for both images. For the second image that is 12 samples of
    // two bytes.
    EXPECT_EQ(Samples(*old[0]), FixtureSamples(6 * 2 * 2, 1));
    EXPECT_EQ(Samples(*old[1]), FixtureSamples(6 * 2 * 2, 2));
    const CNDLUTAttachment* luts = old[0]->GetDescription()->GetLUTAttachment();
    ASSERT_NE(luts, nullptr);
    ASSERT_EQ(luts->GetSize(), 2);
    EXPECT_EQ(luts->ElementAt(0).GetFullName(), L"Green");
    EXPECT_EQ(luts->ElementAt(1).GetFullName(), L"Red");

    // Saved again in today's form, they open the same.
    for (CNDMultiDimImage* image : old)
        image->SetModified(true);
    // Saved under a new name, so the planes written now and the copied old ones lie side by side,
    // and reopening must give the same samples, descriptions and LUTs.
    Save(Root() / "New.xvk", old);
    const std::vector<CNDMultiDimImage*> again = Open(Root() / "New.xvk");
    ASSERT_EQ(again.size(), old.size());
    for (size_t i = 0; i < old.size(); ++i) {
        EXPECT_EQ(Samples(*again[i]), Samples(*old[i]));
        EXPECT_TRUE(*again[i]->GetDescription() == *old[i]->GetDescription());
        EXPECT_TRUE(*again[i]->GetDescription()->GetLUTAttachment() ==
                    *old[i]->GetDescription()->GetLUTAttachment());
    }
}

TEST_F(ImageFileAdapterTest, AnImageSeriesExportsAsAMovie) {
    CNDMultiDimImage& series =
        MakeImage(L"T", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 1}, {NDKind::T, 3}}, 1, 8, 12);
    // In place before the export starts, so that a message box put up during it would be answered
    // with IDNO instead of waiting for a user.
    platform::testing::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    EXPECT_EQ(ErrorText([&] {
                  CIOImageFileAdapter().ExportMovie(CString((Root() / "Series.avi").wstring()), nullptr,
                                                    series, 10);
              }),
              L"");
    // An AVI file opens with "RIFF", a 4-byte length and the form type "AVI ", so 12 bytes are
    // enough to recognise it. The buffer starts out as zeros, so a file that was not written fails
    // the comparison.
    char riff[12] = {};
    std::ifstream(Root() / "Series.avi", std::ios::binary).read(riff, sizeof riff);
    EXPECT_EQ(std::string(riff, 4), "RIFF");
    EXPECT_EQ(std::string(riff + 8, 4), "AVI ");

    // A collection without images has nothing to turn into a movie and must end in an error.
    CNDImageCollection collection;
    EXPECT_EQ(ErrorText([&] {
                  CIOImageFileAdapter().ExportMovie(CString((Root() / "None.avi").wstring()), nullptr,
                                                    collection, 10);
              }),
              L"Export image failed");
}

TEST_F(ImageFileAdapterTest, PlaneFileNamesCarryTheOuterCoordinates) {
    CNDMultiDimImage& stack = MakeImage(
        L"Series003", {{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 6}, {NDKind::Channel, 2}}, 1, 8, 1);
    // The 2 says how many inner dimensions make up a plane, and the list holds the coordinates of
    // the remaining ones in the image's order, here z = 5 and channel = 1. The name still puts the
    // channel first, whatever the order of the dimensions.
    EXPECT_EQ(
        CIOImageFileAdapter::MakePlaneFileName(L"Exp_Series003", *stack.GetDescription(), 2, {5, 1}, L"tif"),
        L"Exp_Series003_ch001_z05.tif");
    CNDMultiDimImage& volume = MakeImage(L"V", {{NDKind::X, 2}, {NDKind::Y, 2}, {NDKind::Z, 6}}, 1, 8, 1);
    EXPECT_EQ(CIOImageFileAdapter::MakePlaneFileName(L"Exp_V", *volume.GetDescription(), 2, {3}, L"tif"),
              L"Exp_V_z03.tif");

    const auto two = Collection({&stack, &volume});
    const auto one = Collection({&volume});
    CIOImageFileAdapter adapter;
    // The extension decides without regard to case. A container takes any number of images, a tif
    // only one, and avi is no target for saving. The volume passes for a tif although it has six
    // planes, because the planes are not counted until the save itself, as the next test shows.
    EXPECT_TRUE(adapter.CanSave(L"/data/a.XVK", m_format, *two));
    EXPECT_TRUE(adapter.CanSave(L"/data/a.tif", m_format, *one));
    EXPECT_FALSE(adapter.CanSave(L"/data/a.tif", m_format, *two));
    EXPECT_FALSE(adapter.CanSave(L"/data/a.xvk", SFileFormat{}, *one));
    EXPECT_FALSE(adapter.CanSave(L"/data/a.avi", m_format, *one));
}

TEST_F(ImageFileAdapterTest, AnImageOfSeveralPlanesIsRefusedASingleImageFileWithTheReason) {
    CNDMultiDimImage& scan =
        MakeImage(L"Series001", {{NDKind::X, 6}, {NDKind::Y, 4}, {NDKind::Channel, 2}}, 1, 8, 1);
    // Set before Save, which passes the member both into the blocks and to the adapter. With this
    // format the file is to hold the image itself and not a list of plane files.
    m_format = {L"Tagged image files", L"tif", L"tif", L"Uncompressed strips"};
    const std::filesystem::path file = Root() / "Scan.tif";
    EXPECT_EQ(ErrorText([&] { Save(file, {&scan}); }),
              L"Write image failed: a single image file holds one plane, and the image 'Series001' has 2. "
              L"Save it as an experiment, or export it as a stack.");
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace

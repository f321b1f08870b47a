/*
 * Checks the colour table catalogue first as a plain list and then as a cache of images in a real
 * store. The list tests build a catalogue over a folder and compare names by position: schemes,
 * then LUT files, then inverted schemes. The cache tests ask for a table by name and size, count
 * its users, and follow an image from its last release into the recycle list, where it waits for
 * reuse or is destroyed. Images live in the store, so the fixture starts the store before the
 * catalogue and ends them in the reverse order.
 */
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/tests/LUTTestSupport.h"

#include "platform/testing/HermeticTest.h"
#include "store/base/VeskException.h"
#include "store/client/VessamoInterface.h"

#include <algorithm>

namespace {

// Keeps the catalogue's own order, so a position in the result is also an index for
// GetLUTDescription.
std::vector<CString> FullNames(const CDBLookUpTables& catalogue) {
    std::vector<CString> names;
    for (int32_t i = 0; i < catalogue.GetLUTCount(); ++i)
        names.push_back(catalogue.GetLUTDescription(i).GetFullName());
    return names;
}

// The list alone touches no store.
class LUTListTest : public platform::testing::HermeticTest {};

TEST_F(LUTListTest, BuiltInSchemesLeadAndTheirInvertedFormsFollow) {
    // A folder that does not exist adds no files and raises no error: 22 schemes and their 22
    // inverted forms make 44.
    const CDBLookUpTables catalogue(Root() / "no such folder");
    ASSERT_EQ(catalogue.GetLUTCount(), 44);
    const std::vector<CString> names = FullNames(catalogue);
    const std::vector<CString> schemes{L"Green",     L"Red",       L"Blue",      L"Gray",      L"Cyan",
                                       L"Geo (L&S)", L"Geo (L)",   L"Geo (S)",   L"Glow",      L"Glow (O&U)",
                                       L"Glow (O)",  L"Glow (U)",  L"Magenta",   L"P.Color 1", L"P.Color 2",
                                       L"P.Color 3", L"P.Color 4", L"P.Color 5", L"P.Color 6", L"P.Color 7",
                                       L"R&B",       L"Yellow"};
    EXPECT_EQ(std::vector<CString>(names.begin(), names.begin() + 22), schemes);
    for (size_t i = 0; i < schemes.size(); ++i)
        EXPECT_EQ(names[22 + i], schemes[i] + L",Inverted");
    EXPECT_TRUE(catalogue.GetLUTDescription(22).IsInverted());
    // Valid indices run from 0 to 43. Outside them the caller gets a description without a name,
    // so HasName is the test for a miss here and in FindByName.
    EXPECT_FALSE(catalogue.GetLUTDescription(44).HasName());
    EXPECT_FALSE(catalogue.GetLUTDescription(-1).HasName());

    // The lookup ignores case and takes the suffix apart: the name comes back as the plain scheme,
    // the inversion as a flag.
    const CNDLUTDescription found = catalogue.FindByName(L"green,inverted");
    EXPECT_EQ(found.GetName(), L"Green");
    EXPECT_TRUE(found.IsInverted());
    EXPECT_FALSE(catalogue.FindByName(L"").HasName());
    EXPECT_FALSE(catalogue.FindByName(L"Sunset").HasName());
}

TEST_F(LUTListTest, LutFilesFollowTheSchemesInFileNameOrder) {
    const auto folder = Root() / "LUTs";
    WriteLutFile(folder, "b.lut", "Sunset", {{1, 2, 3}});
    // Written second but listed first, since the order comes from the file name and not from the
    // creation time. The upper-case extension counts as a LUT file too.
    WriteLutFile(folder, "A.LUT", "Moss", {{4, 5, 6}, {7, 8, 9}});
    WriteLutFile(folder, "c.txt", "Not a LUT", {{1, 1, 1}});
    // Has the right extension but no size in its header, so it must not reach the list.
    std::ofstream(folder / "d.lut", std::ios::binary) << "[LUTHeader]\r\nName=No sizes\r\n";
    const CDBLookUpTables catalogue(folder);
    // 22 schemes, 2 usable files and 22 inverted schemes. Files get no inverted entry of their
    // own, which is why only 22 names hold a comma.
    ASSERT_EQ(catalogue.GetLUTCount(), 46);
    const std::vector<CString> names = FullNames(catalogue);
    EXPECT_EQ(names[22], L"Moss");
    EXPECT_EQ(names[23], L"Sunset");
    EXPECT_EQ(names[24], L"Green,Inverted");
    EXPECT_EQ(
        std::count_if(names.begin(), names.end(), [](const CString& name) { return name.Find(L',') >= 0; }),
        22);
    const CNDLUTDescription moss = catalogue.FindByName(L"MOSS");
    EXPECT_EQ(moss.GetEntryCount(), 2);
    EXPECT_TRUE(catalogue.IsCatalogueFile(moss.GetFilePath()));
    // Lying in the folder is not enough: a file with another extension is not one of the
    // catalogue's.
    EXPECT_FALSE(catalogue.IsCatalogueFile(CString((folder / "c.txt").wstring())));
    EXPECT_FALSE(catalogue.IsCatalogueFile(L""));
}

TEST_F(LUTListTest, TheProgramsOwnLutFilesAreFoundBesideIt) {
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(CDBLookUpTables::GetInstance(), catalogue);
    // Tables of two and three channels beside the single-channel ones.
    const std::pair<const wchar_t*, int32_t> shipped[] = {
        {L"Fire", 1}, {L"Ice", 1}, {L"Spectrum", 1}, {L"Red Green", 2}, {L"Red Green Blue", 3}};
    for (const auto& [name, dimensions] : shipped) {
        const CNDLUTDescription lut = catalogue->FindByName(name);
        EXPECT_TRUE(lut.HasFile()) << CString(name).ToUtf8();
        EXPECT_EQ(lut.GetDimensionCount(), dimensions) << CString(name).ToUtf8();
        std::vector<uint32_t> colours;
        EXPECT_TRUE(lut.ReadColors(colours));
        EXPECT_EQ(colours.size(), size_t(lut.GetEntryCount()));
    }
    // The 44 built-in entries and the five files named above.
    EXPECT_EQ(catalogue->GetLUTCount(), 49);
    // The instance is shared by the whole process, so it is ended here and not left for later
    // tests.
    CDBLookUpTables::DestroyInstance();
}

class LUTCacheTest : public LUTStoreTest {
protected:
    void SetUp() override {
        LUTStoreTest::SetUp();
        WriteLutFile(Root() / "LUTs", "sunset.lut", "Sunset", {{10, 20, 30}, {40, 50, 60}});
        m_catalogue = std::make_unique<CDBLookUpTables>(Root() / "LUTs");
    }
    void TearDown() override {
        // Must come before the base class ends the store that holds the images. A test that has
        // already reset the catalogue leaves a null pointer, on which this does nothing.
        m_catalogue.reset();
        LUTStoreTest::TearDown();
    }
    // An unknown name gives a nameless description, which AddLUTReference answers with nullptr, so
    // callers check the result before using it.
    CNDLookUpTable* Add(const wchar_t* name, int32_t entries) {
        return m_catalogue->AddLUTReference(m_catalogue->FindByName(name), entries, false);
    }
    size_t Recycled() const { return m_catalogue->GetRecycledImages().size(); }
    bool IsRecycled(const CNDLookUpTable* image) const {
        const auto images = m_catalogue->GetRecycledImages();
        return std::find(images.begin(), images.end(), image) != images.end();
    }

    static ULONG ElementOf(const CNDLookUpTable& image) {
        // Only the element's number leaves this function. It can be kept and asked about after the
        // image itself has been destroyed.
        const VeskHeld<KetraVessamo::CVeskImage> stored(image.GetDataObject());
        return stored->GetDCObject_Image()->GetElementID();
    }
    // Asked of the service while this test holds no proxy that would keep the element.
    static bool IsStored(ULONG element) {
        // The revisions are mere output arguments of the call. The answer is its return value, and
        // an exception from the store counts as not stored.
        KetraVessamo::CVeskObject::CStatus s;
        try {
            return Client().__Vessamo()->GetStatus(element, s.m_ElementRevision, s.m_DataVersion,
                                                   s.m_ChildrenRevision, s.m_ResourceRevision,
                                                   s.m_MemoryRevision);
        } catch (const KetraVessamo::CVeskException&) {
            return false;
        }
    }

    std::unique_ptr<CDBLookUpTables> m_catalogue;
};

// The store's client going before the catalogue: the catalogue lets go of its images while the store
// still answers, and goes later without a store.
TEST_F(LUTCacheTest, AStoreThatGoesFirstTakesTheImagesAndLeavesTheList) {
    // One image stays in use and one waits in the recycle list, so both places are covered when
    // the store goes.
    CNDLookUpTable* held = Add(L"Glow", 256);
    CNDLookUpTable* released = Add(L"Sunset", 256);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(released, nullptr);
    const ULONG heldElement = ElementOf(*held);
    m_catalogue->ReleaseLUTReference(released);
    ASSERT_EQ(Recycled(), 1u);
    // The catalogue object lives until the reset at the end of the test, so a token that expires
    // earlier was given up because the store went, not by the destructor.
    const std::weak_ptr<const void> token = m_catalogue->GetLifeToken();

    EXPECT_TRUE(IsStored(heldElement));
    // The fixture's own end, early.
    KetraVessamo::CVessamoClient::DeleteInstance();
    EXPECT_TRUE(token.expired());
    EXPECT_EQ(m_catalogue->GetCompoundCount(), 0);
    EXPECT_EQ(Recycled(), 0u);
    EXPECT_EQ(m_catalogue->FindByName(L"Sunset").GetName(), L"Sunset");
    m_catalogue.reset();
}

TEST_F(LUTCacheTest, CallersOfOneLutAndSizeShareOneImage) {
    CNDLookUpTable* glow = Add(L"Glow", 256);
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(Add(L"Glow", 256), glow);
    EXPECT_EQ(m_catalogue->GetReferenceCount(glow), 2);
    EXPECT_EQ(EntryOf(*glow, 0), Colour(0, 0, 0));
    EXPECT_EQ(glow->GetName(), L"Glow");

    // Size and inversion belong to the key as well as the name: Glow at 256, Glow at 4096 and
    // Glow,Inverted at 256 are three separate images.
    CNDLookUpTable* larger = Add(L"Glow", 4096);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, glow);
    CNDLookUpTable* inverted = Add(L"Glow,Inverted", 256);
    ASSERT_NE(inverted, nullptr);
    EXPECT_NE(inverted, glow);
    // The image's name differs from the catalogue's full name for the same table, so the one
    // cannot stand in for the other in a lookup.
    EXPECT_EQ(inverted->GetName(), L"Inv(Glow)");
    EXPECT_EQ(m_catalogue->GetCompoundCount(), 3);
    EXPECT_EQ(m_catalogue->GetCompoundDescription(2).GetFullName(), L"Glow,Inverted");

    // Two requests were made, so the first release leaves one user and the image stays out of the
    // recycle list. The second moves it there.
    m_catalogue->ReleaseLUTReference(glow);
    EXPECT_EQ(m_catalogue->GetReferenceCount(glow), 1);
    EXPECT_EQ(Recycled(), 0u);
    m_catalogue->ReleaseLUTReference(glow);
    EXPECT_EQ(m_catalogue->GetReferenceCount(glow), 0);
    EXPECT_TRUE(IsRecycled(glow));
    // Asked for again, the waiting image comes back off the recycle list, entries and all.
    EXPECT_EQ(Add(L"Glow", 256), glow);
    EXPECT_FALSE(IsRecycled(glow));
    EXPECT_EQ(EntryOf(*glow, 255), Colour(252, 252, 248));

    // A released image of another LUT of that size is reused and filled anew.
    m_catalogue->ReleaseLUTReference(glow);
    // Returns the same object under a new name. A pointer is therefore no longer the caller's
    // table once its last reference is released.
    CNDLookUpTable* red = Add(L"Red", 256);
    EXPECT_EQ(red, glow);
    EXPECT_EQ(red->GetName(), L"Red");
    EXPECT_EQ(EntryOf(*red, 255), Colour(254, 0, 0));
}

TEST_F(LUTCacheTest, EveryKindOfImageIsReleasedByTheImageItself) {
    // Images filled from a file, inverted ones (renamed "Inv(...)") and images never handed out.
    CNDLookUpTable* sunset = m_catalogue->AddLUTReferenceByName(L"sunset", 16, true);
    ASSERT_NE(sunset, nullptr);
    // Sixteen entries were asked for, but with true as the last argument the table takes the two
    // entries of its file.
    EXPECT_EQ(sunset->GetEntryCount(), 2u); // the file's own size
    EXPECT_EQ(EntryOf(*sunset, 1), Colour(40, 50, 60));
    CNDLookUpTable* inverted = Add(L"Gray,Inverted", 8);
    ASSERT_NE(inverted, nullptr);
    CNDLookUpTable stranger;
    // Neither an image the catalogue did not hand out nor a null pointer may disturb the two
    // references that are held.
    m_catalogue->ReleaseLUTReference(&stranger);
    m_catalogue->ReleaseLUTReference(nullptr);
    EXPECT_EQ(m_catalogue->GetCompoundCount(), 2);

    m_catalogue->ReleaseLUTReference(sunset);
    m_catalogue->ReleaseLUTReference(inverted);
    EXPECT_EQ(m_catalogue->GetCompoundCount(), 0);
    EXPECT_EQ(Recycled(), 2u);
}

TEST_F(LUTCacheTest, RefusesWhatIsNoTable) {
    // Refused in turn: a description without a name, no entries, one entry too many, an unknown
    // name and a missing image. None may leave a reference behind.
    EXPECT_EQ(m_catalogue->AddLUTReference(CNDLUTDescription(), 256, false), nullptr);
    EXPECT_EQ(Add(L"Red", 0), nullptr);
    EXPECT_EQ(Add(L"Red", CNDLUTDescription::kMaxEntries + 1), nullptr);
    EXPECT_EQ(m_catalogue->AddLUTReferenceByName(L"Sunrise", 256, false), nullptr);
    EXPECT_EQ(m_catalogue->AddLUTReferenceForImage(CNDLUTDescription::FromName(L"Red"), nullptr), nullptr);
    EXPECT_EQ(m_catalogue->GetCompoundCount(), 0);

    CNDMultiDimImage twelveBits;
    // The table gets one entry for each value a sample can take: 2 to the power of 12 is 4096.
    twelveBits.GetDescription()->SetBitsPerSample(12);
    CNDLookUpTable* red = m_catalogue->AddLUTReferenceForImage(m_catalogue->FindByName(L"Red"), &twelveBits);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->GetEntryCount(), 4096u);
}

TEST_F(LUTCacheTest, TheRecycleListKeepsTheLastFiveReleased) {
    // Six different sizes, 16 to 96, so that no two requests share an image and one more is
    // released than the list keeps.
    std::vector<CNDLookUpTable*> images;
    for (int32_t entries = 16; entries <= 96; entries += 16)
        images.push_back(Add(L"Blue", entries));
    ASSERT_EQ(std::count(images.begin(), images.end(), nullptr), 0);
    // Read before the release, because the oldest image is destroyed there and its pointer must
    // not be followed afterwards.
    const ULONG oldest = ElementOf(*images.front());
    const ULONG second = ElementOf(*images[1]);
    for (CNDLookUpTable* image : images)
        m_catalogue->ReleaseLUTReference(image);
    // The sixth image released destroyed the oldest, and its entries with it.
    EXPECT_EQ(m_catalogue->GetRecycledImages(),
              (std::vector<const CNDLookUpTable*>(images.begin() + 1, images.end())));
    EXPECT_FALSE(IsStored(oldest));
    EXPECT_TRUE(IsStored(second));

    for (int32_t entries = 16; entries <= 96; entries += 16)
        Add(L"Green", entries);
    // Releases 96 first and 16 last. The sixth release pushes out 96, which leaves 80 as the
    // oldest at the front and 16 at the back.
    m_catalogue->RemoveAll();
    EXPECT_EQ(m_catalogue->GetCompoundCount(), 0);
    ASSERT_EQ(Recycled(), 5u);
    // Removed from the last to the first: the first ones removed fell off again.
    EXPECT_EQ(m_catalogue->GetRecycledImages().front()->GetEntryCount(), 80u);
    EXPECT_EQ(m_catalogue->GetRecycledImages().back()->GetEntryCount(), 16u);
}

} // namespace

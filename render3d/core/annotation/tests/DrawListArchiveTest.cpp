// The annotation page's archive against records written out field by field.

#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/annotation/BitmapObject.h"
#include "render3d/core/annotation/DrawList.h"
#include "render3d/core/annotation/LineObject.h"
#include "render3d/core/annotation/RectObject.h"
#include "render3d/core/annotation/TextObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Little-endian fields, as the format lays them out.
class Bytes {
public:
    // The cast to unsigned keeps the two's complement bits, so a negative field comes out as the
    // archive stores it: -16 becomes F0 FF FF FF.
    Bytes& I32(int32_t value) { return Put(uint32_t(value), 4); }
    Bytes& U16(uint16_t value) { return Put(value, 2); }
    Bytes& U8(uint8_t value) { return Put(value, 1); }
    Bytes& Ascii(const std::string& text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A class's first object: the new-class tag, schema 1 and the counted name.
    Bytes& NewClass(const std::string& name) {
        // The name's length counts characters and has no terminator after it. For "CLineObject"
        // that gives FF FF, 01 00, 0B 00 and eleven letters, 17 bytes before the object's own
        // fields begin.
        return U16(0xFFFF).U16(1).U16(uint16_t(name.size())).Ascii(name);
    }
    Bytes& Append(const Bytes& other) {
        m_bytes.insert(m_bytes.end(), other.m_bytes.begin(), other.m_bytes.end());
        return *this;
    }
    const std::vector<BYTE>& Get() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    // Lowest byte first, and bits above the requested count are dropped. U16(0x8003) therefore
    // appends 03 and then 80.
    Bytes& Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(BYTE(value >> (8 * i)));
        return *this;
    }
    std::vector<BYTE> m_bytes;
};

// Five fields, 20 bytes: version 0, the page's width and height, the page's scale and the number
// of objects. The count has to agree with the records appended after it, because the reader goes
// by it.
Bytes PageHeader(int32_t count) {
    return Bytes().I32(0).I32(2100).I32(2970).I32(300).I32(count);
}

// The archive is closed before the bytes are taken, since an archive may hold written data in its
// buffer until then.
std::vector<BYTE> Store(CDrawList& list) {
    platform::MemoryArchiveStream stream;
    CArchive archive(stream, CArchive::store);
    list.Serialize(archive);
    archive.Close();
    return stream.Bytes();
}

// Whatever Serialize throws passes straight through to the caller. The test of damaged data relies
// on that.
void Load(CDrawList& list, const std::vector<BYTE>& bytes) {
    platform::MemoryArchiveStream stream(bytes);
    CArchive archive(stream, CArchive::load);
    list.Serialize(archive);
}

TEST(DrawListArchiveTest, AnEditedPageOfEveryShapeLoadsBackToTheSameBytesAndPicture) {
    platform::testing::EnsureGuiApplication();
    CDrawList list;
    // Pen style, width, round ends and end arrow differ from what a new line stores (0, 6, 1 and
    // 0), so a field lost or swapped on the way cannot hide behind a default.
    auto line = std::make_unique<CLineObject>(100, 200, 900, 600, RGB(10, 20, 30), 120, 60);
    line->SetPenStyle(3);
    line->SetPenWidth(10);
    line->SetRoundEnds(false);
    line->SetStartArrow(1);
    line->SetEndArrow(1);
    list.AddObject(std::move(line));
    auto rect = std::make_unique<CRectObject>(300, 300, 700, 800);
    rect->SetShapeFlags(CRectObject::kRounded | CRectObject::kFilled);
    list.AddObject(std::move(rect));
    auto text = std::make_unique<CTextObject>(CString(L"a note"));
    text->SetTransparent(true);
    list.AddObject(std::move(text));
    auto picture = std::make_unique<CBitmapObject>(QImage(20, 10, QImage::Format_RGB32), 600, 300);
    picture->FitToPage();
    list.AddObject(std::move(picture));

    const std::vector<BYTE> stored = Store(list);
    CDrawList loaded;
    Load(loaded, stored);
    // Storing the loaded page again compares the whole record, including fields that have no
    // getter checked here.
    EXPECT_EQ(Store(loaded), stored);
    // The loaded line draws in the dashes of its style and width.
    const auto pictureOf = [](CDrawList& page) {
        // The target is a tenth of the 2100 by 2970 page in both directions, so one pixel stands
        // for ten page units.
        QImage image(210, 297, QImage::Format_RGB32);
        image.fill(Qt::white);
        CDC dc(image);
        page.Draw(dc, page.TargetMapping(RECT{0, 0, 210, 297}));
        return image;
    };
    EXPECT_EQ(pictureOf(loaded), pictureOf(list));
    // A cast to a reference throws when the object has another class, so a wrongly created shape
    // fails the test here instead of being read as a line.
    const auto& loadedLine = dynamic_cast<const CLineObject&>(loaded.GetObject(0));
    EXPECT_EQ(loadedLine.GetPenStyle(), 3);
    EXPECT_EQ(loadedLine.GetPenWidth(), 10);
    EXPECT_FALSE(loadedLine.HasRoundEnds());
    EXPECT_EQ(loadedLine.GetEndArrow(), 1);
}

TEST(DrawListArchiveTest, AnEmptyPageIsItsHeaderAndLoadsBackEmpty) {
    CDrawList list;
    EXPECT_EQ(Store(list), PageHeader(0).Get());
    CDrawList loaded;
    Load(loaded, PageHeader(0).Get());
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST(DrawListArchiveTest, ALineAndTwoRectanglesAreWrittenFieldByField) {
    CDrawList list;
    // The static cast holds because the object handed over in the same statement is a CLineObject.
    // The reference stays usable while the list keeps the object.
    auto& line = static_cast<CLineObject&>(
        list.AddObject(std::make_unique<CLineObject>(10, 20, 30, 40, 0x00112233, 120, 60)));
    list.AddObject(std::make_unique<CRectObject>(1, 2, 3, 4));
    list.AddObject(std::make_unique<CRectObject>(5, 6, 7, 8));

    // Fifteen 32-bit fields and one byte make 15 * 4 + 1 = 61. The size is asserted separately so
    // that a slip in this expectation is told apart from a wrong record.
    const Bytes lineRecord = Bytes()
                                 .I32(0)          // version
                                 .I32(0x00112233) // colour
                                 .I32(0)          // reserved
                                 .I32(10)
                                 .I32(20)
                                 .I32(30)
                                 .I32(40)
                                 .I32(6) // pen width
                                 .I32(120)
                                 .I32(60) // start head
                                 .I32(120)
                                 .I32(60) // end head
                                 .U8(1)   // round ends
                                 .I32(0)
                                 .I32(1)
                                 .I32(0); // pen style, start and end arrow
    ASSERT_EQ(lineRecord.Size(), 61u);
    // Nine 32-bit fields, 36 bytes: the corners stand fifth to eighth, and the last field holds
    // the flags of a new rectangle, which is filled.
    const auto rect = [](int32_t l, int32_t t, int32_t r, int32_t b) {
        return Bytes().I32(0).I32(0).I32(1).I32(0).I32(l).I32(t).I32(r).I32(b).I32(CRectObject::kFilled);
    };
    ASSERT_EQ(rect(0, 0, 0, 0).Size(), 36u);
    // Classes and objects share one numbering: the line's class is 1, the rectangles' class 3.
    const Bytes expected = PageHeader(3)
                               .NewClass("CLineObject")
                               .Append(lineRecord)
                               .NewClass("CRectObject")
                               .Append(rect(1, 2, 3, 4))
                               .U16(0x8003)
                               .Append(rect(5, 6, 7, 8));
    EXPECT_EQ(Store(list), expected.Get());
    EXPECT_EQ(line.GetTextScale(), 300);

    CDrawList loaded;
    // Reading the bytes built by hand checks the reader apart from the writer; a mistake made
    // alike in both would survive a plain round trip.
    Load(loaded, expected.Get());
    ASSERT_EQ(loaded.GetCount(), 3u);
    const auto& loadedLine = dynamic_cast<const CLineObject&>(loaded.GetObject(0));
    EXPECT_EQ(loadedLine.GetColor(), 0x00112233u);
    EXPECT_EQ(loadedLine.GetEnd().x, 30);
    EXPECT_TRUE(loadedLine.HasRoundEnds());
    EXPECT_EQ(dynamic_cast<const CRectObject&>(loaded.GetObject(2)).GetRect().right, 7);
    EXPECT_EQ(Store(loaded), expected.Get());
}

TEST(DrawListArchiveTest, OlderTextAndPictureRecordsLoadWithTheirDefaults) {
    // FF, FFFE announces a string of 16-bit characters, and the byte after it counts characters,
    // not bytes: 2 for "hi". From -16 on the fields follow LOGFONTW: five 32-bit values and eight
    // single bytes, with the face name appended separately.
    const Bytes text = Bytes()
                           .I32(0)          // version 0: no transparent flag
                           .I32(0x000000FF) // colour
                           .I32(1)
                           .I32(2)
                           .I32(3)
                           .I32(4)
                           .U8(0xFF)
                           .U16(0xFFFE)
                           .U8(2)
                           .U16(u'h')
                           .U16(u'i')
                           .I32(250) // the text's own scale
                           .I32(-16)
                           .I32(0)
                           .I32(0)
                           .I32(0)
                           .I32(400)
                           .U8(0)
                           .U8(0)
                           .U8(0)
                           .U8(1)
                           .U8(0)
                           .U8(0)
                           .U8(0)
                           .U8(0);
    // The face name always fills 32 characters: five letters and 27 zeros, 64 bytes. With fewer,
    // the reader would take the next object's class tag for part of the name.
    Bytes face;
    for (int i = 0; i < 32; ++i)
        face.U16(i < 5 ? uint16_t(u"Arial"[i]) : 0);
    // The rectangle is followed by the fields of a BITMAP: one pixel wide and high, 4 bytes a row,
    // one plane, 32 bits. The pixel lies in the order blue, green, red and a spare byte, hence 30
    // 20 10 for the colour 10 20 30.
    const Bytes picture = Bytes()
                              .I32(0) // version 0: no natural-size rectangle
                              .I32(0)
                              .I32(0)
                              .I32(20)
                              .I32(10)
                              .I32(0)
                              .I32(1)
                              .I32(1)
                              .I32(4)
                              .U16(1)
                              .U16(32)
                              .I32(0)
                              .U8(0x30)
                              .U8(0x20)
                              .U8(0x10)
                              .U8(0);
    const Bytes page = PageHeader(2)
                           .NewClass("CTextObject")
                           .Append(text)
                           .Append(face)
                           .NewClass("CBitmapObject")
                           .Append(picture);

    CDrawList list;
    Load(list, page.Get());
    ASSERT_EQ(list.GetCount(), 2u);
    const auto& box = dynamic_cast<const CTextObject&>(list.GetObject(0));
    EXPECT_EQ(box.GetText(), CString(L"hi"));
    // Version 0 has no field for this, so the loader has to supply true itself.
    EXPECT_TRUE(box.IsTransparent());
    EXPECT_EQ(box.GetTextScale(), 250);
    EXPECT_EQ(std::u16string(box.GetLogFont().lfFaceName), u"Arial");
    const auto& image = dynamic_cast<const CBitmapObject&>(list.GetObject(1));
    // Without a stored natural size the picture's own rectangle, 20 by 10, takes its place.
    EXPECT_EQ(image.GetNaturalRect().right, 20);
    EXPECT_EQ(image.GetTextScale(), 300);
    EXPECT_EQ(image.ToImage().pixel(0, 0), qRgb(0x10, 0x20, 0x30));
}

TEST(DrawListArchiveTest, APageOfAnotherVersionIsLeftUnread) {
    CDrawList list;
    // The count promises five objects and none follow. The load still ends without an exception
    // because a version other than 0 stops it before the rest is used, and the list keeps its own
    // page size instead of 999.
    Bytes other = Bytes().I32(1).I32(999).I32(999).I32(1).I32(5);
    Load(list, other.Get());
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.GetPageSize().cx, 2100);
}

TEST(DrawListArchiveTest, DamagedDataRaisesTheArchivesError) {
    // The bitmap claims 100000 rows of 400000 bytes, 40 billion bytes in all, and the data ends at
    // its header. The load must end in the archive's exception, not in a failed allocation.
    const Bytes oversized = PageHeader(1)
                                .NewClass("CBitmapObject")
                                .I32(1)
                                .I32(0)
                                .I32(0)
                                .I32(1)
                                .I32(1)
                                .I32(0)
                                .I32(0)
                                .I32(1)
                                .I32(1)
                                .I32(0)
                                .I32(100000)
                                .I32(100000)
                                .I32(400000)
                                .U16(1)
                                .U16(32)
                                .I32(0);
    // The first of two promised rectangles breaks off after two of its nine fields. The third
    // record names a class that is none of the shapes.
    const Bytes truncated = PageHeader(2).NewClass("CRectObject").I32(0).I32(0);
    const Bytes foreign = PageHeader(1).NewClass("CObject");
    // A fresh list for every record keeps what one failed load left behind out of the next.
    for (const Bytes* bytes : {&oversized, &truncated, &foreign}) {
        CDrawList list;
        EXPECT_THROW(Load(list, bytes->Get()), CArchiveException);
    }
}

TEST(DrawListArchiveTest, LongTextKeepsItsLengthAcrossTheArchive) {
    CDrawList list;
    // 300 characters do not fit the single count byte that serves short strings, so the longer
    // form of the count is needed. The letter lies outside ASCII, which would expose text narrowed
    // on the way.
    const std::wstring text(300, L'\x00e9');
    list.AddObject(std::make_unique<CTextObject>(CString(text.c_str())));
    CDrawList loaded;
    Load(loaded, Store(list));
    ASSERT_EQ(loaded.GetCount(), 1u);
    EXPECT_EQ(loaded.GetObject(0).GetText().Str(), text);
}

} // namespace

/*
 * Writes ROI lists to files with one CRoiXMLWriter, reads them back with another and compares the
 * result with what went in; handmade XML covers foreign roots, absent data and unusable files.
 * Ownership follows one pattern: a CROIs holds plain pointers, so a list lent to the writer is
 * emptied with RemoveAll while unique_ptrs keep its ROIs, and ROIs that came from Read are freed
 * with DeleteAll before their list goes. Failures arrive as CLErrorPtr exceptions, which Raised
 * turns into a code and a text to compare.
 */
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "platform/testing/HermeticTest.h"
#include "roi/core/ROIAttachmentSlicePositions.h"
#include "roi/core/RoiXMLWriter.h"
#include "roi/core/tests/ROIFixtures.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using namespace roi_testing;

class ROIFileTest : public platform::testing::HermeticTest {
protected:
    CString PathOf(const char* name) const { return CString::FromUtf8((Root() / name).string()); }

    // The stream is a temporary, so the file is flushed and closed at the end of that statement,
    // before a caller gets the path and reads it.
    CString WriteText(const char* name, const std::string& text) const {
        std::ofstream(Root() / name) << text;
        return PathOf(name);
    }

    // Writes the list to a file and reads it back through another writer.
    std::unique_ptr<CROIs> RoundTrip(const CROIs& rois) {
        // One fixed name serves here, so a second round trip in the same test would overwrite the
        // first file.
        const CString path = PathOf("list.roi");
        // The last argument asks for the attachments to be written too; with false the file has no
        // ATTACHMENT_LIST.
        CRoiXMLWriter().Write(path, rois, true);
        return m_reader.Read(path);
    }

    // Does the reading, while a temporary writer does the writing, so nothing kept in the writing
    // object can make a round trip succeed.
    CRoiXMLWriter m_reader;
};

// The error a call raises: its code and text.
std::pair<DWORD, std::wstring> Raised(const std::function<void()>& call) {
    // Catches just CLErrorPtr: another exception type passes through and fails the test. A call
    // that raises nothing gives code 0 and an empty text, which cannot be taken for one of the
    // expected codes.
    try {
        call();
    } catch (const CLErrorPtr& error) {
        return {error->GetCode(), error->GetText().Str()};
    }
    return {0, L""};
}

// Another program's attachment, which the ROI keeps without knowing it.
class CForeignNote : public KetraVessamo::CVeskAttachment {
public:
    // Name and application together are the key under which HasAttachment looks for the note after
    // reading.
    KetraVessamo::CVeskString GetName() const override { return u"NOTE"; }
    KetraVessamo::CVeskString GetApplication() const override { return u"Other"; }
    KetraVessamo::CXML_DOMNode ToXML() const override { return CreateAttachmentNode(); }
    bool FromXML(const KetraVessamo::CXML_DOMNode& node) override { return CheckAttachmentNode(node); }
};

// Owns a ROI for the whole test. The kind is its name in the file, the trace shown on a failure
// and the key that picks the extra checks after reading.
struct SWritten {
    std::unique_ptr<CROI> roi;
    std::string kind;
};

// The kinds are written as one list and compared in the same order, so a ROI that is lost or moved
// shows up as well as a changed value. The kinds have to differ, because a second ROI of the same
// name would come back renamed.
TEST_F(ROIFileTest, EveryKindOfROIComesBackWithItsTypeNameColourRealWorldValuesAndContours) {
    std::vector<SWritten> written;
    written.push_back({ShapeROI<CPSRepPoint>(1, 1, 10, 10), "point"});
    written.push_back({ShapeROI<CPSRepSquare>(10, 4, 50, 50), "rect"});
    written.push_back({ShapeROI<CPSRepXTSquare>(6, 1, 80, 0), "xt"});
    written.push_back({PolygonROI({1, 1, 5, 2, 3, 7}, false), "open"});
    auto inverted = PolygonROI(Square(10.25, 10, 20, 30.5));
    inverted->SetInvertedOnClosedContours(true);
    written.push_back({std::move(inverted), "inverted"});
    // A height of 0 is raised to 1 by the transformation, which keeps sizes at a magnitude of at
    // least 1.
    auto bar = ShapeROI<CPSRepLine>(30, 0, 60, 60);
    bar->m_scaleBar = true;
    written.push_back({std::move(bar), "scalebar"});
    auto attached = ShapeROI<CPSRepCircle>(8, 8, 20, 20);
    CROIAttachmentSlicePositions slices;
    slices.assign({1.5, -2.25});
    attached->SetAttachment(slices, false);
    attached->SetAttachment(CForeignNote(), false);
    written.push_back({std::move(attached), "attached"});

    CROIs rois;
    int number = 1;
    // Values derive from the number so that no two ROIs share them: number 2 gets the colour (2,
    // 4, 6), the size (1, 0.5) and the position (-3, 2.1). Different colour channels reveal a swap
    // of red and blue.
    for (SWritten& entry : written) {
        entry.roi->SetNumber(number, false);
        entry.roi->SetName(CString::FromUtf8(entry.kind));
        entry.roi->SetColour(RGB(number, 2 * number, 3 * number));
        entry.roi->SetRealWorldSize(number * 0.5, number * 0.25);
        // Sums such as 1 + 0.1 have no exact binary form, and they are compared with EXPECT_EQ
        // below, so the file must carry enough digits to restore the same double.
        entry.roi->SetRealWorldPosition(-number * 1.5, number + 0.1);
        rois.AddTail(entry.roi.get());
        ++number;
    }
    std::unique_ptr<CROIs> read = RoundTrip(rois);
    // Empties the list without deleting: the ROIs still belong to written and are compared below.
    rois.RemoveAll();
    // Has to stop the test on a mismatch, since the loop advances the iterator once per written
    // entry without checking for the end.
    ASSERT_EQ(read->GetCount(), int(written.size()));

    auto it = read->begin();
    for (const SWritten& entry : written) {
        CROI& roi = **it++;
        SCOPED_TRACE(entry.kind);
        EXPECT_EQ(roi.GetName(), CString::FromUtf8(entry.kind));
        EXPECT_EQ(roi.GetColour(), entry.roi->GetColour());
        EXPECT_EQ(roi.GetRealWorldSize(), entry.roi->GetRealWorldSize());
        EXPECT_EQ(roi.GetRealWorldPosition(), entry.roi->GetRealWorldPosition());
        ASSERT_EQ(roi.GetContourCount(), entry.roi->GetContourCount());
        EXPECT_EQ(roi.GetPointSet()->GetContour(0)->IsClosed(),
                  entry.roi->GetPointSet()->GetContour(0)->IsClosed());
        EXPECT_EQ(roi.AllContoursInverted(), entry.roi->AllContoursInverted());
        const CPSRepParametric* shape = roi.GetPointSet()->GetParametric(0);
        if (entry.kind == "point") {
            EXPECT_TRUE(dynamic_cast<const CPSRepPoint*>(shape));
        }
        if (entry.kind == "rect") {
            // The casts and flags exclude the neighbouring kinds, so a rectangle that came back as
            // a point or an XT square fails.
            EXPECT_TRUE(shape && !dynamic_cast<const CPSRepPoint*>(shape) && !roi.IsXTSquare());
        }
        if (entry.kind == "xt") {
            EXPECT_TRUE(roi.IsXTSquare() && !roi.m_yEditable);
        }
        // Polygons have no parametric shape, so their vertices are compared instead, exactly and
        // in order; 10.25 and 30.5 show that fractions survive.
        if (entry.kind == "open" || entry.kind == "inverted") {
            EXPECT_EQ(shape, nullptr);
            EXPECT_EQ(RawVertices(*roi.GetPointSet()->GetContour(0)),
                      RawVertices(*entry.roi->GetPointSet()->GetContour(0)));
        }
        if (entry.kind == "scalebar") {
            EXPECT_TRUE(roi.m_lineFlag && roi.m_scaleBar && dynamic_cast<const CPSRepLine*>(shape));
        }
        if (entry.kind == "attached") {
            CROIAttachmentSlicePositions back;
            ASSERT_TRUE(roi.GetAttachment(back));
            // The cast to the base vector selects the comparison of plain doubles.
            EXPECT_EQ(static_cast<const std::vector<double>&>(back), (std::vector<double>{1.5, -2.25}));
            EXPECT_TRUE(roi.HasAttachment(u"NOTE", u"Other"));
        }
    }
    read->DeleteAll();
}

// The ROI is written with a pixel size of 1 x 1 at the origin, yet the real-world values decide
// where it lies once a context supplies the scale.
TEST_F(ROIFileTest, ReadROIsTakeTheirRealWorldPlaceWithTheFirstContext) {
    auto roi = ShapeROI<CPSRepSquare>(1, 1, 0, 0);
    roi->SetRealWorldSize(10, 20);
    roi->SetRealWorldPosition(25, 0);
    CROIs rois;
    rois.AddTail(roi.get());
    std::unique_ptr<CROIs> read = RoundTrip(rois);
    rois.RemoveAll();
    CROI& back = **read->begin();
    back.SetContext(Context(512, 512), true);
    // 512 pixels span 100 m, which is 5.12 pixels per metre: 10 m become 51.2 pixels. The position
    // counts from the image centre and against the pixel x axis, so 25 m give 256 - 25 * 5.12 =
    // 128.
    EXPECT_EQ(back.GetSize().x(), 51.2);
    EXPECT_EQ(back.GetTranslation().x(), 128);
    read->DeleteAll();
}

TEST_F(ROIFileTest, TheFileHasItsHeaderAndTwoROIsOfOneNameAreRenumbered) {
    auto first = ShapeROI<CPSRepSquare>(4, 4, 10, 10);
    auto second = ShapeROI<CPSRepSquare>(4, 4, 30, 10);
    first->SetName(L"same");
    second->SetName(L"same");
    CROIs rois;
    rois.AddTail(first.get());
    rois.AddTail(second.get());
    const CString path = PathOf("twins.roi");
    CRoiXMLWriter().Write(path, rois, false);
    rois.RemoveAll();

    std::ifstream file(path.ToUtf8());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match just at the very start, so this tests a prefix
    // without scanning the text.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"", 0), 0u) << text;
    for (const char* comment : {"<!--Quorvel-->", "<!--Varnok-->", "<ROILIST>"})
        EXPECT_NE(text.find(comment), std::string::npos) << comment;
    EXPECT_EQ(text.find("http"), std::string::npos);
    EXPECT_EQ(text.find("ATTACHMENT_LIST"), std::string::npos) << "written without attachments";

    std::unique_ptr<CROIs> read = m_reader.Read(path);
    ASSERT_EQ(read->GetCount(), 2);
    EXPECT_EQ((*read->begin())->GetName(), CString(L"same"));
    // The first of the twins keeps its name and the second takes the default name built from its
    // number.
    EXPECT_EQ((*std::next(read->begin()))->GetName(), CString(L"ROI 2"));
    read->DeleteAll();
}

// Elements other than ROI are skipped whatever the root is called, while an empty ROI element
// still counts, so this document yields two.
TEST_F(ROIFileTest, AnyRootNameReadsAndAFileWithoutROIsGivesAnEmptyList) {
    const CString renamed = WriteText("renamed.roi", "<?xml version=\"1.0\"?><Elsewhere><Other/>"
                                                     "<ROI><ROIDATA Type=\"POINT\" Name=\"p\"/></ROI>"
                                                     "<ROI/></Elsewhere>");
    std::unique_ptr<CROIs> read = m_reader.Read(renamed);
    ASSERT_EQ(read->GetCount(), 2);
    EXPECT_TRUE(dynamic_cast<const CPSRepPoint*>((*read->begin())->GetPointSet()->GetParametric(0)));
    EXPECT_EQ((*std::next(read->begin()))->GetPointSet(), nullptr) << "no ROIDATA: an empty ROI";
    read->DeleteAll();

    EXPECT_EQ(m_reader.Read(WriteText("empty.roi", "<ROILIST/>"))->GetCount(), 0);
}

TEST_F(ROIFileTest, AFileThatCannotBeReadOrWrittenRaisesItsErrorWithThePath) {
    const CString missing = PathOf("missing.roi");
    const auto [readCode, readText] = Raised([&] { m_reader.Read(missing); });
    EXPECT_EQ(readCode, E_CANNOTLOADFILE);
    EXPECT_NE(readText.find(missing.Str()), std::wstring::npos);
    // The file exists but its elements are never closed: malformed XML raises the same code as an
    // absent file.
    EXPECT_EQ(Raised([&] { m_reader.Read(WriteText("broken.roi", "<ROILIST><ROI>")); }).first,
              E_CANNOTLOADFILE);

    // The folder does not exist, so the file cannot be created; the error comes even though the
    // list is empty.
    const CString unwritable = PathOf("no-such-folder/list.roi");
    CROIs rois;
    const auto [writeCode, writeText] = Raised([&] { CRoiXMLWriter().Write(unwritable, rois, true); });
    EXPECT_EQ(writeCode, E_CANNOTSAVEFILE);
    EXPECT_NE(writeText.find(unwritable.Str()), std::wstring::npos);
}

TEST_F(ROIFileTest, APlacementWithAnImageSizeGivesTheRealWorldValuesOfThatImage) {
    const std::string transformation =
        "<TRANSFORMATION><Size X=\"64\" Y=\"32\"/><RotationCenter X=\"384\" Y=\"128\"/>"
        "<Rotation X=\"0\" Y=\"0\"/><Translation X=\"384\" Y=\"128\"/></TRANSFORMATION>";
    // Builds documents that differ in the Scanformat attributes alone, so a difference in the
    // results comes from the pixel format.
    const auto file = [&](const char* name, const char* format) {
        return WriteText(name, std::string("<ROILIST><ROI><ROIDATA Type=\"RECT\" Name=\"r\">") +
                                   transformation + "<IMAGESIZE><Scanformat " + format +
                                   "/><ImageSize X=\"100\" Y=\"50\"/></IMAGESIZE></ROIDATA></ROI></ROILIST>");
    };
    std::unique_ptr<CROIs> read = m_reader.Read(file("placed.roi", "X=\"512\" Y=\"256\""));
    CROI& roi = **read->begin();
    EXPECT_EQ(roi.GetSize().x(), 64);
    EXPECT_EQ(roi.GetTranslation().x(), 384);
    // Size is pixels times extent over pixel format: 64 * 100 / 512 = 12.5 and 32 * 50 / 256 =
    // 6.25. Position is taken from the centre: (256 - 384) * 100 / 512 = -25, and 128 is the
    // centre of 256 rows, hence 0.
    EXPECT_EQ(roi.GetRealWorldSize(), (SROIPoint{12.5, 6.25}));
    EXPECT_EQ(roi.GetRealWorldPosition(), (SROIPoint{-25, 0}));
    read->DeleteAll();

    // A zero pixel format has nothing to divide by: the values stay unset.
    read = m_reader.Read(file("zero.roi", "X=\"0\" Y=\"256\""));
    // Just X is zero, yet Y stays unset as well; the placement in pixels is read all the same.
    EXPECT_EQ((*read->begin())->GetRealWorldSize(), (SROIPoint{0, 0}));
    EXPECT_EQ((*read->begin())->GetSize().x(), 64);
    read->DeleteAll();
}

} // namespace

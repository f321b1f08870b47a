// Annotation documents on the real application object: made and opened through automation, edited,
// saved and loaded back, given snapshots and printed.

#include "automation/ModelPrinter.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "platform/Utf.h"
#include "platform/dc/DC.h"
#include "platform/print/Printing.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/core/PrintItem.h"
#include "render3d/core/annotation/BitmapObject.h"
#include "render3d/core/annotation/LineObject.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "render3d/core/annotation/ModelAnnotations.h"
#include "render3d/core/annotation/RectObject.h"
#include "render3d/core/annotation/TextObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>
#include <utility>

namespace {

namespace fs = std::filesystem;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;

constexpr QRgb kPicture = qRgb(10, 120, 230);
// A device point of the page on screen near its top left corner.
constexpr POINT kNearTheTopLeft{20, 20};
// The room kept between the page's edges and a shape the page places: twice the 6-pixel handles, at the
// page's 2100 units to 410 pixels.
constexpr LONG kMargin = 2 * 6 * 2100 / 410;
// A page point that no shape of these tests covers.
constexpr POINT kEmptyRoom{1500, 2500};

// Paints its whole area in one colour.
class CFilledObject : public CMirellPrintObject {
public:
    bool Draw(CDC& dc, const RECT& rect) override {
        dc.FillSolidRect(rect, RGB(qRed(kPicture), qGreen(kPicture), qBlue(kPicture)));
        return true;
    }
};

std::unique_ptr<CPrintItem> FilledItem(int32_t width, int32_t height) {
    auto item = std::make_unique<CPrintItem>(std::make_unique<CFilledObject>());
    item->SetSize(width, height);
    return item;
}

// A printer whose page is an image of 2100 x 2970 pixels at 254 dots per inch: one pixel per logical unit.
class CPagePrinter : public platform::PrinterContext {
public:
    CPagePrinter(QImage& page, int& pages) : m_page(page), m_pages(pages) { m_pages = 0; }
    int GetDeviceCaps(int index) const override {
        switch (index) {
        case platform::HORZRES:
            return m_page.width();
        case platform::VERTRES:
            return m_page.height();
        default:
            return 254;
        }
    }
    int StartDoc(const std::wstring&) override { return 1; }
    int StartPage() override {
        m_dc = std::make_unique<CDC>(m_page);
        m_dc->SetPrinting(true);
        return 1;
    }
    CDC& GetDC() override { return *m_dc; }
    int EndPage() override {
        m_dc.reset();
        ++m_pages;
        return 1;
    }
    int EndDoc() override { return 1; }
    int AbortDoc() override { return 1; }

private:
    QImage& m_page;
    int& m_pages;
    std::unique_ptr<CDC> m_dc;
};

class AnnotationDocumentsTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureGuiApplication();
    }
    void TearDown() override {
        platform::SetPrintDialogHandler(nullptr);
        platform::SetPrintingWindowHandler(nullptr);
        DocumentsTest::TearDown();
    }
    static CModelAnnotations& Annotations() { return *Root().GetAnnotations(); }
    static CComPtr<IDispatch> AnnotationsDispatch() {
        const auto got = GetProperty(RootDispatch(), u"Annotations");
        EXPECT_EQ(got.hr, S_OK);
        return CComPtr<IDispatch>(got.result.vt == VT_DISPATCH ? got.result.pdispVal : nullptr);
    }
    static CModelAnnotation& NewAnnotation() {
        CModelAnnotation* annotation = Annotations().CreateAnnotation(CString());
        EXPECT_NE(annotation, nullptr);
        return *annotation;
    }
    std::wstring At(const char* name) const {
        return (platform::testing::HermeticTest::Root() / name).wstring();
    }
};

TEST_F(AnnotationDocumentsTest, AddNamesNewAnnotationsInTurnAndOpenNamesANewOneAfterItsFile) {
    const CComPtr<IDispatch> annotations = AnnotationsDispatch();
    ASSERT_TRUE(annotations);
    EXPECT_EQ(CallByName(annotations.Get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(CallByName(annotations.Get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    const std::wstring fresh = At("notes.ano");
    EXPECT_EQ(CallByName(annotations.Get(), u"Open", DISPATCH_METHOD, {COleVariant(fresh.c_str())}).hr, S_OK);
    ASSERT_EQ(Annotations().GetChildCount(), 3);
    EXPECT_EQ(Annotations().GetAnnotation(0)->GetName(), CString(L"Annotation1.ano"));
    EXPECT_EQ(Annotations().GetAnnotation(1)->GetName(), CString(L"Annotation2.ano"));
    EXPECT_EQ(Annotations().GetAnnotation(2)->GetPathName(), CString(fresh.c_str()));
    EXPECT_EQ(Root().GetCurrentAnnotations(), Annotations().GetAnnotation(0));
    // The last one made shows its page in the active window.
    EXPECT_EQ(Root().GetActiveView(), Annotations().GetAnnotation(2)->GetViewer());
    EXPECT_EQ(Annotations().GetActiveAnnotation(), Annotations().GetAnnotation(2));
    EXPECT_NE(CallByName(annotations.Get(), u"Open", DISPATCH_METHOD, {COleVariant(fresh.c_str())}).hr, S_OK);
    EXPECT_EQ(Annotations().GetChildCount(), 3);
}

TEST_F(AnnotationDocumentsTest, ANewPageHoldsTheStampAndNothingElse) {
    // A file that happens to carry the default name is not taken for the new page.
    const fs::path previous = fs::current_path();
    fs::current_path(platform::testing::HermeticTest::Root());
    std::ofstream("Annotation1.ano") << "someone else's file";
    CModelAnnotation& annotation = NewAnnotation();
    fs::current_path(previous);
    ASSERT_EQ(annotation.GetDrawList().GetCount(), 1u);
    const CDrawObject& stamp = annotation.GetDrawList().GetObject(0);
    EXPECT_EQ(stamp.GetText(), CString(L"User: $User Date:$Year/$Month/$Day Time: $Hour:$Min:$Sec"));
    EXPECT_EQ(dynamic_cast<const CTextObject&>(stamp).GetRect().right, 2000);
    EXPECT_FALSE(annotation.NeedsSaving());
    EXPECT_TRUE(CModelAnnotations::IsAnnotationFile(L"/x/A.ANO"));
    EXPECT_FALSE(CModelAnnotations::IsAnnotationFile(L"/x/a.anot"));
}

// A line or a rectangle from the page's menu starts at the point clicked, 300 units each way, and is moved
// back inside the page's margins where it would run into them.
TEST_F(AnnotationDocumentsTest, ALineOrARectangleIsAddedAtThePointClickedOnThePage) {
    // The rectangle and the line added at the device point span the expected page rectangle.
    const auto addedAt = [&](POINT device, const RECT& expected) {
        CModelAnnotation& annotation = NewAnnotation();
        CDrawList& list = annotation.GetDrawList();
        annotation.AddRect(device);
        annotation.AddLine(device);
        ASSERT_EQ(list.GetCount(), 3u);
        const RECT rect = dynamic_cast<const CRectObject&>(list.GetObject(1)).GetRect();
        EXPECT_EQ(std::tuple(rect.left, rect.top, rect.right, rect.bottom),
                  std::tuple(expected.left, expected.top, expected.right, expected.bottom));
        const auto& line = dynamic_cast<const CLineObject&>(list.GetObject(2));
        EXPECT_EQ(std::pair(line.GetStart().x, line.GetStart().y), std::pair(expected.left, expected.top));
        EXPECT_EQ(std::pair(line.GetEnd().x, line.GetEnd().y), std::pair(expected.right, expected.bottom));
        EXPECT_TRUE(annotation.IsModified());
    };
    const CPageMapping mapping = NewAnnotation().GetDrawList().ScreenMapping();
    const POINT middle = mapping.ToDevice(POINT{900, 1200});
    const POINT clicked = mapping.ToLogical(middle);
    {
        SCOPED_TRACE("in the middle");
        addedAt(middle, RECT{clicked.x, clicked.y, clicked.x + 300, clicked.y + 300});
    }
    {
        SCOPED_TRACE("by the bottom right corner");
        addedAt(mapping.ToDevice(POINT{2050, 2900}),
                RECT{1800 - kMargin, 2670 - kMargin, 2100 - kMargin, 2970 - kMargin});
    }
    {
        SCOPED_TRACE("by the top left corner");
        addedAt(POINT{1, 1}, RECT{kMargin, kMargin, kMargin + 300, kMargin + 300});
    }
}

// Each shape from the page's menu, and each pasted snapshot, is the one selected shape at once, the
// shape selected before let go, so that a drag or Delete acts on the new one.
TEST_F(AnnotationDocumentsTest, EachShapeFromThePagesMenuIsTheSelectedShapeAtOnce) {
    const std::pair<const char*, std::function<void(CModelAnnotation&)>> cases[] = {
        {"line", [](CModelAnnotation& annotation) { annotation.AddLine(kNearTheTopLeft); }},
        {"rectangle", [](CModelAnnotation& annotation) { annotation.AddRect(kNearTheTopLeft); }},
        {"text", [](CModelAnnotation& annotation) { annotation.AddText(kNearTheTopLeft); }},
        {"snapshot",
         [](CModelAnnotation& annotation) { annotation.GetViewer()->InsertSnapshot(*FilledItem(400, 400)); }},
    };
    for (const auto& [name, add] : cases) {
        SCOPED_TRACE(name);
        CModelAnnotation& annotation = NewAnnotation();
        CDrawList& list = annotation.GetDrawList();
        // The stamp selected first.
        ASSERT_TRUE(list.SelectAt(0, POINT{500, 50}, list.ScreenMapping()));
        add(annotation);
        ASSERT_EQ(list.GetCount(), 2u);
        CDrawObject& added = list.GetObject(1);
        EXPECT_EQ(list.GetGrabbed(), &added);
        EXPECT_TRUE(added.IsSelected());
        EXPECT_FALSE(list.GetObject(0).IsSelected());
        EXPECT_FALSE(list.IsGroupMode());
    }
}

// A text box added from the page's menu is the selected shape at once: the first key typed takes the
// place of its placeholder text.
TEST_F(AnnotationDocumentsTest, ATextBoxAddedAtAPointTakesTheTypingAtOnce) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.AddRect(kNearTheTopLeft);
    annotation.AddText(POINT{100, 200});
    CDrawList& list = annotation.GetDrawList();
    ASSERT_EQ(list.GetCount(), 3u);
    CDrawObject& added = list.GetObject(2);
    EXPECT_EQ(list.GetGrabbed(), &added);
    EXPECT_TRUE(added.IsSelected());
    EXPECT_FALSE(list.GetObject(0).IsSelected());
    EXPECT_FALSE(list.GetObject(1).IsSelected());
    EXPECT_TRUE(annotation.HandleCharacter(L'!'));
    EXPECT_EQ(added.GetText(), CString(L"!"));
    EXPECT_TRUE(annotation.NeedsSaving());
}

// With a text box chosen, only a press on the box drags it and gives its menu; a press on empty room
// moves nothing and gives the page's menu there.
TEST_F(AnnotationDocumentsTest, OnlyAPressOnTheChosenBoxDragsItOrGivesItsMenu) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.AddText(POINT{100, 200});
    auto& box = dynamic_cast<CTextObject&>(annotation.GetDrawList().GetObject(1));
    // At zoom 1000 the page's 2100 units are 410 pixels wide: the box is about 78 by 39 pixels.
    const struct {
        const char* name;
        POINT from;
        bool onTheBox;
    } kDrags[] = {{"on empty room", {300, 400}, false}, {"on the box", {120, 210}, true}};
    for (const auto& drag : kDrags) {
        SCOPED_TRACE(drag.name);
        EXPECT_EQ(annotation.ChosenShapeAt(drag.from), drag.onTheBox ? &box : nullptr);
        const POINT to{drag.from.x + 40, drag.from.y + 40};
        const CPageMapping mapping = annotation.GetDrawList().ScreenMapping();
        const POINT start = mapping.ToLogical(drag.from), end = mapping.ToLogical(to);
        const RECT before = box.GetRect();
        annotation.OnLButtonDown(0, drag.from);
        annotation.OnMouseMove(1, POINT{drag.from.x + 20, drag.from.y + 20});
        annotation.OnLButtonUp(0, to);
        EXPECT_EQ(box.GetRect().left, before.left + (drag.onTheBox ? end.x - start.x : 0));
        EXPECT_EQ(box.GetRect().top, before.top + (drag.onTheBox ? end.y - start.y : 0));
        EXPECT_EQ(annotation.GetDrawList().GetGrabbed(), &box);
    }
}

TEST_F(AnnotationDocumentsTest, TheMouseSnapsToTheGridAndPlacesPendingShapes) {
    CModelAnnotation& annotation = NewAnnotation();
    EXPECT_EQ(CModelAnnotation::OnGrid(POINT{25, 37}).x, 24);
    EXPECT_EQ(CModelAnnotation::OnGrid(POINT{25, 37}).y, 36);
    EXPECT_EQ(CModelAnnotation::OnGrid(POINT{-5, -13}).x, 0);
    EXPECT_EQ(CModelAnnotation::OnGrid(POINT{-5, -13}).y, -12);

    annotation.ToggleNewLine();
    annotation.ToggleNewLine();
    EXPECT_EQ(annotation.GetPendingObject(), nullptr);

    annotation.ToggleNewRect();
    annotation.OnLButtonDown(0, POINT{20, 20});
    annotation.OnLButtonUp(0, POINT{20, 20});
    EXPECT_EQ(annotation.GetPendingObject(), nullptr);
    EXPECT_EQ(annotation.GetDrawList().GetCount(), 1u);

    annotation.ToggleNewRect();
    annotation.OnLButtonDown(0, POINT{41, 41});
    annotation.OnMouseMove(1, POINT{60, 60});
    annotation.OnLButtonUp(0, POINT{82, 82});
    ASSERT_EQ(annotation.GetDrawList().GetCount(), 2u);
    // At zoom 1000 the page's 2100 units are 410 pixels wide.
    const RECT placed = dynamic_cast<const CRectObject&>(annotation.GetDrawList().GetObject(1)).GetRect();
    EXPECT_EQ(placed.left, MulDiv(41, 2100, 410));
    EXPECT_EQ(placed.right, MulDiv(82, 2100, 410));
    EXPECT_TRUE(annotation.NeedsSaving());
}

TEST_F(AnnotationDocumentsTest, ASnapshotBecomesAPictureOfTheItemWithItsWidthRoundedUp) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.GetViewer()->InsertSnapshot(*FilledItem(101, 30));
    ASSERT_EQ(annotation.GetDrawList().GetCount(), 2u);
    const auto& picture = dynamic_cast<const CBitmapObject&>(annotation.GetDrawList().GetObject(1));
    EXPECT_EQ(picture.GetHeader().width, 104);
    EXPECT_EQ(picture.GetHeader().height, 30);
    EXPECT_EQ(picture.ToImage().pixel(103, 29), kPicture);
    EXPECT_TRUE(annotation.NeedsSaving());
}

// Each snapshot goes below the stamp and the pictures pasted before, down the page's left edge, a margin
// from the page's edges and from the shapes above; one for which the page has no room left goes to the top.
TEST_F(AnnotationDocumentsTest, ASnapshotIsPlacedBelowTheStampAndThePicturesBeforeIt) {
    CModelAnnotation& annotation = NewAnnotation();
    const RECT stamp = dynamic_cast<const CTextObject&>(annotation.GetDrawList().GetObject(0)).GetRect();
    // 190 pixels are 619 units of the page: four pictures and their margins fit below the stamp.
    const LONG height = 190 * 300 / 92;
    const LONG step = height + kMargin;
    const LONG first = stamp.bottom + kMargin;
    const LONG tops[] = {first, first + step, first + 2 * step, first + 3 * step, kMargin};
    for (size_t index = 0; index < std::size(tops); ++index) {
        annotation.GetViewer()->InsertSnapshot(*FilledItem(296, 190));
        const auto& picture =
            dynamic_cast<const CBitmapObject&>(annotation.GetDrawList().GetObject(index + 1));
        EXPECT_EQ(picture.GetRect().top, tops[index]) << index;
        EXPECT_EQ(picture.GetRect().left, kMargin) << index;
        EXPECT_EQ(picture.GetRect().bottom - picture.GetRect().top, height) << index;
    }
}

// A snapshot wider than the page shrinks to the page less its margins on both sides.
TEST_F(AnnotationDocumentsTest, ASnapshotWiderThanThePageFitsBetweenItsMargins) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.GetViewer()->InsertSnapshot(*FilledItem(1000, 100));
    const RECT placed = dynamic_cast<const CBitmapObject&>(annotation.GetDrawList().GetObject(1)).GetRect();
    EXPECT_EQ(placed.left, kMargin);
    EXPECT_EQ(placed.right, 2100 - kMargin);
}

// What the property operations change of a shape.
struct SLook {
    COLORREF color;
    int32_t penWidth;
    LONG fontHeight;
    bool operator==(const SLook&) const = default;
};

SLook LookOf(const CDrawObject& shape) {
    LOGFONTW font{};
    shape.GetFontRecord(font);
    return SLook{shape.GetColor(), shape.GetPenWidth(), font.lfHeight};
}

TEST_F(AnnotationDocumentsTest, TheSelectedShapeTakesTheColourWidthOrFontItHasAndNothingElse) {
    LOGFONTW large{};
    large.lfHeight = -30;
    enum class Shape { Stamp, Line, Rect, Picture };
    struct SCase {
        const char* name;
        Shape shape;
        POINT at;
        ShapeProperty value;
        // What a taken value changes of the shape's look; null when the value is refused.
        void (*change)(SLook&);
    };
    const SCase cases[] = {
        {"rectangle colour",
         Shape::Rect,
         {250, 250},
         SShapeColor{RGB(10, 20, 30)},
         [](SLook& look) { look.color = RGB(10, 20, 30); }},
        {"rectangle width",
         Shape::Rect,
         {250, 250},
         SShapePenWidth{7},
         [](SLook& look) { look.penWidth = 7; }},
        {"rectangle font", Shape::Rect, {250, 250}, SShapeFont{large, RGB(200, 0, 0)}, nullptr},
        {"line width", Shape::Line, {250, 250}, SShapePenWidth{9}, [](SLook& look) { look.penWidth = 9; }},
        {"text font",
         Shape::Stamp,
         {500, 50},
         SShapeFont{large, RGB(200, 0, 0)},
         [](SLook& look) {
             look.fontHeight = -30;
             look.color = RGB(200, 0, 0);
         }},
        {"text colour",
         Shape::Stamp,
         {500, 50},
         SShapeColor{RGB(0, 90, 0)},
         [](SLook& look) { look.color = RGB(0, 90, 0); }},
        {"text width", Shape::Stamp, {500, 50}, SShapePenWidth{5}, nullptr},
        {"picture colour", Shape::Picture, {150, 200}, SShapeColor{RGB(10, 20, 30)}, nullptr},
        {"picture width", Shape::Picture, {150, 200}, SShapePenWidth{5}, nullptr},
    };
    for (const SCase& item : cases) {
        CModelAnnotation& annotation = NewAnnotation();
        CDrawList& list = annotation.GetDrawList();
        if (item.shape == Shape::Line)
            annotation.AddLine(kNearTheTopLeft);
        else if (item.shape == Shape::Rect)
            annotation.AddRect(kNearTheTopLeft);
        else if (item.shape == Shape::Picture)
            annotation.GetViewer()->InsertSnapshot(*FilledItem(400, 400));
        CDrawObject& shape = list.GetObject(item.shape == Shape::Stamp ? 0 : 1);
        annotation.SetModified(false);
        // With nothing selected, after a click on empty room, the value goes nowhere.
        list.SelectAt(0, kEmptyRoom, list.ScreenMapping());
        ASSERT_EQ(list.GetGrabbed(), nullptr) << item.name;
        EXPECT_FALSE(annotation.ApplyToSelection(item.value)) << item.name;
        // The list selects by page points at the page's own mapping.
        list.SelectAt(0, item.at, list.ScreenMapping());
        ASSERT_EQ(list.GetGrabbed(), &shape) << item.name;
        EXPECT_FALSE(annotation.IsModified()) << item.name;

        SLook expected = LookOf(shape);
        if (item.change)
            item.change(expected);
        EXPECT_EQ(annotation.ApplyToSelection(item.value), item.change != nullptr) << item.name;
        EXPECT_EQ(LookOf(shape), expected) << item.name;
        EXPECT_EQ(annotation.IsModified(), item.change != nullptr) << item.name;
    }

    // A group is no one shape to hand the value to.
    CModelAnnotation& grouped = NewAnnotation();
    CDrawList& list = grouped.GetDrawList();
    const SLook stamp = LookOf(list.GetObject(0));
    list.SelectAt(CDrawList::kShiftKey, POINT{500, 50}, list.ScreenMapping());
    ASSERT_TRUE(list.IsGroupMode());
    EXPECT_FALSE(grouped.ApplyToSelection(SShapeColor{RGB(10, 20, 30)}));
    EXPECT_EQ(LookOf(list.GetObject(0)), stamp);
}

TEST_F(AnnotationDocumentsTest, ASavedAnnotationLoadsBackWithItsShapesAndPixels) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.AddLine(kNearTheTopLeft);
    annotation.AddRect(kNearTheTopLeft);
    annotation.GetViewer()->InsertSnapshot(*FilledItem(16, 8));
    const std::wstring path = At("page.ano");
    ASSERT_TRUE(annotation.SaveAs(CString(path.c_str()), SFileFormat()));
    EXPECT_FALSE(annotation.NeedsSaving());
    EXPECT_EQ(annotation.GetPathName(), CString(path.c_str()));
    annotation.CloseModel();
    EXPECT_EQ(Annotations().GetChildCount(), 0);

    Root().OpenDocument(CString(path.c_str()));
    ASSERT_EQ(Annotations().GetChildCount(), 1);
    CModelAnnotation& loaded = *Annotations().GetAnnotation(0);
    // The page's stamp comes from the file, not twice.
    ASSERT_EQ(loaded.GetDrawList().GetCount(), 4u);
    EXPECT_TRUE(loaded.GetDrawList().GetObject(1).IsLineObject());
    EXPECT_TRUE(loaded.GetDrawList().GetObject(2).IsRectObject());
    const auto& picture = dynamic_cast<const CBitmapObject&>(loaded.GetDrawList().GetObject(3));
    EXPECT_EQ(picture.ToImage().pixel(5, 5), kPicture);
    EXPECT_FALSE(loaded.NeedsSaving());
}

// An annotation read from its file knows, as one saved there does, when the file has left its path since;
// a new one, never stored, has lost nothing.
TEST_F(AnnotationDocumentsTest, AnOpenedAnnotationKnowsWhenItsFileWasMoved) {
    CModelAnnotation& annotation = NewAnnotation();
    EXPECT_FALSE(annotation.HasLostItsFile());
    const std::wstring path = At("page.ano");
    ASSERT_TRUE(annotation.SaveAs(CString(path.c_str()), SFileFormat()));
    annotation.CloseModel();
    Root().OpenDocument(CString(path.c_str()));
    ASSERT_EQ(Annotations().GetChildCount(), 1);
    CModelAnnotation& loaded = *Annotations().GetAnnotation(0);
    EXPECT_FALSE(loaded.HasLostItsFile());
    fs::rename(fs::path(path), fs::path(At("moved.ano")));
    EXPECT_TRUE(loaded.HasLostItsFile());
}

TEST_F(AnnotationDocumentsTest, AFileThatIsNoAnnotationIsRefusedAndNothingIsOpened) {
    const std::wstring path = At("broken.ano");
    std::ofstream(fs::path(path)) << "not a page";
    EXPECT_THROW(Root().OpenDocument(CString(path.c_str())), CLErrorPtr);
    EXPECT_EQ(Annotations().GetChildCount(), 0);
}

// A page whose sides a file gives out of range would place its pictures between margins that leave no
// room: it is refused with a message that gives the size, and nothing is opened.
TEST_F(AnnotationDocumentsTest, AFileWithAPageTooSmallOrTooLargeIsRefusedWithItsSize) {
    const std::wstring saved = At("page.ano");
    ASSERT_TRUE(NewAnnotation().SaveAs(CString(saved.c_str()), SFileFormat()));
    Annotations().GetAnnotation(0)->CloseModel();
    std::ifstream in(fs::path(saved), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The page record: its width and height as 32-bit little-endian numbers, one after the other.
    const auto sides = [](int32_t width, int32_t height) {
        std::string record;
        for (const int32_t side : {width, height})
            for (int shift = 0; shift < 32; shift += 8)
                record.push_back(char((uint32_t(side) >> shift) & 0xFF));
        return record;
    };
    const size_t at = bytes.find(sides(2100, 2970));
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(sides(2100, 2970), at + 1), std::string::npos);
    const std::tuple<int32_t, int32_t, const char*> pages[] = {{10, 2970, "10 x 2970"},
                                                               {2100, 50, "2100 x 50"},
                                                               {0, 0, "0 x 0"},
                                                               {-2100, 2970, "-2100 x 2970"},
                                                               {2100, 400000, "2100 x 400000"}};
    for (const auto& [width, height, shown] : pages) {
        const std::wstring path = At("odd.ano");
        std::ofstream(fs::path(path), std::ios::binary)
            << bytes.substr(0, at) << sides(width, height) << bytes.substr(at + 8);
        std::string said;
        try {
            Root().OpenDocument(CString(path.c_str()));
        } catch (const CLErrorPtr& error) {
            said = platform::WideToUtf8(error->GetText().Str());
        }
        EXPECT_NE(said.find(std::string("a page of ") + shown + " tenths of a millimetre"), std::string::npos)
            << shown << ": '" << said << "'";
        EXPECT_EQ(Annotations().GetChildCount(), 0) << shown;
    }
}

TEST_F(AnnotationDocumentsTest, ASaveThatCannotBeWrittenKeepsTheDocumentModified) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.AddText(POINT{0, 0});
    const std::wstring path = At("missing-folder/page.ano");
    EXPECT_THROW(annotation.SaveAs(CString(path.c_str()), SFileFormat()), CLErrorPtr);
    EXPECT_TRUE(annotation.NeedsSaving());
}

TEST_F(AnnotationDocumentsTest, AutomationSaveAsStoresThePageUnderTheName) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.AddRect(kNearTheTopLeft);
    const std::wstring path = At("automation.ano");
    const CComPtr<IDispatch> document = documents_testing::DispatchOf(&annotation);
    EXPECT_EQ(CallByName(document.Get(), u"SaveAs", DISPATCH_METHOD, {COleVariant(path.c_str())}).hr, S_OK);
    EXPECT_TRUE(fs::is_regular_file(fs::path(path)));
    EXPECT_FALSE(annotation.NeedsSaving());
}

TEST_F(AnnotationDocumentsTest, ClosingTheWindowClosesTheAnnotation) {
    CModelAnnotation& annotation = NewAnnotation();
    CModelAnnotationViewer* viewer = annotation.GetViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Close(), S_OK);
    EXPECT_EQ(Annotations().GetChildCount(), 0);
    EXPECT_EQ(Root().GetActiveView(), nullptr);
    EXPECT_EQ(Root().GetCurrentAnnotations(), nullptr);
}

// A sheet closed gives the front back to the image window last in front, which it was made from and
// pastes from, not to the first experiment's.
TEST_F(AnnotationDocumentsTest, ClosingASheetBringsBackTheImageWindowLastInFront) {
    AddExperiment();
    CModelExperiment& second = AddExperiment();
    CModel* secondsWindow = Root().GetActiveView();
    ASSERT_NE(dynamic_cast<CModelImageViewerFace*>(secondsWindow), nullptr);
    ASSERT_EQ(Root().GetActiveDocument(), &second);
    CModelAnnotation& sheet = NewAnnotation();
    ASSERT_EQ(Root().GetActiveView(), sheet.GetViewer());
    EXPECT_EQ(sheet.GetViewer()->Close(), S_OK);
    EXPECT_EQ(Root().GetActiveView(), secondsWindow);
    EXPECT_EQ(Root().GetActiveDocument(), &second);
}

TEST_F(AnnotationDocumentsTest, ThePagePrintsAt210By297MillimetresThroughThePrinter) {
    CModelAnnotation& annotation = NewAnnotation();
    annotation.GetViewer()->InsertSnapshot(*FilledItem(40, 20));
    QImage page(2100, 2970, QImage::Format_RGB32);
    page.fill(Qt::white);
    int pages = -1;
    platform::SetPrintingWindowHandler(
        [](const platform::PrintingWindowRequest&) { return platform::PrintingWindowControls{}; });
    platform::SetPrintDialogHandler([&](const platform::PrintDialogRequest&) {
        platform::PrintDialogAnswer answer;
        answer.result = IDOK;
        answer.printer = std::make_unique<CPagePrinter>(page, pages);
        return answer;
    });
    CPrintObjectHandle handle;
    handle.printObject = annotation.GetViewer()->CreatePrintObject();
    EXPECT_EQ(handle.printObject->GetPrintWidth(), 2100);
    EXPECT_EQ(handle.printObject->GetPrintHeight(), 2970);
    // One picture pixel per tenth of a millimetre.
    EXPECT_EQ(handle.printObject->GetImageWidth(), 2100);
    EXPECT_EQ(handle.printObject->GetImageHeight(), 2970);
    EXPECT_EQ(handle.printObject->GetResolutionX(), 254);
    EXPECT_EQ(handle.printObject->GetResolutionY(), 254);
    Root().GetPrinter()->PrintJob(handle);
    EXPECT_EQ(pages, 1);
    // 40 pixels make 130 units (300 / 92 each): one printed pixel per unit.
    const RECT placed = dynamic_cast<const CBitmapObject&>(annotation.GetDrawList().GetObject(1)).GetRect();
    EXPECT_EQ(page.pixel(placed.left + 5, placed.top + 5), kPicture);
    EXPECT_EQ(page.pixel(placed.left + 125, placed.top + 60), kPicture);
    EXPECT_EQ(page.pixel(placed.left + 140, placed.top + 80), qRgb(255, 255, 255));
    page.save(QString::fromStdWString(At("printed-annotation.png")));
}

} // namespace

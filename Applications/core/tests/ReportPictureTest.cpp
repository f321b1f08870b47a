/*
 * Checks how an image known by its handle becomes a picture. CApp_DrawImage takes the handle and
 * three subjects, for channels, position and regions, then computes a size in GetDrawSize or
 * paints in Draw; CApp_BitmapDraw supplies the canvas and can turn it into an image. The fixture
 * owns the images, and the image manager finds them by handle. Size tests need only dimensions,
 * while drawing tests write samples into stored images.
 */
#include "Applications/core/ReportPicture.h"

#include "Applications/core/ROIManager.h"
#include "automation/imagecore/ImageManager.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/tests/ROIFixtures.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

namespace {

class ReportPictureTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ReportPictureTest() : RealVessamoServiceTest(u"Applications_core_tests") {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        // A QApplication: the status bar tests of this program make widgets, and there is one application.
        platform::testing::EnsureWidgetsApplication();
        CApp_ImageManager::CreateInstance();
    }
    void TearDown() override {
        // The order matters: handles are withdrawn while the manager still exists, then the images
        // are freed, then the tables, and the store's service stops last.
        for (const LONG handle : m_handles)
            CApp_ImageManager::GetInstance()->RemoveImage(handle);
        CApp_ImageManager::DestroyInstance();
        m_images.clear();
        // The tables the pictures were drawn through are images of the store.
        CDBLookUpTables::DestroyInstance();
        RealVessamoServiceTest::TearDown();
    }
    // The manager is given a plain pointer and m_images keeps the ownership, so an image must stay
    // there until its handle is removed.
    LONG Register(std::unique_ptr<CNDMultiDimImage> image) {
        const LONG handle = CApp_ImageManager::GetInstance()->RegisterImage(L"drawn");
        CApp_ImageManager::GetInstance()->SetImage(handle, image.get());
        m_images.push_back(std::move(image));
        m_handles.push_back(handle);
        return handle;
    }
    // An image without samples: only its dimensions count for the size.
    LONG Described(const std::vector<TestAxis>& axes) {
        auto image = std::make_unique<CNDMultiDimImage>();
        for (const TestAxis& axis : axes)
            image->AddDimension(Dimension(axis.kind, axis.size, axis.origin, axis.length), 0);
        return Register(std::move(image));
    }
    // Parameters are numbered from one: Flags({false, true}) sets Channel_1 off and Channel_2 on.
    // Channels beyond the list get no parameter at all.
    static CLSubject Flags(std::initializer_list<bool> flags) {
        CLSubject subject;
        int index = 0;
        for (bool flag : flags)
            subject.AddParamTyped(CString(L"Channel_") + CString(std::to_wstring(++index).c_str()), flag);
        return subject;
    }
    // The parameter is named by the code of the Z dimension, and its value is a plane index
    // counted from zero.
    static CLSubject Position(int32_t z) {
        CLSubject subject;
        subject.AddParamTyped(CNDDegreeOfFreedom(NDKind::Z).GetCode(), z);
        return subject;
    }

    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    std::vector<LONG> m_handles;
};

TEST_F(ReportPictureTest, TheDrawSizeKeepsThePhysicalProportionsOfTheImage) {
    // 512 by 256 m fits a 400 by 400 box as 400 by 200, and a box of 0 by 0 keeps the pixel size.
    // Metres and seconds cannot be compared, so 100 by 50 pixels set the ratio instead of the
    // equal lengths. A zero length gives the largest square in the box, 300 by 300.
    const struct {
        const char* what;
        TestAxis x, y;
        int width, height;
        int drawnWidth, drawnHeight;
    } cases[] = {
        {"equal pixels",
         {NDKind::X, 512, Q(0, L"m"), Q(512, L"m")},
         {NDKind::Y, 256, Q(0, L"m"), Q(256, L"m")},
         400,
         400,
         400,
         200},
        {"no size asked",
         {NDKind::X, 512, Q(0, L"m"), Q(512, L"m")},
         {NDKind::Y, 256, Q(0, L"m"), Q(256, L"m")},
         0,
         0,
         512,
         256},
        {"units differ",
         {NDKind::X, 100, Q(0, L"m"), Q(1, L"m")},
         {NDKind::Y, 50, Q(0, L"s"), Q(1, L"s")},
         400,
         400,
         400,
         200},
        {"no length",
         {NDKind::X, 512, Q(0, L"m"), Q(0, L"m")},
         {NDKind::Y, 256, Q(0, L"m"), Q(256, L"m")},
         400,
         300,
         300,
         300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CApp_DrawImage picture;
        picture.Set(Described({c.x, c.y}), CLSubject(), CLSubject(), CLSubject());
        // GetDrawSize reads both values as the box to fit and overwrites them with the result, so
        // it works on copies of the row.
        int width = c.width, height = c.height;
        ASSERT_TRUE(picture.GetDrawSize(width, height));
        EXPECT_EQ(width, c.drawnWidth);
        EXPECT_EQ(height, c.drawnHeight);
    }
    // A handle without an image and an image without a Y dimension have no size to give, and the
    // call returns false.
    CApp_DrawImage unknown;
    unknown.Set(12345, CLSubject(), CLSubject(), CLSubject());
    int width = 10, height = 10;
    EXPECT_FALSE(unknown.GetDrawSize(width, height));
    CApp_DrawImage withoutY;
    withoutY.Set(Described({{NDKind::X, 8}, {NDKind::Z, 8}}), CLSubject(), CLSubject(), CLSubject());
    EXPECT_FALSE(withoutY.GetDrawSize(width, height));
}

TEST_F(ReportPictureTest, TheSelectedChannelsOfThePlaneAreDrawnInTheirColours) {
    // Channel 0 is bright in plane z = 1, channel 1 in plane z = 0; the default tables are green and red.
    auto image = StoredImage({{NDKind::X, 4}, {NDKind::Y, 2}, {NDKind::Channel, 2}, {NDKind::Z, 2}}, 1, 8);
    WriteSamples<uint8_t>(*image, [](size_t i) {
        // X runs fastest, then Y, channel and z, so a channel plane has 4 * 2 = 8 samples and a z
        // plane 16. Sample 20 is in channel 20 / 8 % 2 = 0 and z 20 / 16 = 1, hence bright.
        const size_t channel = i / 8 % 2, z = i / 16;
        return channel == 0 ? (z == 1 ? 255 : 0) : (z == 0 ? 255 : 0);
    });
    const LONG handle = Register(std::move(image));
    const struct {
        const char* what;
        CLSubject channels;
        int32_t z;
        bool drawn;
        QRgb colour;
    } cases[] = {
        {"both at z 1", Flags({true, true}), 1, true, qRgb(0, 255, 0)},
        {"both at z 0", Flags({true, true}), 0, true, qRgb(255, 0, 0)},
        {"second at z 1", Flags({false, true}), 1, true, qRgb(0, 0, 0)},
        {"first only listed", Flags({true}), 1, true, qRgb(0, 255, 0)},
        {"none", Flags({false, false}), 1, false, qRgb(9, 9, 9)},
        {"no channel subject", CLSubject(), 1, false, qRgb(9, 9, 9)},
        {"plane outside", Flags({true, true}), 2, false, qRgb(9, 9, 9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CApp_DrawImage picture;
        picture.Set(handle, c.channels, Position(c.z), CLSubject());
        CApp_BitmapDraw surface;
        // The fill of 9, 9, 9 tells an untouched canvas from a drawn dark one: the second channel
        // at z 1 is drawn and gives black, while rows that draw nothing keep the fill.
        QImage* canvas = surface.Create(4, 2, RGB(9, 9, 9));
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(picture.Draw(*canvas, QRect(0, 0, 4, 2)), c.drawn);
        // One pixel is enough, since all samples of a channel plane have the same value.
        const QRgb shown = canvas->pixel(2, 1);
        EXPECT_NEAR(qRed(shown), qRed(c.colour), 2);
        EXPECT_NEAR(qGreen(shown), qGreen(c.colour), 2);
        EXPECT_NEAR(qBlue(shown), qBlue(c.colour), 2);
    }
}

TEST_F(ReportPictureTest, TheRegionsTheManagerKnowsAreDrawnOverThePicture) {
    auto image = StoredImage({{NDKind::X, 40}, {NDKind::Y, 40}}, 1, 8);
    // The picture is black all over, so a pixel of another colour can only come from the outline.
    WriteSamples<uint8_t>(*image, [](size_t) { return 0; });
    const LONG handle = Register(std::move(image));
    std::unique_ptr<CROI> box = roi_testing::PolygonROI(roi_testing::Square(10, 10, 30, 30));
    TCApp_ResourceManager<CROI>& manager = GetROIManager();
    const int32_t id = manager.RegisterName(L"drawn box");
    manager.SetObject(id, box.get());
    CLSubject rois;
    // The subject names the region by its id in the manager, not by pointer, so the region is
    // looked up when the picture is drawn.
    rois.AddParamTyped(L"ROI_1", TCApp_ResourceManager<CROI>::SResourceDescription{id, 0});

    // Each call draws on a new black canvas, so two results differ only by their regions.
    const auto drawn = [&](const CLSubject& regions) {
        CApp_DrawImage picture;
        picture.Set(handle, Flags({true}), CLSubject(), regions);
        CApp_BitmapDraw surface;
        QImage* canvas = surface.Create(40, 40, 0);
        EXPECT_TRUE(picture.Draw(*canvas, QRect(0, 0, 40, 40)));
        return *canvas;
    };
    const QImage plain = drawn(CLSubject());
    const QImage outlined = drawn(rois);
    // The square runs from 10 to 30, so (10, 20) lies on its left edge and (20, 20) inside it.
    // Only the edge changes, as regions are outlined and not filled.
    EXPECT_EQ(plain.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_NE(outlined.pixel(10, 20), qRgb(0, 0, 0));
    EXPECT_EQ(outlined.pixel(20, 20), qRgb(0, 0, 0));
    // The id stays registered without an object, and a region that is not found is left out
    // without failing the drawing.
    manager.SetObject(id, nullptr);
    EXPECT_EQ(drawn(rois), plain);
}

TEST_F(ReportPictureTest, TheSurfaceBecomesAColourImageOfThreeBytesPerPixel) {
    CApp_BitmapDraw surface;
    // Before Create there is no canvas to make an image from, and the result is null.
    EXPECT_EQ(surface.CreateImage(), nullptr);
    QImage* canvas = surface.Create(3, 2, RGB(10, 20, 30));
    canvas->setPixel(1, 1, qRgb(200, 100, 50));
    std::unique_ptr<CNDMultiDimImage> image = surface.CreateImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetDescription()->GetSampleDescription().GetKind(), NDSampleKind::Rgb);
    EXPECT_EQ(image->GetDescription()->GetBytesPerSample(), 3);
    CNDDimensionSingle channel;
    ASSERT_TRUE(image->GetDimensionByKind(NDKind::Channel, channel));
    // The colours are the three bytes of one sample, so the image has a single channel and not
    // three.
    EXPECT_EQ(channel.GetSize(), 1u);
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    ASSERT_NE(access, nullptr);
    const BYTE* bytes = access->GetMemoryPtr();
    // Blue, green, red per pixel, as the surface keeps them.
    EXPECT_EQ(std::vector<int>(bytes, bytes + 3), (std::vector<int>{30, 20, 10}));
    // Rows follow each other without padding: a row takes 3 * 3 = 9 bytes, so pixel (1, 1) starts
    // at 9 + 3 = 12.
    EXPECT_EQ(std::vector<int>(bytes + 12, bytes + 15), (std::vector<int>{50, 100, 200}));
    // The access to the samples is given back before its image is destroyed.
    access.reset();
    // Destroy ends the image, so the unique_ptr must let go of it first or it would delete it
    // again.
    image.release()->Destroy();
}

} // namespace

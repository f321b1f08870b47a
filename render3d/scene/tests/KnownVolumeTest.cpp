// A known volume, a bright cube in a dark box, turned and projected by the shear-warp projection and
// shown through OpenGL as the 3-D pane shows a projection: the picture must match the stored one.

#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/OwnedImage.h"
#include "imagetools/framework/core/NDILToolCP.h"
#include "numerics/imagecore/ProjectionTools.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "render3d/scene/VolumeFrames.h"
#include "render3d/scene/tests/SceneGL.h"
#include "store/client/testing/RealVessamoService.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// The box's side and the cube's corners in it (in samples), their grey values.
constexpr uint32_t kBox = 32;
constexpr uint32_t kCubeFrom = 10;
constexpr uint32_t kCubeTo = 22;
constexpr uint8_t kDark = 20;
constexpr uint8_t kBright = 230;
constexpr int kPicture = 96;
// Another rasteriser may place an edge a pixel apart and filter the texture a little otherwise: a pixel
// matches when each colour channel lies within kChannelTolerance levels, and the pictures match when
// at most kMismatchShare of the pixels do not.
constexpr int kChannelTolerance = 12;
constexpr double kMismatchShare = 0.01;

class KnownVolumeTest : public TSceneGLTest<KetraVessamo::testing::RealVessamoServiceTest> {
protected:
    KnownVolumeTest() : TSceneGLTest(u"render3d_scene_tests") {}

    // The dark box with the bright cube inside, one 8-bit channel.
    static std::unique_ptr<CNDMultiDimImage> BrightCubeInADarkBox() {
        auto box = StoredImage(
            {{NDKind::X, kBox}, {NDKind::Y, kBox}, {NDKind::Z, kBox}, {NDKind::Channel, 1}}, 1, 8);
        const auto inside = [](size_t at) { return at >= kCubeFrom && at < kCubeTo; };
        WriteSamples<uint8_t>(*box, [&](size_t i) {
            return inside(i % kBox) && inside(i / kBox % kBox) && inside(i / kBox / kBox) ? kBright : kDark;
        });
        return box;
    }

    // The maximum projection of the volume turned 30 degrees about x and 40 about y, by the tool the
    // program makes by its class name.
    static OwnedImage ShearWarpProjection(CNDMultiDimImage& volume) {
        std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPParallelProjection::kClassName);
        auto* projection = dynamic_cast<CNDILToolCPParallelProjection*>(tool.get());
        if (!projection)
            return nullptr;
        CNDImageCollection sources;
        sources.Add(&volume);
        projection->SetSource(&sources);
        CNDILToolCPParallelProjection::SViewSettings view;
        view.xRotation = 30;
        view.yRotation = 40;
        projection->SetProjectionSettings(view);
        const bool ran = projection->Run(CNDILToolCP::kTargetCollection);
        sources.RemoveAll();
        OwnedImage targets = projection->TakeTarget();
        CNDImageCollection* images = targets ? targets->AsImageCollection() : nullptr;
        if (!ran || !images || images->GetCount() == 0)
            return nullptr;
        OwnedImage first(images->GetAt(0));
        images->RemoveAt(0);
        return first;
    }

    static std::filesystem::path Stored() {
        return std::filesystem::path(RENDER3D_SCENE_TEST_DATA) / "bright-cube-in-a-dark-box.png";
    }
    // The picture drawn, for a look when it does not match (or to take as the stored one).
    static std::filesystem::path Drawn() {
        return std::filesystem::path(RENDER3D_SCENE_ARTIFACT_DIR) / "bright-cube-in-a-dark-box.png";
    }
};

// The share of the pixels whose colour differs by more than the tolerance in a channel.
double MismatchShare(const QImage& a, const QImage& b) {
    int mismatched = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int difference = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                             std::abs(qBlue(p) - qBlue(q))});
            mismatched += difference > kChannelTolerance;
        }
    return double(mismatched) / double(a.width() * a.height());
}

TEST_F(KnownVolumeTest, ABrightCubeInADarkBoxProjectedAndDrawnMatchesTheStoredPicture) {
    ASSERT_PICTURE(kPicture, kPicture);
    const auto volume = BrightCubeInADarkBox();
    const OwnedImage projected = ShearWarpProjection(*volume);
    ASSERT_NE(projected, nullptr);
    ASSERT_NE(projected->AsMultiDimImage(), nullptr);

    CNDLookUpTable grey;
    grey.SetEntryCount(256);
    grey.FillGray();
    C3DFrameVolumeView view("Volume");
    C3DVector extent;
    ASSERT_TRUE(view.SetImage(projected->AsMultiDimImage(), extent, &grey));
    m_processor.SetOrthographic();
    m_processor.SetBackgroundColor(C3DColor(0x000000, 1.0f));
    view.SetScale(2.0f);
    C3DTransformation placement;
    placement.SetTranslation(0, 0, -5);
    view.SetTransformation(&placement);
    m_processor.GetRenderer()->GetCurrentCamera().nearPlane = 1;
    m_processor.GetRenderer()->GetCurrentCamera().farPlane = 10;
    m_processor.Render(view);

    std::filesystem::create_directories(Drawn().parent_path());
    ASSERT_TRUE(m_image.save(QString::fromStdString(Drawn().string())));
    const QImage stored(QString::fromStdString(Stored().string()));
    ASSERT_FALSE(stored.isNull()) << "no stored picture at " << Stored();
    ASSERT_EQ(stored.size(), m_image.size());
    const QImage drawn = m_image.convertToFormat(QImage::Format_RGB32);
    EXPECT_LE(MismatchShare(drawn, stored.convertToFormat(QImage::Format_RGB32)), kMismatchShare)
        << "compare " << Drawn() << " with " << Stored();
    // Whatever the stored picture: the cube's projection is bright in the middle, the box dark at the
    // corners of the shown square.
    EXPECT_GT(qGray(drawn.pixel(kPicture / 2, kPicture / 2)), 180);
    EXPECT_LT(qGray(drawn.pixel(kPicture / 4, kPicture / 4)), 60);
}

} // namespace

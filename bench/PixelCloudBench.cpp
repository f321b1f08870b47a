// The pixel cloud: 100000 points in point mode drawn by a scene pass into a 512 x 512 offscreen picture,
// against a pass of the same context that draws the same points and colours with one glDrawArrays.
// Needs an X server with OpenGL: run under xvfb-run with QT_QPA_PLATFORM=xcb.

#include "bench/BenchGoal.h"
#include "platform/dc/DC.h"
#include "render3d/scene/FramePixelCloud.h"
#include "render3d/scene/SceneProcessor.h"

#include <GL/gl.h>
#include <QGuiApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <memory>

#ifndef GL_BGRA
// Used only where the GL header lacks it. DrawPlain passes it in place of a component count, which
// makes OpenGL read the four colour bytes as blue, green, red, alpha.
#define GL_BGRA 0x80E1
#endif

namespace {

constexpr int32_t kPoints = 100000;
constexpr int kSide = 512;

// Draws what it is given where a frame draws.
class CPlainFrame : public C3DFrame {
public:
    // The callback runs from Draw, within the processor's Render, so the plain drawing goes
    // through the same scene pass as the cloud.
    explicit CPlainFrame(std::function<void()> draw) : C3DFrame("Plain"), m_draw(std::move(draw)) {}
    void Draw() override { m_draw(); }

private:
    std::function<void()> m_draw;
};

class Scene {
public:
    Scene() : m_picture(kSide, kSide, QImage::Format_RGB32), m_dc(m_picture), m_cloud("Cloud") {
        m_processor.SetDC(&m_dc);
        // Without a renderer nothing can be drawn; main catches the exception, prints it and
        // returns 1.
        if (!m_processor.GetRenderer())
            throw std::runtime_error("no OpenGL context");
        m_processor.SetViewportSize(kSide, kSide);
        m_processor.SetOrthographic();
        // The buffers must be allocated before the loop below writes through their pointers.
        m_cloud.Allocate(kPoints, 0);
        for (int32_t i = 0; i < kPoints; ++i) {
            float* p = m_cloud.GetPositions() + size_t(i) * 3;
            // The remainders spread the points over the picture: x runs from -1 to 316 / 160 - 1 =
            // 0.975, y from -1 to about 0.947.
            p[0] = float(i % 317) / 160.0f - 1.0f;
            p[1] = float(i % 293) / 150.0f - 1.0f;
            p[2] = -1.0f;
            uint8_t* c = m_cloud.GetColors() + size_t(i) * 4;
            // Blue takes the low byte of the index, green the next one and red stays at 200: i =
            // 1000 gives 232, 3, 200.
            c[0] = uint8_t(i);
            c[1] = uint8_t(i >> 8);
            c[2] = 200;
        }
    }

    void DrawCloud() { m_processor.Render(m_cloud); }
    void DrawPlain() {
        CPlainFrame plain([this] {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(3, GL_FLOAT, 0, m_cloud.GetPositions());
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 0, m_cloud.GetColors());
            glDrawArrays(GL_POINTS, 0, kPoints);
            // Both arrays are switched off again so that this state does not carry over into the
            // next pass of the shared context.
            glDisableClientState(GL_COLOR_ARRAY);
            glDisableClientState(GL_VERTEX_ARRAY);
        });
        m_processor.Render(plain);
    }

private:
    QImage m_picture;
    // The device context draws into the picture and the processor is given the device context, so
    // they are declared in this order and destroyed in reverse.
    CDC m_dc;
    C3DSceneProcessor m_processor;
    C3DFramePixelCloud m_cloud;
};

std::unique_ptr<Scene> g_scene;

void BM_PixelCloudPoints(benchmark::State& state) {
    for (auto _ : state)
        g_scene->DrawCloud();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

void BM_PlainDrawArrays(benchmark::State& state) {
    for (auto _ : state)
        g_scene->DrawPlain();
    state.SetItemsProcessed(int64_t(state.iterations()) * kPoints);
}

BENCHMARK(BM_PixelCloudPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDrawArrays)->Unit(benchmark::kMillisecond);
BENCH_GOAL("BM_PixelCloudPoints", "BM_PlainDrawArrays", 2.0);

} // namespace

int main(int argc, char** argv) {
    // Must exist before the scene asks for an OpenGL context. It also takes Qt's own options out
    // of argv before the benchmark library reads the rest.
    QGuiApplication application(argc, argv);
    try {
        g_scene = std::make_unique<Scene>();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Frees the scene while the application still lives; left to the global's destructor, it would
    // go after main has ended.
    g_scene.reset();
    return 0;
}

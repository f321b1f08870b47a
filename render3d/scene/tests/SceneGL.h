#pragma once
// For the tests that draw: a picture of the given size that a scene processor renders into, on an X
// server where OpenGL contexts exist; the tests skip themselves elsewhere.

#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "render3d/scene/SceneProcessor.h"

#include <GL/gl.h>
#include <QGuiApplication>
#include <dlfcn.h>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

// The OpenGL driver leaks a little at exit and unloads itself before the leak check, which then
// cannot name it. Kept loaded, its leaks carry its name for the suppressions.
inline void KeepOpenGLDriverLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> paths;
    for (std::string line; std::getline(maps, line);) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string path = line.substr(slash);
        if (path.find("/dri/") != std::string::npos || path.find("mesa") != std::string::npos ||
            path.find("gallium") != std::string::npos || path.find("glapi") != std::string::npos ||
            path.find("LLVM") != std::string::npos)
            paths.insert(path);
    }
    for (const std::string& path : paths)
        dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class SceneGLTest : public platform::testing::GuiTest {
protected:
    // False, with the test skipped, where no OpenGL context can be made.
    bool MakePicture(int width, int height) {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::magenta);
        m_dc = std::make_unique<CDC>(m_image);
        m_processor.SetDC(m_dc.get());
        if (!m_processor.GetRenderer())
            return false;
        KeepOpenGLDriverLoaded();
        m_processor.SetViewportSize(width, height);
        return true;
    }
    // The picture's colour at (x, y), y from the top.
    QRgb Pixel(int x, int y) const { return m_image.pixel(x, y) & 0xFFFFFF; }

    C3DSceneProcessor m_processor;
    QImage m_image;
    std::unique_ptr<CDC> m_dc;
};

#define SKIP_WITHOUT_OPENGL(width, height)                                                                   \
    if (!MakePicture(width, height))                                                                         \
    GTEST_SKIP() << "no OpenGL context on this platform"

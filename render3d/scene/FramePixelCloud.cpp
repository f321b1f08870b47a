/*
 * Holds points with their colours, draws them all in a still picture and a thinned selection
 * during a drag, and sets the size of that selection from measured drawing time. Each drawing path
 * stores how many points it drew; Update divides that by the seconds taken to get the budget
 * GetDrawCount applies in the next drag. The histogram variant fills the same arrays and keeps the
 * histogram pointer, which Draw reads again, so the histogram must stay alive until another
 * SetData replaces it.
 */
#include "render3d/scene/FramePixelCloud.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/NDIAPackedHistogram.h"

#include <GL/gl.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#ifndef GL_BGRA
// glColorPointer takes this value in place of a component count to read the bytes as blue, green,
// red, alpha; GL headers limited to version 1.1 lack the name.
#define GL_BGRA 0x80E1
#endif

namespace {

constexpr uint32_t kSelectionSeed = 5382749;
constexpr int32_t kUnlimited = 100000000;
constexpr int32_t kLeastPointBudget = 5000;
constexpr int32_t kLeastCubeBudget = 300;

} // namespace

// The old contents go first whatever the new count, so pointers taken earlier from the getters
// must be fetched again. A count of 0 or less leaves the cloud empty.
bool C3DFramePixelCloud::Allocate(int32_t count, int32_t extraBytesPerPoint) {
    Free();
    if (count > 0) {
        m_positions.assign(size_t(count) * 3, 0.0f);
        m_colors.assign(size_t(count) * 4, 0);
        if (extraBytesPerPoint != 0)
            m_extra.assign(size_t(count) * size_t(extraBytesPerPoint), 0);
        m_pointCount = count;
    }
    return m_pointCount != 0;
}

void C3DFramePixelCloud::Free() {
    m_positions = {};
    m_colors = {};
    m_extra = {};
    m_pointCount = 0;
}

// With 20000 points and a budget of 5000, a drag draws 5000 and a still picture all 20000. A
// budget of 0 means in effect no limit.
int32_t C3DFramePixelCloud::GetDrawCount() const {
    int32_t budget = m_drawMode == kCubes ? m_cubeBudget : m_pointBudget;
    if (budget == 0)
        budget = kUnlimited;
    return IsInteractive() && budget < m_pointCount ? budget : m_pointCount;
}

std::vector<uint32_t> C3DFramePixelCloud::SelectPoints(int32_t drawCount) const {
    std::vector<uint32_t> indices(size_t(std::max(std::min(drawCount, m_pointCount), 0)));
    if (drawCount >= m_pointCount) {
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = uint32_t(i);
        return indices;
    }
    // The largest power of two not above the count bounds the indices.
    const auto bits = uint32_t(std::log(double(m_pointCount)) / std::log(2.0));
    // For 1000 points bits is 9 and the mask 511, so each index stays below the count. The
    // generator's low 9 bits take all 512 values before repeating: up to 512 indices are distinct,
    // and a request for 600 repeats the first 88.
    const uint32_t mask = (1u << bits) - 1;
    C3DLinearCongruential generator(kSelectionSeed);
    for (uint32_t& index : indices)
        index = generator.Advance() & mask;
    return indices;
}

template <class PerPoint> void C3DFramePixelCloud::ForEachDrawn(PerPoint&& perPoint) {
    m_drawnCount = GetDrawCount();
    for (const uint32_t index : SelectPoints(m_drawnCount))
        perPoint(index, &m_positions[size_t(index) * 3]);
}

void C3DFramePixelCloud::SetColorOf(uint32_t index) const {
    const uint8_t* color = &m_colors[size_t(index) * 4];
    glColor3ub(color[2], color[1], color[0]);
}

// Both fans wind counter-clockwise seen from outside, which back-face culling relies on, so each
// low bound must not exceed its high one. Each normal is set before the two vertices that complete
// its face's triangles, so flat shading gives every face its own.
void C3DFramePixelCloud::DrawBox(float xl, float xh, float yl, float yh, float zl, float zh) {
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(0, 0, -1);
    glVertex3f(xl, yl, zl);
    glVertex3f(xl, yh, zl);
    glVertex3f(xh, yh, zl);
    glVertex3f(xh, yl, zl);
    glNormal3f(0, -1, 0);
    glVertex3f(xh, yl, zh);
    glVertex3f(xl, yl, zh);
    glNormal3f(-1, 0, 0);
    glVertex3f(xl, yh, zh);
    glVertex3f(xl, yh, zl);
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    glNormal3f(1, 0, 0);
    glVertex3f(xh, yh, zh);
    glVertex3f(xh, yl, zh);
    glVertex3f(xh, yl, zl);
    glVertex3f(xh, yh, zl);
    glNormal3f(0, 1, 0);
    glVertex3f(xl, yh, zl);
    glVertex3f(xl, yh, zh);
    glNormal3f(0, 0, 1);
    glVertex3f(xl, yl, zh);
    glVertex3f(xh, yl, zh);
    glEnd();
}

void C3DFramePixelCloud::Draw() {
    if (m_drawMode != kCubes) {
        m_drawnCount = GetDrawCount();
        if (m_drawnCount <= 0)
            return;
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, m_positions.data());
        // The colour bytes are blue, green, red: the fourth stays unused while blending is off.
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, 0, m_colors.data());
        if (m_drawnCount >= m_pointCount) {
            glDrawArrays(GL_POINTS, 0, m_drawnCount);
        } else {
            const std::vector<uint32_t> indices = SelectPoints(m_drawnCount);
            glDrawElements(GL_POINTS, GLsizei(indices.size()), GL_UNSIGNED_INT, indices.data());
        }
        glPopClientAttrib();
        return;
    }
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const float h = m_cubeSize * 0.5f;
    ForEachDrawn([&](uint32_t index, const float* p) {
        SetColorOf(index);
        // The centre point still leaves a mark when the cube shrinks below a pixel.
        glBegin(GL_POINTS);
        glVertex3fv(p);
        glEnd();
        DrawBox(p[0] - h, p[0] + h, p[1] - h, p[1] + h, p[2] - h, p[2] + h);
    });
    glPopAttrib();
}

void C3DFramePixelCloud::Update() {
    if (IsInteractive() || m_drawnCount <= 0)
        return;
    const double seconds = GetDrawSeconds();
    const double share = GetTimeShare();
    double budget = 0.0;
    if (share > 0.0) {
        // The time the rest of the picture needs, from this cloud's share. With 0.04 s at a share
        // of 0.5 the rest takes 0.04 s, leaving 0.06 s of the 0.1 s budget; 12000 points drawn
        // then give a budget of about 18000.
        const double others = (1.0 - share) / share * seconds;
        if (m_timeBudget - others > 0.0 && seconds > 0.0)
            budget = std::trunc(m_drawnCount / seconds * (m_timeBudget - others));
    }
    budget = std::clamp(budget, 0.0, double(m_pointCount));
    // The floor applies after the clamp to the point count, so a small cloud may get a budget
    // above its size, which GetDrawCount treats as all points. It also keeps a measured budget
    // from becoming 0, the value for no limit.
    if (m_drawMode == kCubes)
        m_cubeBudget = budget <= kLeastCubeBudget ? kLeastCubeBudget : int32_t(budget);
    else
        m_pointBudget = budget <= kLeastPointBudget ? kLeastPointBudget : int32_t(budget);
}

bool C3DFrameCytofluorogram::SetData(CNDIAPackedHistogram* source, CNDMultiDimImage* colors, bool jitter,
                                     unsigned maxCount, int32_t mode) {
    m_source = source;
    if (!source)
        return Allocate(0, 0);
    const int32_t channels = source->GetChannelCount();
    const uint32_t entries = source->GetEntryCount();
    if (!Allocate(int32_t(entries), channels == 2 ? int32_t(sizeof(float)) : 0))
        return false;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> colorData(
        colors ? colors->GetDataPointer(KetraVessamo::VeskFlushNone) : nullptr);
    const uint8_t* colorEntries = colorData ? colorData->GetMemoryPtr() : nullptr;
    // Entries beyond the colour image stay black.
    const uint64_t colorCount = colorEntries ? colorData->GetSize() / 4 : 0;
    // Scales channel values into 0 to 1: at 8 bits a value of 128 lands at 0.5. Cubes of this size
    // around neighbouring values just touch.
    const double cell = 1.0 / std::pow(2.0, source->GetBitsPerValue());
    C3DLinearCongruential random(0);
    SetDrawMode(mode);
    SetCubeSize(float(cell));
    const bool spread = jitter && mode == kPoints;
    float* positions = GetPositions();
    uint8_t* pointColors = GetColors();
    auto* heights = reinterpret_cast<float*>(GetExtraData());
    for (uint32_t i = 0; i < entries; ++i) {
        // Three numbers are drawn per entry whatever the channel count or mode, so an entry's
        // jitter depends on its index alone.
        const int32_t offsets[3] = {random.Rand(), random.Rand(), random.Rand()};
        for (int32_t k = 0; k < 3; ++k) {
            double value = k < channels ? source->GetEntryValue(i, k) * cell : 0.0;
            // The remainder 0 to 255 becomes a shift from minus half a cell to plus half a cell.
            // Axes without a channel start from 0 and are shifted too.
            if (spread)
                value += (offsets[k] % 256) * cell * 0.003921569 - cell * 0.5;
            positions[size_t(i) * 3 + size_t(k)] = float(value);
        }
        if (i < colorCount)
            std::memcpy(pointColors + size_t(i) * 4, colorEntries + size_t(i) * 4, 4);
        // Heights end at 0.5, which is why the two-channel centre below has 0.25 as its third
        // coordinate. A count of 30 with maxCount 100 gives 0.15; a maxCount of 0 gives every
        // entry 0.5.
        if (heights) {
            // A count of maxCount or more stands at the full height.
            const double count = maxCount ? double(source->GetEntryPixelCount(i)) / maxCount : 1.0;
            heights[i] = float(std::min(count, 1.0) * 0.5);
        }
    }
    CenterOn(channels == 1   ? C3DVector(0.5f, 0.0f, 0.0f)
             : channels == 2 ? C3DVector(0.5f, 0.5f, 0.25f)
                             : C3DVector(0.5f, 0.5f, 0.5f));
    return true;
}

void C3DFrameCytofluorogram::DrawHeights() {
    const float* heights = reinterpret_cast<const float*>(GetExtraData());
    if (GetDrawMode() != kCubes) {
        // One glBegin can span all the lines because the callback sends only colours and vertices;
        // the cube path below needs a pair per point, since DrawBox opens its own primitives.
        glBegin(GL_LINES);
        ForEachDrawn([&](uint32_t index, const float* p) {
            SetColorOf(index);
            glVertex3f(p[0], p[1], 0.0f);
            glVertex3f(p[0], p[1], heights[index]);
        });
        glEnd();
        return;
    }
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const float h = GetCubeSize() * 0.5f;
    ForEachDrawn([&](uint32_t index, const float* p) {
        SetColorOf(index);
        glBegin(GL_LINES);
        glVertex3f(p[0], p[1], 0.0f);
        glVertex3f(p[0], p[1], heights[index]);
        glEnd();
        DrawBox(p[0] - h, p[0] + h, p[1] - h, p[1] + h, 0.0f, heights[index]);
    });
    glPopAttrib();
}

void C3DFrameCytofluorogram::Draw() {
    glPushAttrib(GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    if (m_source && m_source->GetChannelCount() == 2 && GetExtraData())
        DrawHeights();
    else
        C3DFramePixelCloud::Draw();
    glPopAttrib();
    glFlush();
}

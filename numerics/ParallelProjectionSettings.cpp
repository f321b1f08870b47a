/*
 * Turns a view description into one matrix per animation frame and eye. CopyView derives the angle
 * step, StartAnimation and NextFrame move the current angle, and BuildViewMatrix reads it. The
 * matrix is therefore built again after every frame step.
 */
#include "numerics/ParallelProjectionSettings.h"

#include <algorithm>
#include <cmath>

void CParallelProjectionSettings::Reset() {
    m_view = SView{};
    m_view.depthFactor = 0.0;
    m_stereo = SStereo{};
    m_stereo.eyeAngle = 0.0;
    m_yAspect = m_zAspect = 1.0;
    m_currentAngle = m_step = m_range = 0.0;
    m_frameIndex = 0;
    m_extra.SetIdentity();
}

void CParallelProjectionSettings::CopyView(const SView& view) {
    m_view = view;
    m_step = 0.0;
    if (!m_view.animationOn)
        return;
    const double range = std::clamp(m_view.endAngle - m_view.startAngle, -360.0, 360.0);
    // A full turn does not repeat its first frame.
    const bool fullTurn = std::fabs(range) == 360.0;
    // 0 to 360 in 36 frames steps by 10 and ends at 350, while 0 to 180 in 19 frames steps by 10
    // and ends on 180. One frame of a partial turn gives divisor 0, so the step stays 0 and the
    // animation is switched off below.
    const int32_t divisor = fullTurn ? m_view.frameCount : m_view.frameCount - 1;
    if (divisor > 0) {
        m_step = range / divisor;
        m_range = fullTurn ? range - m_step : range;
    }
    if (m_step == 0.0)
        m_view.animationOn = false;
}

CParallelProjectionSettings CParallelProjectionSettings::StillView(double z, double y, double x) const {
    CParallelProjectionSettings still = *this;
    still.m_view.animationOn = false;
    still.m_stereo.stereoOn = false;
    still.m_extra.SetIdentity();
    still.m_view.zRotation = z;
    still.m_view.yRotation = y;
    still.m_view.xRotation = x;
    still.m_currentAngle = 0.0;
    return still;
}

bool CParallelProjectionSettings::StartAnimation() {
    if (!m_view.animationOn)
        return false;
    m_frameIndex = 0;
    m_currentAngle = m_view.startAngle;
    return true;
}

bool CParallelProjectionSettings::NextFrame() {
    if (!m_view.animationOn)
        return false;
    ++m_frameIndex;
    m_currentAngle += m_step;
    return m_frameIndex < m_view.frameCount;
}

CMatrix CParallelProjectionSettings::BuildViewMatrix(bool leftEye, bool noStereo) const {
    CMatrix view = CMatrix::Identity();
    view.Scale(1.0, m_yAspect, m_zAspect * m_view.depthFactor);
    view.RotateZ(m_view.zRotation);
    view.RotateY(m_view.yRotation);
    view.RotateX(m_view.xRotation);
    // Tilting back, turning and tilting again turns the volume about an axis that leans by the
    // tilt in the image plane, not about plain y.
    view.RotateZ(-m_view.animationTilt);
    view.RotateY(m_currentAngle);
    view.RotateZ(m_view.animationTilt);
    view.Multiply(m_extra);
    if (m_stereo.stereoOn && !noStereo)
        view.RotateY((leftEye ? -0.5 : 0.5) * m_stereo.eyeAngle);
    return view;
}

#pragma once
// The view of a parallel projection: the turn of the volume, its stretch in depth, the rotating
// animation and the stereo pair, made into the view matrix the shear-warp factorization takes.

#include "numerics/imagecore/ProjectionTools.h"
#include "render3d/core/Matrix.h"

class CParallelProjectionSettings {
public:
    using SView = CNDILToolCPParallelProjection::SViewSettings;
    using SStereo = CNDILToolCPParallelProjection::SStereoSettings;

    CParallelProjectionSettings() { Reset(); }

    void Reset();
    // Copies the view and derives the animation's step and range; a view whose step comes out 0 is
    // not animated.
    void CopyView(const SView& view);
    void SetStereo(const SStereo& stereo) { m_stereo = stereo; }
    // Applied after the rotations.
    void SetExtraMatrix(const CMatrix& matrix) { m_extra = matrix; }
    void SetAspect(double yAspect, double zAspect) {
        m_yAspect = yAspect;
        m_zAspect = zAspect;
    }
    // A copy of these settings seen straight on in the given rotations, without animation, stereo or
    // extra matrix.
    CParallelProjectionSettings StillView(double z, double y, double x) const;

    bool IsAnimated() const { return m_view.animationOn; }
    int32_t GetFrameCount() const { return m_view.frameCount; }
    double GetDepthFactor() const { return m_view.depthFactor; }
    bool IsStereo() const { return m_stereo.stereoOn; }
    int32_t GetStereoChannel() const { return m_stereo.channel; }
    double GetStartAngle() const { return m_view.startAngle; }
    double GetAngleRange() const { return m_range; }
    double GetAngleStep() const { return m_step; }
    double GetCurrentAngle() const { return m_currentAngle; }

    // False without animation; else the first frame.
    bool StartAnimation();
    // False without animation or after the last frame.
    bool NextFrame();
    // Scale, rotations (z first), the animation's turn, the extra matrix and, for a stereo view, the
    // eye's half angle about y, in that order of application.
    CMatrix BuildViewMatrix(bool leftEye, bool noStereo) const;

private:
    SView m_view;
    SStereo m_stereo;
    double m_yAspect = 1.0;
    double m_zAspect = 1.0;
    double m_currentAngle = 0.0;
    double m_step = 0.0;
    int32_t m_frameIndex = 0;
    double m_range = 0.0;
    CMatrix m_extra = CMatrix::Identity();
};

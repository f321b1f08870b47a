#pragma once
// The placement of a shape: shape point u goes to the image point T + Rot(R) diag(S) (u - C), built as
// homogeneous matrices between five stages (0 shape coordinates, 1 centred on the rotation centre C,
// 2 scaled by S, 3 rotated by R, 4 image coordinates after the translation T), so that callers can also
// go part of the way. Every size component keeps a magnitude of at least 1 through SetSize, so the
// mappings stay invertible.

#include "foundation/LMatrix.h"
#include "platform/classlib/CObject.h"
#include "roi/core/LVectorD.h"

#include <cstdint>
#include <memory>

namespace KetraVessamo {
class CXML_DOMNode;
}

class CPSTransformation : public CObject {
    DECLARE_SERIAL(CPSTransformation)

public:
    enum EStage { StageShape = 0, StageCentred = 1, StageScaled = 2, StageRotated = 3, StageImage = 4 };

    // The identity of dimension 2.
    CPSTransformation() : CPSTransformation(2) {}
    explicit CPSTransformation(int32_t dimension);
    CPSTransformation(const CPSTransformation& other);
    // From a "TRANSFORMATION" element (two components); missing or non-finite values keep the identity's.
    explicit CPSTransformation(const KetraVessamo::CXML_DOMNode& element);
    CPSTransformation& operator=(const CPSTransformation& other);
    ~CPSTransformation() override = default;

    // Version 1, n, then S, C, R and T each as a count and its doubles. Loading ignores another version;
    // n outside 1 to 3, a count other than n or a value that is not finite raises 0x2000000D and leaves
    // the transformation unchanged.
    void Serialize(CArchive& archive) override;
    // Null when the copy cannot be filled.
    std::unique_ptr<CPSTransformation> Clone() const;

    // 0 to 3 components: sizes 1, the rest 0. False for another dimension.
    bool SetDimension(int32_t dimension);
    bool Assign(const CPSTransformation& other);
    int32_t GetDimension() const { return m_dimension; }

    CLVectorD GetSize() const { return m_size; }
    CLVectorD GetRotation() const { return m_rotation; }
    CLVectorD GetTranslation() const { return m_translation; }
    // The rotation centre in image coordinates (equal to T).
    void GetRotationCenter(double* center) const;

    // Components of magnitude below 1 become -1 when negative, else +1.
    void SetSize(const double* size);
    void SetRotation(const double* rotation) { m_rotation.SetFrom(rotation); }
    void SetTranslation(const double* translation) { m_translation.SetFrom(translation); }
    void Rotate(const double* angles) { m_rotation.Add(angles); }
    void Translate(const double* offset) { m_translation.Add(offset); }
    // Moves the pivot of later rotations to the image point without moving the image of any shape point.
    void SetRotationCenter(const double* imagePoint);
    // Scales the shape by the factors while the image point stays where it is.
    void ScaleAbout(const double* factors, const double* imagePoint);
    // The factors that take a handle dragged from a to b about the fixed anchor (image points); 1 along
    // a direction in which the drag has (almost) no extent.
    void GetScaleFactors(const double* from, const double* to, const double* anchor, double* factors) const;
    // The angle in radians that turns the direction of from onto that of to about the rotation centre.
    void GetRotationAngle(const double* from, const double* to, double& angle) const;

    // (n + 1) x (n + 1) doubles, column by column.
    void GetMatrix(double* buffer, int32_t fromStage, int32_t toStage) const;
    void BuildMatrix(CLMatrix<double>& matrix, int32_t fromStage, int32_t toStage) const;
    // count points of n doubles each; target may be the source.
    void TransformPoints(const double* source, double* target, int32_t count, int32_t fromStage,
                         int32_t toStage) const;

    // CRC-32 register over the bytes of S, C, R and, unless left out, T.
    uint32_t GetChecksum(bool withoutTranslation) const;

private:
    CLMatrix<double> Step(int32_t stage, bool inverse) const;

    int32_t m_dimension;
    CLVectorD m_size;
    CLVectorD m_rotationCenter;
    CLVectorD m_rotation;
    CLVectorD m_translation;
};

#pragma once
// One dimension of an image: number of elements, degree of freedom, physical range from the origin
// to the end, and the distance in samples between successive elements.

#include "foundation/QuantityRange.h"
#include "imagemodel/NDDegreeOfFreedom.h"

class CNDDimensionSingle : public CLValidObject<0> {
public:
    CNDDimensionSingle() = default;
    CNDDimensionSingle(const CNDDimensionSingle& other) : CLValidObject<0>() { Assign(other); }
    CNDDimensionSingle& operator=(const CNDDimensionSingle& other) {
        Assign(other);
        return *this;
    }
    ~CNDDimensionSingle() override = default;

    // Copies every field as it is (a size of 0 stays 0).
    void Assign(const CNDDimensionSingle& other);

    uint32_t GetSize() const { return m_size; }
    // 0 is stored as 1, as for the stride.
    void SetSize(uint32_t size) { m_size = size == 0 ? 1 : size; }
    const CNDDegreeOfFreedom& GetDegreeOfFreedom() const { return m_degreeOfFreedom; }
    CNDDegreeOfFreedom& GetDegreeOfFreedom() { return m_degreeOfFreedom; }
    void SetDegreeOfFreedom(const CNDDegreeOfFreedom& degreeOfFreedom) {
        m_degreeOfFreedom.SetKind(degreeOfFreedom.GetKind());
    }
    uint32_t GetStride() const { return m_stride; }
    void SetStride(uint32_t stride) { m_stride = stride == 0 ? 1 : stride; }
    uint32_t GetReserved() const { return m_reserved; }

    const CQuantityRange& GetRange() const { return m_range; }
    void SetRange(const CQuantityRange& range) { m_range = range; }
    // The minimum is replaced first; a sum of different units then raises the quantity error.
    void SetOriginAndLength(const CQuantity& origin, const CQuantity& length);
    CQuantity GetOrigin() const { return m_range.GetMinimum(); }
    CQuantity GetLength() const { return m_range.GetSpan(); }
    double GetStepSize() const { return GetLength().GetValue() / double(m_size); }
    // The distance between neighbouring elements of a dimension whose range runs from its first
    // element's position to its last one's, as the sections of a stack and the frames of a series do;
    // the length for a single element.
    double GetSampleSpacing() const { return GetLength().GetValue() / double(m_size > 1 ? m_size - 1 : 1); }
    // The range shifted so that its end nearer to zero is zero; wavelengths stay absolute.
    CQuantityRange GetRelativeRange() const;

    bool operator==(const CNDDimensionSingle& other) const;
    bool AssertDegreeOfFreedom() const { return m_degreeOfFreedom.AssertValid(); }

private:
    uint32_t m_size = 0;
    CNDDegreeOfFreedom m_degreeOfFreedom;
    CQuantityRange m_range;
    uint32_t m_reserved = 0;
    uint32_t m_stride = 1;
};

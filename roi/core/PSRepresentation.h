#pragma once
// Base of every shape representation (parametric shapes, contours, point maps): a dimension and the
// transformation that places the shape. Representations are reference counted and delete themselves
// on their last release; TPSRepPtr holds the one reference of an owner.

#include "foundation/LValidObject.h"
#include "foundation/RefCount.h"
#include "roi/core/PSTransformation.h"

#include <cstdint>
#include <memory>

class CPSRepresentation;

struct SReleaseRepresentation {
    void operator()(CPSRepresentation* representation) const;
};
template <typename T> using TPSRepPtr = std::unique_ptr<T, SReleaseRepresentation>;

class CPSRepresentation : public CSelfDestruct, public CLValidObject<0> {
public:
    CPSRepresentation() : CPSRepresentation(0) {}
    explicit CPSRepresentation(int32_t dimension) : m_dimension(dimension), m_transformation(dimension) {}
    CPSRepresentation(const CPSRepresentation&) = delete;
    CPSRepresentation& operator=(const CPSRepresentation&) = delete;
    ~CPSRepresentation() override = default;

    // A new object of the same class and content, or null.
    virtual TPSRepPtr<CPSRepresentation> Clone() const;
    virtual void SetTransformation(const CPSTransformation& transformation);
    virtual CPSTransformation& GetTransformation(CPSTransformation& transformation) const;
    // Brings derived data up to date.
    virtual void Update() {}
    // Dimension and transformation; the classes with content copy theirs too. False when the target
    // cannot take it.
    virtual bool CopyTo(CPSRepresentation& target) const;

    int32_t GetDimension() const { return m_dimension; }

protected:
    const CPSTransformation& Transformation() const { return m_transformation; }
    CPSTransformation& Transformation() { return m_transformation; }
    // The clone when this representation could be copied into it, else null.
    TPSRepPtr<CPSRepresentation> CloneInto(CPSRepresentation* clone) const;

private:
    int32_t m_dimension;
    CPSTransformation m_transformation;
};

// A new representation of the class, owned by the pointer.
template <typename T, typename... Args> TPSRepPtr<T> MakeRepresentation(Args&&... args) {
    return TPSRepPtr<T>(new T(std::forward<Args>(args)...));
}

#pragma once
// The leveling fit of one plane: samples on a grid (or inside regions), a low-order polynomial surface
// in x and y fitted to them by linear least squares, and the plane minus the surface, lifted by half
// the sampled value range, written to a target plane.

#include "foundation/LMatrix.h"

#include <cstdint>
#include <deque>
#include <memory>

class CPointSetIterator;

// The surfaces: plane (1, x, y), bilinear (+ x·y), quadratic (+ x², y²), cubic (+ x³, y³).
enum EITAmplitudeFittingInterpolationTyp : int32_t {
    eAmplitudeFittingPlane = 0,
    eAmplitudeFittingBilinear = 1,
    eAmplitudeFittingQuadratic = 2,
    eAmplitudeFittingCubic = 3,
};

class CSetLevelingMatrix {
public:
    class CPointList {
    public:
        virtual ~CPointList() = default;
        // False for an index not below the count.
        virtual bool GetPoint(size_t index, double& x, double& y, double& value) const = 0;
        virtual size_t GetCount() const = 0;
        virtual void Clear() = 0;
    };
    template <typename T> class CTypPointList : public CPointList {
    public:
        struct SPoint {
            int32_t x, y;
            T value;
        };
        bool GetPoint(size_t index, double& x, double& y, double& value) const override {
            if (index >= m_points.size())
                return false;
            x = m_points[index].x;
            y = m_points[index].y;
            value = double(m_points[index].value);
            return true;
        }
        size_t GetCount() const override { return m_points.size(); }
        void Clear() override { m_points.clear(); }
        void Append(int32_t x, int32_t y, T value) { m_points.push_back({x, y, value}); }

    private:
        std::deque<SPoint> m_points;
    };

    // 3, 4, 6 or 8 terms; any other type gives 3.
    static int32_t GetTermCount(int32_t surfaceType);

    explicit CSetLevelingMatrix(int32_t surfaceType, std::unique_ptr<CPointList> points);
    virtual ~CSetLevelingMatrix() = default;

    // A and b from the points, which are then dropped; false without points.
    bool BuildDesignMatrix();
    // c from A c ≈ b.
    bool Solve();
    // The coefficient of the term, 0 beyond the term count.
    double GetCoefficient(int32_t term) const;

protected:
    std::unique_ptr<CPointList> m_points;
    CLMatrix<double> m_design;
    CLMatrix<double> m_values;
    CLMatrix<double> m_coefficients;
    int32_t m_terms;
};

struct SLevelingAxis {
    uint32_t stride = 0;
    uint32_t count = 0;
};

class CSetLevelingMatrixImage : public CSetLevelingMatrix {
public:
    using CSetLevelingMatrix::CSetLevelingMatrix;

    void SetGeometry(const SLevelingAxis& sourceX, const SLevelingAxis& sourceY, const SLevelingAxis& targetX,
                     const SLevelingAxis& targetY);
    void SetSampleStepWidth(int32_t step) { m_step = step; }
    void SetThresholdFraction(double fraction) { m_thresholdFraction = fraction; }

    // Samples inside the regions of the loaded iterator, fits and applies.
    virtual bool FitInROI(const void* source, void* target, CPointSetIterator& regions) = 0;
    // Samples on the grid of the step width, fits and applies.
    virtual bool Fit(const void* source, void* target) = 0;
    // Writes every target pixel whose source is at or above the threshold; true.
    virtual bool Apply(const void* source, void* target) = 0;

protected:
    SLevelingAxis m_sourceX, m_sourceY, m_targetX, m_targetY;
    int32_t m_step = 1;
    double m_thresholdFraction = 0.05;
};

template <typename T> class TCSetLevelingMatrixImage : public CSetLevelingMatrixImage {
public:
    TCSetLevelingMatrixImage(int32_t bitsPerSample, int32_t surfaceType);

    bool FitInROI(const void* source, void* target, CPointSetIterator& regions) override;
    bool Fit(const void* source, void* target) override;
    bool Apply(const void* source, void* target) override;

private:
    const T& Sample(const T* plane, uint32_t x, uint32_t y) const {
        return plane[uint64_t(x) * m_sourceX.stride + uint64_t(y) * m_sourceY.stride];
    }
    T Threshold() const { return T(double(m_maximumValue) * m_thresholdFraction); }
    void RecordRange(const T* plane);
    bool SolveAndApply(const void* source, void* target);
    CTypPointList<T>& Points() { return static_cast<CTypPointList<T>&>(*m_points); }

    uint64_t m_maximumValue;
    T m_minimum = 0;
    T m_maximum = 0;
};

class CSetAmplitudeFittingMarixFactory {
public:
    virtual ~CSetAmplitudeFittingMarixFactory() = default;
    virtual std::unique_ptr<CSetLevelingMatrixImage> CreateMatrixImage(int32_t surfaceType) = 0;
    // The factory of the sample type for the bit depth: up to 8, 16 or 32 bits; null beyond.
    static std::unique_ptr<CSetAmplitudeFittingMarixFactory> ForBits(int32_t bitsPerSample);
};

template <typename T> class TCSetAmplitudeFittingMarixFactory : public CSetAmplitudeFittingMarixFactory {
public:
    explicit TCSetAmplitudeFittingMarixFactory(int32_t bitsPerSample) : m_bits(bitsPerSample) {}
    std::unique_ptr<CSetLevelingMatrixImage> CreateMatrixImage(int32_t surfaceType) override {
        return std::make_unique<TCSetLevelingMatrixImage<T>>(m_bits, surfaceType);
    }

private:
    int32_t m_bits;
};

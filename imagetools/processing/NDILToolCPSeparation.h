#pragma once
// Cuts a part out of every source image: along each non-channel dimension a run of elements (first,
// last, step), and a chosen set of channels. A target holds exactly the selected elements, with the
// physical origin and length of each dimension recomputed, the dimensions in the source's order, and the
// LUTs of the selected channels only.

#include "imagemodel/NDDimensionSingle.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolMultiDataTypes.h"
#include "imagetools/framework/core/NDILToolCP.h"

#include <memory>
#include <vector>

class CMultiBlockIterator;

// Copies of dimensions for a block walk; a selection narrows a copy to its elements.
class CNDDimensionSingleObjectList {
public:
    // With a selection the copy's stride is multiplied by the step and its size becomes the count.
    void AddDimension(CNDDimensionSingle dimension, const CImageToolDimensionSelection* selection);
    const std::vector<CNDDimensionSingle>& GetDimensions() const { return m_dimensions; }

private:
    std::vector<CNDDimensionSingle> m_dimensions;
};

// Moves the samples of every block of a two-image walk (entry 0 the source, entry 1 the target).
class CSeparateCopy {
public:
    explicit CSeparateCopy(uint32_t bytesPerSample) : m_bytes(bytesPerSample) {}
    virtual ~CSeparateCopy() = default;
    void SetIterator(CMultiBlockIterator* iterator) { m_iterator = iterator; }
    // Offsets in samples; false when the walk cannot start or a block cannot be mapped.
    bool Copy(uint64_t sourceOffset, uint64_t targetOffset);
    // The copier of the sample kind and depth; null for none.
    static std::unique_ptr<CSeparateCopy> Create(int32_t sampleKind, int32_t bits, int32_t bytesPerSample);

protected:
    // count samples, each side advancing by its step in samples.
    virtual void CopyRun(const uint8_t* source, uint32_t sourceStep, uint8_t* target, uint32_t targetStep,
                         uint32_t count) const = 0;
    uint32_t m_bytes;

private:
    CMultiBlockIterator* m_iterator = nullptr;
};

template <typename T> class TCSeparateCopyRAW : public CSeparateCopy {
public:
    TCSeparateCopyRAW() : CSeparateCopy(sizeof(T)) {}

protected:
    void CopyRun(const uint8_t* source, uint32_t sourceStep, uint8_t* target, uint32_t targetStep,
                 uint32_t count) const override;
};

// Colour samples: the bytes of one sample together.
class CSeparateCopyRGB : public CSeparateCopy {
public:
    using CSeparateCopy::CSeparateCopy;

protected:
    void CopyRun(const uint8_t* source, uint32_t sourceStep, uint8_t* target, uint32_t targetStep,
                 uint32_t count) const override;
};

class CNDILToolCPSeparation : public CNDILToolCP {
    DECLARE_DYNCREATE(CNDILToolCPSeparation)

public:
    static constexpr const char* kClassName = "CNDILToolCPSeparation";

    // The selections, owned by the caller and alive through Run.
    void SetSelection(const CITDimensionList* selection) { m_selection = selection; }
    // A source collection holding at least one image.
    bool CheckParameters() override;
    bool Run(int32_t targetMode) override;
    bool Run() { return Run(kTargetCollection); }
    // The current source's selected elements in the source's order of dimensions; null for a selection
    // of no elements.
    std::unique_ptr<CNDImageDescription> CreateTargetDescription() const override;

    // The selection of the dimension of the kind; null for none.
    static const CImageToolDimensionSelection* FindSelection(const CITDimensionList* list, uint32_t kind);

private:
    void Separate();
    // The element count the selections leave of the dimension; 0 for none or for elements outside it.
    int32_t SelectedCount(const CNDDimensionSingle& dimension) const;

    const CITDimensionList* m_selection = nullptr;
    int32_t m_bits = 0;
    CImageAnalyser m_sourceAnalyser;
    CImageAnalyser m_targetAnalyser;
};

#pragma once
// The run of the line separation, made by the class name of CNDILToolCP1DLineSeparation: the first
// source image's first two dimensions, one narrowed to the chosen line, cut out of every source image
// by the separation tool.

#include "imagetools/processing/core/OrthoSlicing.h"

class CITDimensionList;

class CLineSeparationTool : public CNDILToolCP1DLineSeparation {
    DECLARE_DYNCREATE(CLineSeparationTool)

public:
    using CNDILToolCP1DLineSeparation::Run;
    // False, with no target, when the tool is not ready, the first image has fewer than two
    // dimensions or the separation fails; the line numbers go to the separation unchecked.
    bool Run(int32_t imageKind) override;

private:
    // The selections of the whole first two dimensions, one narrowed to the line; false for a first
    // image of fewer than two dimensions.
    bool BuildSelections(CITDimensionList& selections) const;
};

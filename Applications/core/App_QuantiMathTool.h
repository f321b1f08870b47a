#pragma once
// A formula over other elements of a quantification (a ratio of two curves, for example): it names the
// elements it reads and computes its own result from them. Its description creates it where only the
// formula's class is known.

#include "foundation/LValidObject.h"

#include <cstdint>
#include <memory>
#include <vector>

class CApp_Quantification;
class CLSubject;
class CNDLUTDescription;
class CImageManagerEntryContainer;
using SImageHandleList = CImageManagerEntryContainer;

class CApp_QuantiMathTool : public CLValidObject<0> {
public:
    // The ids of the elements the tool reads, in its own order.
    virtual std::vector<uint32_t> GetInputIds() const = 0;
    // Called only while every input element exists.
    virtual bool Compute(const CApp_Quantification& quantification, SImageHandleList& results,
                         CNDLUTDescription& lut, CLSubject& values) = 0;
};

class CApp_QuantiMathToolDescription : public CLValidObject<0> {
public:
    virtual std::unique_ptr<CApp_QuantiMathTool> Create() const = 0;
};

#pragma once
// A formula over other elements of a quantification (a ratio of two curves, for example): it names the
// elements it reads and computes its own result from them. Its description creates it for the
// quantification it belongs to, where only the formula's class is known.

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
    // The quantification outlives the tool.
    virtual std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification& quantification) const = 0;
};

template <class T> class TCApp_QuantiMathToolDescription : public CApp_QuantiMathToolDescription {
public:
    std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification& quantification) const override {
        return std::make_unique<T>(quantification);
    }
};

// Hands a copy of its parameter to every tool it creates.
template <class T, class P>
class TCApp_QuantiMathToolWithParamDescription : public CApp_QuantiMathToolDescription {
public:
    explicit TCApp_QuantiMathToolWithParamDescription(const P& parameter) : m_parameter(parameter) {}
    std::unique_ptr<CApp_QuantiMathTool> Create(const CApp_Quantification& quantification) const override {
        return std::make_unique<T>(quantification, m_parameter);
    }

private:
    P m_parameter;
};

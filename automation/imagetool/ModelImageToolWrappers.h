#pragma once
// The fifteen automation objects of the image tools. Each makes its own instance of its tool's
// operation (by class name), serves the properties of its interface's table from its parameter set and
// runs the tool with Do; six of them carry structured parameters (per-channel tables, dimension
// selections, the crosstalk matrix, the filter directions), which their members change as a whole.

#include "automation/imagetool/ImageToolInterfaces.h"
#include "automation/imagetool/ModelImageToolBase.h"
#include "foundation/LSubject.h"
#include "imagetools/framework/core/ImageToolEnums.h"

template <class I>
class TModelImageToolWrapper : public CModelImageTool_ToolsBaseModel, public CLComAutomationHelper<I> {
public:
    using CModel::AddRef;
    using CModel::QueryInterface;
    using CModel::Release;

    TModelImageToolWrapper()
        : CModelImageTool_ToolsBaseModel(
              CImageToolOperationRegistry::Create(CImageToolInterface<I>::OperationClass())) {}

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override {
        static constexpr platform::com::ComInterfaceEntry<TModelImageToolWrapper> map[] = {
            platform::com::ComInterface<TModelImageToolWrapper, CLComAutomationHelper<I>>(IID_IDispatch),
            platform::com::ComInterface<TModelImageToolWrapper, CLComAutomationHelper<I>>(
                CLComInterface<I>::kIid),
            platform::com::ComInterface<TModelImageToolWrapper, ISupportErrorInfo>(IID_ISupportErrorInfo),
        };
        return QueryFromMap<TModelImageToolWrapper>(this, map, iid, result);
    }
    I* GetInterface() { return static_cast<CLComAutomationHelper<I>*>(this); }

    HRESULT GetText(LONG index, BSTR* value) override;
    HRESULT PutText(LONG index, BSTR value) override;
    HRESULT GetBoolean(LONG index, LONG* value) override;
    HRESULT PutBoolean(LONG index, LONG value) override;
    HRESULT GetReal(LONG index, double* value) override;
    HRESULT PutReal(LONG index, double value) override;
    HRESULT GetInteger(LONG index, LONG* value) override;
    HRESULT PutInteger(LONG index, LONG value) override;
    // S_OK after a run, also when no window took the image; S_FALSE when the tool did not run and gave
    // no error.
    HRESULT Do() override;

protected:
    // The last step before a run.
    virtual void PrepareRun() {}
    virtual HRESULT GetMatrixElement(int32_t /*row*/, int32_t /*column*/, double& /*value*/) {
        return S_FALSE;
    }
    virtual HRESULT PutMatrixElement(int32_t /*row*/, int32_t /*column*/, double /*value*/) {
        return S_FALSE;
    }
    virtual HRESULT GetDirectionFiltering(uint32_t /*kind*/, bool& /*on*/) { return S_FALSE; }
    virtual HRESULT PutDirectionFiltering(uint32_t /*kind*/, LONG /*on*/) { return S_FALSE; }

    // Raises a refused argument's error ("ModelImageTool_Manipulation", the line given).
    [[noreturn]] static void Refuse(const wchar_t* text, int32_t line);

private:
    static const SToolProperty* PropertyAt(LONG index);
    // Reads or writes an integer or enumeration property through the parameter's own type.
    HRESULT AccessInteger(const SToolProperty& property, LONG* read, LONG write);
};

class CModelImageTool_ParallelProjection : public TModelImageToolWrapper<ParallelProjection> {};
class CModelImageTool_OrthoProjection : public TModelImageToolWrapper<OrthoProjection> {};
class CModelImageTool_StereoProjection : public TModelImageToolWrapper<StereoProjection> {};
class CModelImageTool_SFP_Projection : public TModelImageToolWrapper<SFP_Projection> {};
class CModelImageTool_Calculation : public TModelImageToolWrapper<Calculation> {};
class CModelImageTool_ConstCalculation : public TModelImageToolWrapper<ConstCalculation> {};
class CModelImageTool_BitConverter : public TModelImageToolWrapper<BitConverter> {};
class CModelImageTool_Leveling : public TModelImageToolWrapper<Leveling> {};
class CModelImageTool_Topology : public TModelImageToolWrapper<Topology> {};

// "FilterDimDOFs": the list of kinds the filter works along.
class CModelImageTool_LinearFiltering : public TModelImageToolWrapper<LinearFiltering> {
protected:
    HRESULT GetDirectionFiltering(uint32_t kind, bool& on) override;
    // 0 removes the first occurrence, -1 appends the kind when it is missing, other values change nothing.
    HRESULT PutDirectionFiltering(uint32_t kind, LONG on) override;
};

// "Matrix": set to a 4 x 4 identity at construction.
class CModelImageTool_ChannelCrossTalk : public TModelImageToolWrapper<ChannelCrossTalk> {
public:
    CModelImageTool_ChannelCrossTalk();

protected:
    // An element outside the matrix reads 0.0 and is not stored.
    HRESULT GetMatrixElement(int32_t row, int32_t column, double& value) override;
    HRESULT PutMatrixElement(int32_t row, int32_t column, double value) override;
};

// "Channels": one gamma value "Channel_<n>" per zero-based channel.
class CModelImageTool_GammaCorrection : public TModelImageToolWrapper<GammaCorrection> {
public:
    HRESULT ResetChannels() override;
    HRESULT SetChannel(LONG channelNumber, double gamma) override;
};

// "Channels": one entry "Channel_<n>" per zero-based channel, made from the tool's channel template.
class CModelImageTool_BrightnessAndContrast : public TModelImageToolWrapper<BrightnessAndContrast> {
public:
    HRESULT ResetChannels() override;
    HRESULT SetChannel(LONG channelNumber, double brightness, double contrast, LONG isLinearModel) override;
};

// "Dimensions": one Start/End/Step entry per selected kind; the channels selected here join it as the
// channel kind's entry before a run.
class CModelImageTool_Separation : public TModelImageToolWrapper<Separation> {
public:
    HRESULT ResetSelection() override;
    HRESULT SelectDim(LONG dim, LONG start, LONG end, LONG step) override;
    HRESULT SelectChannel(LONG channelNumber, LONG switchOn) override;

protected:
    void PrepareRun() override;

private:
    CLSubject m_channels{true};
};

// "Dimensions": the placement of the two images along each kind.
class CModelImageTool_Merging : public TModelImageToolWrapper<Merging> {
public:
    HRESULT ResetSetting() override;
    HRESULT SetDim(LONG dim, double shift1, double size1, double shift2, double size2,
                   LONG resultElementNumber) override;
    HRESULT SetChannelDim(LONG start1, LONG start2) override;

private:
    HRESULT SetEntry(uint32_t kind, double start1, double length1, double start2, double length2,
                     int elements);
};

/*
 * Declares the automation interfaces as abstract structs and connects each to the dispatch helper.
 * A CLComInterface specialisation gives the helper the interface's id and its table of callable
 * members, whose entries lead back to the virtual methods declared here. Callers reach those
 * methods through the virtual function table, so inserting or reordering members requires
 * everything that uses the header to be rebuilt. Argument types must match the member
 * descriptions, for example SHORT with VT_I2 and LONG with VT_I4.
 */
#pragma once
// The dispatch interfaces of the documents, the experiments collection and the images, and the
// enumeration EITCOMDegreeOfFreedom their members take: IModelDocument, Experiment, Experiments, Image.
// Image planes are chosen by EChannel, whose channels 1 to 10 stand for the channel indexes 0 to 9.

#include "automation/core/ComAutomationHelper.h"
#include "automation/core/InstrumentEnumerations.h"
#include "imagetools/processing/core/COMDegreeOfFreedom.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Variant.h"

struct IModelDocument : IDispatch {
    // By the rules of COM, a string returned through a BSTR* belongs to the caller, who frees it.
    virtual HRESULT get_FullName(BSTR* name) = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT get_Path(BSTR* path) = 0;
    virtual HRESULT Close() = 0;
    // The document operation of the same name clashes with this in C++; the type library names it Save.
    virtual HRESULT raw_Save() = 0;
    virtual HRESULT Activate() = 0;
    virtual HRESULT Print() = 0;

protected:
    // Protected and not virtual: an object cannot be deleted through this interface and is given
    // up with Release.
    ~IModelDocument() = default;
};

// Extends IModelDocument.
struct Experiment : IModelDocument {
    // An interface pointer returned this way carries a reference that the caller releases.
    virtual HRESULT get_Windows(IDispatch** windows) = 0;
    virtual HRESULT get_Images(IDispatch** images) = 0;
    virtual HRESULT SaveAs(BSTR fileName, BSTR singleImageFileFormat, BOOL createSubDir) = 0;

protected:
    ~Experiment() = default;
};

struct Experiments : IDispatch {
    virtual HRESULT get_Item(VARIANT experiment, IDispatch** result) = 0;
    // The doubled underscore comes from the prefix get_ and the property name _NewEnum. Clients
    // query the returned IUnknown for the enumerator interface they need.
    virtual HRESULT get__NewEnum(IUnknown** enumerator) = 0;
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT Add() = 0;
    virtual HRESULT Open(BSTR fileName) = 0;

protected:
    ~Experiments() = default;
};

struct Image : IDispatch {
    virtual HRESULT Delete() = 0;
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    virtual HRESULT get_Description(BSTR* description) = 0;
    virtual HRESULT get_MemorySize(LONG* size) = 0;
    virtual HRESULT get_Resolution(SHORT* bits) = 0;
    virtual HRESULT get_Dimension(LONG* count) = 0;
    // The array is created for the caller, who destroys it after use.
    virtual HRESULT GetImageData(EChannel channel, LONG slice, SAFEARRAY** data) = 0;
    virtual HRESULT get_CompleteName(BSTR* name) = 0;
    // BOOL is a 32-bit integer, unlike the 16-bit VARIANT_BOOL, and is therefore described to
    // clients as VT_I4.
    virtual HRESULT ExistDimension(EITCOMDegreeOfFreedom dim, BOOL* exists) = 0;
    virtual HRESULT GetDimensionSize(EITCOMDegreeOfFreedom dim, LONG* size) = 0;
    virtual HRESULT GetDimensionOrigin(EITCOMDegreeOfFreedom dim, double* origin) = 0;
    virtual HRESULT GetDimensionLength(EITCOMDegreeOfFreedom dim, double* length) = 0;
    virtual HRESULT GetAmplitudeMin(double* minimum) = 0;
    virtual HRESULT GetAmplitudeMax(double* maximum) = 0;
    virtual HRESULT GetScanFieldCorrectionParameters(double* displacementX, double* displacementY,
                                                     double* stretchFactorX, double* stretchFactorY) = 0;

protected:
    ~Image() = default;
};

// C++ needs a specialisation to be declared before the first use that would instantiate the
// template, so code that uses the helper with these interfaces must include this header first.
template <> struct CLComInterface<IModelDocument> {
    // A reference to the id constant, not a copy of it.
    static constexpr const IID& kIid = IID_IModelDocument;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<Experiment> {
    static constexpr const IID& kIid = IID_Experiment;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<Experiments> {
    static constexpr const IID& kIid = IID_Experiments;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<Image> {
    static constexpr const IID& kIid = IID_Image;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The lines of the program's type library.
extern const platform::com::InterfaceInfo kModelDocumentInterface;
// Its description points to kModelDocumentInterface as its base.
extern const platform::com::InterfaceInfo kExperimentInterface;
extern const platform::com::InterfaceInfo kExperimentsInterface;
extern const platform::com::InterfaceInfo kImageInterface;
extern const platform::com::EnumInfo kDegreeOfFreedomEnum;

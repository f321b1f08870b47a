#pragma once
// The dispatch interfaces of the annotation documents: the collection Annotations and the document
// Annotation, which extends IModelDocument.

#include "automation/documents/DocumentInterfaces.h"

struct Annotations : IDispatch {
    virtual HRESULT Add() = 0;
    virtual HRESULT Open(BSTR fileName) = 0;

protected:
    ~Annotations() = default;
};

struct Annotation : IModelDocument {
    virtual HRESULT SaveAs(BSTR fileName) = 0;

protected:
    ~Annotation() = default;
};

template <> struct CLComInterface<Annotations> {
    static constexpr const IID& kIid = IID_Annotations;
    static std::span<const platform::com::DispatchEntry> Table();
};
template <> struct CLComInterface<Annotation> {
    static constexpr const IID& kIid = IID_Annotation;
    static std::span<const platform::com::DispatchEntry> Table();
};

// The lines of the program's type library.
extern const platform::com::InterfaceInfo kAnnotationsInterface;
extern const platform::com::InterfaceInfo kAnnotationInterface;

#pragma once
// A root object for replaying macro lines in tests: "Experiments" with "Open" and "Add", each call
// written down, so that a test sees exactly which statements a recorded line makes.

#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

#include <string>
#include <vector>

struct IFakeExperiments : IDispatch {
    virtual HRESULT Open(BSTR path) = 0;
    virtual HRESULT Add() = 0;
};

struct IFakeRoot : IDispatch {
    virtual HRESULT get_Experiments(IDispatch** experiments) = 0;
};

const platform::com::TypeLibInfo& FakeRootLibrary();

class FakeExperiments : public CComObjectRootEx<CComMultiThreadModel>,
                        public platform::com::IDispatchImpl<IFakeExperiments> {
public:
    FakeExperiments();
    HRESULT InternalQueryInterface(REFIID iid, void** result);
    HRESULT Open(BSTR path) override;
    HRESULT Add() override;

    // "Open <path>" and "Add", in the order called.
    std::vector<std::wstring> calls;
};

class FakeRoot : public CComObjectRootEx<CComMultiThreadModel>,
                 public platform::com::IDispatchImpl<IFakeRoot> {
public:
    FakeRoot();
    ~FakeRoot();
    HRESULT InternalQueryInterface(REFIID iid, void** result);
    HRESULT get_Experiments(IDispatch** experiments) override;

    CComObject<FakeExperiments>* experiments;
};

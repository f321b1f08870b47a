#include "platform/com/ErrorInfo.h"

#include "platform/com/ComObject.h"

#include <string>

namespace {

class ErrorObject : public CComObjectRootEx<CComMultiThreadModel>,
                    public IErrorInfo,
                    public ICreateErrorInfo {
public:
    virtual ~ErrorObject() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr platform::com::ComInterfaceEntry<ErrorObject> kMap[] = {
            platform::com::ComInterface<ErrorObject, IErrorInfo>(IID_IErrorInfo),
            platform::com::ComInterface<ErrorObject, ICreateErrorInfo>(IID_ICreateErrorInfo),
        };
        return platform::com::QueryInterfaceFromMap<ErrorObject>(this, kMap, iid, result);
    }

    HRESULT GetGUID(GUID* iid) override {
        if (!iid)
            return E_INVALIDARG;
        *iid = m_iid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return Hand(m_source, source); }
    HRESULT GetDescription(BSTR* description) override { return Hand(m_description, description); }
    HRESULT GetHelpFile(BSTR* helpFile) override { return Hand(m_helpFile, helpFile); }
    HRESULT GetHelpContext(DWORD* helpContext) override {
        if (!helpContext)
            return E_INVALIDARG;
        *helpContext = m_helpContext;
        return S_OK;
    }

    HRESULT SetGUID(REFGUID iid) override {
        m_iid = iid;
        return S_OK;
    }
    HRESULT SetSource(const OLECHAR* source) override { return Keep(source, m_source); }
    HRESULT SetDescription(const OLECHAR* description) override { return Keep(description, m_description); }
    HRESULT SetHelpFile(const OLECHAR* helpFile) override { return Keep(helpFile, m_helpFile); }
    HRESULT SetHelpContext(DWORD helpContext) override {
        m_helpContext = helpContext;
        return S_OK;
    }

private:
    static HRESULT Hand(const std::u16string& text, BSTR* result) {
        if (!result)
            return E_INVALIDARG;
        *result = SysAllocStringLen(text.data(), UINT(text.size()));
        return *result ? S_OK : E_OUTOFMEMORY;
    }
    static HRESULT Keep(const OLECHAR* text, std::u16string& field) {
        try {
            field = text ? text : u"";
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

    GUID m_iid = GUID_NULL;
    std::u16string m_source;
    std::u16string m_description;
    std::u16string m_helpFile;
    DWORD m_helpContext = 0;
};

// Released when the thread ends.
thread_local CComPtr<IErrorInfo> t_errorInfo;

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo) {
    if (!errorInfo)
        return E_INVALIDARG;
    *errorInfo = CComObject<ErrorObject>::Create();
    return *errorInfo ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG, IErrorInfo* errorInfo) {
    t_errorInfo = errorInfo;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG, IErrorInfo** errorInfo) {
    if (!errorInfo)
        return E_INVALIDARG;
    *errorInfo = t_errorInfo.Detach();
    return *errorInfo ? S_OK : S_FALSE;
}

namespace platform::com {

HRESULT SetThreadErrorInfo(REFGUID iid, std::u16string_view source, std::u16string_view description) {
    CComPtr<ICreateErrorInfo> creator;
    HRESULT hr = CreateErrorInfo(creator.Put());
    if (FAILED(hr))
        return hr;
    try {
        const std::u16string sourceText(source);
        const std::u16string descriptionText(description);
        creator->SetGUID(iid);
        creator->SetSource(sourceText.c_str());
        creator->SetDescription(descriptionText.c_str());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    auto errorInfo = CComPtr<IErrorInfo>::Query(creator.Get(), IID_IErrorInfo);
    return SetErrorInfo(0, errorInfo.Get());
}

} // namespace platform::com

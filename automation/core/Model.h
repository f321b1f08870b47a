#pragma once
// The base of every automation object: a class-library object, a publisher on the bus, a
// reference-counted COM object with the dispatch interface IModel, and a node of the model tree whose
// root is the application object. A parent holds one reference of each child.

#include "automation/core/ComAutomationHelper.h"
#include "automation/core/ModelInterfaces.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LPublisher.h"
#include "foundation/LValidObject.h"
#include "platform/classlib/CObject.h"
#include "platform/com/ComObject.h"
#include "platform/com/ErrorInfo.h"

#include <exception>
#include <mutex>
#include <span>
#include <vector>

class CModel : public CObject,
               public CLPublisher,
               public CComObjectRootEx<CComMultiThreadModel>,
               public CLComAutomationHelper<IModel>,
               public ISupportErrorInfo,
               public CLValidObject<0> {
    DECLARE_DYNAMIC(CModel)
public:
    // The creator holds the first reference.
    CModel();
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;
    ~CModel() override;

    // Version 0; loading another raises 0x2000000D naming the class.
    void Serialize(CArchive& archive) override;
    virtual void AssertValid() const {}
    virtual bool IsWorking() const;
    // False when the model is not a child; the child's reference passes to the caller.
    virtual bool RemoveChild(CModel* child);
    virtual void Initialize() {}
    virtual void DeInitialize() {}
    virtual bool IsInitialized() const { return true; }
    // Whether the model's devices are ready for work.
    virtual bool IsReady() const { return true; }
    // Hands the creator's reference to the parent.
    virtual bool SetParent(CModel* parent);
    virtual void CloseModel() {}
    // Publishes one TM_APPLOGIC_UpdateGUI for this subtree.
    virtual void UpdateGUI();
    virtual void OnUpdateGUI() {}
    virtual void EndProgress();
    // Drops the error and answers S_OK; the application object answers DISP_E_EXCEPTION.
    virtual HRESULT ReportError(CLErrorPtr error);
    virtual bool NeedsGUIUpdate() const { return false; }

    bool AddChild(CModel* child);
    void RemoveAllChildren();
    int32_t GetChildCount() const { return int32_t(m_children.size()); }
    // Null at or past the count; std::invalid_argument for a negative index.
    CModel* GetChild(int32_t index) const;
    CModel* GetParent() const { return m_pParent; }

    void PublishNewModel(CModel* model);
    void PublishRemoveModel(CModel* model);

    // IUnknown of every interface of the model.
    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;
    ULONG IdentityAddRef() override;
    // Deletes the model and its subtree when the count reaches 0.
    ULONG IdentityRelease() override;
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // The root that turns errors of automation calls into error information; the application object
    // registers itself. Null before.
    static CModel* GetErrorRoot();
    static void SetErrorRoot(CModel* root);

protected:
    // Runs an automation member's body: a CLErrorPtr (or any other exception) it throws becomes the
    // error root's answer, never an exception across the interface.
    template <class Body> HRESULT AutomationCall(Body&& body) noexcept {
        try {
            return body();
        } catch (const CLErrorPtr& error) {
            return ReportToRoot(error);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (const std::exception& error) {
            return ReportToRoot(ErrorFromException(error));
        }
    }
    // For a getter of an owned model: E_FAIL when it is missing, else its interface iid.
    static HRESULT GetChildInterface(CModel* model, REFIID iid, void** result);

    template <class T>
    HRESULT QueryFromMap(T* object, std::span<const platform::com::ComInterfaceEntry<T>> map, REFIID iid,
                         void** result) {
        return platform::com::QueryInterfaceFromMap(object, map, iid, result);
    }

private:
    static HRESULT ReportToRoot(const CLErrorPtr& error);
    static CLErrorPtr ErrorFromException(const std::exception& error);
    void CollectUpdates(class TM_APPLOGIC_UpdateGUI& message);

    CModel* m_pParent = nullptr;
    std::vector<CModel*> m_children;
    std::recursive_mutex m_modelLock;
};

// Makes error information with that source and the error's text the thread's and answers
// DISP_E_EXCEPTION.
HRESULT SetAutomationErrorInfo(const CLErrorPtr& error, const CString& source);

// A model that offers a dispatch interface I of its own: its map answers IDispatch and I on the I part
// and ISupportErrorInfo; IModel is not offered.
template <class I> class CModelWith : public CModel, public CLComAutomationHelper<I> {
public:
    using CModel::AddRef;
    using CModel::QueryInterface;
    using CModel::Release;

    HRESULT IdentityQueryInterface(REFIID iid, void** result) override {
        static constexpr platform::com::ComInterfaceEntry<CModelWith> map[] = {
            platform::com::ComInterface<CModelWith, CLComAutomationHelper<I>>(IID_IDispatch),
            platform::com::ComInterface<CModelWith, CLComAutomationHelper<I>>(CLComInterface<I>::kIid),
            platform::com::ComInterface<CModelWith, ISupportErrorInfo>(IID_ISupportErrorInfo),
        };
        return QueryFromMap<CModelWith>(this, map, iid, result);
    }

    // The I part, as clients hold it.
    I* GetInterface() { return static_cast<CLComAutomationHelper<I>*>(this); }
};

#pragma once
// A client's event sink for the application's events: records each event with the thread it came on
// and what its argument held at the time, or fails every call when told to. And the fixture of event
// tests: the type library, a bus, and a GUI queue owned by the test's thread, drained by hand, over a
// hermetic base fixture of the test's choice.

#include "automation/MirellTypeLib.h"
#include "automation/ModelApplication.h"
#include "automation/ServerNodeChange.h"
#include "automation/core/MirellGuids.h"
#include "foundation/LSubscriptionRouter.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/TypeLib.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include <string>
#include <thread>
#include <utility>
#include <vector>

class RecordingSink : public CComObjectRootEx<CComMultiThreadModel>, public IDispatch {
public:
    struct SEvent {
        DISPID dispid = 0;
        std::thread::id thread;
        std::wstring text;
        // The integer arguments and doubles, or of the ID arrays, or the records' node IDs and values.
        std::vector<LONG> ids;
        std::vector<COleVariant> values;
    };

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr platform::com::ComInterfaceEntry<RecordingSink> map[] = {
            platform::com::ComInterface<RecordingSink, IDispatch>(DIID__IMirellEvents),
            platform::com::ComInterface<RecordingSink, IDispatch>(IID_IDispatch),
        };
        return platform::com::QueryInterfaceFromMap<RecordingSink>(this, map, iid, result);
    }
    HRESULT GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, const OLECHAR* const*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*, EXCEPINFO*,
                   UINT*) override {
        SEvent event{member, std::this_thread::get_id(), {}, {}, {}};
        // In declared order: automation packs them last first.
        for (UINT index = parameters->cArgs; index-- > 0;)
            Decode(parameters->rgvarg[index], event);
        events.push_back(std::move(event));
        return failing ? E_FAIL : S_OK;
    }

    std::vector<DISPID> Dispids() const {
        std::vector<DISPID> dispids;
        for (const SEvent& event : events)
            dispids.push_back(event.dispid);
        return dispids;
    }

    std::vector<SEvent> events;
    bool failing = false;

private:
    static void Decode(const VARIANT& argument, SEvent& event) {
        if (argument.vt == VT_BSTR) {
            event.text = platform::BstrToWide(argument.bstrVal);
            return;
        }
        if (argument.vt == VT_I4) {
            event.ids.push_back(argument.lVal);
            return;
        }
        if (argument.vt == VT_R8) {
            event.values.emplace_back(argument.dblVal);
            return;
        }
        if (!(argument.vt & VT_BYREF) || !(argument.vt & VT_ARRAY))
            return;
        SAFEARRAY* array = *argument.pparray;
        LONG upper = -1;
        SafeArrayGetUBound(array, 1, &upper);
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        for (LONG index = 0; index <= upper; ++index) {
            if ((argument.vt & VT_TYPEMASK) == VT_RECORD) {
                const auto& change = static_cast<const UDT_SERVERNODE_CHANGE*>(data)[index];
                event.ids.push_back(change.NodeID);
                event.values.emplace_back(change.Value);
            } else {
                event.ids.push_back(static_cast<const LONG*>(data)[index]);
            }
        }
        SafeArrayUnaccessData(array);
    }
};

// Advises a new sink on the connection point for the test's life.
class AdvisedSink {
public:
    explicit AdvisedSink(platform::com::ConnectionPoint& point) : m_point(point) {
        m_sink.Attach(CComObject<RecordingSink>::Create());
        m_point.Advise(static_cast<IDispatch*>(m_sink.Get()), &m_cookie);
    }
    ~AdvisedSink() { m_point.Unadvise(m_cookie); }
    AdvisedSink(const AdvisedSink&) = delete;
    AdvisedSink& operator=(const AdvisedSink&) = delete;

    RecordingSink* operator->() const { return m_sink.Get(); }

private:
    platform::com::ConnectionPoint& m_point;
    CComPtr<RecordingSink> m_sink;
    DWORD m_cookie = 0;
};

template <class Base> class EventFixture : public Base {
protected:
    using Base::Base;
    void SetUp() override {
        Base::SetUp();
        RegisterMirellTypeLibrary();
        platform::GuiQueue::SetMain(queue);
        CLSubscriptionRouter::CreateInstance();
    }
    void TearDown() override {
        CModelApplication::Disconnect();
        CLSubscriptionRouter::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        Base::TearDown();
    }

    static CProxy_IMirellEvents& Events() { return CModelApplication::GetInstance()->GetEvents(); }
    // Waits for the next message of the GUI queue and runs what is queued; false when none came.
    bool DrainNext() {
        if (!queue->WaitForMessage(std::chrono::seconds(5)))
            return false;
        queue->Drain();
        return true;
    }

    const std::shared_ptr<platform::GuiQueue> queue = std::make_shared<platform::GuiQueue>();
};
using EventTest = EventFixture<platform::testing::HermeticTest>;

// The "List" root of a generic change message loaded into the document.
inline KetraVessamo::CXML_DOMNode ListOf(KetraVessamo::CXML_DOMDocument& document, const std::wstring& xml) {
    EXPECT_TRUE(document.LoadXML(KetraVessamo::CVeskString::FromWide(xml)));
    KetraVessamo::CXML_DOMNode list = document.GetRootElementNode();
    EXPECT_EQ(list.GetName(), KetraVessamo::CVeskString(u"List"));
    return list;
}

inline std::wstring Attribute(const KetraVessamo::CXML_DOMNode& node, const char16_t* name) {
    KetraVessamo::CVeskString value;
    EXPECT_TRUE(node.GetAttribute(KetraVessamo::CVeskString(name), value));
    return value.ToWide();
}

#include "platform/com/EnumVariant.h"

#include <memory>
#include <vector>

namespace {

// Owned copies of the items, shared by an enumerator and its clones.
class VariantSnapshot {
public:
    ~VariantSnapshot() {
        for (VARIANT& item : m_items)
            VariantClear(&item);
    }
    HRESULT Fill(std::span<const VARIANT> items) {
        m_items.reserve(items.size());
        for (const VARIANT& item : items) {
            VARIANT& copy = m_items.emplace_back();
            VariantInit(&copy);
            const HRESULT hr = VariantCopy(&copy, &item);
            if (FAILED(hr))
                return hr;
        }
        return S_OK;
    }
    std::span<const VARIANT> Items() const { return m_items; }

private:
    std::vector<VARIANT> m_items;
};

class VariantEnumerator : public CComObjectRootEx<CComMultiThreadModel>, public IEnumVARIANT {
public:
    VariantEnumerator(std::shared_ptr<const VariantSnapshot> items, size_t position)
        : m_items(std::move(items)), m_position(position) {}
    virtual ~VariantEnumerator() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr platform::com::ComInterfaceEntry<VariantEnumerator> kMap[] = {
            platform::com::ComInterface<VariantEnumerator, IEnumVARIANT>(IID_IEnumVARIANT)};
        return platform::com::QueryInterfaceFromMap<VariantEnumerator>(this, kMap, iid, result);
    }

    HRESULT Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        if (fetched)
            *fetched = 0;
        if (!items && count)
            return E_POINTER;
        std::lock_guard lock(ObjectLock());
        const std::span<const VARIANT> all = m_items->Items();
        ULONG done = 0;
        for (; done < count && m_position < all.size(); ++done, ++m_position) {
            VariantInit(&items[done]);
            const HRESULT hr = VariantCopy(&items[done], &all[m_position]);
            if (FAILED(hr)) {
                for (ULONG i = 0; i < done; ++i)
                    VariantClear(&items[i]);
                return hr;
            }
        }
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        std::lock_guard lock(ObjectLock());
        const size_t size = m_items->Items().size();
        const bool enough = size - m_position >= count;
        m_position = enough ? m_position + count : size;
        return enough ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        std::lock_guard lock(ObjectLock());
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumVARIANT** clone) override {
        if (!clone)
            return E_POINTER;
        std::lock_guard lock(ObjectLock());
        *clone = CComObject<VariantEnumerator>::Create(m_items, m_position);
        return *clone ? S_OK : E_OUTOFMEMORY;
    }

private:
    const std::shared_ptr<const VariantSnapshot> m_items;
    size_t m_position;
};

} // namespace

namespace platform::com {

HRESULT CreateEnumVARIANT(std::span<const VARIANT> items, IEnumVARIANT** enumerator) {
    if (!enumerator)
        return E_POINTER;
    *enumerator = nullptr;
    try {
        auto snapshot = std::make_shared<VariantSnapshot>();
        const HRESULT hr = snapshot->Fill(items);
        if (FAILED(hr))
            return hr;
        *enumerator = CComObject<VariantEnumerator>::Create(std::move(snapshot), 0);
        return *enumerator ? S_OK : E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

} // namespace platform::com

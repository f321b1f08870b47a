#include "platform/com/ConnectionPoint.h"

#include <memory>
#include <vector>

namespace platform::com {
namespace {

// What an enumerator hands out of each kind of item: a copy with a reference of the caller's own.
struct ConnectionItems {
    using Item = CONNECTDATA;
    static void Hold(const CONNECTDATA& item) { item.pUnk->AddRef(); }
    static void Drop(CONNECTDATA& item) { item.pUnk->Release(); }
};
struct PointItems {
    using Item = IConnectionPoint*;
    static void Hold(IConnectionPoint* item) { item->AddRef(); }
    static void Drop(IConnectionPoint* item) { item->Release(); }
};

// The items as they were when the enumeration began, with a reference each; shared with clones.
template <class Items> struct Snapshot {
    std::vector<typename Items::Item> items;
    ~Snapshot() {
        for (auto& item : items)
            Items::Drop(item);
    }
};

template <class Interface, const IID* Iid, class Items>
class SnapshotEnumerator : public CComObjectRootEx<CComMultiThreadModel>, public Interface {
public:
    using Item = typename Items::Item;
    SnapshotEnumerator(std::shared_ptr<const Snapshot<Items>> snapshot, size_t position)
        : m_snapshot(std::move(snapshot)), m_position(position) {}
    virtual ~SnapshotEnumerator() = default;

    HRESULT InternalQueryInterface(REFIID iid, void** result) {
        static constexpr ComInterfaceEntry<SnapshotEnumerator> kMap[] = {
            ComInterface<SnapshotEnumerator, Interface>(*Iid)};
        return QueryInterfaceFromMap<SnapshotEnumerator>(this, kMap, iid, result);
    }
    HRESULT Next(ULONG count, Item* items, ULONG* fetched) override {
        if (fetched)
            *fetched = 0;
        if (!items && count)
            return E_POINTER;
        std::lock_guard lock(this->ObjectLock());
        ULONG done = 0;
        for (; done < count && m_position < m_snapshot->items.size(); ++done, ++m_position) {
            items[done] = m_snapshot->items[m_position];
            Items::Hold(items[done]);
        }
        if (fetched)
            *fetched = done;
        return done == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        std::lock_guard lock(this->ObjectLock());
        const size_t size = m_snapshot->items.size();
        const bool enough = size - m_position >= count;
        m_position = enough ? m_position + count : size;
        return enough ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        std::lock_guard lock(this->ObjectLock());
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(Interface** clone) override {
        if (!clone)
            return E_POINTER;
        std::lock_guard lock(this->ObjectLock());
        *clone = CComObject<SnapshotEnumerator>::Create(m_snapshot, m_position);
        return *clone ? S_OK : E_OUTOFMEMORY;
    }

    static HRESULT Create(std::vector<Item> held, Interface** result) {
        auto snapshot = std::make_shared<Snapshot<Items>>();
        snapshot->items = std::move(held);
        *result = CComObject<SnapshotEnumerator>::Create(std::move(snapshot), 0);
        return *result ? S_OK : E_OUTOFMEMORY;
    }

private:
    const std::shared_ptr<const Snapshot<Items>> m_snapshot;
    size_t m_position;
};

} // namespace

HRESULT CreateEnumConnections(std::vector<CONNECTDATA> held, IEnumConnections** connections) {
    return SnapshotEnumerator<IEnumConnections, &IID_IEnumConnections, ConnectionItems>::Create(
        std::move(held), connections);
}

HRESULT CreateEnumConnectionPoints(std::vector<IConnectionPoint*> held, IEnumConnectionPoints** points) {
    return SnapshotEnumerator<IEnumConnectionPoints, &IID_IEnumConnectionPoints, PointItems>::Create(
        std::move(held), points);
}

} // namespace platform::com

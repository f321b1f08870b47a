/*
 * Publishes a window and the two collections, QuorvelWindows and Images, to Automation clients. As
 * the collections share Count, Item and _NewEnum, a macro writes these three for the type library
 * and a template writes them for the dispatch tables; only the id of Count differs and is passed
 * in. Macro and template have to name the same ids and invoke kinds, because clients take the ids
 * from the library and the tables resolve them.
 */
#include "automation/windows/WindowInterfaces.h"

using platform::com::DispatchTo;
using platform::com::MemberInfo;
using platform::com::PropertyGet;

namespace {

constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
// Add follows at 0x259, so the windows' own ids run on from this one.
constexpr DISPID kWindowsCount = 0x258;
constexpr DISPID kImagesCount = 0x44c;

constexpr MemberInfo kWindowMembers[] = {
    {u"Close", 0x3e8, INVOKE_FUNC, {}},
    {u"Print", 0x3e9, INVOKE_FUNC, {}},
};

// A macro because it has to expand to three separate initialisers inside a larger braced list,
// which a function call cannot do. Item has id 0, the default member, so windows(1) means
// windows.Item(1).
#define VARNOK_COLLECTION_MEMBERS(countId)                                                                   \
    PropertyGet(u"Count", countId, VT_I4),                                                                   \
        MemberInfo{u"Item",                                                                                  \
                   0x0,                                                                                      \
                   INVOKE_PROPERTYGET,                                                                       \
                   {{u"Index", VT_I4}, {u"pVal", VT_BYREF | VT_VARIANT, kRetval}}},                          \
        PropertyGet(u"_NewEnum", DISPID_NEWENUM, VT_UNKNOWN)

constexpr MemberInfo kWindowsMembers[] = {
    VARNOK_COLLECTION_MEMBERS(kWindowsCount),
    {u"Add", 0x259, INVOKE_FUNC, {}},
};

constexpr MemberInfo kImagesMembers[] = {VARNOK_COLLECTION_MEMBERS(kImagesCount)};

#undef VARNOK_COLLECTION_MEMBERS

// Count, Item and _NewEnum, which both collections offer in that order.
template <class I> constexpr std::array<platform::com::DispatchEntry, 3> CollectionEntries(DISPID countId) {
    return {
        DispatchTo<&I::get_Count>(countId, INVOKE_PROPERTYGET),
        DispatchTo<&I::get_Item>(0x0, INVOKE_PROPERTYGET),
        DispatchTo<&I::get__NewEnum>(DISPID_NEWENUM, INVOKE_PROPERTYGET),
    };
}

} // namespace

const platform::com::InterfaceInfo kQuorvelWindowInterface = {u"QuorvelWindow", IID_QuorvelWindow, nullptr,
                                                              kWindowMembers};
const platform::com::InterfaceInfo kQuorvelWindowsInterface = {u"QuorvelWindows", IID_QuorvelWindows, nullptr,
                                                               kWindowsMembers};
const platform::com::InterfaceInfo kImagesInterface = {u"Images", IID_Images, nullptr, kImagesMembers};

std::span<const platform::com::DispatchEntry> CLComInterface<QuorvelWindow>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&QuorvelWindow::Close>(0x3e8, INVOKE_FUNC),
        DispatchTo<&QuorvelWindow::Print>(0x3e9, INVOKE_FUNC),
    };
    return table;
}

std::span<const platform::com::DispatchEntry> CLComInterface<QuorvelWindows>::Table() {
    // The lambda runs at compile time, so the table is a constant and the span returned below
    // stays valid for the whole run.
    static constexpr auto table = [] {
        // Three shared entries plus Add at index 3. A further member needs a larger size here and
        // a line in kWindowsMembers.
        std::array<platform::com::DispatchEntry, 4> entries{};
        const auto collection = CollectionEntries<QuorvelWindows>(kWindowsCount);
        std::copy(collection.begin(), collection.end(), entries.begin());
        entries[3] = DispatchTo<&QuorvelWindows::Add>(0x259, INVOKE_FUNC);
        return entries;
    }();
    return table;
}

std::span<const platform::com::DispatchEntry> CLComInterface<Images>::Table() {
    static constexpr auto table = CollectionEntries<Images>(kImagesCount);
    return table;
}

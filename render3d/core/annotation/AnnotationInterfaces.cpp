/*
 * Describes the two annotation interfaces twice: as member lists with names and parameter types,
 * and as dispatch tables that lead a member number to its C++ method. Both must agree on numbers
 * and invocation kinds, so a new member needs an entry in each.
 */
#include "render3d/core/annotation/AnnotationInterfaces.h"

#include <vector>

using platform::com::DispatchTo;
using platform::com::MemberInfo;

namespace {

constexpr MemberInfo kAnnotationsMembers[] = {
    {u"Add", 0x1f4, INVOKE_FUNC, {}},
    {u"Open", 0x1f5, INVOKE_FUNC, {{u"FileName", VT_BSTR}}},
};

constexpr MemberInfo kAnnotationMembers[] = {
    {u"SaveAs", 0x384, INVOKE_FUNC, {{u"FileName", VT_BSTR}}},
};

} // namespace

// No base interface is given here, while Annotation below names the document interface as its
// base.
const platform::com::InterfaceInfo kAnnotationsInterface = {u"Annotations", IID_Annotations, nullptr,
                                                            kAnnotationsMembers};
const platform::com::InterfaceInfo kAnnotationInterface = {u"Annotation", IID_Annotation,
                                                           &kModelDocumentInterface, kAnnotationMembers};

std::span<const platform::com::DispatchEntry> CLComInterface<Annotations>::Table() {
    static constexpr platform::com::DispatchEntry table[] = {
        DispatchTo<&Annotations::Add>(0x1f4, INVOKE_FUNC),
        DispatchTo<&Annotations::Open>(0x1f5, INVOKE_FUNC),
    };
    return table;
}

std::span<const platform::com::DispatchEntry> CLComInterface<Annotation>::Table() {
    // The members of IModelDocument first, as the interface extends it.
    static const std::vector<platform::com::DispatchEntry> table = [] {
        // The vector is built once, at the first call, and being static it keeps the returned span
        // valid for the rest of the program.
        const auto document = CLComInterface<IModelDocument>::Table();
        std::vector<platform::com::DispatchEntry> entries(document.begin(), document.end());
        entries.push_back(DispatchTo<&Annotation::SaveAs>(0x384, INVOKE_FUNC));
        return entries;
    }();
    return table;
}

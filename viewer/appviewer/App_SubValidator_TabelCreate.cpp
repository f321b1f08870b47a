/*
 * Mirrors a quantification into a two-level table in which a channel's index is its position at
 * the root and an element's index its position below the channel. Check compares change counts to
 * see whether there is work, then walks channels and elements and replaces only the nodes that
 * differ. The table is registered with the table manager under a resource id, and readers learn of
 * a change through a description holding that id and a rising version. The channel and element
 * counts of the last pass tell which surplus positions to remove.
 */
#include "viewer/appviewer/App_SubValidator_TabelCreate.h"

#include "Applications/core/QuantificationManager.h"
#include "automation/reports/App_QuantTable.h"
#include "foundation/LSubject.h"

#include <tuple>
#include <vector>

namespace {

using STableDescription = TCApp_ResourceManager<CApp_QuantTable>::SResourceDescription;
using SQuantificationDescription = TCApp_ResourceManager<CApp_Quantification>::SResourceDescription;

// Removes the children at positions first up to (not including) end; true when one was found.
bool RemoveFrom(const CApp_QuantTable_TableAccess& table, int first, int end) {
    bool removed = false;
    // Positions without a child, such as those of hidden channels, are passed over. When the count
    // has grown, first is not below end and the loop does not run.
    for (int position = first; position < end; ++position)
        if (auto child = table.FindByRealPosition(position)) {
            CApp_QuantTable_Access::RemoveAndDelete(std::move(child));
            removed = true;
        }
    return removed;
}

// An entry as the table shows it: its name, its text and its colour.
using SShownEntry = std::tuple<CString, CString, COLORREF>;

// The text results of an element, in their order, as its entries show them.
std::vector<SShownEntry> TextEntries(const CLSubject& results, COLORREF colour) {
    std::vector<SShownEntry> entries;
    for (int i = 0; i < results.GetParamCount(); ++i) {
        const CString name = results.GetNameAt(i);
        CString text;
        // A result that does not read as text is left out, so the table and the later comparison
        // see the same selection of results.
        if (results.GetValueByName(name, text))
            entries.emplace_back(name, text, colour);
    }
    return entries;
}

// The entries the element's table shows; none for another kind of node.
std::vector<SShownEntry> ShownEntries(const CApp_QuantTable_Access& element) {
    std::vector<SShownEntry> entries;
    const auto* table = dynamic_cast<const CApp_QuantTable_TableAccess*>(&element);
    // A failed cast leaves table null and ends the loop before its first pass, which yields the
    // empty list.
    for (int i = 0; table && i < table->GetChildCount(); ++i) {
        const std::unique_ptr<CApp_QuantTable_Access> child = table->GetChild(i);
        const auto* entry = dynamic_cast<const CApp_QuantTable_EntryAccess*>(child.get());
        CString name, text, unit;
        COLORREF colour = 0;
        // The entries have no unit, which does not read.
        if (entry) {
            entry->GetValues(name, text, unit, colour);
            entries.emplace_back(name, text, colour);
        }
    }
    return entries;
}

} // namespace

CApp_SubValidator_TabelCreate::CApp_SubValidator_TabelCreate()
    : m_table(std::make_unique<CApp_QuantTable>(2)) {
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance()) {
        // Without a table manager the id stays 0, which the destructor takes as never registered.
        m_tableResourceId = tables->RegisterName(L"CApp_SubValidator_TabelCreate");
        tables->SetObject(m_tableResourceId, m_table.get());
    }
}

CApp_SubValidator_TabelCreate::~CApp_SubValidator_TabelCreate() {
    if (CApp_TableManager* tables = CApp_TableManager::GetInstance(); tables && m_tableResourceId != 0) {
        // The manager's pointer is cleared while the table still exists; m_table is freed only
        // after this body.
        tables->SetObject(m_tableResourceId, nullptr);
        tables->Unregister(m_tableResourceId);
    }
}

void CApp_SubValidator_TabelCreate::SetParameterIds(uint32_t quantificationId, uint32_t tableDescriptionId,
                                                    uint32_t channelsId) {
    m_quantificationId = quantificationId;
    m_tableDescriptionId = tableDescriptionId;
    m_channelsId = channelsId;
    CountChange();
}

void CApp_SubValidator_TabelCreate::Check() {
    CLSubject* subject = GetSubject();
    if (!subject)
        return;
    bool selectionChanged = false;
    if (m_channelsId != 0) {
        const uint32_t count = subject->GetParamChangeCount(m_channelsId);
        selectionChanged = count != m_seenChannelsCount;
        m_seenChannelsCount = count;
    }
    const uint32_t quantificationCount = subject->GetParamChangeCount(m_quantificationId);
    if (!selectionChanged && quantificationCount == m_seenQuantificationCount)
        return;
    SQuantificationDescription description;
    CApp_QuantificationManager* manager = GetQuantificationManager();
    if (!subject->GetValue(m_quantificationId, description) || description.id == 0 || !manager)
        return;
    const CApp_Quantification* quantification = manager->GetObject(description.id);
    const std::unique_ptr<CApp_QuantTable_TableAccess> root = m_table->GetTableAccess();
    if (!quantification || !root)
        return;
    const int channels = quantification->GetChannelCount();
    const int elements = quantification->GetROICount();
    CLSubject selection;
    if (m_channelsId != 0)
        subject->GetValue(m_channelsId, selection);
    bool changed = false;
    for (int c = 0; c < channels; ++c) {
        auto found = root->FindByRealPosition(c);
        bool shown = true;
        // The selection is matched by place, the name serving only to read the flag. With the
        // flags true and false for three channels, channel 0 is shown, 1 is hidden, and 2 is shown
        // because it lies beyond the selection. A flag that does not read also counts as shown.
        if (c < selection.GetParamCount() && !selection.GetValueByName(selection.GetNameAt(c), shown))
            shown = true;
        if (!shown) {
            if (found) {
                CApp_QuantTable_Access::RemoveAndDelete(std::move(found));
                changed = true;
            }
            continue;
        }
        // Until the release below, both pointers hold the same access object. The release is what
        // keeps it from being deleted twice, and it is done only when the cast succeeded, so that
        // otherwise found still frees the object.
        std::unique_ptr<CApp_QuantTable_TableAccess> channel(
            dynamic_cast<CApp_QuantTable_TableAccess*>(found.get()));
        if (channel) {
            found.release();
        } else {
            channel = root->AddTable(c);
            CString head;
            // Positions count from 0 but the heading from 1: position 0 reads "Channel 1".
            head.Format(L"Channel %d", c + 1);
            channel->SetHead(head, L"");
            changed = true;
        }
        for (int e = 0; e < elements; ++e) {
            const uint32_t id = quantification->FindElementInfo(c, e);
            CLSubject results;
            COLORREF colour = 0;
            bool updated = false;
            quantification->GetElementData(id, results, colour, updated);
            const std::vector<SShownEntry> entries = TextEntries(results, colour);
            // An element keeps its table while it is the same element showing the same results: a
            // channel computed after the table was made, or a fit done again, shows its new values.
            auto element = channel->FindByRealPosition(e);
            uint32_t stored = 0;
            if (element && element->GetCustomData(stored) && stored == id &&
                ShownEntries(*element) == entries)
                continue;
            // The outdated table goes before a new one is added at the same position.
            if (element)
                CApp_QuantTable_Access::RemoveAndDelete(std::move(element));
            changed = true;
            auto added = channel->AddTable(e);
            CString name;
            quantification->GetElementName(c, e, name);
            added->SetHead(name, L"");
            // The id stored here is what the next pass compares to tell whether position e still
            // holds the same element.
            added->SetCustomData(id);
            for (const auto& [resultName, text, entryColour] : entries)
                added->AddEntry()->SetValues(resultName, text, L"", entryColour);
        }
        // RemoveFrom stands on the left of the || so that it runs even when changed is already
        // true. After a drop from 5 elements to 3 it removes positions 3 and 4. It needs the count
        // of the previous pass, which is why the members are updated only after the loops.
        changed = RemoveFrom(*channel, elements, m_elementCount) || changed;
    }
    changed = RemoveFrom(*root, channels, m_channelCount) || changed;
    m_channelCount = channels;
    m_elementCount = elements;
    // The resource id is the same in every publication, so the version is what sets a new
    // description apart from the last. A pass that altered nothing publishes nothing.
    if (changed)
        subject->SetValue(m_tableDescriptionId, STableDescription{m_tableResourceId, ++m_version});
    // Stored only by a pass that got this far. If the description, the manager or the object was
    // lacking, a changed quantification stays unseen and the next Check tries again.
    m_seenQuantificationCount = quantificationCount;
}

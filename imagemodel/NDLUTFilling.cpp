/*
 * Chooses the colour source for a table and writes it entry by entry. An enabled composite comes
 * first and ends the work; otherwise a built-in name wins over a catalogue file, and naming and
 * inversion follow. Composites borrow their two source tables from the catalogue and give them
 * back after the fill. All entry memory is reached through WithEntries, so the entry views may be
 * used only inside its callbacks.
 */
#include "imagemodel/NDLUTFilling.h"

#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDColourSchemes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The composite's tables are taken at this size, the scale of its window too.
constexpr int32_t kCompositeEntries = 65536;

// The entry a window bound falls on; a bound outside the 0 to 65536 scale marks none.
std::optional<uint32_t> EntryOfBound(int32_t bound, uint32_t n) {
    // With 256 entries, bound 32768 gives 127.5 and so entry 127, and 65536 gives 255. Truncation
    // goes towards zero, so a bound less than one entry outside the scale still marks the end:
    // -100 gives -0.39 and entry 0.
    const double entry = std::trunc(double(bound) * double(n - 1) / kCompositeEntries);
    if (entry < 0 || entry > double(n - 1))
        return std::nullopt;
    return uint32_t(entry);
}

// A table of the catalogue, held for the length of a fill.
class CHeldTable {
public:
    // Pairs AddLUTReference with the release in the destructor, so early returns and exceptions
    // give the reference back too. Copying is deleted because a copy would release the same
    // reference twice.
    CHeldTable(CDBLookUpTables& catalogue, const CNDLUTDescription& description)
        : m_catalogue(catalogue), m_table(catalogue.AddLUTReference(description, kCompositeEntries, false)) {}
    ~CHeldTable() { m_catalogue.ReleaseLUTReference(m_table); }
    CHeldTable(const CHeldTable&) = delete;
    CHeldTable& operator=(const CHeldTable&) = delete;

    CNDLookUpTable* Get() const { return m_table; }

private:
    CDBLookUpTables& m_catalogue;
    CNDLookUpTable* m_table;
};

// The inner table inside the window, the outer one around it; the table's ends and the window's
// bounds are marked with the end colours of the two tables.
void FillComposite(const CLUTInteractorPersistentData& data, CNDLookUpTable& table,
                   CDBLookUpTables& catalogue) {
    CheckLUT(table.GetDimensionCount() == 1, L"NDLUTDescription", 279);
    const CHeldTable inner(catalogue, data.inner);
    const CHeldTable outer(catalogue, data.outer);
    // Without both sources the target keeps its entries.
    if (!inner.Get() || !outer.Get())
        return;
    const int64_t lo = data.windowStart;
    const int64_t hi = data.windowEnd;
    // The callbacks are nested because all three memories must be open at once while the loop
    // copies between them.
    inner.Get()->WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& a) {
        outer.Get()->WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& b) {
            table.WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& d) {
                const uint32_t n = d.GetCount();
                const uint32_t nA = a.GetCount();
                const uint32_t nB = b.GetCount();
                if (n == 0 || nA == 0 || nB == 0)
                    return;
                for (uint32_t i = 0; i < n; ++i) {
                    // Places entry i on the window's scale: entry 128 of 256 lies at 32768. The
                    // last one, 255, lies at 65280 and not at 65536, which is one reason the ends
                    // are set separately below.
                    const int64_t x = int64_t(NDMulDiv(i, kCompositeEntries, n));
                    // Both bounds belong to the window; its start maps to the inner table's entry
                    // 0 and its end to nA - 1. A start above the end matches no entry, so hi - lo
                    // is never negative in the division.
                    if (lo <= x && x <= hi) {
                        // An empty window shows the inner table's first colour.
                        const uint64_t k =
                            hi == lo ? 0 : NDMulDiv(uint64_t(x - lo), nA - 1, uint64_t(hi - lo));
                        d.CopyRGB(i, a, uint32_t(k));
                    } else {
                        // The factor nB + 1 can overshoot, hence the limit: for nB = 256 and n =
                        // 65536 the last entry would get 256, one past the end.
                        const uint64_t k = std::min<uint64_t>(NDMulDiv(uint64_t(nB) + 1, i, n), nB - 1);
                        d.CopyRGB(i, b, uint32_t(k));
                    }
                }
                // The ends come before the window's bounds, so that where both fall on one entry
                // the inner colour wins. A window from 0 to 65536 thus shows the inner table's
                // first and last colour at the ends.
                d.CopyRGB(0, b, 0);
                d.CopyRGB(n - 1, b, nB - 1);
                if (const auto start = EntryOfBound(data.windowStart, n))
                    d.CopyRGB(*start, a, 0);
                if (const auto end = EntryOfBound(data.windowEnd, n))
                    d.CopyRGB(*end, a, nA - 1);
            });
        });
    });
}

} // namespace

void FillLookUpTable(const CNDLUTDescription& description, CNDLookUpTable* table,
                     CDBLookUpTables& catalogue) {
    if (!CNDLUTDescription::IsValid(&description) || !table)
        return;
    // A composite returns before naming and inversion, so the description's own inverted flag has
    // no effect on it.
    if (const CLUTInteractorPersistentData* data = description.GetInteractorData();
        data && data->enable >= 0) {
        FillComposite(*data, *table, catalogue);
        return;
    }
    const int32_t id = CNDLUTDescription::GetBuiltInID(description.GetName());
    if (id != CNDLUTDescription::kNoBuiltInScheme)
        table->FillScheme(id);
    else if (catalogue.IsCatalogueFile(description.GetFilePath()))
        FillFromFile(description, *table);
    // Must precede Invert, which wraps the current name in "Inv(...)" and clears the comment; the
    // other way round, this call would overwrite both.
    table->SetNameAndComment(description.GetName(), description.GetDescriptionText());
    if (description.IsInverted())
        table->Invert();
}

bool FillFromFile(const CNDLUTDescription& description, CNDLookUpTable& table) {
    std::vector<uint32_t> colours;
    if (!description.ReadColors(colours) || colours.empty())
        return false;
    // A view on the vector's memory, four bytes per colour, so the vector must outlive the fill.
    const CNDLUTEntries file(reinterpret_cast<BYTE*>(colours.data()), uint32_t(colours.size()));
    table.WithEntries(KetraVessamo::VeskFlushNone, [&](CNDLUTEntries& entries) {
        const uint32_t n = entries.GetCount();
        const uint32_t m = file.GetCount();
        for (uint32_t i = 0; i < n; ++i) {
            // Equal counts need their own branch: the formula below would give entry 128 of 256
            // the position 127.5 and blend two colours instead of copying one.
            if (m == n) {
                entries.CopyRGB(i, file, i);
                continue;
            }
            // For four entries from a file of three, entry 3 falls on 3 / 4 * 2 = 1.5, halfway
            // between file entries 1 and 2. A file with one colour gives position 0 throughout,
            // and the limit on next keeps it inside the file.
            const double t = double(i) / double(n) * double(m - 1);
            const uint32_t k = uint32_t(t);
            const double f = t - k;
            const uint32_t next = std::min(k + 1, m - 1);
            BYTE below[3];
            BYTE above[3];
            file.GetRGB(k, below[0], below[1], below[2]);
            file.GetRGB(next, above[0], above[1], above[2]);
            auto mix = [f](BYTE from, BYTE to) { return BYTE(std::trunc(from * (1 - f) + to * f)); };
            entries.SetRGB(i, mix(below[0], above[0]), mix(below[1], above[1]), mix(below[2], above[2]));
        }
    });
    return true;
}

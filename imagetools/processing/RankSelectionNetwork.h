#pragma once
// A comparator network that puts the value of one rank of n values in its place: Batcher's odd-even merge
// sort of n, keeping only the comparators that decide that rank. Its comparisons do not depend on the
// values, so it runs on many windows side by side, one window a lane of a vector.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The comparators of the network for the value of that rank (0: the smallest) among n values, in order;
// each pair names the position that gets the smaller value, then the one that gets the larger.
constexpr std::vector<std::pair<uint16_t, uint16_t>> RankSelectingComparators(size_t n, size_t rank) {
    std::vector<std::pair<uint16_t, uint16_t>> all;
    for (size_t p = 1; p < n; p *= 2)
        for (size_t s = p; s >= 1; s /= 2)
            for (size_t j = s % p; j + s < n; j += 2 * s)
                for (size_t i = 0; i < s && i + j + s < n; ++i)
                    if ((i + j) / (2 * p) == (i + j + s) / (2 * p))
                        all.emplace_back(uint16_t(i + j), uint16_t(i + j + s));
    // From the last comparator back: one is needed when a position it writes is read by a needed one
    // after it, or is the rank's own.
    std::vector<bool> decides(n, false), needed(all.size(), false);
    if (rank < n)
        decides[rank] = true;
    for (size_t c = all.size(); c-- > 0;)
        if (decides[all[c].first] || decides[all[c].second])
            needed[c] = decides[all[c].first] = decides[all[c].second] = true;
    std::vector<std::pair<uint16_t, uint16_t>> kept;
    for (size_t c = 0; c < all.size(); ++c)
        if (needed[c])
            kept.push_back(all[c]);
    return kept;
}

// One comparator over values of the compiler's vectors (their lanes compared and chosen one by one where
// the processor has no such instruction).
template <typename Vector> inline void CompareAndOrder(Vector& low, Vector& high) {
    const Vector a = low, b = high;
    low = a < b ? a : b;
    high = a < b ? b : a;
}

class CRankSelectionNetwork {
public:
    CRankSelectionNetwork(size_t n, size_t rank)
        : m_n(n), m_rank(rank), m_comparators(RankSelectingComparators(n, rank)) {}

    size_t GetSize() const { return m_n; }
    size_t GetRank() const { return m_rank; }
    const std::vector<std::pair<uint16_t, uint16_t>>& GetComparators() const { return m_comparators; }

    // values[i] holds value i of each lane's window; afterwards values[rank] holds the value of that rank
    // of each window, the other values a mix.
    template <typename Vector> void Select(Vector* values) const {
        for (const auto& [low, high] : m_comparators)
            CompareAndOrder(values[low], values[high]);
    }

private:
    size_t m_n;
    size_t m_rank;
    std::vector<std::pair<uint16_t, uint16_t>> m_comparators;
};

// The same network for a size known when compiling, its comparators written out one after the other: the
// values stay in registers rather than going through memory between comparators.
template <size_t n, size_t rank> class TCFixedRankSelectionNetwork {
public:
    static constexpr size_t kComparatorCount = RankSelectingComparators(n, rank).size();
    static constexpr std::array<std::pair<uint16_t, uint16_t>, kComparatorCount> kComparators = [] {
        const std::vector<std::pair<uint16_t, uint16_t>> comparators = RankSelectingComparators(n, rank);
        std::array<std::pair<uint16_t, uint16_t>, kComparatorCount> fixed{};
        for (size_t c = 0; c < kComparatorCount; ++c)
            fixed[c] = comparators[c];
        return fixed;
    }();

    template <typename Vector> static void Select(Vector* values) {
        Apply(values, std::make_index_sequence<kComparatorCount>());
    }

private:
    template <typename Vector, size_t... c> static void Apply(Vector* values, std::index_sequence<c...>) {
        (CompareAndOrder(values[kComparators[c].first], values[kComparators[c].second]), ...);
    }
};

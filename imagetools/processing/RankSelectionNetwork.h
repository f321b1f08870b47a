#pragma once
// A comparator network that puts the value of one rank of n values in its place: Batcher's odd-even merge
// sort of n, keeping only the comparators that decide that rank. Its comparisons do not depend on the
// values, so it runs on many windows side by side, one window a lane of a vector.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CRankSelectionNetwork {
public:
    // The network for the value of that rank (0: the smallest) among n values.
    CRankSelectionNetwork(size_t n, size_t rank);

    size_t GetSize() const { return m_n; }
    size_t GetRank() const { return m_rank; }
    const std::vector<std::pair<uint16_t, uint16_t>>& GetComparators() const { return m_comparators; }

    // values[i] holds value i of each lane's window, Vector a vector of samples of the compiler's (its
    // lanes compared and chosen one by one where the processor has no such instruction); afterwards
    // values[rank] holds the value of that rank of each window, the other values a mix.
    template <typename Vector> void Select(Vector* values) const {
        for (const auto& [low, high] : m_comparators) {
            const Vector a = values[low], b = values[high];
            values[low] = a < b ? a : b;
            values[high] = a < b ? b : a;
        }
    }

private:
    size_t m_n;
    size_t m_rank;
    // Each pair: the position that gets the smaller value, then the one that gets the larger.
    std::vector<std::pair<uint16_t, uint16_t>> m_comparators;
};

#include "imagetools/processing/RankSelectionNetwork.h"

CRankSelectionNetwork::CRankSelectionNetwork(size_t n, size_t rank) : m_n(n), m_rank(rank) {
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
    for (size_t c = 0; c < all.size(); ++c)
        if (needed[c])
            m_comparators.push_back(all[c]);
}

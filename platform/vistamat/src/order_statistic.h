// The k-th smallest of a handful of values (a median, a quartile), as
// std::nth_element finds it, but partitioning without branches: the values of
// noisy measurements fall in no order a processor could predict, and the
// mispredicted branches would cost more than the comparisons themselves.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace vistamat {

// Returns the value that sorting values[0, count) would put at index k (k <
// count). The values are left in any order; `scratch` is working memory.
template <class T>
T KthSmallest(T* values, size_t count, size_t k, std::vector<T>& scratch) {
    if (scratch.size() < count) scratch.resize(count);
    T* from = values;
    T* to = scratch.data();
    size_t n = count;
    constexpr size_t kFew = 16;  // sorted by insertion below this
    while (n > kFew) {
        // The median of three as the pivot: a value of the range, so each round
        // removes at least that one.
        T a = from[0], b = from[n / 2], c = from[n - 1];
        if (b < a) std::swap(a, b);
        if (c < b) b = a < c ? c : a;
        const T pivot = b;
        // The values below the pivot to the front of `to`, the others to its back
        // (in reverse); both stores every time, the comparison moves one end on.
        // (The ends as pointers: this loop is the selection's cost. The last
        // value alone, so that the back's end stays within `to`.)
        T* low = to;
        T* high = to + n - 1;
        for (size_t i = 0; i + 1 < n; ++i) {
            const T v = from[i];
            *low = v;
            *high = v;
            const size_t isBelow = v < pivot;
            low += isBelow;
            high += isBelow;
            --high;
        }
        *low = *high = from[n - 1];
        low += from[n - 1] < pivot;
        const size_t below = static_cast<size_t>(low - to), rest = n - below;
        if (k < below) {
            std::swap(from, to);
            n = below;
            continue;
        }
        // Of the others, those equal to the pivot, and those above it.
        const T* others = to + below;
        T* above = from;
        for (size_t i = 0; i < rest; ++i) {
            const T v = others[i];
            *above = v;
            above += pivot < v;
        }
        const size_t equal = rest - static_cast<size_t>(above - from);
        if (k < below + equal) return pivot;
        k -= below + equal;
        n = rest - equal;
    }
    for (size_t i = 1; i < n; ++i) {
        const T v = from[i];
        size_t j = i;
        for (; j > 0 && v < from[j - 1]; --j) from[j] = from[j - 1];
        from[j] = v;
    }
    return from[k];
}

// Returns the value that sorting the values of kLists lists together would put
// at index k (k < their count), each list sorted (ascending) already. Each
// round drops, from the list whose value at index ceil(k / kLists) - 1 (or
// its last) is least, its values up to that one: fewer than k values sort
// before any of them, so k falls by as many. A few rounds, of a few
// comparisons each, where a selection would go through every value.
template <class T, size_t kLists>
T KthSmallestOfSorted(const T* const (&lists)[kLists], const size_t (&counts)[kLists], size_t k) {
    const T* from[kLists];
    size_t left[kLists], live = 0;
    for (size_t i = 0; i < kLists; ++i) {
        if (counts[i] == 0) continue;
        from[live] = lists[i];
        left[live++] = counts[i];
    }
    while (k > 0 && live > 1) {
        // (By all kLists, empty or not: a step no larger, and no division.)
        const size_t step = (k + kLists - 1) / kLists;
        size_t least = 0, drop = std::min(step, left[0]);
        T leastValue = from[0][drop - 1];
        for (size_t i = 1; i < live; ++i) {
            const size_t at = std::min(step, left[i]);
            const T v = from[i][at - 1];
            // Selected without a branch: which list holds the least is noise.
            const bool less = v < leastValue;
            least = less ? i : least;
            drop = less ? at : drop;
            leastValue = less ? v : leastValue;
        }
        from[least] += drop;
        left[least] -= drop;
        k -= drop;
        if (left[least] == 0) {
            --live;
            from[least] = from[live];
            left[least] = left[live];
        }
    }
    if (live == 1) return from[0][k];
    T least = from[0][0];
    for (size_t i = 1; i < live; ++i) least = std::min(least, from[i][0]);
    return least;
}

}  // namespace vistamat

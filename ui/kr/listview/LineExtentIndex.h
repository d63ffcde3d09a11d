#pragma once
// LineExtentIndex: prefix sums of a list's line extents (line size plus gap), kept in a Fenwick tree of doubles,
// so a pass or a scroll-to asks for the position of a line, or the line at a position, in O(log n) and a
// changed line costs O(log n), never a walk over the whole list. Sums of whole numbers are exact.
//
// Extents that are negative or not finite count as 0, so the positions never run backwards.
#include <cstdint>
#include <span>
#include <vector>

namespace Travok::UI::KrGUI {

class LineExtentIndex {
public:
    LineExtentIndex() = default;

    // Replaces every line (O(n)).
    void Assign(std::span<const double> extents);
    void Clear() noexcept;
    int32_t Count() const noexcept { return static_cast<int32_t>(m_Values.size()); }
    // ArgumentOutOfRangeException outside [0, Count()).
    double Extent(int32_t line) const;
    void Set(int32_t line, double extent);
    // Sum of the first `count` lines; ArgumentOutOfRangeException outside [0, Count()].
    double PrefixSum(int32_t count) const;
    double Total() const { return PrefixSum(Count()); }
    // The line whose span [PrefixSum(i), PrefixSum(i + 1)) holds pos; the first line for positions before the
    // start, the last for positions at or past the end; -1 without lines.
    int32_t LineAt(double pos) const;

private:
    static double Sanitize(double v) noexcept { return v > 0 && v < 1.7976931348623157e308 ? v : 0.0; }
    std::vector<double> m_Values;  // the extents as stored
    std::vector<double> m_Tree;    // 1-based Fenwick tree
    int32_t m_TopBit = 0;          // highest power of two not above Count()
};

}  // namespace Travok::UI::KrGUI

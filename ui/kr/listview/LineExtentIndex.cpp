/*
 * Answers position questions about a list of line extents from partial sums. Assign builds the
 * values and the tree together, Set pushes a difference up the tree, and PrefixSum and LineAt read
 * it in opposite directions.
 */
#include "ui/kr/listview/LineExtentIndex.h"

#include "engine/base/Exceptions.h"

namespace Travok::UI::KrGUI {

void LineExtentIndex::Assign(std::span<const double> extents) {
    const std::size_t n = extents.size();
    m_Values.resize(n);
    // Slot 0 stays unused, since the tree counts from 1.
    m_Tree.assign(n + 1, 0.0);
    for (std::size_t i = 0; i < n; ++i) {
        m_Values[i] = Sanitize(extents[i]);
        m_Tree[i + 1] += m_Values[i];
        // Adding the lowest set bit gives the parent: node 6 has lowest bit 2, so its finished sum
        // goes to node 8. Handing sums up once per node builds the tree in O(n).
        const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
        if (parent <= n) m_Tree[parent] += m_Tree[i + 1];
    }
    m_TopBit = 1;
    while (static_cast<std::size_t>(m_TopBit) * 2 <= n) m_TopBit *= 2;
    if (n == 0) m_TopBit = 0;
}

void LineExtentIndex::Clear() noexcept {
    m_Values.clear();
    m_Tree.clear();
    m_TopBit = 0;
}

double LineExtentIndex::Extent(int32_t line) const {
    if (line < 0 || line >= Count()) throw Engine::ArgumentOutOfRangeException("line");
    return m_Values[static_cast<std::size_t>(line)];
}

void LineExtentIndex::Set(int32_t line, double extent) {
    if (line < 0 || line >= Count()) throw Engine::ArgumentOutOfRangeException("line");
    const double value = Sanitize(extent);
    // The tree holds sums, so it needs the change rather than the new value.
    const double delta = value - m_Values[static_cast<std::size_t>(line)];
    m_Values[static_cast<std::size_t>(line)] = value;
    if (delta == 0) return;
    for (int64_t i = line + 1; i <= Count(); i += i & -i) m_Tree[static_cast<std::size_t>(i)] += delta;
}

double LineExtentIndex::PrefixSum(int32_t count) const {
    if (count < 0 || count > Count()) throw Engine::ArgumentOutOfRangeException("count");
    double sum = 0;
    // A count of 7 adds nodes 7, 6 and 4.
    for (int64_t i = count; i > 0; i -= i & -i) sum += m_Tree[static_cast<std::size_t>(i)];
    return sum;
}

int32_t LineExtentIndex::LineAt(double pos) const {
    const int32_t n = Count();
    if (n == 0) return -1;
    if (!(pos > 0)) return 0;  // before the start, and NaN
    // The largest count whose prefix sum is at most pos: that many lines lie wholly before pos.
    int64_t index = 0;
    double remaining = pos;
    for (int64_t step = m_TopBit; step > 0; step /= 2) {
        const int64_t next = index + step;
        if (next <= n && m_Tree[static_cast<std::size_t>(next)] <= remaining) {
            index = next;
            remaining -= m_Tree[static_cast<std::size_t>(next)];
        }
    }
    return index >= n ? n - 1 : static_cast<int32_t>(index);
}

}  // namespace Travok::UI::KrGUI

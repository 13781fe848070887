// Tables with one row per value of an enum whose values run 0, 1, ... Count - 1. The table's size is
// checked against the count at compile time, so a value added without its row fails to build instead
// of reading past the table.
#pragma once

#include <cstddef>

template <std::size_t Count, class Row, std::size_t N, class Enum>
constexpr const Row& rowOf(const Row (&table)[N], Enum value) {
    static_assert(N == Count, "the table needs exactly one row per value of the enum");
    return table[static_cast<std::size_t>(value)];
}

// True when every row's `key` column holds its own index: the rows stand in the enum's order.
template <class Row, std::size_t N, class Key>
constexpr bool rowsInOrder(const Row (&table)[N], Key Row::*key) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(table[i].*key) != i) return false;
    return true;
}

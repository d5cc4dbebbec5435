// What the 32-entry tables share: checked 1-based access to a record and the search for
// free entries (records whose Enable is false).
#pragma once

#include "model/RuntimeError.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace quenlo::model {

// The record of entry Num; any other number than 1 to N raises the subscript error.
template <class Record, std::size_t N> Record &entryAt(std::array<Record, N> &records, int Num) {
    CheckSubscript(Num, 1, static_cast<long long>(N));
    return records[static_cast<std::size_t>(Num - 1)];
}

template <class Record, std::size_t N>
const Record &entryAt(const std::array<Record, N> &records, int Num) {
    CheckSubscript(Num, 1, static_cast<long long>(N));
    return records[static_cast<std::size_t>(Num - 1)];
}

// The record of entry Num, or nullptr for a number out of range (for setters that ignore it).
template <class Record, std::size_t N> Record *findEntry(std::array<Record, N> &records, int Num) {
    return Num >= 1 && static_cast<std::size_t>(Num) <= N
               ? &records[static_cast<std::size_t>(Num - 1)]
               : nullptr;
}

// The number of the first free entry, or 0 when every entry is in use.
template <class Record, std::size_t N> int firstFreeEntry(const std::array<Record, N> &records) {
    const auto it =
        std::find_if(records.begin(), records.end(), [](const Record &r) { return !r.Enable; });
    return it == records.end() ? 0 : static_cast<int>(it - records.begin()) + 1;
}

// Takes the first free entry (Enable true) and returns its number, or 0 when none is free.
template <class Record, std::size_t N> int takeFreeEntry(std::array<Record, N> &records) {
    const int Num = firstFreeEntry(records);
    if (Num != 0)
        records[static_cast<std::size_t>(Num - 1)].Enable = true;
    return Num;
}

template <class Record, std::size_t N> int countFreeEntries(const std::array<Record, N> &records) {
    return static_cast<int>(
        std::count_if(records.begin(), records.end(), [](const Record &r) { return !r.Enable; }));
}

} // namespace quenlo::model

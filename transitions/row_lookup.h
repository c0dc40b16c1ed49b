#pragma once
// Looking up an effect's row in a constant table by its number.

#include <cstddef>
#include <stdexcept>

namespace qv::fx {

// The row whose `number` is `number`; throws std::invalid_argument(`missing`)
// when the table has none, which in a constant expression stops the build.
template <typename Row, std::size_t N>
constexpr const Row& RowByNumber(const Row (&rows)[N], int number, const char* missing) {
    // Returned after the loop: g++ 10 (the compiler of the exported player's
    // build) cannot return a reference from inside it in a constant expression.
    const Row* found = nullptr;
    for (const Row& row : rows) {
        if (row.number == number) {
            found = &row;
            break;
        }
    }
    if (found == nullptr) throw std::invalid_argument(missing);
    return *found;
}

}  // namespace qv::fx

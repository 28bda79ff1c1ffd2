// Eight bytes at a time: what lets a scan over text test a 64-bit block of
// it at once rather than each byte on its own.
#pragma once

#include <cstdint>
#include <cstring>

// The high bit of each of the eight bytes.
constexpr uint64_t k_high_bits = 0x8080808080808080u;

// The eight bytes from `at` as one block; on a little-endian machine the
// first byte is the lowest.
inline uint64_t load_block(const void* at) {
  uint64_t block;
  std::memcpy(&block, at, sizeof(block));
  return block;
}

// The high bit of every byte of block that equals c, and of no other byte:
// no carry runs from one byte into the next, so the lowest mark is the
// first such byte and the highest the last.
constexpr uint64_t bytes_equal(uint64_t block, unsigned char c) {
  constexpr uint64_t k_low_bits = ~k_high_bits;
  uint64_t zero_where_equal = block ^ (0x0101010101010101u * c);
  return ~(((zero_where_equal & k_low_bits) + k_low_bits) | zero_where_equal |
           k_low_bits);
}

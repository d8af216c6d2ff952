// Reads a fuzzer's bytes as a stream of small values; past the end every
// read gives 0, so any input is a complete program of calls.
#ifndef PTSEQ_FUZZ_FUZZ_INPUT_H
#define PTSEQ_FUZZ_FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace ptseq_fuzz {

class input {
 public:
  input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A value in lo ... hi (inclusive), taking one byte.
  int small(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
  // A 32-bit value, taking four bytes; its edge values come often.
  int int32() {
    switch (byte() % 8) {
      case 0:
        return 0;
      case 1:
        return -1;
      case 2:
        return INT32_MAX;
      case 3:
        return INT32_MIN;
      default: {
        std::uint32_t v = 0;
        for (int k = 0; k < 4; k++) v = v << 8 | byte();
        std::int32_t s;
        std::memcpy(&s, &v, sizeof s);
        return s;
      }
    }
  }
  // A 64-bit value, taking eight bytes.
  std::uint64_t uint64() {
    std::uint64_t v = 0;
    for (int k = 0; k < 8; k++) v = v << 8 | byte();
    return v;
  }
  // The next `length` bytes (fewer at the end) as a string.
  std::string bytes(std::size_t length) {
    const std::size_t n = pos_ + length <= size_ ? length : size_ - pos_;
    std::string s(reinterpret_cast<const char *>(data_ + pos_), n);
    pos_ += n;
    return s;
  }
  // Everything not yet read.
  std::string rest() { return bytes(size_ - pos_); }

 private:
  const std::uint8_t *data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace ptseq_fuzz

#endif

#pragma once
// Bytes whose storage is not zeroed when it grows: a file's contents are read straight over it,
// so a large model file is written to memory once, not twice.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vyr {

// Room for N bytes, left as they are (libc++ 13 has no make_unique_for_overwrite).
inline std::unique_ptr<char[]> UninitialisedBytes(std::size_t N) {
#if __cpp_lib_smart_ptr_for_overwrite
  return std::make_unique_for_overwrite<char[]>(N);
#else
  return std::unique_ptr<char[]>(new char[N]);
#endif
}

class TByteBuffer {
public:
  char* Data() { return Storage.get(); }
  const char* Data() const { return Storage.get(); }
  std::size_t Size() const { return Length; }
  std::string_view View() const { return {Storage.get(), Length}; }

  // Keeps the first bytes up to the new size; bytes past the old size are left as they are.
  void Resize(std::size_t N) {
    if (N > Capacity) {
      auto Larger = UninitialisedBytes(N);
      if (Length != 0) std::memcpy(Larger.get(), Storage.get(), Length);
      Storage = std::move(Larger);
      Capacity = N;
    }
    Length = N;
  }
  void Clear() { Length = 0; }

private:
  std::unique_ptr<char[]> Storage;
  std::size_t Length = 0;
  std::size_t Capacity = 0;
};

} // namespace vyr

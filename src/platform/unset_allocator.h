#pragma once
// Storage whose elements start unset when it grows without a value given: for buffers that the
// threads filling them touch first, rather than the one that made them.

#include <memory>
#include <new>
#include <utility>

namespace vyr {

template <typename T> struct TUnsetAllocator : std::allocator<T> {
  template <typename U> struct rebind { using other = TUnsetAllocator<U>; };
  TUnsetAllocator() = default;
  template <typename U> TUnsetAllocator(const TUnsetAllocator<U>&) noexcept {}
  template <typename U> void construct(U* P) noexcept { ::new (static_cast<void*>(P)) U; }
  template <typename U, typename... TArgs> void construct(U* P, TArgs&&... Args) {
    ::new (static_cast<void*>(P)) U(std::forward<TArgs>(Args)...);
  }
};

} // namespace vyr

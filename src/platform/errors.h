#pragma once
// The errors that a model load can raise. Nothing in the loader catches them: they reach the
// main window's top-level handler, or vyr-info, which show their message.

#include <stdexcept>
#include <string>

namespace vyr {

// A token that is not a number of the expected kind.
class EConvertError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// An index outside a line list or a token list.
class EListError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A length that cannot be: a negative count of vertices or indices.
class ERangeError : public std::runtime_error {
public:
  ERangeError() : std::runtime_error("Range check error") {}
};

// "List index out of bounds (%d)" for the position asked for.
[[noreturn]] void RaiseListIndexError(long long Index);

} // namespace vyr

/*
 * Puts the index in decimal, sign included, into the thrown message.
 */
#include "platform/errors.h"

namespace vyr {

void RaiseListIndexError(long long Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

} // namespace vyr

#pragma once
// The document's drawing compiled once into a display list and replayed every frame. The list
// holds exactly the calls that Draw makes, so the picture is the same, but the vertices reach GL
// once per document instead of once per frame.

#include "model/vyr_file.h"

#include <cstdint>

namespace vyr {

class TModelDrawList {
public:
  TModelDrawList() = default;
  TModelDrawList(const TModelDrawList&) = delete;
  TModelDrawList& operator=(const TModelDrawList&) = delete;
  // The list goes with its context; nothing is called here, where that may be gone.
  ~TModelDrawList() = default;

  // Draws File through the list. Compiles the list first when there is none, or when it was
  // compiled for another document or scale; without a list from GL, draws in immediate mode.
  void Draw(const TDrovanVyrFile& File);
  // Deletes the list in the current context; the next Draw compiles anew. For a document that
  // changed in place or was replaced by another at the same address.
  void Reset();

private:
  uint32_t List = 0;
  const TDrovanVyrFile* Compiled = nullptr;
  float CompiledScale = 0;
};

} // namespace vyr

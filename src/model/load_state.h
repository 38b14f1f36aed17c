#pragma once
// What the block readers of one load share: the file's lines, the tokens of the line in hand, its
// index, whether the load stopped, the first report of a block that was not closed, and the layer
// images already asked for. The
// document makes one for each load and hands it to every reader.

#include "model/load_progress.h"
#include "model/texture_handle.h"
#include "platform/line_list.h"
#include "platform/token_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace vyr {

struct TLoadReport {
  bool Present = false;
  int32_t StartLine = 0; // the line that opened the unclosed block
  int32_t Line = 0;      // where the reader stopped
  std::string Message;
};

// The layer images asked for so far in one load, by the layer's file name: the first layer's hold
// on the image, or none when it could not be read. Later layers naming it share that hold instead
// of having the image resolved, read and uploaded again.
using TLayerImageMemo = std::unordered_map<std::string, const TTextureHandle*>;

struct TLoadState {
  explicit TLoadState(std::string_view Text) : Lines(Text) {}
  explicit TLoadState(TByteBuffer Bytes) : Lines(std::move(Bytes)) {}
  explicit TLoadState(TMappedFile File) : Lines(std::move(File)) {}

  const TLineList Lines;
  TTokenList Tokens;
  int32_t LineIndex = 0;
  bool Stop = false;
  TLoadReport Report;
  TLayerImageMemo LayerImages;
  TLoadProgress* Progress = nullptr; // none when no one watches
};

// Keeps the first report of the load; later ones change nothing. Shows nothing to the user: the
// document passes it on so that vyr-info can say why a load stopped.
void ReportLoadError(TLoadState& State, int32_t StartLine, int32_t Line, std::string_view Message);

// At the end of a block: the bytes before the line in hand count as read. Raises TLoadCancelled
// when the load was asked to give up.
void NoteProgress(const TLoadState& State);

} // namespace vyr

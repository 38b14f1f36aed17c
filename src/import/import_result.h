#pragma once
// What the converting child hands back to vyr-convert: the converted model as Vyr text, the
// images to put into the texture folder, the counts for the summary and the warnings; or why it
// failed.

#include "import/scene_to_vyr.h"
#include "import/texture_folder.h"
#include "platform/exit_status.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

inline constexpr int ConvertedStatus = DoneStatus;
inline constexpr int InputNotReadStatus = NotLoadedStatus;
inline constexpr int OutputNotWrittenStatus = FailedStatus;

struct TImportResult {
  int Status = 0;      // the exit status: 0 converted, else a failure that Message tells
  std::string Message; // the failure, as vyr-convert prints it
  std::vector<std::string> Warnings;
  TImportCounts Counts;
  std::vector<TFolderImage> Images;
  std::string Text;
};

std::string EncodeImportResult(const TImportResult& Result);
// Nothing when Bytes are not a whole result.
std::optional<TImportResult> DecodeImportResult(std::string_view Bytes);

} // namespace vyr

/*
 * Finds a free numbered PNG name beside the model by trying 001, 002 and so on.
 */
#include "app/frame_file_name.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace vyr {

namespace fs = std::filesystem;

std::string NextFrameFileName(const std::string& ModelPath) {
  const fs::path Model(ModelPath);
  const fs::path Folder = ModelPath.empty() ? fs::path() : Model.parent_path();
  const std::string Name = ModelPath.empty() ? "frame" : Model.stem().string();
  for (int N = 1;; ++N) {
    char Number[16];
    std::snprintf(Number, sizeof Number, "%03d", N);
    const fs::path Candidate = Folder / (Name + "-" + Number + ".png");
    std::error_code Error;
    // symlink_status does not follow links, so a dangling link counts as taken. The last number is
    // returned even if taken, which ends the loop.
    if (!fs::exists(fs::symlink_status(Candidate, Error)) || N == 999999) return Candidate.string();
  }
}

} // namespace vyr

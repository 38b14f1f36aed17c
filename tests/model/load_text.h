#pragma once
// Model files stated inline: a test writes its text to a temporary file of its own and loads it
// into a document, so that each test reads as the file it loads.

#include "model/vyr_file.h"
#include "platform/number_conversion.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace vyr::test {

// The lines joined, each ending in a line feed: line i of the file is element i.
inline std::string FileOf(std::initializer_list<std::string_view> Lines) {
  std::string Text;
  for (const std::string_view L : Lines)
    Text.append(L).push_back('\n');
  return Text;
}

// Loads Text into File. The temporary file is removed again, also when the load raises.
inline void LoadText(TDrovanVyrFile& File, const std::string& Text) {
  namespace fs = std::filesystem;
  static int Serial = 0;
  const fs::path Path = fs::temp_directory_path() / ("vyr_model_text_" + std::to_string(getpid()) +
                                                     "_" + std::to_string(++Serial) + ".txt");
  std::ofstream(Path, std::ios::binary) << Text;
  struct TRemove {
    const fs::path& P;
    ~TRemove() {
      std::error_code Ignored;
      fs::remove(P, Ignored);
    }
  } Remove{Path};
  // The texts write reals with a point, whatever the user's setting.
  SetDecimalSeparator('.');
  File.LoadFromFile(Path.string());
}

// A new document (its layers get their images from Source) holding Text.
inline std::unique_ptr<TDrovanVyrFile> LoadModelText(const std::string& Text,
                                                     TModelTextureSource* Source = nullptr) {
  auto File = std::make_unique<TDrovanVyrFile>(Source);
  LoadText(*File, Text);
  return File;
}

// The message of the error that loading Text raises; empty when it raises none.
inline std::string LoadErrorOf(TDrovanVyrFile& File, const std::string& Text) {
  try {
    LoadText(File, Text);
  } catch (const std::exception& E) {
    return E.what();
  }
  return {};
}

} // namespace vyr::test

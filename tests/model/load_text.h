#pragma once
// Model files stated inline: a test loads its text from memory, as the file holding it would load,
// so that each test reads as the file it loads.

#include "model/vyr_file.h"
#include "platform/number_conversion.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace vyr::test {

// The lines joined, each ending in a line feed: line i of the file is element i.
inline std::string FileOf(std::initializer_list<std::string_view> Lines) {
  std::string Text;
  for (const std::string_view L : Lines)
    Text.append(L).push_back('\n');
  return Text;
}

// Loads Text into File as a file named model.txt holding it.
inline void LoadText(TDrovanVyrFile& File, const std::string& Text) {
  // The texts write reals with a point, whatever the user's setting.
  SetDecimalSeparator('.');
  File.LoadFromBytes(Text, "model.txt");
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

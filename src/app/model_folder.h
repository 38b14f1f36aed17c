#pragma once
// The model files of a folder, one after the other: which names count as models, their natural
// order (file2 before file10), and where a file stands among its neighbours.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

// The extensions, without the dot and in lower case, of the files that the viewer opens.
const std::vector<std::string>& ModelFileExtensions();
// Whether Name ends in one of them, ignoring the case of A to Z.
bool IsModelFileName(std::string_view Name);

// Which names of a folder's files count as models: Vyr's alone, or with the viewer's imported
// formats too.
using TIsModelName = std::function<bool(const std::string& Name)>;

// Runs of digits compare by their value, everything else ignoring the case of A to Z; names
// equal that way keep their byte order.
bool NaturalLess(std::string_view A, std::string_view B);

// The regular files (links followed) of Folder whose names IsModel takes, as paths in
// natural order; none when it cannot be listed.
std::vector<std::string> ModelFilesIn(const std::string& Folder,
                                      const TIsModelName& IsModel = IsModelFileName);

struct TFolderPlace {
  std::size_t Index = 0; // from 0
  std::size_t Count = 0;
};
// Where Path stands among the model files of its folder; none when it is not one of them.
std::optional<TFolderPlace> PlaceInFolder(const std::string& Path,
                                          const TIsModelName& IsModel = IsModelFileName);

// The model file Step places after Path in its folder (before it for a negative Step), going
// round from the last to the first; Path itself need not be there any more. None when the folder
// holds no other model file.
std::optional<std::string> NeighbourInFolder(const std::string& Path, int Step,
                                             const TIsModelName& IsModel = IsModelFileName);

} // namespace vyr

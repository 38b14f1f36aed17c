/*
 * Answers name lookups that ignore ASCII case from a per-folder cache. The first question about a
 * folder reads it whole, and a failure is remembered like a success; later questions use only the
 * maps until Clear empties them. Real paths are cached apart, in the same way.
 */
#include "platform/folder_listings.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>

namespace vyr {

namespace {

void ReadListing(const std::string& Folder,
                 std::unordered_map<std::string, std::vector<std::string>>& Into, bool& Listed) {
  DIR* Dir = opendir(Folder.c_str());
  Listed = Dir != nullptr;
  if (Dir == nullptr) return;
  while (const dirent* Entry = readdir(Dir))
    Into[AsciiLowerCase(Entry->d_name)].emplace_back(Entry->d_name);
  closedir(Dir);
  // readdir promises no order, so names that differ only in case are sorted: README comes before
  // Readme.
  for (auto& [Lower, Names] : Into)
    std::sort(Names.begin(), Names.end());
}

} // namespace

// Null means the folder could not be opened, an empty list that nothing matches. Returned pointers
// survive later lookups, as map nodes stay in place, but not Clear.
const std::vector<std::string>* TFolderListings::Matching(const std::string& Folder,
                                                          std::string_view Name) {
  auto [Place, New] = Listings.try_emplace(Folder);
  TListing& Listing = Place->second;
  if (New) ReadListing(Folder, Listing.ByLowerName, Listing.Listed);
  if (!Listing.Listed) return nullptr;
  static const std::vector<std::string> None;
  const auto Found = Listing.ByLowerName.find(AsciiLowerCase(Name));
  return Found == Listing.ByLowerName.end() ? &None : &Found->second;
}

const std::optional<std::string>& TFolderListings::RealPathOf(const std::string& Folder) {
  auto [Place, New] = RealPaths.try_emplace(Folder);
  if (New) {
    if (char* Real = realpath(Folder.c_str(), nullptr)) {
      Place->second = std::string(Real);
      std::free(Real);
    }
  }
  return Place->second;
}

void TFolderListings::Clear() {
  Listings.clear();
  RealPaths.clear();
}

} // namespace vyr

#pragma once
// The entries of folders as a name search reads them, each folder listed once: a load that looks
// up many names beside many files reads every listing once, not once a name.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vyr {

class TFolderListings {
public:
  // The entries of Folder whose names equal Name ignoring the case of A to Z, in byte order;
  // none when the folder cannot be listed. Read from the disk the first time a folder is asked.
  const std::vector<std::string>* Matching(const std::string& Folder, std::string_view Name);
  // The real path of Folder (realpath), asked once; none when it cannot be resolved.
  const std::optional<std::string>& RealPathOf(const std::string& Folder);
  // Forgets everything read, so that the next search sees the disk as it is then.
  void Clear();

private:
  struct TListing {
    bool Listed = false;
    // The entries by their names in lower case.
    std::unordered_map<std::string, std::vector<std::string>> ByLowerName;
  };
  std::unordered_map<std::string, TListing> Listings;
  std::unordered_map<std::string, std::optional<std::string>> RealPaths;
};

} // namespace vyr

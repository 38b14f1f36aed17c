/*
 * Finds the file on disk behind an image name stored in a model. Both searches build candidate
 * paths from a folder and a name, accept only regular files and return the first hit.
 * FindInputImage splits the name into components and tries shorter and shorter tails of it while
 * climbing; FindLayerImage keeps the name whole and only climbs.
 */
#include "tools/vyr_convert/image_search.h"

#include "platform/files.h"

#include <cctype>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace vyr {

namespace {

std::string PercentDecoded(const std::string& S) {
  std::string R;
  for (std::size_t I = 0; I < S.size(); ++I) {
    // "a%20b" becomes "a b"; a "%" without two hex digits after it is kept as it is.
    if (S[I] == '%' && I + 2 < S.size() && std::isxdigit(static_cast<unsigned char>(S[I + 1])) &&
        std::isxdigit(static_cast<unsigned char>(S[I + 2]))) {
      R += static_cast<char>(std::stoi(S.substr(I + 1, 2), nullptr, 16));
      I += 2;
    } else {
      R += S[I];
    }
  }
  return R;
}

bool IsRegularFile(const fs::path& P) {
  std::error_code E;
  return fs::is_regular_file(P, E);
}

// The components of a name, "/" and "\\" alike, without a drive letter, "." and empty ones.
std::vector<std::string> ComponentsOf(const std::string& Name) {
  std::vector<std::string> Parts;
  std::string Part;
  // Runs one step past the end so that the last component is stored too.
  for (std::size_t I = 0; I <= Name.size(); ++I) {
    if (I == Name.size() || Name[I] == '/' || Name[I] == '\\') {
      // Only a first component counts as a drive: "C:\tex\a.png" gives "tex" and "a.png". ".." is
      // kept for the caller to handle.
      const bool Drive = Parts.empty() && Part.size() == 2 && Part[1] == ':';
      if (!Part.empty() && Part != "." && !Drive) Parts.push_back(Part);
      Part.clear();
    } else {
      Part += Name[I];
    }
  }
  return Parts;
}

std::string Joined(const std::vector<std::string>& Parts, std::size_t From) {
  std::string R;
  for (std::size_t I = From; I < Parts.size(); ++I)
    R += (R.empty() ? "" : "/") + Parts[I];
  return R;
}

std::optional<std::string> FoundBelow(const fs::path& Folder, const std::string& Name) {
  // A name of nothing but ".." arrives here as an empty string; the file check keeps a folder from
  // passing as an image.
  if (auto Found = ResolveRelativeName(Folder.string(), Name); Found && IsRegularFile(*Found))
    return Found;
  return std::nullopt;
}

} // namespace

std::optional<std::string> FindInputImage(const std::string& InputFolder,
                                          const std::string& Given) {
  std::string Name = Given.rfind("file://", 0) == 0 ? Given.substr(7) : Given;
  // The raw name goes first, as a file's real name may contain a "%".
  for (const std::string& Candidate : {Name, PercentDecoded(Name)}) {
    if (IsRegularFile(Candidate) && fs::path(Candidate).is_absolute()) return Candidate;
    const fs::path Folder = fs::absolute(InputFolder).lexically_normal();
    const std::vector<std::string> Parts = ComponentsOf(Candidate);
    if (Parts.empty()) continue;
    // ".." taken back by name, then the rest looked up below the folder reached.
    fs::path Base = Folder;
    // With Folder /m/car and the name "../tex/a.png", First becomes 1, Base /m, and "tex/a.png" is
    // looked up below it.
    std::size_t First = 0;
    while (First < Parts.size() && Parts[First] == "..") {
      Base = Base.parent_path();
      ++First;
    }
    if (auto Found = FoundBelow(Base, Joined(Parts, First))) return Found;
    // Tails start after the last "..", wherever it stands, so none of them can lead upwards.
    std::size_t Tail = First;
    for (std::size_t I = First; I < Parts.size(); ++I)
      if (Parts[I] == "..") Tail = I + 1;
    // For "work/tex/a.png" each folder is tried with the full name, "tex/a.png" and "a.png" before
    // the one above it. The root is searched too, and must end the loop because it is its own
    // parent.
    for (fs::path Above = Folder;; Above = Above.parent_path()) {
      for (std::size_t From = Tail; From < Parts.size(); ++From)
        if (auto Found = FoundBelow(Above, Joined(Parts, From))) return Found;
      if (Above == Above.root_path() || !Above.has_parent_path()) break;
    }
  }
  return std::nullopt;
}

std::optional<std::string> FindLayerImage(const std::string& ModelFile, const std::string& Name) {
  if (auto Found = ResolveRelativeName(ExeFolder(), Name); Found && IsRegularFile(*Found))
    return Found;
  // The folders that hold the model, as the viewer walks them: up to, not including, the root.
  std::error_code E;
  // If no absolute path can be made, the path is empty and the loop does not run.
  for (fs::path Folder = fs::absolute(ModelFile, E).lexically_normal().parent_path();
       !Folder.empty() && Folder != Folder.root_path(); Folder = Folder.parent_path()) {
    if (auto Found = ResolveRelativeName(Folder.string(), Name); Found && IsRegularFile(*Found))
      return Found;
  }
  return std::nullopt;
}

} // namespace vyr

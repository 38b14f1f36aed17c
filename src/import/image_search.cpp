/*
 * Finds the image files that a model names, below a given list of root folders. The roots are
 * built first, can be widened by the folders just below them, and are then passed to the searches.
 * The search for an input's image cuts the name into components, tries it from the input's folder
 * and then by shorter tails below each root, and reads and checks a file before taking it. One
 * lookup serves both spellings of a name, so the reason for a failure carries over from one to the
 * other. A layer's image is only resolved to a path, not decoded.
 */
#include "import/image_search.h"

#include "import/image_bytes.h"
#include "platform/files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vyr {

namespace {

constexpr const char* OutsideRoots =
    "it lies outside the input's folder, its parent and the --search folders";

// Turns a % and the two hex digits after it into one byte: "a%20b" gives "a b". A % without two
// such digits, as in "50%", stays as it is.
std::string PercentDecoded(const std::string& S) {
  std::string R;
  for (std::size_t I = 0; I < S.size(); ++I) {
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

// A leading slash of either kind or a drive letter counts, whatever system runs this: "/t/a.png"
// and "C:a.png" are both absolute.
bool IsAbsolute(const std::string& Name) {
  return (!Name.empty() && (Name[0] == '/' || Name[0] == '\\')) ||
         (Name.size() >= 2 && Name[1] == ':' && std::isalpha(static_cast<unsigned char>(Name[0])));
}

// The components of a name, "/" and "\\" alike, without a drive letter, "." and empty ones.
std::vector<std::string> ComponentsOf(const std::string& Name) {
  std::vector<std::string> Parts;
  std::string Part;
  // Runs one step past the end so that the last component is stored too. A drive is dropped only
  // in front: "C:/tex/./a.png" gives "tex" and "a.png". ".." is kept, as Find deals with it.
  for (std::size_t I = 0; I <= Name.size(); ++I) {
    if (I == Name.size() || Name[I] == '/' || Name[I] == '\\') {
      const bool Drive = Parts.empty() && Part.size() == 2 && Part[1] == ':';
      if (!Part.empty() && Part != "." && !Drive) Parts.push_back(Part);
      Part.clear();
    } else {
      Part += Name[I];
    }
  }
  return Parts;
}

// The parts from index From on, with "/" between them; empty when From is past the last.
std::string Joined(const std::vector<std::string>& Parts, std::size_t From) {
  std::string R;
  for (std::size_t I = From; I < Parts.size(); ++I)
    R += (R.empty() ? "" : "/") + Parts[I];
  return R;
}

// Made absolute and tidied as text, links not followed, and without a slash at the end (except "/"
// itself), so that roots can be compared as strings. An empty name means the current folder.
std::string AbsoluteFolder(const std::string& Folder) {
  std::error_code E;
  const fs::path P = fs::absolute(Folder.empty() ? "." : Folder, E).lexically_normal();
  const std::string S = P.string();
  return S.size() > 1 && S.back() == '/' ? S.substr(0, S.size() - 1) : S;
}

// Compares text only, so both paths must be absolute and normalized alike, and Root not empty. The
// slash test keeps "/data/models2" out of "/data/models"; a root that ends in a slash, such as
// "/", needs no second one.
bool IsWithin(const std::string& Path, const std::string& Root) {
  return Path == Root || (Path.size() > Root.size() && Path.compare(0, Root.size(), Root) == 0 &&
                          (Root.back() == '/' || Path[Root.size()] == '/'));
}

// The home folder, from HOME or else the password database.
std::string HomeFolder() {
  if (const char* Home = std::getenv("HOME"); Home != nullptr && *Home != '\0') return Home;
  if (const passwd* User = getpwuid(getuid()); User != nullptr && User->pw_dir != nullptr)
    return User->pw_dir;
  return {};
}

// Device and inode tell one folder under different spellings or through links; false when either
// path cannot be looked up.
bool SameFolder(const std::string& A, const std::string& B) {
  struct stat SA, SB;
  return stat(A.c_str(), &SA) == 0 && stat(B.c_str(), &SB) == 0 && SA.st_dev == SB.st_dev &&
         SA.st_ino == SB.st_ino;
}

// Why a root may not be one: the file system's root, or the home folder (a link to either
// counts too).
const char* RootRefusal(const std::string& Folder) {
  if (Folder == "/" || SameFolder(Folder, "/")) return "the file system's root";
  const std::string Home = HomeFolder();
  if (!Home.empty() && SameFolder(Folder, Home)) return "the home folder";
  return nullptr;
}

bool Exists(const std::string& Path) {
  struct stat Info;
  return stat(Path.c_str(), &Info) == 0;
}

// The search of one name, remembering the best reason for a warning when nothing is taken.
class TImageLookup {
public:
  TImageLookup(const std::string& AInputFolder, const std::vector<std::string>& ARoots)
      : InputFolder(AbsoluteFolder(AInputFolder)), Roots(ARoots) {}

  std::optional<TImageFile> Find(const std::string& Candidate);
  std::string Why = "it is not found in the input's folder, its parent or a --search folder";

private:
  std::string InputFolder;
  // Held by reference: the caller's list must outlive the lookup.
  const std::vector<std::string>& Roots;
  bool Refused = false; // a file was found and refused: its reason stands

  bool InARoot(const std::string& Folder) const {
    return std::any_of(Roots.begin(), Roots.end(),
                       [&](const std::string& Root) { return IsWithin(Folder, Root); });
  }
  std::optional<TImageFile> Taken(const std::string& Folder, const std::string& Name);
  // A file that the name reaches outside the roots makes that the reason. Looked at only to say
  // why, never read.
  void Outside(const std::string& Path) {
    if (!Refused && Exists(Path)) Why = OutsideRoots;
  }
};

// The file Name below Folder when it may be read and is an image.
std::optional<TImageFile> TImageLookup::Taken(const std::string& Folder, const std::string& Name) {
  const std::optional<std::string> Path = ResolveRelativeName(Folder, Name);
  if (!Path) {
    // A link that leads out is refused by the resolution; it is told apart here.
    Outside(Folder + "/" + Name);
    return std::nullopt;
  }
  TImageFile File{*Path, {}};
  int Error = 0;
  // Read once: the bytes that pass the check below are the very ones handed back. A refusal here
  // ends only this attempt; Find goes on to the next place.
  if (!ReadWholeFile(File.Path, File.Bytes, Error)) {
    Refused = true;
    Why = "'" + File.Path + "' cannot be read: " + SystemErrorText(Error);
    return std::nullopt;
  }
  const std::string Refusal = ImageRefusal(File.Bytes, File.Path);
  if (!Refusal.empty()) {
    Refused = true;
    Why = "'" + File.Path + "' " + Refusal;
    return std::nullopt;
  }
  return File;
}

std::optional<TImageFile> TImageLookup::Find(const std::string& Candidate) {
  const std::vector<std::string> Parts = ComponentsOf(Candidate);
  if (Parts.empty()) return std::nullopt;
  if (IsAbsolute(Candidate)) {
    Outside(Candidate);
  } else {
    // ".." taken back by name, then the rest looked up below the folder reached.
    fs::path Base = InputFolder;
    // From "/data/in/models", "../textures/a.png" climbs to "/data/in" and leaves "textures/a.png"
    // to look up there.
    std::size_t First = 0;
    for (; First < Parts.size() && Parts[First] == ".."; ++First)
      Base = Base.parent_path();
    if (InARoot(Base.string())) {
      if (auto Found = Taken(Base.string(), Joined(Parts, First))) return Found;
    } else {
      // Letter case ignored, as below the roots.
      const std::string Rest = Joined(Parts, First);
      const std::optional<std::string> Reached = ResolveRelativeName(Base.string(), Rest);
      Outside(Reached ? *Reached : (Base / Rest).string());
    }
  }
  // Tails start after the last "..", so none of them climbs: "../a/b/c.png" is tried as
  // "a/b/c.png", "b/c.png" and "c.png" below the first root, then likewise below the next. A short
  // tail in an earlier root therefore wins over a longer one in a later root.
  std::size_t Tail = 0;
  for (std::size_t I = 0; I < Parts.size(); ++I)
    if (Parts[I] == "..") Tail = I + 1;
  for (const std::string& Root : Roots)
    for (std::size_t From = Tail; From < Parts.size(); ++From)
      if (auto Found = Taken(Root, Joined(Parts, From))) return Found;
  return std::nullopt;
}

} // namespace

std::vector<std::string> ConvertImageRoots(const std::string& InputFile,
                                           const std::vector<std::string>& Search,
                                           std::vector<std::string>& Warnings) {
  std::vector<std::string> Roots;
  // Named marks a folder the user asked for, whose refusal is warned of; the input's own folder
  // and parent are dropped silently. A folder given twice keeps its first place, which sets the
  // order of search.
  const auto Add = [&](const std::string& Folder, bool Named) {
    const std::string Root = AbsoluteFolder(Folder);
    if (const char* Refusal = RootRefusal(Root)) {
      if (Named)
        Warnings.push_back("--search " + Folder + ": " + Refusal +
                           " is not searched for images; name a folder inside it");
      return;
    }
    if (std::find(Roots.begin(), Roots.end(), Root) == Roots.end()) Roots.push_back(Root);
  };
  // "/data/m/a.obj" gives "/data/m", then "/data"; a bare "a.obj" starts from the current folder.
  const std::string InputFolder = AbsoluteFolder(fs::path(InputFile).parent_path().string());
  Add(InputFolder, false);
  Add(fs::path(InputFolder).parent_path().string(), false);
  for (const std::string& Folder : Search)
    Add(Folder, true);
  return Roots;
}

std::vector<std::string> WithFoldersBelow(const std::vector<std::string>& Roots) {
  std::vector<std::string> Folders = Roots;
  for (const std::string& Root : Roots) {
    std::error_code E;
    const fs::path RealRoot = fs::canonical(Root, E);
    // A root that cannot be resolved stays in the list but adds no folders.
    if (E) continue;
    std::vector<std::string> Below;
    for (fs::directory_iterator It(Root, E), End; !E && It != End; It.increment(E)) {
      std::error_code F;
      // Links are resolved on both sides before comparing, so a link that leads out of the root,
      // or back to the root itself, is left out. The folder is listed under its unresolved path.
      const fs::path Real = fs::canonical(It->path(), F);
      if (!F && fs::is_directory(Real, F) && IsWithin(Real.string(), RealRoot.string()) &&
          Real != RealRoot)
        Below.push_back(It->path().string());
    }
    // A directory is listed in no fixed order; sorting makes the search give the same image on
    // every run.
    std::sort(Below.begin(), Below.end());
    for (const std::string& Folder : Below)
      if (std::find(Folders.begin(), Folders.end(), Folder) == Folders.end())
        Folders.push_back(Folder);
  }
  return Folders;
}

std::optional<TImageFile> FindInputImage(const std::string& InputFolder,
                                         const std::vector<std::string>& Roots,
                                         const std::string& Given, std::string& Why) {
  const std::string Name = Given.rfind("file://", 0) == 0 ? Given.substr(7) : Given;
  TImageLookup Lookup(InputFolder, Roots);
  // The name as written goes first, so a file really called "a%20b.png" is found before "a b.png"
  // is tried.
  for (const std::string& Candidate : {Name, PercentDecoded(Name)})
    if (auto Found = Lookup.Find(Candidate)) return Found;
  Why = Lookup.Why;
  return std::nullopt;
}

std::optional<std::string> FindLayerImage(const std::string& InputFolder,
                                          const std::vector<std::string>& Roots,
                                          const std::string& Name,
                                          std::vector<std::string>& Notes) {
  const std::optional<TFoundBelowRoot> Found = FindBelowRoots(Roots, Name);
  std::error_code E;
  if (!Found || !fs::is_regular_file(Found->Path, E)) return std::nullopt;
  // A file from the input's parent or a --search folder is still taken, but the user is told where
  // it came from.
  if (!IsWithin(Found->Path, AbsoluteFolder(InputFolder)))
    Notes.push_back("image '" + Name + "' taken from " + Found->Path +
                    ", outside the input's folder");
  return Found->Path;
}

} // namespace vyr

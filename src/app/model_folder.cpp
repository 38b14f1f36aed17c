/*
 * Lists the model files of a folder in natural order and finds a file's place or neighbour in that
 * list. Each query reads the folder anew and keeps nothing between calls, so the answer follows
 * what is on disk at that moment. Files are matched by name alone, because the listed paths can be
 * spelled unlike the one given: "a.txt" is listed under the folder ".".
 */
#include "app/model_folder.h"

#include "platform/ascii_text.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace vyr {

namespace fs = std::filesystem;

namespace {

bool IsDigit(char C) {
  return C >= '0' && C <= '9';
}

char LowerAscii(char C) {
  return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
}

// -1, 0 or 1 for the digit runs starting at A[I] and B[J], which the calls move past.
int CompareNumbers(std::string_view A, std::size_t& I, std::string_view B, std::size_t& J) {
  // Leading zeros add nothing to the value: "007" and "7" both leave "7" and compare equal, and a
  // run of zeros leaves an empty text, the smallest value.
  while (I < A.size() && A[I] == '0')
    ++I;
  while (J < B.size() && B[J] == '0')
    ++J;
  const std::size_t StartA = I, StartB = J;
  while (I < A.size() && IsDigit(A[I]))
    ++I;
  while (J < B.size() && IsDigit(B[J]))
    ++J;
  const std::string_view DA = A.substr(StartA, I - StartA), DB = B.substr(StartB, J - StartB);
  // With the zeros gone, the longer run is the larger number and equal lengths order as text. No
  // conversion takes place, so long runs cannot overflow.
  if (DA.size() != DB.size()) return DA.size() < DB.size() ? -1 : 1;
  const int C = DA.compare(DB);
  return C < 0 ? -1 : C > 0 ? 1 : 0;
}

int NaturalCompare(std::string_view A, std::string_view B) {
  std::size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    // Both indices stand on a digit, so the call moves each by at least one and the loop always
    // advances.
    if (IsDigit(A[I]) && IsDigit(B[J])) {
      const int C = CompareNumbers(A, I, B, J);
      if (C != 0) return C;
      continue;
    }
    const char CA = LowerAscii(A[I]), CB = LowerAscii(B[J]);
    // Compared as unsigned, bytes above 127 sort after ASCII whether or not the platform's char is
    // signed.
    if (CA != CB) return static_cast<unsigned char>(CA) < static_cast<unsigned char>(CB) ? -1 : 1;
    ++I;
    ++J;
  }
  if (I < A.size()) return 1;
  if (J < B.size()) return -1;
  return 0;
}

std::string FolderOf(const std::string& Path) {
  const fs::path Folder = fs::path(Path).parent_path();
  return Folder.empty() ? std::string(".") : Folder.string();
}

std::string NameOf(const std::string& Path) {
  return fs::path(Path).filename().string();
}

} // namespace

const std::vector<std::string>& ModelFileExtensions() {
  static const std::vector<std::string> Extensions = {"txt"};
  return Extensions;
}

bool IsModelFileName(std::string_view Name) {
  for (const std::string& Extension : ModelFileExtensions()) {
    // A bare ".txt" is 4 long, no more than 3 + 1, and is passed over; the check also keeps the
    // start of the tail below from wrapping under zero.
    if (Name.size() <= Extension.size() + 1) continue;
    const std::string_view Tail = Name.substr(Name.size() - Extension.size() - 1);
    if (Tail[0] == '.' && SameTextAscii(Tail.substr(1), Extension)) return true;
  }
  return false;
}

bool NaturalLess(std::string_view A, std::string_view B) {
  const int C = NaturalCompare(A, B);
  // Names such as "file01" and "file1" tie in the natural order; the byte order then decides, so
  // two different names never count as equal.
  return C != 0 ? C < 0 : A < B;
}

std::vector<std::string> ModelFilesIn(const std::string& Folder, const TIsModelName& IsModel) {
  std::vector<std::string> Names;
  std::error_code Error;
  // The error code overloads do not throw on a failed read: the loop ends and the names gathered
  // so far are kept.
  for (fs::directory_iterator It(Folder, Error), End; !Error && It != End; It.increment(Error)) {
    const std::string Name = It->path().filename().string();
    std::error_code KindError;
    if (IsModel(Name) && It->is_regular_file(KindError)) Names.push_back(Name);
  }
  std::sort(Names.begin(), Names.end(), NaturalLess);
  std::vector<std::string> Paths;
  Paths.reserve(Names.size());
  for (const std::string& Name : Names)
    Paths.push_back((fs::path(Folder) / Name).string());
  return Paths;
}

std::optional<TFolderPlace> PlaceInFolder(const std::string& Path, const TIsModelName& IsModel) {
  const std::vector<std::string> Files = ModelFilesIn(FolderOf(Path), IsModel);
  const std::string Name = NameOf(Path);
  for (std::size_t I = 0; I < Files.size(); ++I)
    if (NameOf(Files[I]) == Name) return TFolderPlace{I, Files.size()};
  return std::nullopt;
}

std::optional<std::string> NeighbourInFolder(const std::string& Path, int Step,
                                             const TIsModelName& IsModel) {
  const std::vector<std::string> Files = ModelFilesIn(FolderOf(Path), IsModel);
  const std::string Name = NameOf(Path);
  // Where Path stands, or would stand were it there.
  const auto At = std::lower_bound(Files.begin(), Files.end(), Name,
                                   [](const std::string& File, const std::string& Wanted) {
                                     return NaturalLess(NameOf(File), Wanted);
                                   });
  // The search gives the first name not less than the wanted one, which may be a later file.
  const bool There = At != Files.end() && NameOf(*At) == Name;
  const long Count = static_cast<long>(Files.size());
  // An empty list has to leave here, before the remainder by Count.
  if (Count == 0 || (There && Count == 1)) return std::nullopt;
  long Index = At - Files.begin();
  // Not there, it stands between its neighbours: one step forward lands on the one after it.
  if (!There && Step > 0) --Index;
  // The second remainder brings negative results back into range: of 3 files, Index 0 and Step -1
  // give -1, then 2, the last file.
  Index = ((Index + Step) % Count + Count) % Count;
  return Files[static_cast<std::size_t>(Index)];
}

} // namespace vyr

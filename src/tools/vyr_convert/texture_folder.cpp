/*
 * Puts images into one folder and works out the names a converted model refers to them by. Copy
 * and Write both reserve a free name, create the folder when needed, write the bytes and return
 * the path from NameFor. The set of names taken is shared by both, so two images put in through
 * one object get different files, while a map from source path to name lets Copy reuse a file.
 * TgaBytes builds an image in memory and WriteFileBytes puts bytes on disk.
 */
#include "tools/vyr_convert/texture_folder.h"

#include "platform/ascii_text.h"
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vyr {

TTextureFolder::TTextureFolder(std::string AFolder, std::string AOutputFolder)
    : FolderPath(std::move(AFolder)), OutputFolder(std::move(AOutputFolder)) {}

std::string TTextureFolder::FreeName(std::string_view Wanted) {
  // Lower case: the format keeps texture names lower-cased, so two files that differ only in
  // case would be one name. Separators and quotes cannot stand in a name.
  std::string Base;
  for (char C : Wanted)
    Base += (C == '/' || C == '\\' || C == '"' || static_cast<unsigned char>(C) < 32)
                ? '_'
                : AsciiLower(C);
  if (Base.empty() || Base == "." || Base == "..") Base = "image";
  const std::size_t Dot = Base.rfind('.');
  // A leading dot starts no extension: ".png" asked for twice gives ".png" and ".png_2", while
  // "Wood.PNG" gives "wood.png" and "wood_2.png".
  const std::string Stem = Dot == std::string::npos || Dot == 0 ? Base : Base.substr(0, Dot);
  const std::string Ext = Dot == std::string::npos || Dot == 0 ? "" : Base.substr(Dot);
  std::string Name = Base;
  for (int N = 2; Used.count(Name) != 0; ++N)
    Name = Stem + "_" + std::to_string(N) + Ext;
  Used.insert(Name);
  return Name;
}

bool TTextureFolder::Make(std::string& Error) {
  std::error_code E;
  fs::create_directories(FolderPath, E);
  if (E) {
    Error = FolderPath + ": " + E.message();
    return false;
  }
  return true;
}

std::string TTextureFolder::NameFor(const std::string& FileName, char Separator) const {
  std::error_code E;
  // Both paths are made absolute and resolved so that they compare part by part; weakly_canonical
  // also accepts parts that do not exist yet.
  const fs::path Target = fs::weakly_canonical(fs::absolute(fs::path(FolderPath) / FileName), E);
  fs::path Base = fs::weakly_canonical(fs::absolute(OutputFolder.empty() ? "." : OutputFolder), E);
  // The nearest folder at or above the output's that holds the image.
  for (;;) {
    // For /a/tex/x.png and output folder /a/out the first try is "../tex/x.png"; one step up, at
    // /a, it is "tex/x.png".
    const fs::path Rel = Target.lexically_relative(Base);
    if (!Rel.empty() && *Rel.begin() != "..") {
      std::string Name = Rel.generic_string();
      if (Separator != '/')
        for (char& C : Name)
          if (C == '/') C = Separator;
      return Name;
    }
    if (Base == Base.root_path() || !Base.has_parent_path()) break;
    Base = Base.parent_path();
  }
  return Target.generic_string();
}

std::optional<std::string> TTextureFolder::Copy(const std::string& Source, char Separator,
                                                std::string& Error) {
  auto Known = CopiedFrom.find(Source);
  if (Known != CopiedFrom.end()) return NameFor(Known->second, Separator);
  std::string Bytes;
  int Errno = 0;
  if (!ReadWholeFile(Source, Bytes, Errno)) {
    Error = Source + ": " + SystemErrorText(Errno);
    return std::nullopt;
  }
  const std::string Name = FreeName(fs::path(Source).filename().string());
  if (!Make(Error) || !WriteFileBytes((fs::path(FolderPath) / Name).string(), Bytes, Error))
    return std::nullopt;
  // Remembered only once the file is written, so a failed copy is tried anew at the next call.
  CopiedFrom[Source] = Name;
  return NameFor(Name, Separator);
}

std::optional<std::string> TTextureFolder::Write(std::string_view Wanted, std::string_view Bytes,
                                                 char Separator, std::string& Error) {
  const std::string Name = FreeName(Wanted);
  if (!Make(Error) || !WriteFileBytes((fs::path(FolderPath) / Name).string(), Bytes, Error))
    return std::nullopt;
  return NameFor(Name, Separator);
}

std::string TgaBytes(uint32_t Width, uint32_t Height, const uint8_t* Bgra) {
  std::string Out(18, '\0');
  Out[2] = 2; // uncompressed true colour
  // Sizes are stored low byte first in 16 bits: a width of 300 (0x012C) gives 0x2C, then 0x01.
  Out[12] = static_cast<char>(Width & 0xFF);
  Out[13] = static_cast<char>((Width >> 8) & 0xFF);
  Out[14] = static_cast<char>(Height & 0xFF);
  Out[15] = static_cast<char>((Height >> 8) & 0xFF);
  Out[16] = 32;
  Out[17] = 0x28; // top row first, 8 alpha bits
  Out.append(reinterpret_cast<const char*>(Bgra), std::size_t{Width} * Height * 4);
  return Out;
}

bool WriteFileBytes(const std::string& Path, std::string_view Bytes, std::string& Error) {
  std::FILE* F = std::fopen(Path.c_str(), "wb");
  if (F == nullptr) {
    Error = Path + ": " + SystemErrorText(errno);
    return false;
  }
  const bool Written = std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
  // Kept now, because fclose may change errno before the message is made.
  const int WriteErrno = errno;
  // fclose writes out what is still buffered, so its failure also means an incomplete file.
  const bool Closed = std::fclose(F) == 0;
  if (!Written || !Closed) {
    Error = Path + ": " + SystemErrorText(Written ? errno : WriteErrno);
    return false;
  }
  return true;
}

} // namespace vyr

/*
 * Turns a family, size and style into a file path and serves fonts from a table of slots searched
 * by that path. GetFont tries the loaded fonts first, then the exact file, then the nearest size
 * on disk. Each route ends in HandOut for a font already in the table or in LoadFont for a new
 * one.
 */
#include "text/font_manager.h"

#include "platform/ascii_text.h"
#include "platform/files.h"

#include <cstdlib>

namespace vyr {

namespace {

constexpr int32_t SmallestSize = 1;
constexpr int32_t LargestSize = 30;

} // namespace

std::string ZeroPad2(int32_t Value) {
  std::string Text = std::to_string(Value);
  // The size test keeps the unsigned subtraction from wrapping: 7 gives "07", while 12, 123 and -5
  // stay as they are.
  if (Text.size() < 2) Text.insert(0, 2 - Text.size(), '0');
  return Text;
}

std::string WithTrailingBackslash(const std::string& Folder) {
  // back() on an empty string is undefined, so this test has to come first.
  if (Folder.empty()) return Folder;
  if (Folder.back() == '\\') return Folder.substr(0, Folder.size() - 1) + '/';
  if (Folder.back() == '/') return Folder;
  return Folder + '/';
}

std::string TOGL_FontManager::BuildFileName(const std::string& Name, int32_t Size, bool BStyle,
                                            bool OStyle) const {
  // Folder "fonts", name "Sans", size 9 and BStyle alone give "fonts/Sans_09_B.fnt".
  std::string Path = WithTrailingBackslash(FontFolder) + Name + "_" + ZeroPad2(Size);
  if (BStyle || OStyle) Path += '_';
  if (BStyle) Path += 'B';
  if (OStyle) Path += 'O';
  return Path + ".fnt";
}

int32_t TOGL_FontManager::FindByFileName(const std::string& Path) const {
  for (std::size_t I = 0; I < Fonts.size(); ++I)
    if (Fonts[I].Font && SameTextAscii(Fonts[I].Font->FileName, Path))
      return static_cast<int32_t>(I);
  return -1;
}

int32_t TOGL_FontManager::FindFreeSlot() const {
  for (std::size_t I = 0; I < Fonts.size(); ++I)
    if (!Fonts[I].Font) return static_cast<int32_t>(I);
  return -1;
}

TOGL_Font* TOGL_FontManager::HandOut(int32_t Slot) {
  TFontEntry& Entry = Fonts[static_cast<std::size_t>(Slot)];
  ++Entry.RefCount;
  // The table keeps ownership. The pointer survives growth of Fonts, because moving an entry does
  // not move the font itself.
  return Entry.Font.get();
}

TOGL_Font* TOGL_FontManager::LoadFont(const std::string& Path) {
  int32_t Slot = FindFreeSlot();
  // If the load then fails, the entry added here stays empty and the next call finds it as the
  // free slot.
  if (Slot < 0) {
    Fonts.emplace_back();
    Slot = static_cast<int32_t>(Fonts.size() - 1);
  }
  auto Font = std::make_unique<TOGL_Font>(Slot);
  // The slot stays free when the load fails; the font's ErrorText is not passed on.
  if (!Font->LoadFromFile(Path, false)) return nullptr;
  TFontEntry& Entry = Fonts[static_cast<std::size_t>(Slot)];
  Entry.Font = std::move(Font);
  // The caller that triggers the load is the first holder, so this path does not go through
  // HandOut.
  Entry.RefCount = 1;
  return Entry.Font.get();
}

TOGL_Font* TOGL_FontManager::FindNearestSize(const std::string& Name, int32_t Size, bool BStyle,
                                             bool OStyle) {
  // Ascending with a strict comparison: of two sizes equally far, the smaller wins.
  int32_t Best = 0;
  for (int32_t I = SmallestSize; I <= LargestSize; ++I) {
    if (!FileExists(BuildFileName(Name, I, BStyle, OStyle))) continue;
    // Widening to 64 bits keeps the difference from overflowing for extreme sizes. With files for
    // 10 and 14 and a request for 12, 10 is taken at distance 2 and 14 does not beat it.
    if (Best == 0 || std::llabs(int64_t{Size} - I) < std::llabs(int64_t{Size} - Best)) Best = I;
  }
  if (Best == 0) return nullptr;
  const std::string Path = BuildFileName(Name, Best, BStyle, OStyle);
  // The nearest size may have been loaded by an earlier request, so the table is searched again
  // with the new path.
  const int32_t Slot = FindByFileName(Path);
  return Slot >= 0 ? HandOut(Slot) : LoadFont(Path);
}

TOGL_Font* TOGL_FontManager::GetFont(const std::string& Name, int32_t Size, bool BStyle,
                                     bool OStyle) {
  // Set up front so that every route ending without a font leaves the message; success clears it.
  LastError = UnableToFindFontText;
  const std::string Path = BuildFileName(Name, Size, BStyle, OStyle);
  TOGL_Font* Font = nullptr;
  if (const int32_t Slot = FindByFileName(Path); Slot >= 0)
    Font = HandOut(Slot);
  else if (FileExists(Path))
    Font = LoadFont(Path); // an exact file that fails is final: no other size is tried
  else
    Font = FindNearestSize(Name, Size, BStyle, OStyle);
  if (Font) LastError.clear();
  return Font;
}

} // namespace vyr

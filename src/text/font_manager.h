#pragma once
// Finds font files in one folder by family, size and style, loads each file once and hands the
// same font to every caller that asks for it.

#include "text/font.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

struct TFontEntry {
  std::unique_ptr<TOGL_Font> Font; // none: a free slot, left by a load that failed
  int32_t RefCount = 0;            // times handed out; only grows
};

inline constexpr std::string_view UnableToFindFontText = "Unable To Find Font";

class TOGL_FontManager {
public:
  explicit TOGL_FontManager(std::string Folder) : FontFolder(std::move(Folder)) {}

  // The font of that exact file, else of the nearest size from 1 to 30. None, with LastError
  // set, when no file exists or the exact file does not load.
  TOGL_Font* GetFont(const std::string& Name, int32_t Size, bool BStyle, bool OStyle);
  TOGL_Font* FindNearestSize(const std::string& Name, int32_t Size, bool BStyle, bool OStyle);
  // Loads without mipmap filtering into the free slot or a new one; a failed font is freed.
  TOGL_Font* LoadFont(const std::string& Path);
  // Slot of the loaded font whose path matches ignoring the case of ASCII letters, or -1.
  int32_t FindByFileName(const std::string& Path) const;
  int32_t FindFreeSlot() const;
  // Folder, Name, "_", the size padded to two digits, "_B" / "_O" / "_BO", ".fnt".
  std::string BuildFileName(const std::string& Name, int32_t Size, bool BStyle, bool OStyle) const;

  std::vector<TFontEntry> Fonts;
  std::string FontFolder;
  std::string LastError;

private:
  TOGL_Font* HandOut(int32_t Slot);
};

// The size as decimal digits, "0" in front while shorter than two characters.
std::string ZeroPad2(int32_t Value);
// The folder with one trailing separator "/"; a trailing "\" becomes "/", empty stays empty.
std::string WithTrailingBackslash(const std::string& Folder);

} // namespace vyr

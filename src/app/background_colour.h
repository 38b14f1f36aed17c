#pragma once
// The colours behind the models: the viewer's own blue, the others that K steps through, and
// the names and #rrggbb that --background takes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyr {

struct TRgb {
  uint8_t Red = 40, Green = 111, Blue = 162; // the viewer's blue
  bool operator==(const TRgb&) const = default;
};

// The colours that K steps through, the viewer's blue first, with their names.
struct TNamedColour {
  const char* Name;
  TRgb Colour;
};
const std::vector<TNamedColour>& BackgroundColours();

// A name of BackgroundColours ("gray" as well as "grey", any case) or #rrggbb; none for other
// text.
std::optional<TRgb> ParseColour(const std::string& Text);

// The colour after Current in BackgroundColours; the first for a colour not among them.
TRgb NextBackground(TRgb Current);

} // namespace vyr

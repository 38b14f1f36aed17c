#pragma once
// PNG images as glTF takes them: its images are sRGB, and its validator warns of the chunks that
// say otherwise.

#include <string>
#include <string_view>

namespace vyr {

// Png without its colour profile, chromaticities, gamma and pixel aspect (the iCCP, cHRM, gAMA
// and pHYs chunks); bytes that are not a whole PNG come back as they are.
std::string WithoutColourSpaceChunks(std::string_view Png);

} // namespace vyr

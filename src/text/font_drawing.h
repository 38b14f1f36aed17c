#pragma once
// One textured quad of a glyph, hanging down from Y, corners counter-clockwise in a y-up
// projection. TOGL_Font's text drawing (font.cpp) is built on it.

namespace vyr {

void DrawGlyphQuad(float X, float Y, float W, float H, float Z, float TexLeft, float TexRight,
                   float TexTop, float TexBottom);

} // namespace vyr

/*
 * Loads a built font through real OpenGL, draws two letters and compares the frame with the alpha
 * values in the font file. The fixture first needs a working context, then loads the GL functions
 * and installs them with SetGL for the font code. The expected pixels come from decoding the same
 * file a second time and following the pen by hand. The build must have written the font
 * beforehand.
 */
#include "gl_support/gl_test_context.h"
#include "render/gl_real.h"
#include "text/font.h"
#include "text/font_picture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vyr {
namespace {

// The context, the projection and the frame read back all use this size, which keeps one unit
// equal to one pixel.
constexpr int Width = 96;
constexpr int Height = 32;

const std::string FontPath = std::string(VYR_BINARY_DIR) + "/bin/Fonts/Arial_08_B.fnt";

class FontOnRealGL : public testing::Test {
protected:
  void SetUp() override {
    // A machine without a display skips the test, but a display on which no context can be made is
    // a failure.
    if (!Context.HasDisplay()) GTEST_SKIP() << Context.Problem();
    ASSERT_TRUE(Context.Ready()) << Context.Problem();
    Real = std::make_unique<TRealGL>(&TGLTestContext::GetProcAddress);
    SetGL(Real.get());
  }
  void TearDown() override { SetGL(nullptr); }

  // Declared before Real, so it is destroyed after it and the context outlives the functions
  // loaded from it.
  TGLTestContext Context{Width, Height};
  std::unique_ptr<TRealGL> Real;
};

// The overlay's drawing state: one unit a pixel, y up, white text blended over black.
void SetUpOverlay(TGLInterface& G) {
  G.glViewport(0, 0, Width, Height);
  G.glClearColor(0, 0, 0, 1);
  G.glClear(GL_COLOR_BUFFER_BIT);
  G.glMatrixMode(GL_PROJECTION);
  G.glLoadIdentity();
  G.glOrtho(0, Width, 0, Height, -1, 1);
  G.glMatrixMode(GL_MODELVIEW);
  G.glLoadIdentity();
  G.glEnable(GL_TEXTURE_2D);
  // White times alpha is added to what is left of the black background, so a texel with alpha 128
  // leaves a red of about 128.
  G.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  G.glEnable(GL_BLEND);
  G.glColor4f(1, 1, 1, 1);
}

std::string ReadFile(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Drawn at whole pixels and scale 1, each glyph's texels land on the frame one to one: the red of
// a frame pixel is the alpha of its texel.
TEST_F(FontOnRealGL, BuiltFontLoadsAndDrawsItsTexelsOneToOne) {
  auto Font = std::make_unique<TOGL_Font>(0);
  ASSERT_TRUE(Font->LoadFromFile(FontPath, false));
  ASSERT_NE(Font->TextureID, 0u);
  GLint Bound = 0;
  Real->glGetIntegerv(GL_TEXTURE_BINDING_2D, &Bound);
  // Loading leaves the new texture bound.
  EXPECT_EQ(static_cast<uint32_t>(Bound), Font->TextureID);

  SetUpOverlay(*Real);
  const float X = 3;
  // Y is the top of the frame, so the first glyph row lands on the highest pixel row, Height - 1.
  // glReadPixels counts rows from the bottom.
  Font->DrawText(u"Hg", X, Height, 0, 1);
  Real->glFinish();
  std::vector<unsigned char> Frame(Width * Height * 4);
  // Rows are packed without padding, as the index in Red expects.
  Real->glPixelStorei(GL_PACK_ALIGNMENT, 1);
  Real->glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, Frame.data());
  const auto Red = [&](int Px, int Py) { return Frame[(Py * Width + Px) * 4]; };

  const std::optional<TFontPicture> Picture = DecodeFontPicture(ReadFile(FontPath));
  ASSERT_TRUE(Picture.has_value());
  const auto Texel = [&](int Tx, int TyFromTop) {
    return Picture->Pixels[((Picture->Height - 1 - TyFromTop) * Picture->Width + Tx) * 4 + 3];
  };

  std::vector<bool> Covered(Width * Height, false);
  float Pen = X;
  int Ink = 0;
  for (const char16_t Ch : std::u16string_view(u"Hg")) {
    const TFontGlyph& G = Font->Glyphs[static_cast<std::size_t>(Font->GlyphIndex[Ch])];
    // The pen is followed as the drawing does it: the quad starts at pen plus offset, and the
    // advance is added to that.
    const int Left = static_cast<int>(Pen) + G.OffsetX;
    const int TexX = static_cast<int>(G.TexLeft * Picture->Width);
    const int TexY = static_cast<int>(G.TexTop * Picture->Height);
    for (uint32_t J = 0; J < G.Height; ++J)
      for (uint32_t I = 0; I < G.Width; ++I) {
        const int Px = Left + static_cast<int>(I);
        const int Py = Height - 1 - static_cast<int>(J);
        const int Expected = Texel(TexX + static_cast<int>(I), TexY + static_cast<int>(J));
        // Blending and storing the colour may round, so a difference of up to 2 is allowed.
        EXPECT_NEAR(Red(Px, Py), Expected, 2) << "glyph " << char(Ch) << " at " << I << ", " << J;
        Covered[Py * Width + Px] = true;
        Ink += Expected > 0;
      }
    Pen = static_cast<float>(Left + G.AdvanceX);
  }
  // Makes sure the comparison met visible texels and did not just match blank with blank.
  EXPECT_GT(Ink, 10);
  // Counts lit pixels that no glyph cell covers; the background was cleared to black, so there
  // must be none.
  int Stray = 0;
  for (int Py = 0; Py < Height; ++Py)
    for (int Px = 0; Px < Width; ++Px)
      Stray += !Covered[Py * Width + Px] && Red(Px, Py) != 0;
  EXPECT_EQ(Stray, 0) << "pixels lit outside the glyphs' quads";
}

} // namespace
} // namespace vyr

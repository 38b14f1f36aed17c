/*
 * Draws with a small font made in memory while a recorder stands in for OpenGL, so the calls can
 * be compared as text. The fixture installs the recorder with SetGL before each test and takes it
 * out afterwards. Drawn clears the record before it draws, and tests then look at the returned
 * calls or filter the record by name. The expected numbers all follow from one rule: a glyph moves
 * the pen by its offset plus its advance, both scaled.
 */
#include "gl_support/gl_recording.h"
#include "text/font.h"
#include "text/font_drawing.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TCalls = std::vector<std::string>;

// A font made in memory: 'A' and 'b' have glyphs, and so has the space, which must not be used.
class FontDrawingTest : public testing::Test {
protected:
  void SetUp() override {
    SetGL(&Recording);
    Font->TextureID = 7;
    Font->SpaceWidth = 3;
    // The values are offset, advance, width, height, code, then the left, top, right and bottom
    // edges in the texture. 'A' moves the pen by 1 + 5 = 6 and 'b' by -1 + 4 = 3.
    AddGlyph({1, 5, 5, 13, 'A', 0.25, 1.0 / 3, 0.5, 0.9});
    AddGlyph({-1, 4, 3, 13, 'b', 0, 0, 0.125, 0.5});
    AddGlyph({0, 100, 2, 13, ' ', 0, 0, 0.5, 0.5});
  }
  void TearDown() override { SetGL(nullptr); }

  void AddGlyph(const TFontGlyph& G) {
    // The index is taken before the glyph is appended, so it is the place the glyph is about to
    // get. GlyphIndex, Glyphs and GlyphCount must change together.
    Font->GlyphIndex[G.Code] = static_cast<int32_t>(Font->Glyphs.size());
    Font->Glyphs.push_back(G);
    Font->GlyphCount = static_cast<int32_t>(Font->Glyphs.size());
  }

  // The record is left in place after drawing, so a test can still call Recording.Filter for the
  // same text.
  TCalls Drawn(std::u16string_view Text, float X, float Scale) {
    Recording.ClearCalls();
    Font->DrawText(Text, X, 100, 0.5f, Scale);
    return Recording.Calls();
  }

  TRecordingGL Recording;
  std::unique_ptr<TOGL_Font> Font = std::make_unique<TOGL_Font>(0);
};

// Corners counter-clockwise from the bottom left; v is 1 - the edge, worked out in single
// precision (1 - 1/3 in double would give 0.6666667, 1 - 0.9 would give 0.1).
TEST_F(FontDrawingTest, GlyphQuadHangsFromYWithFlippedTextureRows) {
  // Y is the top edge: the quad reaches from 656 down to 656 - 13 = 643. The depth 0.5 arrives
  // negated as -0.5.
  DrawGlyphQuad(3, 656, 5, 13, 0.5f, 0.25f, 0.5f, static_cast<float>(1.0 / 3), 0.9f);
  EXPECT_EQ(Recording.Calls(), (TCalls{
                                   "glBegin(GL_QUADS)",
                                   "glTexCoord2f(0.25, 0.100000024)",
                                   "glVertex3f(3, 643, -0.5)",
                                   "glTexCoord2f(0.5, 0.100000024)",
                                   "glVertex3f(8, 643, -0.5)",
                                   "glTexCoord2f(0.5, 0.6666666)",
                                   "glVertex3f(8, 656, -0.5)",
                                   "glTexCoord2f(0.25, 0.6666666)",
                                   "glVertex3f(3, 656, -0.5)",
                                   "glEnd()",
                               }));
}

TEST_F(FontDrawingTest, DrawCharScalesOffsetAdvanceAndQuadButNotY) {
  // The pen goes from 10 over the offset 1 * 2 and the advance 5 * 2 to 22. The quad hangs 13 * 2
  // = 26 below the unscaled Y, so its bottom is at 74.
  EXPECT_EQ(Font->DrawChar('A', 10, 100, 0.5f, 2), 10 + 2 + 10);
  EXPECT_EQ(Recording.Filter("glVertex3f"),
            (TCalls{"glVertex3f(12, 74, -0.5)", "glVertex3f(22, 74, -0.5)",
                    "glVertex3f(22, 100, -0.5)", "glVertex3f(12, 100, -0.5)"}));
  EXPECT_EQ(Recording.Filter("glTexCoord2f").front(), "glTexCoord2f(0.25, 0.100000024)");
  EXPECT_EQ(Font->DrawChar('b', 10, 100, 0.5f, 1), 10 - 1 + 4);
}

TEST_F(FontDrawingTest, SpaceAndCodesWithoutGlyphDrawNothing) {
  Recording.ClearCalls();
  // 10 + 3 * 2 = 16; the glyph stored for 32 would have moved the pen to 210.
  EXPECT_EQ(Font->DrawChar(' ', 10, 100, 0.5f, 2), 16) << "SpaceWidth, not the glyph for 32";
  EXPECT_EQ(Font->DrawChar('z', 10, 100, 0.5f, 2), 10) << "no glyph: the pen stays";
  EXPECT_EQ(Font->DrawChar(u'\u20AC', 10, 100, 0.5f, 2), 10);
  EXPECT_TRUE(Recording.Calls().empty());
}

TEST_F(FontDrawingTest, EmptyTextOnlyBindsTheGlyphTexture) {
  EXPECT_EQ(Drawn(u"", 10, 1), TCalls{"glBindTexture(GL_TEXTURE_2D, 7)"});
  EXPECT_EQ(Font->TextWidth(u"", 1), 0.0f);
}

TEST_F(FontDrawingTest, TextIsDrawnAsThePenMoves) {
  const TCalls Calls = Drawn(u"A b", 10, 1);
  // One bind, then ten calls for each of the two glyphs: begin, four pairs of texture coordinate
  // and vertex, end. The space adds none.
  ASSERT_EQ(Calls.size(), 1u + 2 * 10);
  EXPECT_EQ(Calls[0], "glBindTexture(GL_TEXTURE_2D, 7)");
  const TCalls Vertices = Recording.Filter("glVertex3f");
  EXPECT_EQ(Vertices[0], "glVertex3f(11, 87, -0.5)"); // 'A' at 10 + 1
  EXPECT_EQ(Vertices[4], "glVertex3f(18, 87, -0.5)"); // 'b' at 16 + 3 - 1
  for (const std::string& Call : Calls) {
    // The name is what stands before the parenthesis. Colour, blending and matrices are up to the
    // caller, so no other call may appear.
    const std::string Name = Call.substr(0, Call.find('('));
    EXPECT_TRUE(Name == "glBindTexture" || Name == "glBegin" || Name == "glEnd" ||
                Name == "glTexCoord2f" || Name == "glVertex3f")
        << Call << " changes state the caller owns";
  }
}

TEST_F(FontDrawingTest, CodesWithoutGlyphNeitherDrawNorAdvance) {
  // Carriage return and line feed are codes without a glyph like any other, so they start no new
  // line.
  EXPECT_EQ(Drawn(u"AzA\r\n", 10, 1), Drawn(u"AA", 10, 1));
  EXPECT_EQ(Font->TextWidth(u"z\u20AC\r\n", 1), 0.0f);
}

struct TWidthCase {
  std::u16string Text;
  float Scale;
  float Width;
};

TEST_F(FontDrawingTest, TextWidthAddsWhatTheDrawingAdvances) {
  // At scale 1 'A' adds 6, 'b' 3 and the space 3, so "b b" at 1.5 is 9 * 1.5 = 13.5.
  const std::vector<TWidthCase> Cases = {
      {u" ", 1, 3},  {u"  ", 0.5f, 3}, {u"A", 1, 6},          {u"A", 2, 12},
      {u"Ab", 1, 9}, {u"AzA", 1, 12},  {u"b b", 1.5f, 13.5f},
  };
  for (const TWidthCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Text.begin(), C.Text.end()));
    EXPECT_EQ(Font->TextWidth(C.Text, C.Scale), C.Width);
  }
}

struct TRightCase {
  std::u16string Text;
  float Scale;
};

// 'A' advances by its width, so the top right corner of the last quad is where the pen ends.
TEST_F(FontDrawingTest, RightAlignedTextEndsExactlyAtRight) {
  // Each text ends in 'A'. "bA" is 9 wide and starts at 846; 'b' moves the pen to 849, and the
  // quad of 'A' runs from 850 to 855.
  const std::vector<TRightCase> Cases = {
      {u"A", 1}, {u"bA", 1}, {u"A zA", 1}, {u"b bzA", 2}, {u"AbA", 0.75f}, {u"FPS: A", 1},
  };
  for (const TRightCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Text.begin(), C.Text.end()));
    Recording.ClearCalls();
    Font->DrawTextRight(C.Text, 855, 656, 0.5f, C.Scale);
    const TCalls Vertices = Recording.Filter("glVertex3f");
    // Without a quad the index size() - 2 below would wrap around, so the test stops here. Corners
    // come bottom left, bottom right, top right, top left, which makes the last but one the top
    // right.
    ASSERT_GE(Vertices.size(), 4u);
    EXPECT_EQ(Vertices[Vertices.size() - 2], "glVertex3f(855, 656, -0.5)");
  }
}

} // namespace
} // namespace vyr

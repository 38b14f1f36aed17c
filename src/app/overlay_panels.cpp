/*
 * Turns text into boxes and glyphs drawn through the GL interface. A panel line travels as one
 * string with a tab between its columns, and SplitColumns parts it both when PanelSize measures
 * and when DrawPanel draws, so that the box matches its text. Y grows upwards, so rows go down by
 * subtracting the line height. FillBox and DrawMarkerLabels leave the colour white for whatever is
 * drawn next.
 */
#include "app/overlay_panels.h"

#include "app/key_table.h"
#include "render/gl_interface.h"
#include "text/font.h"

#include <QString>
#include <algorithm>
#include <cstdio>

namespace vyr {

namespace {

constexpr float Margin = 6;
constexpr float BoxAlpha = 0.6f;
constexpr float OutlineAlpha = 0.85f;
constexpr std::size_t PanelModels = 8; // model sizes listed; the rest are counted

std::string Count(std::size_t N) {
  return std::to_string(N);
}

// "W x H x D" in six significant digits, or that the box holds no vertex.
std::string SizeText(const std::optional<TBoxSize>& Size) {
  if (!Size) return "no vertices";
  char Text[96];
  // The L length needs long double arguments. A number takes at most 14 characters, as in
  // -1.23457e+4932, so three with their separators fit in Text.
  std::snprintf(Text, sizeof Text, "%.6Lg x %.6Lg x %.6Lg", Size->Width, Size->Height, Size->Depth);
  return Text;
}

// The part of Line before its first tab, and after it.
void SplitColumns(const std::string& Line, std::string& Left, std::string& Right) {
  const std::size_t Tab = Line.find('\t');
  // Without a tab, Tab is npos and substr takes the whole line. A second tab would stay in Right.
  Left = Line.substr(0, Tab);
  Right = Tab == std::string::npos ? std::string() : Line.substr(Tab + 1);
}

// Texturing is off for the quad, which has no texture coordinates of its own, and is turned on
// afterwards whatever its state was before.
void FillBox(float Left, float Top, float Width, float Height, float Grey = 0) {
  TGLInterface& G = GL();
  G.glDisable(GL_TEXTURE_2D);
  G.glColor4f(Grey, Grey, Grey, BoxAlpha);
  G.glBegin(GL_QUADS);
  G.glVertex3f(Left, Top - Height, 0);
  G.glVertex3f(Left + Width, Top - Height, 0);
  G.glVertex3f(Left + Width, Top, 0);
  G.glVertex3f(Left, Top, 0);
  G.glEnd();
  G.glEnable(GL_TEXTURE_2D);
  G.glColor4f(1, 1, 1, 1);
}

// A panel 300 wide in an area of 800 starts at 250. One larger than the area is held at the left
// and top edges, so that its first lines stay in view and the excess runs off the right and
// bottom.
void DrawCentredPanel(const TOGL_Font& Font, const std::vector<std::string>& Lines, float Column,
                      float Width, float Height) {
  float W = 0, H = 0;
  PanelSize(Font, Lines, Column, W, H);
  DrawPanel(Font, Lines, std::max(0.0f, (Width - W) / 2), Height - std::max(0.0f, (Height - H) / 2),
            Column);
}

} // namespace

std::u16string LocalToUtf16(const std::string& Text) {
  return QString::fromLocal8Bit(Text.data(), static_cast<qsizetype>(Text.size())).toStdU16String();
}

// The first glyph's height stands for the whole font; a font without glyphs gives 0 instead of
// reading a missing element.
float LineHeight(const TOGL_Font& Font) {
  return Font.Glyphs.empty() ? 0.0f : static_cast<float>(Font.Glyphs.front().Height);
}

std::vector<std::string> InfoPanelLines(const TDocumentStats& S, double LoadSeconds) {
  char Time[32];
  std::snprintf(Time, sizeof Time, "%.1f ms", LoadSeconds * 1000);
  std::vector<std::string> Lines = {
      "models\t" + Count(S.Models),
      "meshes\t" + Count(S.Meshes),
      "vertices\t" + Count(S.Vertices),
      "triangles\t" + Count(S.Triangles),
      "materials\t" + Count(S.Materials),
      "texture layers\t" + Count(S.LayersLoaded) + " loaded, " + Count(S.LayersMissing) +
          " missing",
      "load time\t" + std::string(Time),
  };
  if (S.Models == 0) return Lines;
  Lines.push_back("size\t" + SizeText(S.Size) + " (width x height x depth)");
  // With 11 models, eight are listed and the last line counts the other 3; with exactly eight
  // there is no such line.
  for (std::size_t I = 0; I < S.ModelSizes.size() && I < PanelModels; ++I)
    Lines.push_back("  " + S.ModelSizes[I].Name + ": " + SizeText(S.ModelSizes[I].Size));
  if (S.ModelSizes.size() > PanelModels)
    Lines.push_back("  and " + Count(S.ModelSizes.size() - PanelModels) + " more models");
  return Lines;
}

void PanelSize(const TOGL_Font& Font, const std::vector<std::string>& Lines, float Column,
               float& Width, float& Height) {
  Width = 0;
  std::string Left, Right;
  for (const std::string& Line : Lines) {
    SplitColumns(Line, Left, Right);
    // The left text of a two-column line is not measured, so the caller must pass a Column wider
    // than it, or the texts overlap.
    const float W = Right.empty() ? Font.TextWidth(LocalToUtf16(Left), 1)
                                  : Column + Font.TextWidth(LocalToUtf16(Right), 1);
    Width = std::max(Width, W);
  }
  Width += 2 * Margin;
  Height = LineHeight(Font) * static_cast<float>(Lines.size()) + 2 * Margin;
}

void DrawPanel(const TOGL_Font& Font, const std::vector<std::string>& Lines, float X, float Top,
               float Column) {
  float Width = 0, Height = 0;
  PanelSize(Font, Lines, Column, Width, Height);
  FillBox(X, Top, Width, Height);
  float Y = Top - Margin;
  std::string Left, Right;
  for (const std::string& Line : Lines) {
    SplitColumns(Line, Left, Right);
    Font.DrawText(LocalToUtf16(Left), X + Margin, Y, 0, 1);
    if (!Right.empty()) Font.DrawText(LocalToUtf16(Right), X + Margin + Column, Y, 0, 1);
    Y -= LineHeight(Font);
  }
}

void DrawHelp(const TOGL_Font& Font, float Width, float Height) {
  std::vector<std::string> Lines;
  float Column = 0;
  // The widest key text has to be known before anything is drawn, so this loop gathers all the
  // lines and measures them first.
  for (const TKeyHelp& K : KeyHelp()) {
    Lines.push_back(K.Keys + "\t" + K.Does);
    Column = std::max(Column, Font.TextWidth(LocalToUtf16(K.Keys), 1));
  }
  Column += 2 * Margin;
  DrawCentredPanel(Font, Lines, Column, Width, Height);
}

void DrawOpenHint(const TOGL_Font& Font, float Width, float Height) {
  DrawCentredPanel(Font,
                   {"No model is open.", "O, or a click: choose a model file",
                    "or drop a model file (*.txt) on the window"},
                   0, Width, Height);
}

void DrawBottomLine(const TOGL_Font& Font, const std::string& Text, int Row) {
  Font.DrawText(LocalToUtf16(Text), 3, LineHeight(Font) * static_cast<float>(Row + 1) + 2, 0, 1);
}

void DrawProgressLine(const TOGL_Font& Font, const std::string& Text, double Fraction,
                      float Width) {
  const float Height = LineHeight(Font) + 4;
  FillBox(0, Height, Width, Height);
  // The grey bar goes over the dark one and the text over both, so this order matters. Fraction is
  // used as given and must lie between 0 and 1.
  FillBox(0, Height, Width * static_cast<float>(Fraction), Height, 0.5f);
  DrawBottomLine(Font, Text);
}

// Each label white on a dark outline a pixel wide, so that it reads on light surfaces too.
void DrawMarkerLabels(const TOGL_Font& Font, const std::vector<TMarker>& Markers) {
  TGLInterface& G = GL();
  for (const TMarker& M : Markers) {
    if (!M.Visible) continue;
    const std::u16string Name = LocalToUtf16(M.Name);
    // The label starts 4 pixels right of the marker, and half a line above it, which centres the
    // text on the marker's height.
    const float X = M.X + 4, Y = M.Y + LineHeight(Font) / 2;
    G.glColor4f(0, 0, 0, OutlineAlpha);
    // Eight dark copies surround the position; the white one comes last, or they would cover it.
    for (int DY = -1; DY <= 1; ++DY)
      for (int DX = -1; DX <= 1; ++DX)
        if (DX != 0 || DY != 0)
          Font.DrawText(Name, X + static_cast<float>(DX), Y + static_cast<float>(DY), 0, 1);
    G.glColor4f(1, 1, 1, 1);
    Font.DrawText(Name, X, Y, 0, 1);
  }
}

} // namespace vyr

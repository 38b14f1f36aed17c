#pragma once
// What the overlay writes besides the name and the frame rate: the help, the information panel,
// the markers' labels and the line at the bottom that says why a load did not succeed. All of it
// in the bitmap font, inside the overlay's pixel-aligned projection (y up).

#include "model/document_stats.h"
#include "render/marker_drawing.h"

#include <string>
#include <vector>

namespace vyr {

class TOGL_Font;

// The height of one line of Font, in pixels.
float LineHeight(const TOGL_Font& Font);

// The lines of the information panel.
std::vector<std::string> InfoPanelLines(const TDocumentStats& Stats, double LoadSeconds);

// Lines on a darkened box whose top left corner is at X, Top; each line's text after its first
// tab starts Column pixels from the box's left edge.
void DrawPanel(const TOGL_Font& Font, const std::vector<std::string>& Lines, float X, float Top,
               float Column = 0);
// The box that DrawPanel would fill, width and height.
void PanelSize(const TOGL_Font& Font, const std::vector<std::string>& Lines, float Column,
               float& Width, float& Height);

// The help: the key table in two columns, centred in a client area of Width by Height.
void DrawHelp(const TOGL_Font& Font, float Width, float Height);

// What a window without a model says: how to open one.
void DrawOpenHint(const TOGL_Font& Font, float Width, float Height);

// A line at the bottom of the client area: Row 0 the lowest, each further one a line above.
void DrawBottomLine(const TOGL_Font& Font, const std::string& Text, int Row = 0);

// The bottom line while a file loads: Text over a bar across Width, filled for Fraction of it.
void DrawProgressLine(const TOGL_Font& Font, const std::string& Text, double Fraction, float Width);

void DrawMarkerLabels(const TOGL_Font& Font, const std::vector<TMarker>& Markers);

// 8-bit text in the local encoding as the font's UTF-16 code units.
std::u16string LocalToUtf16(const std::string& Text);

} // namespace vyr

/*
 * Prints a loaded document as indented text, one line per item, going down from models to
 * materials, meshes and helpers. The Tree functions each write their own lines and pass a greater
 * depth to what they contain. Nearly all lines go through AppendLine, which also lets the output
 * hand on its text, so a long report leaves memory piece by piece. What remains at the end is left
 * in the output for the caller to flush. Pointers to list items are followed unchecked, so the
 * lists must hold no null entries.
 */
#include "report/tree_report.h"

#include "model/model_size.h"
#include "platform/float_chars.h"

#include <string_view>

namespace vyr {

namespace {

// Appends pieces; chains of std::string operator+ trip a false -Wrestrict in GCC 12.
template <typename... T> std::string Joined(const T&... Pieces) {
  // Each piece must convert to a string_view, so numbers have to go through NumberText first. The
  // comma fold appends them from left to right.
  std::string S;
  (S.append(std::string_view(Pieces)), ...);
  return S;
}

// Ten significant digits are for reading, not for restoring the exact extended value. The
// overloads take long double, size_t and int32_t only; a 32-bit unsigned argument would be
// ambiguous between them, which is why callers cast such fields to size_t.
std::string NumberText(long double V) {
  char Buf[64];
  return std::string(Buf, GeneralChars(Buf, Buf + sizeof Buf, V, 10));
}

std::string NumberText(std::size_t V) {
  return std::to_string(V);
}
std::string NumberText(int32_t V) {
  return std::to_string(V);
}

std::string VectorText(const TVector3Ext& V) {
  return Joined("(", NumberText(V.X), ", ", NumberText(V.Y), ", ", NumberText(V.Z), ")");
}

// Names are bytes of the file: shown as Latin-1 characters, control bytes as \xNN.
std::string Quoted(std::string_view S) {
  std::string R;
  R.reserve(S.size() + 2);
  R += '"';
  for (const char C : S) {
    // The unsigned value keeps bytes from 0x80 up out of the control range below. Byte 0x0A prints
    // as \x0a, and 0xE9 becomes the UTF-8 pair 0xC3 0xA9. Quotes and backslashes are not escaped,
    // so this text is for people, not for parsing.
    const unsigned char B = static_cast<unsigned char>(C);
    if (B < 0x20) {
      static const char Hex[] = "0123456789abcdef";
      R += "\\x";
      R += Hex[B >> 4];
      R += Hex[B & 15];
    } else if (B < 0x80) {
      R += C;
    } else {
      R += static_cast<char>(0xC0 | (B >> 6));
      R += static_cast<char>(0x80 | (B & 0x3F));
    }
  }
  R += '"';
  return R;
}

// "W x H x D", or "none" for a box without vertices.
std::string SizeText(const std::optional<TBoxSize>& Size) {
  if (!Size) return "none";
  return Joined(NumberText(Size->Width), " x ", NumberText(Size->Height), " x ",
                NumberText(Size->Depth));
}

std::string TranslationText(const TMatrix4& M) {
  // The matrix is column-major, so its fourth column starts at element 12.
  return VectorText({M[12], M[13], M[14]});
}

// One line of the pieces, appended where they are (names can be as long as the file), then
// handed on.
template <typename... T> void AppendLine(TReportOutput& Out, int Depth, const T&... Pieces) {
  // Depth must not be negative: the cast would turn it into a huge indent. Depth 2 gives four
  // spaces.
  const std::size_t Indent = 2 * static_cast<std::size_t>(Depth);
  // Room for the whole line is made at once, the 1 being for the line break. Pieces must not point
  // into Out.Text, because growing it can move the characters they view.
  Out.Text.reserve(Out.Text.size() + Indent + (std::string_view(Pieces).size() + ...) + 1);
  Out.Text.append(Indent, ' ');
  (Out.Text.append(std::string_view(Pieces)), ...);
  Out.Text += '\n';
  Out.HandOn();
}

void TreeLinkInfo(TReportOutput& Out, int Depth, const TDrovanVyrLinkInfo& L) {
  AppendLine(Out, Depth, "link info", L.Skin ? " (skin)" : "", ", ",
             NumberText(L.BonePivots.size()), " bones");
  for (std::size_t I = 0; I < L.BonePivots.size(); ++I) {
    const TDrovanVyrBonePivot& B = *L.BonePivots[I];
    std::string S =
        Joined("bone ", NumberText(I), " ", Quoted(B.Name), " at ", TranslationText(B.Pivot));
    // A negative mesh index means that the bone names no mesh, so the bone index is left out with
    // it.
    if (B.MeshIndex >= 0)
      S += Joined(", mesh ", NumberText(B.MeshIndex), " bone ", NumberText(B.BoneIndex));
    AppendLine(Out, Depth + 1, S);
  }
}

void TreeMesh(TReportOutput& Out, int Depth, std::size_t Position, const TDrovanVyrMesh& M,
              bool Full) {
  AppendLine(Out, Depth, "mesh ", NumberText(Position), " ", Quoted(M.Name), ": ",
             NumberText(M.Vertices.Length()), " vertices, ", NumberText(M.Groups.size()),
             " groups, material ", NumberText(static_cast<std::size_t>(M.MaterialRef)),
             M.HasAlpha ? ", blended" : "");
  AppendLine(Out, Depth + 1, "bounds ", VectorText(M.BoundsMin), " to ", VectorText(M.BoundsMax));
  // Indexed by the primitive type's code: 0 is a list, 1 a strip, 2 a fan. The check below keeps
  // codes from 3 up out of the table and prints them as "?".
  static const char* const Kinds[] = {"list", "strip", "fan"};
  for (const auto& G : M.Groups)
    AppendLine(Out, Depth + 1, "group ", NumberText(static_cast<std::size_t>(G->Id)), " ",
               CodeOf(G->PrimitiveType) < 3 ? Kinds[CodeOf(G->PrimitiveType)] : "?", ", ",
               NumberText(G->Indices.size()), " indices");
  if (M.LinkInfo) TreeLinkInfo(Out, Depth + 1, *M.LinkInfo);
  // Everything above is printed in both modes; only the line for each vertex depends on Full.
  if (!Full) return;
  for (std::size_t I = 0; I < M.Vertices.Length(); ++I) {
    // Read3 gets room for three numbers each time, though only the first two of T are printed as
    // uv.
    long double P[3], T[3], N[3];
    M.Vertices.Read3(I, 1, P);
    M.Vertices.Read3(I, 2, T);
    M.Vertices.Read3(I, 3, N);
    AppendLine(Out, Depth + 1, "vertex ", NumberText(I), " ", VectorText({P[0], P[1], P[2]}),
               " uv (", NumberText(T[0]), ", ", NumberText(T[1]), ") normal ",
               VectorText({N[0], N[1], N[2]}));
  }
}

// ", WxH, found at PATH" for a layer whose image was found, else why there is none.
std::string LayerImageText(const TDrovanVyrTexture& T, const TImagePaths& Paths) {
  const TLayerImage Image = LayerImageOf(T);
  if (!Image.Loaded) return ", image not loaded";
  // Looked up by the exact name stored in the layer. A loaded image without an entry still prints
  // its size, just without a path.
  const auto Found = Paths.find(T.FileName);
  return Joined(", ", NumberText(Image.Width), "x", NumberText(Image.Height),
                Found != Paths.end() ? ", found at " + Found->second : std::string());
}

void TreeMaterial(TReportOutput& Out, std::size_t Position, const TDrovanVyrMaterial& Mat,
                  const TImagePaths& Paths) {
  AppendLine(Out, 2, "material ", NumberText(Position), " ", Quoted(Mat.Name), " number ",
             NumberText(static_cast<std::size_t>(Mat.Index)), ", diffuse ",
             VectorText(Mat.DiffuseColor), Mat.HasAlpha ? ", blended" : "");
  // K is the layer's place in this material, counted from 0, and is separate from the texture mode
  // printed after the name.
  for (std::size_t K = 0; K < Mat.Textures.size(); ++K) {
    const TDrovanVyrTexture& T = *Mat.Textures[K];
    AppendLine(Out, 3, "layer ", NumberText(K), " ", Quoted(T.FileName), " mode ",
               NumberText(static_cast<std::size_t>(T.Mode)), T.AlphaMode ? ", alpha" : "",
               LayerImageText(T, Paths));
  }
}

void TreeModel(TReportOutput& Out, std::size_t Position, const TDrovanVyrModel& M, bool Full,
               const TImagePaths& Paths) {
  AppendLine(Out, 1, "model ", NumberText(Position), " ", Quoted(M.Name), ", source ",
             Quoted(M.SourceFile), ", export version ", NumberText(M.ExportVersion));
  AppendLine(Out, 2, "center ", VectorText(M.Center), ", placed at ", TranslationText(M.Placement));
  AppendLine(Out, 2, "bounds ", VectorText(M.BoundsMin), " to ", VectorText(M.BoundsMax));
  AppendLine(Out, 2, "size ", SizeText(ModelSize(M)));
  for (std::size_t I = 0; I < M.Materials.size(); ++I)
    TreeMaterial(Out, I, *M.Materials[I], Paths);
  // No table and an empty table look different: the first prints nothing, the second a bare
  // "material table:". Entries follow on one line as mesh->material, so mesh 0 with material 2
  // adds " 0->2".
  if (M.MaterialTable) {
    std::string S = "material table:";
    for (const TDrovanVyrMaterialTableEntry& E : M.MaterialTable->Entries)
      S += Joined(" ", NumberText(static_cast<std::size_t>(E.MeshIndex)), "->",
                  NumberText(static_cast<std::size_t>(E.MaterialIndex)));
    AppendLine(Out, 2, S);
  }
  for (std::size_t I = 0; I < M.Meshes.size(); ++I)
    TreeMesh(Out, 2, I, *M.Meshes[I], Full);
  for (std::size_t I = 0; I < M.Helpers.size(); ++I) {
    const TDrovanVyrHelper& H = *M.Helpers[I];
    AppendLine(Out, 2, "helper ", NumberText(I), " ", Quoted(H.Name), " at ",
               TranslationText(H.Pivot));
    // One level deeper than the helper's own line, so that its bones read as part of it.
    if (H.LinkInfo) TreeLinkInfo(Out, 3, *H.LinkInfo);
  }
}

} // namespace

// The outcome line is written whatever the result, and any models the document holds are listed
// even if the load failed. That first line bypasses AppendLine, so it waits in Out.Text until a
// later line or the caller's flush.
void WriteTreeReport(const std::string& Path, const TLoadResult& Result,
                     const TDrovanVyrFile& Document, const TImagePaths& FoundAt, bool Full,
                     TReportOutput& Out) {
  // The first line in the words that the viewer says it in too.
  Out.Text +=
      Joined(DescribeOutcome(Path, Result, Document), ", ", NumberText(Document.Models.size()),
             Document.Models.size() == 1 ? " model\n" : " models\n");
  if (!Document.Models.empty())
    AppendLine(Out, 1, "size ", SizeText(DocumentSize(Document)),
               " (width x height x depth: X, Z, Y)");
  for (std::size_t I = 0; I < Document.Models.size(); ++I)
    TreeModel(Out, I, *Document.Models[I], Full, FoundAt);
}

} // namespace vyr

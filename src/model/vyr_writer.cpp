#include "model/vyr_writer.h"

#include "model/number_text.h"

#include <cstddef>

namespace vyr {

namespace {

class TWriter {
public:
  TWriter(const TVyrWriteOptions& AOptions, std::string& AOut) : Options(AOptions), Out(AOut) {}

  void Model(const TDrovanVyrModel& M);

private:
  const TVyrWriteOptions& Options;
  std::string& Out;

  void Line(std::string_view Text) {
    Out += Text;
    Out += '\n';
  }
  void Word(std::string_view Text) {
    Out += ' ';
    Out += Text;
  }
  void Int(long long V) { Word(std::to_string(V)); }
  void Single(float V) { Word(SingleText(V)); }
  void Extended(long double V) {
    Word(Options.SingleValues ? SingleText(static_cast<float>(V)) : ExtendedText(V));
  }
  void Vector(const TVector3Ext& V) {
    Extended(V.X);
    Extended(V.Y);
    Extended(V.Z);
  }

  void Material(const TDrovanVyrMaterial& M);
  void Texture(const TDrovanVyrTexture& T);
  void Mesh(const TDrovanVyrMesh& M, const TVector3Ext& Center, int32_t ExportVersion);
  void Vertices(const TDrovanVyrMesh& M, const TVector3Ext& Center, int32_t ExportVersion);
  void Group(const TDrovanVyrGroup& G);
  void Helper(const TDrovanVyrHelper& H);
  void LinkInfo(const TDrovanVyrLinkInfo& L);
  void Pivot(const TMatrix4& M);
};

constexpr std::string_view ModeNames[] = {"REPLACE", "BLEND",   "DECAL",   "MODULATE",
                                          "ADD",     "COMBINE", "DOT3BUMP"};
constexpr std::string_view TexGenNames[] = {"OBJECT_LINEAR", "EYE_LINEAR", "SPHERE_MAP",
                                            "REFLECTION_MAP", "NORMAL_MAP"};
constexpr std::string_view WrapNames[] = {"OTHER", "WRAP", "CLAMP"};

std::string_view FilterName(uint32_t Filter) {
  switch (Filter) {
  case GLNearest:
    return "NEAREST";
  case GLLinear:
    return "LINEAR";
  case GLNearestMipmapNearest:
    return "NEAREST_MIPMAP_NEAREST";
  case GLLinearMipmapNearest:
    return "LINEAR_MIPMAP_NEAREST";
  case GLNearestMipmapLinear:
    return "NEAREST_MIPMAP_LINEAR";
  default:
    return "LINEAR_MIPMAP_LINEAR";
  }
}

void TWriter::Model(const TDrovanVyrModel& M) {
  Out += "MODEL";
  Word(QuotedName(M.Name));
  Out += '\n';
  // Before the meshes: only meshes after this line see the version.
  if (M.ExportVersion != 0) {
    Out += "export_version";
    Int(M.ExportVersion);
    Out += '\n';
  }
  if (!M.SourceFile.empty()) {
    Out += "source_file";
    Word(QuotedName(M.SourceFile));
    Out += '\n';
  }
  Line("MATERIAL_LIST");
  for (const auto& Mat : M.Materials)
    Material(*Mat);
  Line("END_OF_MATERIAL_LIST");
  for (const auto& Mesh : M.Meshes)
    this->Mesh(*Mesh, M.Center, M.ExportVersion);
  for (const auto& H : M.Helpers)
    Helper(*H);
  if (M.MaterialTable) {
    Line("MATERIAL_TABLE");
    for (const TDrovanVyrMaterialTableEntry& E : M.MaterialTable->Entries) {
      Out += "MESH";
      Int(E.MeshIndex);
      Word("MATERIAL");
      Int(E.MaterialIndex);
      Out += '\n';
    }
    Line("END_OF_MATERIAL_TABLE");
  }
  Line("END_OF_MODEL");
}

void TWriter::Material(const TDrovanVyrMaterial& M) {
  Out += "material";
  Int(M.Index);
  Word(QuotedName(M.Name));
  Out += "\nDIFFUSE_COLOR";
  Vector(M.DiffuseColor);
  Out += '\n';
  for (const auto& T : M.Textures)
    Texture(*T);
  Line("END_OF_MATERIAL");
}

void TWriter::Texture(const TDrovanVyrTexture& T) {
  Out += "texture";
  Int(T.Index);
  // Two fixed lines follow the opening line: the file, then the wrap modes.
  Out += "\nFILE";
  Word(QuotedName(T.FileName));
  Out += "\nWRAP";
  const char Axes[] = {'U', 'V', 'W'};
  const uint8_t Wraps[] = {T.WrapU, T.WrapV, T.WrapW};
  for (int A = 0; A < 3; ++A) {
    std::string Token(1, Axes[A]);
    Token += '_';
    Token += WrapNames[Wraps[A] <= 2 ? Wraps[A] : 0];
    Word(Token);
  }
  Out += '\n';
  if (T.Mode >= 1 && T.Mode <= std::size(ModeNames)) {
    Out += "MODE";
    Word(ModeNames[T.Mode - 1]);
  } else {
    Out += "MODE OTHER";
  }
  Out += '\n';
  if (T.AlphaMode != 0) {
    Out += "ALPHA_MODE";
    Int(T.AlphaMode);
    Out += '\n';
  }
  Line(T.Mipmap ? "MIPMAP_ON" : "MIPMAP_OFF");
  if (T.CubeMap) Line("CUBEMAP");
  Line(T.Mutable ? "MUTABLE" : "IMMUTABLE");
  const char* Coords[] = {"S", "T", "R", "Q"};
  const uint8_t Gens[] = {T.TexGenS, T.TexGenT, T.TexGenR, T.TexGenQ};
  const float Koefs[] = {T.TexGenKoefS, T.TexGenKoefT, T.TexGenKoefR, T.TexGenKoefQ};
  for (int C = 0; C < 4; ++C) {
    if (Gens[C] != 0) {
      Out += "TEX_GEN_";
      Out += Coords[C];
      Word(Gens[C] <= std::size(TexGenNames) ? TexGenNames[Gens[C] - 1] : "OTHER");
      Out += '\n';
    }
    if (Koefs[C] != 1) {
      Out += "TEX_GEN_";
      Out += Coords[C];
      Out += "_KOEF";
      Single(Koefs[C]);
      Out += '\n';
    }
  }
  Out += "MIN_FILTER";
  Word(FilterName(T.MinFilter));
  Out += "\nMAG_FILTER";
  Word(FilterName(T.MagFilter));
  Out += '\n';
  Line("END_OF_TEXTURE");
}

void TWriter::Mesh(const TDrovanVyrMesh& M, const TVector3Ext& Center, int32_t ExportVersion) {
  Out += "MESH";
  Word(QuotedName(M.Name));
  Out += "\nmaterial_ref";
  Int(M.MaterialRef);
  Out += "\nDefault_Color";
  Vector(M.DefaultColor);
  Out += "\nFIXED_VERTEX_ATTRIBS";
  for (uint8_t B : M.FixedVertexAttribs)
    Int(B);
  Out += '\n';
  // Before the vertices: their weights name its bones.
  if (M.LinkInfo) LinkInfo(*M.LinkInfo);
  Vertices(M, Center, ExportVersion);
  Line("PRIMITIVE_GEOMETRY_GROUPS");
  for (const auto& G : M.Groups)
    Group(*G);
  Line("END_OF_MESH");
}

// Slots and components that a vertex line of this layout holds, as the reader counts them.
int SlotsOf(const TDrovanVyrMesh& M) {
  return M.FixedVertexAttribs[0] < 7 ? M.FixedVertexAttribs[0] : 7;
}
int ComponentsOf(const TDrovanVyrMesh& M, int S) {
  const uint8_t C = M.FixedVertexAttribs[static_cast<std::size_t>(S)];
  return C < 4 ? C : 4;
}

bool Unwritten(const TDrovanVyrMesh& M, std::size_t I) {
  for (int S = 1; S <= SlotsOf(M); ++S)
    if (M.Vertices.Count(I, S) != 0) return false;
  return true;
}

bool HasWeights(const TDrovanVyrMesh& M) {
  for (std::size_t I = 0; I < M.Vertices.Length(); ++I)
    for (const TDrovanVyrBoneWeight& W : M.Vertices.Weights(I).Influences)
      if (W.BoneIndex >= 0) return true;
  return false;
}

void TWriter::Vertices(const TDrovanVyrMesh& M, const TVector3Ext& Center, int32_t ExportVersion) {
  int Values = 0;
  for (int S = 1; S <= SlotsOf(M); ++S)
    Values += ComponentsOf(M, S);
  // The influence count is token 8 whatever the layout, so weights need eight values a line.
  const bool Weighted = Values == 8 && M.LinkInfo && HasWeights(M);
  const std::size_t N = M.Vertices.Length();
  Out += Weighted ? "wverts" : "verts";
  Int(static_cast<long long>(N));
  Out += '\n';
  const long double Shift[3] = {Center.X, Center.Y, Center.Z};
  const std::size_t BoneCount = M.LinkInfo ? M.LinkInfo->BonePivots.size() : 0;
  for (std::size_t I = 0; I < N; ++I) {
    const std::size_t Start = Out.size();
    // A vertex that no line wrote reads back from a blank line (not among weighted lines).
    if (!Weighted && Values > 0 && Unwritten(M, I)) {
      Out += '\n';
      continue;
    }
    for (int S = 1; S <= SlotsOf(M); ++S)
      for (int E = 0; E < ComponentsOf(M, S); ++E) {
        long double V = M.Vertices.Value(I, S, E);
        if (S == 1 && E < 3) V += Shift[E];
        // Version 5 reads v as 1 - v.
        if (S == 2 && E == 1 && ExportVersion == 5) V = 1 - V;
        Extended(V);
      }
    if (Weighted) {
      const auto& Influences = M.Vertices.Weights(I).Influences;
      int K = 0;
      for (int J = 0; J < 4; ++J)
        if (Influences[static_cast<std::size_t>(J)].BoneIndex >= 0 ||
            Influences[static_cast<std::size_t>(J)].Weight != 0)
          K = J + 1;
      Int(K);
      for (int J = 0; J < K; ++J) {
        const TDrovanVyrBoneWeight& W = Influences[static_cast<std::size_t>(J)];
        Single(W.Weight);
        // A weight whose bone was not found keeps a name that no bone has.
        const bool Known = W.BoneIndex >= 0 && static_cast<std::size_t>(W.BoneIndex) < BoneCount;
        Word(Known ? QuotedName(M.LinkInfo->BonePivots[static_cast<std::size_t>(W.BoneIndex)]->Name)
                   : "\"\"-");
      }
    }
    Out.erase(Start, 1); // the blank before the first value
    Out += '\n';
  }
}

void TWriter::Group(const TDrovanVyrGroup& G) {
  static constexpr std::string_view Types[] = {"TYPE_LIST", "TYPE_STRIP", "TYPE_FAN"};
  Out += "GROUP";
  Int(G.Id);
  Word(G.PrimitiveType <= 2 ? Types[G.PrimitiveType] : Types[0]);
  Out += "\nINDICES";
  Int(static_cast<long long>(G.Indices.size()));
  Out += '\n';
  // The reader takes at least one index line, so an empty group still has one.
  constexpr std::size_t PerLine = 24;
  for (std::size_t I = 0; I < G.Indices.size() || I == 0; I += PerLine) {
    for (std::size_t J = I; J < G.Indices.size() && J < I + PerLine; ++J) {
      if (J > I) Out += ' ';
      Out += std::to_string(G.Indices[J]);
    }
    Out += '\n';
  }
  Line("END_OF_GROUP");
}

void TWriter::Helper(const TDrovanVyrHelper& H) {
  Out += "HELPER";
  Word(QuotedName(H.Name));
  Out += "\nTYPE DUMMY\n";
  Pivot(H.Pivot);
  if (H.LinkInfo) LinkInfo(*H.LinkInfo);
  Line("END_OF_HELPER");
}

void TWriter::LinkInfo(const TDrovanVyrLinkInfo& L) {
  Line(L.Skin ? "LINKINFO TYPE SKIN" : "LINKINFO TYPE PARENT");
  Line("BONES");
  for (const auto& B : L.BonePivots) {
    Out += "BONE";
    Word(QuotedName(B->Name));
    Out += '\n';
    Pivot(B->Pivot);
    Line("END_OF_BONE");
  }
  Line("END_OF_BONES");
  Line("END_OF_LINKINFO");
}

void TWriter::Pivot(const TMatrix4& M) {
  // Row by row; the matrix is column-major.
  Out += "PIVOT";
  for (int K = 0; K < 16; ++K)
    Single(M[static_cast<std::size_t>(4 * (K % 4) + K / 4)]);
  Out += '\n';
}

} // namespace

std::string QuotedName(std::string_view Name) {
  std::string Result = "\"";
  for (char C : Name) {
    if (C == '"') continue;
    // A line break or NUL would end the line or the text; other blanks stay inside the quotes.
    Result += (C == '\r' || C == '\n' || C == '\0') ? ' ' : C;
  }
  // Empty quotes make no token at all.
  if (Result.size() == 1) Result += "unnamed";
  Result += '"';
  return Result;
}

void WriteVyrModel(const TDrovanVyrModel& Model, const TVyrWriteOptions& Options,
                   std::string& Out) {
  TWriter(Options, Out).Model(Model);
}

std::string WriteVyrText(const std::vector<std::unique_ptr<TDrovanVyrModel>>& Models,
                         const TVyrWriteOptions& Options) {
  std::string Out = "#!TXT#MODEL#\n";
  for (const auto& M : Models)
    WriteVyrModel(*M, Options, Out);
  return Out;
}

} // namespace vyr

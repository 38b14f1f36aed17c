#include "model/vyr_writer.h"

#include "model/number_text.h"
#include "model/vyr_vocabulary.h"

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

  // A keyword that begins a line.
  void Key(TKeyword K) { Out += KeywordText(K); }
  void Line(TKeyword K) {
    Key(K);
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

// A filter without a name is written as the reader's default for a minifying filter.
std::string_view FilterName(uint32_t Filter) {
  return NameOfCode(FilterNames, Filter,
                    NameOfCode(FilterNames, GLLinearMipmapLinear, UnnamedValue));
}

void TWriter::Model(const TDrovanVyrModel& M) {
  Key(TKeyword::Model);
  Word(QuotedName(M.Name));
  Out += '\n';
  // Before the meshes: only meshes after this line see the version.
  if (M.ExportVersion != 0) {
    Key(TKeyword::ExportVersion);
    Int(M.ExportVersion);
    Out += '\n';
  }
  if (!M.SourceFile.empty()) {
    Key(TKeyword::SourceFile);
    Word(QuotedName(M.SourceFile));
    Out += '\n';
  }
  Line(TKeyword::MaterialList);
  for (const auto& Mat : M.Materials)
    Material(*Mat);
  Line(TKeyword::EndOfMaterialList);
  for (const auto& Mesh : M.Meshes)
    this->Mesh(*Mesh, M.Center, M.ExportVersion);
  for (const auto& H : M.Helpers)
    Helper(*H);
  if (M.MaterialTable) {
    Line(TKeyword::MaterialTable);
    for (const TDrovanVyrMaterialTableEntry& E : M.MaterialTable->Entries) {
      Key(TKeyword::Mesh);
      Int(E.MeshIndex);
      Word(TableEntryWord);
      Int(E.MaterialIndex);
      Out += '\n';
    }
    Line(TKeyword::EndOfMaterialTable);
  }
  Line(TKeyword::EndOfModel);
}

void TWriter::Material(const TDrovanVyrMaterial& M) {
  Key(TKeyword::Material);
  Int(M.Index);
  Word(QuotedName(M.Name));
  Out += '\n';
  Key(TKeyword::DiffuseColor);
  Vector(M.DiffuseColor);
  Out += '\n';
  for (const auto& T : M.Textures)
    Texture(*T);
  Line(TKeyword::EndOfMaterial);
}

// The reader takes each pair of backslashes in a file name for one, so a run of two or more is
// written doubled to read back as it was; a lone backslash, the usual separator, stays as it is.
std::string FileNameText(std::string_view Name) {
  std::string Text;
  for (std::size_t I = 0; I < Name.size(); ++I) {
    Text += Name[I];
    const bool InRun = Name[I] == '\\' && ((I > 0 && Name[I - 1] == '\\') ||
                                           (I + 1 < Name.size() && Name[I + 1] == '\\'));
    if (InRun) Text += '\\';
  }
  return Text;
}

void TWriter::Texture(const TDrovanVyrTexture& T) {
  Key(TKeyword::Texture);
  Int(T.Index);
  // Two fixed lines follow the opening line: the file, then the wrap modes.
  Out += '\n';
  Key(TKeyword::File);
  Word(QuotedName(FileNameText(T.FileName)));
  Out += '\n';
  Key(TKeyword::Wrap);
  const char Axes[] = {'U', 'V', 'W'};
  const TWrapMode Wraps[] = {T.WrapU, T.WrapV, T.WrapW};
  for (int A = 0; A < 3; ++A) {
    std::string Token(1, Axes[A]);
    Token += '_';
    Token += NameOfCode(WrapModeNames, Wraps[A], UnnamedValue);
    Word(Token);
  }
  Out += '\n';
  Key(TKeyword::Mode);
  Word(NameOfCode(TextureModeNames, T.Mode, UnnamedValue));
  Out += '\n';
  if (T.AlphaMode != 0) {
    Key(TKeyword::AlphaMode);
    Int(T.AlphaMode);
    Out += '\n';
  }
  Line(T.Mipmap ? TKeyword::MipmapOn : TKeyword::MipmapOff);
  if (T.CubeMap) Line(TKeyword::CubeMap);
  Line(T.Mutable ? TKeyword::Mutable : TKeyword::Immutable);
  const TKeyword GenKeys[] = {TKeyword::TexGenS, TKeyword::TexGenT, TKeyword::TexGenR,
                              TKeyword::TexGenQ};
  const TKeyword KoefKeys[] = {TKeyword::TexGenSKoef, TKeyword::TexGenTKoef, TKeyword::TexGenRKoef,
                               TKeyword::TexGenQKoef};
  const TTexGenMode Gens[] = {T.TexGenS, T.TexGenT, T.TexGenR, T.TexGenQ};
  const float Koefs[] = {T.TexGenKoefS, T.TexGenKoefT, T.TexGenKoefR, T.TexGenKoefQ};
  for (int C = 0; C < 4; ++C) {
    if (Gens[C] != TTexGenMode::None) {
      Key(GenKeys[C]);
      Word(NameOfCode(TexGenModeNames, Gens[C], UnnamedValue));
      Out += '\n';
    }
    if (Koefs[C] != 1) {
      Key(KoefKeys[C]);
      Single(Koefs[C]);
      Out += '\n';
    }
  }
  Key(TKeyword::MinFilter);
  Word(FilterName(T.MinFilter));
  Out += '\n';
  Key(TKeyword::MagFilter);
  Word(FilterName(T.MagFilter));
  Out += '\n';
  Line(TKeyword::EndOfTexture);
}

void TWriter::Mesh(const TDrovanVyrMesh& M, const TVector3Ext& Center, int32_t ExportVersion) {
  Key(TKeyword::Mesh);
  Word(QuotedName(M.Name));
  Out += '\n';
  Key(TKeyword::MaterialRef);
  Int(M.MaterialRef);
  Out += '\n';
  Key(TKeyword::DefaultColor);
  Vector(M.DefaultColor);
  Out += '\n';
  Key(TKeyword::FixedVertexAttribs);
  for (uint8_t B : M.FixedVertexAttribs)
    Int(B);
  Out += '\n';
  // Before the vertices: their weights name its bones.
  if (M.LinkInfo) LinkInfo(*M.LinkInfo);
  Vertices(M, Center, ExportVersion);
  Line(TKeyword::PrimitiveGeometryGroups);
  for (const auto& G : M.Groups)
    Group(*G);
  Line(TKeyword::EndOfMesh);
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
  Key(Weighted ? TKeyword::WVerts : TKeyword::Verts);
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
  Key(TKeyword::Group);
  Int(G.Id);
  // A type without a name reads as a list: written as one.
  Word(NameOfCode(PrimitiveTypeNames, G.PrimitiveType,
                  NameOfCode(PrimitiveTypeNames, TPrimitiveType::List, UnnamedValue)));
  Out += '\n';
  Key(TKeyword::Indices);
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
  Line(TKeyword::EndOfGroup);
}

void TWriter::Helper(const TDrovanVyrHelper& H) {
  Key(TKeyword::Helper);
  Word(QuotedName(H.Name));
  Out += '\n';
  Key(TKeyword::Type);
  Word(HelperKindWord);
  Out += '\n';
  Pivot(H.Pivot);
  if (H.LinkInfo) LinkInfo(*H.LinkInfo);
  Line(TKeyword::EndOfHelper);
}

void TWriter::LinkInfo(const TDrovanVyrLinkInfo& L) {
  Key(TKeyword::LinkInfo);
  Word(KeywordText(TKeyword::Type));
  Word(L.Skin ? SkinKindWord : ParentKindWord);
  Out += '\n';
  Line(TKeyword::Bones);
  for (const auto& B : L.BonePivots) {
    Key(TKeyword::Bone);
    Word(QuotedName(B->Name));
    Out += '\n';
    Pivot(B->Pivot);
    Line(TKeyword::EndOfBone);
  }
  Line(TKeyword::EndOfBones);
  Line(TKeyword::EndOfLinkInfo);
}

void TWriter::Pivot(const TMatrix4& M) {
  // Row by row; the matrix is column-major.
  Key(TKeyword::Pivot);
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
  std::string Out(TextFileTag);
  Out += '\n';
  for (const auto& M : Models)
    WriteVyrModel(*M, Options, Out);
  return Out;
}

} // namespace vyr

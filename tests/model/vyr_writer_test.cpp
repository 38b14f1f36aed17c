// The writer is the readers' inverse: what it writes loads back to the same models.

#include "load_text.h"
#include "model/number_text.h"
#include "model/vyr_writer.h"
#include "platform/number_conversion.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadModelText;

struct TSeparator {
  explicit TSeparator(char C) : Saved(DecimalSeparator()) { SetDecimalSeparator(C); }
  ~TSeparator() { SetDecimalSeparator(Saved); }
  char Saved;
};

TEST(NumberText, SingleValuesReadBackTheSameAndShortest) {
  TSeparator Point('.');
  EXPECT_EQ(SingleText(0.1f), "0.1");
  EXPECT_EQ(SingleText(-2.5f), "-2.5");
  EXPECT_EQ(SingleText(100.0f), "100");
  EXPECT_EQ(SingleText(16777216.0f), "16777216");
  std::mt19937 Random(7);
  for (int I = 0; I < 200000; ++I) {
    uint32_t Bits = Random();
    float F;
    std::memcpy(&F, &Bits, sizeof F);
    if (!std::isfinite(F)) continue;
    const std::string Text = SingleText(F);
    ASSERT_EQ(static_cast<float>(StrToFloat(Text)), F) << Text;
    ASSERT_LE(Text.size(), 15u) << Text;
  }
  for (float F : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                  std::numeric_limits<float>::max(), -0.0f})
    EXPECT_EQ(static_cast<float>(StrToFloat(SingleText(F))), F) << SingleText(F);
}

TEST(NumberText, ExtendedValuesReadBackExactlyWithFewDigitsWhereTheyCan) {
  TSeparator Point('.');
  EXPECT_EQ(ExtendedText(StrToFloat("0.1")), "0.1");
  EXPECT_EQ(ExtendedText(StrToFloat("-3.2")), "-3.2");
  EXPECT_EQ(ExtendedText(0.5L), "0.5");
  std::mt19937_64 Random(11);
  std::uniform_real_distribution<long double> Exponent(-300, 300);
  for (int I = 0; I < 100000; ++I) {
    const long double V = std::ldexp(static_cast<long double>(Random()) / 18446744073709551616.0L,
                                     static_cast<int>(Exponent(Random)));
    const std::string Text = ExtendedText(I % 2 ? V : -V);
    ASSERT_EQ(StrToFloat(Text), I % 2 ? V : -V) << Text;
  }
  const long double Third = 1.0L / 3;
  EXPECT_EQ(StrToFloat(ExtendedText(Third)), Third);
}

TEST(NumberText, ThePointWhateverTheUsersSeparatorAndNoValueTheReaderRefuses) {
  TSeparator Comma(',');
  // The writer's separator is "." whatever the user's is.
  EXPECT_EQ(SingleText(1.5f), "1.5");
  EXPECT_EQ(static_cast<float>(StrToFloat(SingleText(1.5e-7f))), 1.5e-7f);
  EXPECT_EQ(ExtendedText(StrToFloat("2,25")), "2.25");
  // Infinities become the largest finite value, not-a-number 0: both read back.
  EXPECT_EQ(static_cast<float>(StrToFloat(SingleText(INFINITY))),
            std::numeric_limits<float>::max());
  EXPECT_EQ(StrToFloat(ExtendedText(-INFINITY)), -std::numeric_limits<long double>::max());
  EXPECT_EQ(SingleText(NAN), "0");
}

// What a reader stores, compared field by field.
void ExpectSameModels(const TDrovanVyrFile& A, const TDrovanVyrFile& B) {
  ASSERT_EQ(A.Models.size(), B.Models.size());
  for (std::size_t M = 0; M < A.Models.size(); ++M) {
    const TDrovanVyrModel& X = *A.Models[M];
    const TDrovanVyrModel& Y = *B.Models[M];
    EXPECT_EQ(X.Name, Y.Name);
    EXPECT_EQ(X.SourceFile, Y.SourceFile);
    EXPECT_EQ(X.ExportVersion, Y.ExportVersion);
    EXPECT_EQ(X.Center.X, Y.Center.X);
    EXPECT_EQ(X.BoundsMax.Z, Y.BoundsMax.Z);
    EXPECT_EQ(X.Placement, Y.Placement);
    ASSERT_EQ(X.Materials.size(), Y.Materials.size());
    for (std::size_t I = 0; I < X.Materials.size(); ++I) {
      const TDrovanVyrMaterial& P = *X.Materials[I];
      const TDrovanVyrMaterial& Q = *Y.Materials[I];
      EXPECT_EQ(P.Name, Q.Name);
      EXPECT_EQ(P.Index, Q.Index);
      EXPECT_EQ(P.DiffuseColor.Y, Q.DiffuseColor.Y);
      EXPECT_EQ(P.HasAlpha, Q.HasAlpha);
      ASSERT_EQ(P.Textures.size(), Q.Textures.size());
      for (std::size_t T = 0; T < P.Textures.size(); ++T) {
        const TDrovanVyrTexture& L = *P.Textures[T];
        const TDrovanVyrTexture& K = *Q.Textures[T];
        EXPECT_EQ(L.FileName, K.FileName);
        EXPECT_EQ(std::tie(L.Index, L.Mode, L.AlphaMode, L.TexGenS, L.TexGenT, L.TexGenR, L.TexGenQ,
                           L.WrapU, L.WrapV, L.WrapW, L.CubeMap, L.Mipmap, L.Mutable, L.MinFilter,
                           L.MagFilter),
                  std::tie(K.Index, K.Mode, K.AlphaMode, K.TexGenS, K.TexGenT, K.TexGenR, K.TexGenQ,
                           K.WrapU, K.WrapV, K.WrapW, K.CubeMap, K.Mipmap, K.Mutable, K.MinFilter,
                           K.MagFilter));
        EXPECT_EQ(std::tie(L.TexGenKoefS, L.TexGenKoefT, L.TexGenKoefR, L.TexGenKoefQ),
                  std::tie(K.TexGenKoefS, K.TexGenKoefT, K.TexGenKoefR, K.TexGenKoefQ));
      }
    }
    ASSERT_EQ(X.Meshes.size(), Y.Meshes.size());
    for (std::size_t I = 0; I < X.Meshes.size(); ++I) {
      const TDrovanVyrMesh& P = *X.Meshes[I];
      const TDrovanVyrMesh& Q = *Y.Meshes[I];
      EXPECT_EQ(P.Name, Q.Name);
      EXPECT_EQ(P.MaterialRef, Q.MaterialRef);
      EXPECT_EQ(P.DefaultColor.Z, Q.DefaultColor.Z);
      EXPECT_EQ(P.FixedVertexAttribs, Q.FixedVertexAttribs);
      ASSERT_EQ(P.Vertices.Length(), Q.Vertices.Length());
      for (std::size_t V = 0; V < P.Vertices.Length(); ++V) {
        for (int S = 1; S <= 7; ++S) {
          ASSERT_EQ(P.Vertices.Count(V, S), Q.Vertices.Count(V, S)) << "vertex " << V;
          for (int E = 0; E < 4; ++E)
            ASSERT_EQ(P.Vertices.Value(V, S, E), Q.Vertices.Value(V, S, E))
                << "vertex " << V << " slot " << S;
        }
        for (int J = 0; J < 4; ++J) {
          const TDrovanVyrBoneWeight& W = P.Vertices.Weights(V).Influences[J];
          const TDrovanVyrBoneWeight& Z = Q.Vertices.Weights(V).Influences[J];
          ASSERT_EQ(W.BoneIndex, Z.BoneIndex) << "vertex " << V;
          ASSERT_EQ(W.Weight, Z.Weight) << "vertex " << V;
        }
      }
      ASSERT_EQ(P.Groups.size(), Q.Groups.size());
      for (std::size_t G = 0; G < P.Groups.size(); ++G) {
        EXPECT_EQ(P.Groups[G]->Id, Q.Groups[G]->Id);
        EXPECT_EQ(P.Groups[G]->PrimitiveType, Q.Groups[G]->PrimitiveType);
        EXPECT_EQ(P.Groups[G]->Indices, Q.Groups[G]->Indices);
      }
      ASSERT_EQ(P.LinkInfo == nullptr, Q.LinkInfo == nullptr);
      if (P.LinkInfo) {
        EXPECT_EQ(P.LinkInfo->Skin, Q.LinkInfo->Skin);
        ASSERT_EQ(P.LinkInfo->BonePivots.size(), Q.LinkInfo->BonePivots.size());
        for (std::size_t K = 0; K < P.LinkInfo->BonePivots.size(); ++K) {
          EXPECT_EQ(P.LinkInfo->BonePivots[K]->Name, Q.LinkInfo->BonePivots[K]->Name);
          EXPECT_EQ(P.LinkInfo->BonePivots[K]->Pivot, Q.LinkInfo->BonePivots[K]->Pivot);
        }
      }
    }
    ASSERT_EQ(X.Helpers.size(), Y.Helpers.size());
    for (std::size_t I = 0; I < X.Helpers.size(); ++I) {
      const TDrovanVyrHelper& P = *X.Helpers[I];
      const TDrovanVyrHelper& Q = *Y.Helpers[I];
      EXPECT_EQ(P.Name, Q.Name);
      EXPECT_EQ(P.Pivot, Q.Pivot);
      ASSERT_EQ(P.LinkInfo == nullptr, Q.LinkInfo == nullptr);
      if (P.LinkInfo) {
        EXPECT_EQ(P.LinkInfo->Skin, Q.LinkInfo->Skin);
        ASSERT_EQ(P.LinkInfo->BonePivots.size(), Q.LinkInfo->BonePivots.size());
        for (std::size_t K = 0; K < P.LinkInfo->BonePivots.size(); ++K) {
          EXPECT_EQ(P.LinkInfo->BonePivots[K]->Name, Q.LinkInfo->BonePivots[K]->Name);
          EXPECT_EQ(P.LinkInfo->BonePivots[K]->MeshIndex, Q.LinkInfo->BonePivots[K]->MeshIndex);
          EXPECT_EQ(P.LinkInfo->BonePivots[K]->BoneIndex, Q.LinkInfo->BonePivots[K]->BoneIndex);
        }
      }
    }
    ASSERT_EQ(X.MaterialTable == nullptr, Y.MaterialTable == nullptr);
    if (X.MaterialTable) {
      ASSERT_EQ(X.MaterialTable->Entries.size(), Y.MaterialTable->Entries.size());
      for (std::size_t E = 0; E < X.MaterialTable->Entries.size(); ++E) {
        EXPECT_EQ(X.MaterialTable->Entries[E].MeshIndex, Y.MaterialTable->Entries[E].MeshIndex);
        EXPECT_EQ(X.MaterialTable->Entries[E].MaterialIndex,
                  Y.MaterialTable->Entries[E].MaterialIndex);
      }
    }
  }
}

// Loads Text, writes it, loads what was written: the same models, and writing again gives the
// same text.
void ExpectRoundTrip(const std::string& Text) {
  const auto First = LoadModelText(Text);
  ASSERT_TRUE(First->Loaded);
  const std::string Written = WriteVyrText(First->Models);
  const auto Second = LoadModelText(Written);
  ASSERT_TRUE(Second->Loaded) << Written;
  ExpectSameModels(*First, *Second);
  EXPECT_EQ(WriteVyrText(Second->Models), Written);
}

TEST(VyrWriter, EveryKindOfBlockLoadsBackTheSame) {
  ExpectRoundTrip(FileOf({
      "MODEL \"Ship 01\"",
      "export_version 3",
      "source_file \"ship.max\"",
      "material 4 \"Hull paint\"",
      "DIFFUSE_COLOR 0.1 0.2 0.30000001",
      "texture 0",
      "FILE \"Textures\\\\Hull.TGA\"",
      "WRAP U_CLAMP V_WRAP",
      "MODE ADD",
      "ALPHA_MODE 2",
      "MIPMAP_OFF",
      "CUBEMAP",
      "MUTABLE",
      "TEX_GEN_S SPHERE_MAP",
      "TEX_GEN_T EYE_LINEAR",
      "TEX_GEN_Q_KOEF 0.3",
      "MIN_FILTER NEAREST_MIPMAP_LINEAR",
      "MAG_FILTER NEAREST",
      "END_OF_TEXTURE",
      "texture 1",
      "FILE detail.png",
      "WRAP",
      "MODE DOT3BUMP",
      "END_OF_TEXTURE",
      "END_OF_MATERIAL",
      "material 5 Plain",
      "END_OF_MATERIAL",
      "MESH \"Hull\"",
      "material_ref 1",
      "Default_Color 0.5 0.25 0.125",
      "FIXED_VERTEX_ATTRIBS 3 3 2 3",
      "LINKINFO TYPE SKIN",
      "BONE Root",
      "PIVOT 1 0 0 0.5 0 1 0 0 0 0 1 7.25 0 0 0 1",
      "END_OF_BONE",
      "BONE \"Tip bone\"",
      "END_OF_BONE",
      "END_OF_LINKINFO",
      "wverts 3",
      "0 0 0 0 0 0 0 1 2 0.75 Root 0.25 \"Tip bone\"",
      "1.1 0 0 1 0 0 0 1 1 1 nobody",
      "0 1e-7 -3.3 0 1 0 0 1 0",
      "GROUP 3 TYPE_STRIP",
      "INDICES 3",
      "0 1 2",
      "END_OF_GROUP",
      "GROUP 4 TYPE_FAN",
      "INDICES 0",
      "",
      "END_OF_GROUP",
      "END_OF_MESH",
      "MESH Odd",
      "FIXED_VERTEX_ATTRIBS 2 4 1",
      "verts 2",
      "1 2 3 4 0.5",
      "",
      "END_OF_MESH",
      "HELPER Eye",
      "PIVOT 0 -1 0 1 1 0 0 2 0 0 1 3 0 0 0 1",
      "LINKINFO TYPE PARENT",
      "PARENT \"Tip bone\"",
      "END_OF_PARENT",
      "END_OF_LINKINFO",
      "END_OF_HELPER",
      "MATERIAL_TABLE",
      "MESH 1 MATERIAL 0",
      "MESH 0 MATERIAL 1",
      "END_OF_MATERIAL_TABLE",
      "END_OF_MODEL",
      "MODEL Second",
      "MESH M",
      "verts 1",
      "40 50 60 0 0 0 0 1",
      "GROUP 0 TYPE_LIST",
      "INDICES 3",
      "0 0 0",
      "END_OF_GROUP",
      "END_OF_MESH",
      "END_OF_MODEL",
  }));
}

TEST(VyrWriter, EveryLayerSettingTheReadersKnowReadsBack) {
  const uint32_t Filters[] = {GLNearest,
                              GLLinear,
                              GLNearestMipmapNearest,
                              GLLinearMipmapNearest,
                              GLNearestMipmapLinear,
                              GLLinearMipmapLinear};
  TDrovanVyrFile Document;
  TDrovanVyrMaterial& Material = *Document.AddModel()->AddMaterial();
  Material.Name = "layers";
  for (int I = 0; I < 8; ++I) {
    TDrovanVyrTexture& T = *Material.AddTexture();
    T.Index = static_cast<uint16_t>(I);
    T.FileName = "layer";
    T.FileName += std::to_string(I);
    T.Mode = static_cast<TTextureMode>(I); // 0 (none of the names) to 7
    T.TexGenS = static_cast<TTexGenMode>(I % 6);
    T.TexGenT = static_cast<TTexGenMode>((I + 1) % 6);
    T.TexGenR = static_cast<TTexGenMode>((I + 2) % 6);
    T.TexGenQ = static_cast<TTexGenMode>((I + 3) % 6);
    T.TexGenKoefR = 0.1f * static_cast<float>(I);
    T.WrapU = static_cast<TWrapMode>(I % 3);
    T.WrapV = static_cast<TWrapMode>((I + 1) % 3);
    T.WrapW = static_cast<TWrapMode>((I + 2) % 3);
    T.MinFilter = Filters[I % 6];
    T.MagFilter = Filters[(I + 1) % 6];
    T.AlphaMode = static_cast<uint8_t>(I);
    T.CubeMap = I % 2 == 1;
    T.Mipmap = I % 3 != 0;
    T.Mutable = I % 4 == 1;
  }
  const auto Read = LoadModelText(WriteVyrText(Document.Models));
  ASSERT_TRUE(Read->Loaded);
  // Loading sets what post-load computes; compare with a document that went through it too.
  const auto Again = LoadModelText(WriteVyrText(Read->Models));
  ExpectSameModels(*Read, *Again);
  const auto& Layers = Read->Models[0]->Materials[0]->Textures;
  ASSERT_EQ(Layers.size(), 8u);
  for (int I = 0; I < 8; ++I) {
    const TDrovanVyrTexture& A = *Material.Textures[static_cast<std::size_t>(I)];
    const TDrovanVyrTexture& B = *Layers[static_cast<std::size_t>(I)];
    EXPECT_EQ(std::tie(A.Mode, A.TexGenS, A.TexGenT, A.TexGenR, A.TexGenQ, A.WrapU, A.WrapV,
                       A.WrapW, A.MinFilter, A.MagFilter, A.AlphaMode, A.CubeMap, A.Mipmap,
                       A.Mutable, A.TexGenKoefR, A.FileName),
              std::tie(B.Mode, B.TexGenS, B.TexGenT, B.TexGenR, B.TexGenQ, B.WrapU, B.WrapV,
                       B.WrapW, B.MinFilter, B.MagFilter, B.AlphaMode, B.CubeMap, B.Mipmap,
                       B.Mutable, B.TexGenKoefR, B.FileName))
        << "layer " << I;
  }
}

TEST(VyrWriter, VersionFiveTextureCoordinatesKeepTheirValue) {
  ExpectRoundTrip(
      FileOf({"MODEL V5", "export_version 5", "MESH M", "verts 2", "0 0 0 0.25 0.75 0 0 1",
              "1 1 1 0.5 0.1 0 0 1", "END_OF_MESH", "END_OF_MODEL"}));
}

TEST(VyrWriter, NamesWithSpacesQuotesAndBytesAbove127) {
  TDrovanVyrFile Document;
  TDrovanVyrModel& Model = *Document.AddModel();
  Model.Name = "Caf\xE9 \"Nord\"";
  TDrovanVyrMaterial& Empty = *Model.AddMaterial();
  Empty.Name = "";
  TDrovanVyrMaterial& Spaced = *Model.AddMaterial();
  Spaced.Name = "  two\tblanks\r\nand a break ";
  TDrovanVyrHelper& Helper = *Model.AddHelper();
  Helper.Name = "\xC3\xA9t\xC3\xA9";
  const auto Read = LoadModelText(WriteVyrText(Document.Models));
  ASSERT_TRUE(Read->Loaded);
  const TDrovanVyrModel& Back = *Read->Models[0];
  EXPECT_EQ(Back.Name, "Caf\xE9 Nord");
  EXPECT_EQ(Back.Materials[0]->Name, "unnamed");
  EXPECT_EQ(Back.Materials[1]->Name, "  two\tblanks  and a break ");
  EXPECT_EQ(Back.Helpers[0]->Name, "\xC3\xA9t\xC3\xA9");
}

TEST(VyrWriter, FileNamesWithRunsOfBackslashesReadBackTheSame) {
  // The reader takes a pair of backslashes for one.
  const std::string Names[] = {"textures\\hull.tga",     "a\\\\b",  "a\\\\\\b", "a\\\\\\\\b",
                               "\\\\share\\maps\\x.png", "dir\\\\", "\\",       "\\\\\\\\\\"};
  TDrovanVyrFile Document;
  TDrovanVyrMaterial& Material = *Document.AddModel()->AddMaterial();
  for (const std::string& Name : Names)
    Material.AddTexture()->FileName = Name;
  const std::string Text = WriteVyrText(Document.Models);
  EXPECT_NE(Text.find("FILE \"textures\\hull.tga\"\n"), std::string::npos) << Text;
  const auto Read = LoadModelText(Text);
  ASSERT_TRUE(Read->Loaded) << Text;
  const auto& Layers = Read->Models[0]->Materials[0]->Textures;
  ASSERT_EQ(Layers.size(), std::size(Names));
  for (std::size_t I = 0; I < std::size(Names); ++I)
    EXPECT_EQ(Layers[I]->FileName, Names[I]);
  EXPECT_EQ(WriteVyrText(Read->Models), Text);
}

TEST(VyrWriter, PositionsWithTheCentreAddedBackAndSingleValuesWhenAsked) {
  const auto Loaded =
      LoadModelText(FileOf({"MODEL M", "MESH A", "verts 2", "10 20 30 0 0 0 0 1",
                            "12 24 31 0.1 0 0 0 1", "END_OF_MESH", "END_OF_MODEL"}));
  ASSERT_EQ(Loaded->Models[0]->Center.X, 11);
  const std::string Text = WriteVyrText(Loaded->Models);
  EXPECT_NE(Text.find("\n10 20 30 0 0 0 0 1\n12 24 31 0.1 0 0 0 1\n"), std::string::npos) << Text;

  TDrovanVyrFile Document;
  TDrovanVyrMesh& Mesh = *Document.AddModel()->AddMesh();
  Mesh.Vertices.ReserveSlot(1, 3);
  Mesh.Vertices.SetLength(1);
  TPackedExtended* P = Mesh.Vertices.ResetSlot(0, 1, 3);
  P[0] = 0.1f;
  P[1] = 1.0f / 3;
  P[2] = -7;
  Mesh.FixedVertexAttribs = {1, 3, 0, 0, 0, 0, 0, 0};
  TVyrWriteOptions Single;
  Single.SingleValues = true;
  EXPECT_NE(WriteVyrText(Document.Models, Single).find("\n0.1 0.33333334 -7\n"), std::string::npos);
  // Without, the extended value of the Single comes back exactly.
  const auto Exact = LoadModelText(WriteVyrText(Document.Models));
  EXPECT_EQ(Exact->Models[0]->Meshes[0]->Vertices.Value(0, 1, 0) + Exact->Models[0]->Center.X,
            static_cast<long double>(0.1f));
}

} // namespace
} // namespace vyr

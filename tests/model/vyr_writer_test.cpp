// The writer is the readers' inverse: what it writes loads back to the same models.

#include "load_text.h"
#include "model/number_text.h"
#include "model/vyr_writer.h"
#include "platform/number_conversion.h"
#include "report_difference.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadModelText;

// Holds the decimal separator at C for one scope and puts the earlier one back in its destructor,
// so a test that an ASSERT leaves early does not pass its separator on to later tests. Saved is
// set in the initialiser list, before the body changes the setting; read any later, it would hold
// C itself.
struct TSeparator {
  explicit TSeparator(char C) : Saved(DecimalSeparator()) { SetDecimalSeparator(C); }
  ~TSeparator() { SetDecimalSeparator(Saved); }
  char Saved;
};

// Shortest means the fewest digits that still give the same Single: 0.1f widened to extended is
// about 0.10000000149, yet "0.1" is enough to find it again.
TEST(NumberText, SingleValuesReadBackTheSameAndShortest) {
  TSeparator Point('.');
  EXPECT_EQ(SingleText(0.1f), "0.1");
  EXPECT_EQ(SingleText(-2.5f), "-2.5");
  EXPECT_EQ(SingleText(100.0f), "100");
  EXPECT_EQ(SingleText(16777216.0f), "16777216");
  // Each 32-bit draw is taken as the bits of a Single, which spreads the samples over both signs
  // and all exponents, denormals included. The fixed seed makes a failing value come up again on
  // the next run.
  std::mt19937 Random(7);
  for (int I = 0; I < 200000; ++I) {
    uint32_t Bits = Random();
    float F;
    std::memcpy(&F, &Bits, sizeof F);
    // An exponent field of all ones is an infinity or not-a-number, about one draw in 256. Neither
    // can pass the equality below, as not-a-number is unequal even to itself and an infinity is
    // written as a finite value.
    if (!std::isfinite(F)) continue;
    const std::string Text = SingleText(F);
    ASSERT_EQ(static_cast<float>(StrToFloat(Text)), F) << Text;
    // Fifteen is the longest form with nine significant digits, which are enough for any Single:
    // sign, nine digits, point and a four-character exponent, as in "-1.17549435e-38".
    ASSERT_LE(Text.size(), 15u) << Text;
  }
  // The ends of the range, which random bits may miss. -0.0f compares equal to 0.0f, so that case
  // asks only for a zero.
  for (float F : {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(),
                  std::numeric_limits<float>::max(), -0.0f})
    EXPECT_EQ(static_cast<float>(StrToFloat(SingleText(F))), F) << SingleText(F);
}

TEST(NumberText, ExtendedValuesReadBackExactlyWithFewDigitsWhereTheyCan) {
  TSeparator Point('.');
  // The value comes from the reader, not from a literal, so the short text is asked of exactly the
  // number that a document would give.
  EXPECT_EQ(ExtendedText(StrToFloat("0.1")), "0.1");
  EXPECT_EQ(ExtendedText(StrToFloat("-3.2")), "-3.2");
  EXPECT_EQ(ExtendedText(0.5L), "0.5");
  std::mt19937_64 Random(11);
  std::uniform_real_distribution<long double> Exponent(-300, 300);
  for (int I = 0; I < 100000; ++I) {
    // 64 random bits divided by 2^64 give a fraction from 0 to 1, which ldexp then scales by a
    // power of two between about -300 and 300. A draw of 2^63 with exponent 3 gives 0.5 * 8 = 4.
    const long double V = std::ldexp(static_cast<long double>(Random()) / 18446744073709551616.0L,
                                     static_cast<int>(Exponent(Random)));
    const std::string Text = ExtendedText(I % 2 ? V : -V);
    ASSERT_EQ(StrToFloat(Text), I % 2 ? V : -V) << Text;
  }
  // A third has no finite binary or decimal form, so this one needs the long text, and must still
  // come back to the last bit.
  const long double Third = 1.0L / 3;
  EXPECT_EQ(StrToFloat(ExtendedText(Third)), Third);
}

TEST(NumberText, ThePointWhateverTheUsersSeparatorAndNoValueTheReaderRefuses) {
  TSeparator Comma(',');
  // The writer's separator is "." whatever the user's is.
  EXPECT_EQ(SingleText(1.5f), "1.5");
  // The text holds a point while the user's separator is a comma, so this also asks the reader to
  // accept a point under that setting.
  EXPECT_EQ(static_cast<float>(StrToFloat(SingleText(1.5e-7f))), 1.5e-7f);
  EXPECT_EQ(ExtendedText(StrToFloat("2,25")), "2.25");
  // Infinities become the largest finite value, not-a-number 0: both read back.
  EXPECT_EQ(static_cast<float>(StrToFloat(SingleText(INFINITY))),
            std::numeric_limits<float>::max());
  // The clamp must keep the sign and use the limit of the extended type; the largest Single would
  // be far too small here.
  EXPECT_EQ(StrToFloat(ExtendedText(-INFINITY)), -std::numeric_limits<long double>::max());
  EXPECT_EQ(SingleText(NAN), "0");
}

// Everything a reader stores is in the report: the two documents give the same one.
void ExpectSameModels(TDrovanVyrFile& A, TDrovanVyrFile& B) {
  const std::string Difference = test::ReportDifference(test::FullReport(A), test::FullReport(B));
  EXPECT_TRUE(Difference.empty()) << Difference;
}

// The comparison forgives the rounding of positions, and of what is computed from them, and
// nothing else.
TEST(ReportDifference, PositionsWithinRoundingTheRestExactly) {
  // "width" stands here twice on purpose: the one inside "size" is computed from positions, the
  // outer one is not, so the comparison has to know which block a key belongs to.
  const std::string Report = FileOf({
      "{",
      "  \"center\": [2, 1.5, 0],",
      "  \"default_color\": [0.5, 0.25, 0.125],",
      "  \"vertices\": [",
      "    [[3, 1, 2, 3, 0], [2, 0.25, 0.75, 0, 0], [3, 0, 0, 1, 0]]",
      "  ],",
      "  \"bounds_max\": [4, 3, 0],",
      "  \"size\": {",
      "    \"width\": 4,",
      "    \"depth\": 3",
      "  },",
      "  \"width\": 64",
      "}",
  });
  // Replaces the first occurrence of From in a copy of Report. From must occur there, since
  // replace throws when find returns npos; to reach a later occurrence, From needs enough
  // surrounding text to be unique.
  const auto Changed = [&Report](std::string_view From, std::string_view To) {
    std::string R = Report;
    R.replace(R.find(From), From.size(), To);
    return R;
  };
  // Same tells whether the difference must come out empty. The colour changed by 1e-21 is less
  // than half a last place of an extended 0.5, so as numbers the two would be equal: fields
  // outside the tolerance have to differ by their text.
  struct TCase {
    std::string Other;
    bool Same;
  } Cases[] = {
      {Report, true},
      // One unit in the last place of 4, the largest position, is 2^-61.
      {Changed("[2, 1.5, 0]", "[2, 1.50000000000000000043, 0]"), true},
      {Changed("[[3, 1, 2", "[[3, 1.00000000000000000043, 2"), true},
      {Changed("0.75, 0, 0]", "0.750000000000000000217, 0, 0]"), true},
      {Changed("[4, 3, 0]", "[4, 3, 0.00000000000000000043]"), true},
      {Changed("\"depth\": 3", "\"depth\": 3.00000000000000000043"), true},
      {Changed("\"width\": 64", "\"width\": 64.0000000000000000043"), false},
      {Changed("\"depth\": 3", "\"depth\": 3.0001"), false},
      {Changed("[2, 1.5, 0]", "[2, 1.5000000000000001, 0]"), false},
      {Changed("[2, 1.5, 0]", "[1.5, 1.5, 0]"), false},
      {Changed("0.5, 0.25", "0.500000000000000000001, 0.25"), false},
      {Changed("[3, 0, 0, 1, 0]", "[3, 0, 0, 1.00000000000000000043, 0]"), false},
      {Changed("[[3, 1, 2", "[[2, 1, 2"), false},
      {Changed("  \"bounds_max\": [4, 3, 0],\n", ""), false},
      {Changed("[0.5, 0.25", "[\"inf\", 0.25"), false},
  };
  for (const TCase& C : Cases)
    EXPECT_EQ(test::ReportDifference(Report, C.Other).empty(), C.Same) << C.Other;
  // What the writer cannot write it writes as the largest finite value or 0.
  const std::string Infinite = Changed("[0.5, 0.25", "[\"inf\", \"nan\"");
  // The document before writing goes first and the one read back second, the same order in which
  // ExpectRoundTrip hands its models to ExpectSameModels.
  EXPECT_EQ(test::ReportDifference(Infinite, Changed("[0.5, 0.25", "[3.40282347e+38, 0")), "");
}

// Loads Text, writes it, loads what was written: the same models, and writing again gives the
// same text.
void ExpectRoundTrip(const std::string& Text) {
  const auto First = LoadModelText(Text);
  // A failed ASSERT returns from this helper only; a test that calls it in a loop goes on with its
  // next document.
  ASSERT_TRUE(First->Loaded);
  const std::string Written = WriteVyrText(First->Models);
  const auto Second = LoadModelText(Written);
  ASSERT_TRUE(Second->Loaded) << Written;
  ExpectSameModels(*First, *Second);
  // Stricter than the comparison of models, which forgives rounding in positions: the second pass
  // must print the very same digits, so repeated loading and saving cannot drift.
  EXPECT_EQ(WriteVyrText(Second->Models), Written);
}

// Beyond the plain blocks, the document holds the edge cases: a vertex weighted to "nobody", which
// no BONE names, one with no weights, a group of 0 indices with its empty line, and a blank vertex
// line. A weighted line is the layout's values, a count, then weight and name pairs: layout 3 2 3
// takes eight numbers, then "2 0.75 Root 0.25" and the second bone.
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
  // Eight layers take Mode through 0 to 7; the shorter lists below wrap round by their remainder,
  // so their values all occur too.
  for (int I = 0; I < 8; ++I) {
    TDrovanVyrTexture& T = *Material.AddTexture();
    T.Index = static_cast<uint16_t>(I);
    T.FileName = "layer";
    T.FileName += std::to_string(I);
    T.Mode = static_cast<TTextureMode>(I); // 0 (none of the names) to 7
    // The offsets give the four coordinates different modes within a layer, 0, 1, 2, 3 in layer 0,
    // so a writer or reader that swaps two of them is caught. The wraps and the two filters are
    // shifted for the same reason.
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
    // The three flags have different periods, so they do not move together: CubeMap is set in the
    // odd layers, Mipmap is off in 0, 3 and 6, and Mutable is set in 1 and 5.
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
    // Compared with the layers built above, not with a second reading: a setting lost in writing
    // would be missing from both readings, and they would still agree.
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

// Loading version 5 turns v into 1 - v, so 0.75 is held as 0.25. Were 0.25 written under version 5
// as it stands, the second load would hold 0.75 and the models would differ. The 0.1 adds a value
// that is not exact in binary.
TEST(VyrWriter, VersionFiveTextureCoordinatesKeepTheirValue) {
  ExpectRoundTrip(
      FileOf({"MODEL V5", "export_version 5", "MESH M", "verts 2", "0 0 0 0.25 0.75 0 0 1",
              "1 1 1 0.5 0.1 0 0 1", "END_OF_MESH", "END_OF_MODEL"}));
}

// With the last layout written ahead of the vertices, "18 0 1 0.5 0.25" would be read under "1 3"
// as a single attribute of three values and lose the other two. The writer therefore has to keep
// the two layouts apart and in their order.
TEST(VyrWriter, VerticesKeepTheLayoutTheyWereReadInWhenTheAttributesComeAgainAfterThem) {
  // The attributes after the vertex lines are the mesh's from then on; its vertices keep theirs.
  for (const char* After : {"FIXED_VERTEX_ATTRIBS 4 0 255", "FIXED_VERTEX_ATTRIBS 1 3",
                            "FIXED_VERTEX_ATTRIBS 3 3 2 4 1 1 1 1"})
    ExpectRoundTrip(FileOf({"MODEL M", "MESH A", "FIXED_VERTEX_ATTRIBS 2 3 2", "verts 3",
                            "18 0 1 0.5 0.25", "", "-2 4 1 0 1", After, "GROUP 0 TYPE_LIST",
                            "INDICES 3", "0 1 2", "END_OF_GROUP", "END_OF_MESH", "END_OF_MODEL"}));
  // A layout without values reads no value from a line, yet the line was read: its bones were
  // reset, and version 5 turned v into 1 - v.
  for (const char* Before : {"FIXED_VERTEX_ATTRIBS 0", "FIXED_VERTEX_ATTRIBS 2 0 0"})
    for (const char* After : {"", "FIXED_VERTEX_ATTRIBS 2 3 2"})
      ExpectRoundTrip(FileOf({"MODEL M", "export_version 5", "MESH A", Before, "verts 2", "1 2 3",
                              "", After, "END_OF_MESH", "END_OF_MODEL"}));
}

TEST(VyrWriter, NamesWithSpacesQuotesAndBytesAbove127) {
  TDrovanVyrFile Document;
  TDrovanVyrModel& Model = *Document.AddModel();
  // A hex escape takes in every hex digit that follows it, so the blank after \xE9 matters: a
  // letter from a to f there would become part of the escape. This name has a lone byte above 127,
  // the helper's has two-byte UTF-8 sequences, and both must pass unconverted.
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
  // What a quoted name on one line cannot carry is changed: inner quotes are dropped, and the
  // carriage return and line feed become a blank each. Tabs and outer blanks stay.
  EXPECT_EQ(Back.Name, "Caf\xE9 Nord");
  EXPECT_EQ(Back.Materials[0]->Name, "unnamed");
  EXPECT_EQ(Back.Materials[1]->Name, "  two\tblanks  and a break ");
  EXPECT_EQ(Back.Helpers[0]->Name, "\xC3\xA9t\xC3\xA9");
}

// A lone backslash is written as it is, but a run of two written plainly would come back as one,
// so runs need more in the text than in the name. "dir\\\\" and "\\" put the run right before the
// closing quote.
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
  // The centre lies between 10 and 12, and loading keeps positions relative to it. Checking that
  // it is not 0 gives the next check its meaning: 10 and 12 appear in the text only if 11 was
  // added back.
  ASSERT_EQ(Loaded->Models[0]->Center.X, 11);
  const std::string Text = WriteVyrText(Loaded->Models);
  EXPECT_NE(Text.find("\n10 20 30 0 0 0 0 1\n12 24 31 0.1 0 0 0 1\n"), std::string::npos) << Text;

  TDrovanVyrFile Document;
  TDrovanVyrMesh& Mesh = *Document.AddModel()->AddMesh();
  Mesh.Vertices.ReserveSlot(1, 3);
  Mesh.Vertices.SetLength(1);
  // P points to the three values of vertex 0 in slot 1; P[0] is what Value(0, 1, 0) reads below.
  TPackedExtended* P = Mesh.Vertices.ResetSlot(0, 1, 3);
  P[0] = 0.1f;
  P[1] = 1.0f / 3;
  P[2] = -7;
  // One attribute of three values, as "FIXED_VERTEX_ATTRIBS 1 3" would set it; it has to agree
  // with the slot filled above.
  Mesh.FixedVertexAttribs = {1, 3, 0, 0, 0, 0, 0, 0};
  TVyrWriteOptions Single;
  Single.SingleValues = true;
  EXPECT_NE(WriteVyrText(Document.Models, Single).find("\n0.1 0.33333334 -7\n"), std::string::npos);
  // Without, the extended value of the Single comes back exactly.
  const auto Exact = LoadModelText(WriteVyrText(Document.Models));
  // Loading moves the vertex relative to the centre, so the sum of both is compared. It equals
  // 0.1f widened, not the extended 0.1, which shows that no digit was cut.
  EXPECT_EQ(Exact->Models[0]->Meshes[0]->Vertices.Value(0, 1, 0) + Exact->Models[0]->Center.X,
            static_cast<long double>(0.1f));
}

} // namespace
} // namespace vyr

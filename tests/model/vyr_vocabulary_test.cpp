// The format's vocabulary: every keyword that the writer should write is written and read back,
// and every named value of a coded field goes through the writer and the readers unchanged.

#include "load_text.h"
#include "model/vyr_vocabulary.h"
#include "model/vyr_writer.h"
#include "platform/ascii_text.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadModelText;

// The blank-separated words of each line of Text.
std::vector<std::vector<std::string>> WordsOfLines(const std::string& Text) {
  std::vector<std::vector<std::string>> Lines;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) {
    std::istringstream Words(Line);
    Lines.emplace_back();
    for (std::string W; Words >> W;)
      Lines.back().push_back(W);
  }
  return Lines;
}

// Word Position of the first line that begins with Keyword as written; empty when there is none.
std::string WordAfter(const std::string& Text, TKeyword Keyword, std::size_t Position) {
  for (const auto& Words : WordsOfLines(Text))
    if (!Words.empty() && Words[0] == KeywordText(Keyword))
      return Position < Words.size() ? Words[Position] : std::string();
  return {};
}

TEST(VyrVocabulary, KeywordsAreDistinctAndClosingOnesNameThemselvesInTheirMessage) {
  std::set<std::string> Seen;
  for (const TKeywordRow& Row : KeywordTable) {
    // The readers match in any case, first match first: a second row of the same word is dead.
    EXPECT_TRUE(Seen.insert(AsciiUpperCase(Row.Text)).second) << Row.Text;
    if (Row.Missing.empty()) continue;
    EXPECT_NE(Row.Missing.find(Row.Text), std::string_view::npos) << Row.Missing;
    EXPECT_TRUE(Row.Missing.ends_with(" Missing")) << Row.Missing;
  }
}

// A document that uses every block and every keyword that carries a setting, each set away from
// its default so that the writer has it to write.
const std::string EveryBlock = FileOf({
    "MODEL Every",
    "export_version 3",
    "source_file from.max",
    "material 0 Paint",
    "DIFFUSE_COLOR 0.5 0.25 1",
    "texture 0",
    "FILE a.tga",
    "WRAP U_CLAMP V_WRAP W_WRAP",
    "MODE ADD",
    "ALPHA_MODE 1",
    "MIPMAP_OFF",
    "CUBEMAP",
    "MUTABLE",
    "TEX_GEN_S EYE_LINEAR",
    "TEX_GEN_T SPHERE_MAP",
    "TEX_GEN_R OBJECT_LINEAR",
    "TEX_GEN_Q NORMAL_MAP",
    "TEX_GEN_S_KOEF 2",
    "TEX_GEN_T_KOEF 3",
    "TEX_GEN_R_KOEF 4",
    "TEX_GEN_Q_KOEF 5",
    "MIN_FILTER NEAREST",
    "MAG_FILTER NEAREST",
    "END_OF_TEXTURE",
    "texture 1",
    "FILE b.tga",
    "WRAP",
    "END_OF_TEXTURE",
    "END_OF_MATERIAL",
    "ANIMATED_MESH Skin",
    "material_ref 0",
    "Default_Color 1 0 0",
    "LINKINFO TYPE SKIN",
    "PARENT Root",
    "PIVOT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1",
    "END_OF_PARENT",
    "END_OF_LINKINFO",
    "wverts 3",
    "0 0 0 0 0 0 0 1 1 1 Root",
    "1 0 0 1 0 0 0 1 1 0.5 Root",
    "0 1 0 0 1 0 0 1 0",
    "GENERIC_ATTRIBS",
    "END_OF_MESH skipped with the section",
    "GENERIC_ATTRIBS_END",
    "GROUP 0 TYPE_FAN",
    "INDICES 3",
    "0 1 2",
    "END_OF_GROUP",
    "END_OF_MESH",
    "MESH Plain",
    "FIXED_VERTEX_ATTRIBS 1 3",
    "verts 1",
    "4 5 6",
    "END_OF_MESH",
    "HELPER Eye",
    "PIVOT 0 -1 0 1 1 0 0 2 0 0 1 3 0 0 0 1",
    "LINKINFO TYPE PARENT",
    "BONE Root",
    "END_OF_BONE",
    "END_OF_LINKINFO",
    "END_OF_HELPER",
    "MATERIAL_TABLE",
    "MESH 1 MATERIAL 0",
    "END_OF_MATERIAL_TABLE",
    "END_OF_MODEL",
});

TEST(VyrVocabulary, TheWriterWritesEveryKeywordAndWhatItWritesReadsBack) {
  const auto Read = LoadModelText(EveryBlock);
  ASSERT_TRUE(Read->Loaded);
  const std::string Written = WriteVyrText(Read->Models);
  std::set<std::string> LineKeywords;
  for (const auto& Words : WordsOfLines(Written))
    if (!Words.empty()) LineKeywords.insert(Words[0]);
  for (const TKeywordRow& Row : KeywordTable) {
    if (Row.Written)
      EXPECT_TRUE(LineKeywords.contains(std::string(Row.Text)))
          << "no line begins with " << Row.Text << " in\n"
          << Written;
    else
      EXPECT_FALSE(LineKeywords.contains(std::string(Row.Text))) << Row.Text;
  }
  // What was written reads back to what writes the same text again.
  const auto Again = LoadModelText(Written);
  ASSERT_TRUE(Again->Loaded) << Written;
  EXPECT_EQ(WriteVyrText(Again->Models), Written);
}

// A document of one layer and one group, with Set applied; written, then read back.
struct TWrittenDocument {
  std::string Text;
  std::unique_ptr<TDrovanVyrFile> Read;
};
TWrittenDocument
WriteOneLayerAndGroup(const std::function<void(TDrovanVyrTexture&, TDrovanVyrGroup&)>& Set) {
  TDrovanVyrFile Document;
  TDrovanVyrModel& Model = *Document.AddModel();
  TDrovanVyrTexture& Layer = *Model.AddMaterial()->AddTexture();
  TDrovanVyrGroup& Group = *Model.AddMesh()->AddGroup();
  Group.Indices = {0, 1, 2};
  Set(Layer, Group);
  TWrittenDocument Result;
  Result.Text = WriteVyrText(Document.Models);
  Result.Read = LoadModelText(Result.Text);
  return Result;
}

const TDrovanVyrTexture& LayerOf(const TDrovanVyrFile& File) {
  return *File.Models.at(0)->Materials.at(0)->Textures.at(0);
}
const TDrovanVyrGroup& GroupOf(const TDrovanVyrFile& File) {
  return *File.Models.at(0)->Meshes.at(0)->Groups.at(0);
}

// Each name of Names, given to a field: written as word Position of the Keyword line (after
// Prefix), and read back as its code.
template <typename TCode, std::size_t N>
void ExpectEveryNameReadsBack(
    const TValueName<TCode> (&Names)[N], TKeyword Keyword, std::size_t Position,
    std::string_view Prefix,
    const std::function<TCode&(TDrovanVyrTexture&, TDrovanVyrGroup&)>& Field,
    const std::function<TCode(const TDrovanVyrFile&)>& ReadBack) {
  for (const TValueName<TCode>& Row : Names) {
    const TWrittenDocument D = WriteOneLayerAndGroup(
        [&](TDrovanVyrTexture& L, TDrovanVyrGroup& G) { Field(L, G) = Row.Code; });
    ASSERT_TRUE(D.Read->Loaded) << D.Text;
    EXPECT_EQ(WordAfter(D.Text, Keyword, Position), std::string(Prefix) + std::string(Row.Name))
        << D.Text;
    EXPECT_TRUE(ReadBack(*D.Read) == Row.Code) << Row.Name << " in\n" << D.Text;
  }
}

TEST(VyrVocabulary, EveryNamedValueIsWrittenByItsNameAndReadsBack) {
  using TLayer = TDrovanVyrTexture;
  using TGroup = TDrovanVyrGroup;
  using TFile = TDrovanVyrFile;
  ExpectEveryNameReadsBack<TTextureMode>(
      TextureModeNames, TKeyword::Mode, 1, "", [](TLayer & L, TGroup&) -> auto& { return L.Mode; },
      [](const TFile& F) { return LayerOf(F).Mode; });
  const struct {
    TKeyword Keyword;
    TTexGenMode TLayer::*Field;
  } Generation[] = {{TKeyword::TexGenS, &TLayer::TexGenS},
                    {TKeyword::TexGenT, &TLayer::TexGenT},
                    {TKeyword::TexGenR, &TLayer::TexGenR},
                    {TKeyword::TexGenQ, &TLayer::TexGenQ}};
  for (const auto& C : Generation)
    ExpectEveryNameReadsBack<TTexGenMode>(
        TexGenModeNames, C.Keyword, 1, "", [&](TLayer & L, TGroup&) -> auto& { return L.*C.Field; },
        [&](const TFile& F) { return LayerOf(F).*C.Field; });
  const struct {
    std::size_t Position;
    std::string_view Prefix;
    TWrapMode TLayer::*Field;
  } Axes[] = {{1, "U_", &TLayer::WrapU}, {2, "V_", &TLayer::WrapV}, {3, "W_", &TLayer::WrapW}};
  for (const auto& C : Axes)
    ExpectEveryNameReadsBack<TWrapMode>(
        WrapModeNames, TKeyword::Wrap, C.Position,
        C.Prefix, [&](TLayer & L, TGroup&) -> auto& { return L.*C.Field; },
        [&](const TFile& F) { return LayerOf(F).*C.Field; });
  const struct {
    TKeyword Keyword;
    uint32_t TLayer::*Field;
  } Filters[] = {{TKeyword::MinFilter, &TLayer::MinFilter},
                 {TKeyword::MagFilter, &TLayer::MagFilter}};
  for (const auto& C : Filters)
    ExpectEveryNameReadsBack<uint32_t>(
        FilterNames, C.Keyword, 1, "", [&](TLayer & L, TGroup&) -> auto& { return L.*C.Field; },
        [&](const TFile& F) { return LayerOf(F).*C.Field; });
  ExpectEveryNameReadsBack<TPrimitiveType>(
      PrimitiveTypeNames, TKeyword::Group, 2, "",
      [](TLayer&, TGroup & G) -> auto& { return G.PrimitiveType; },
      [](const TFile& F) { return GroupOf(F).PrimitiveType; });
}

} // namespace
} // namespace vyr

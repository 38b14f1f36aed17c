// Large groups have their index lines read on several threads; what they leave is what reading
// the lines one after the other leaves: lines of any number of indices, blank ones, the count
// cutting the last line short, and on a bad token the error of the first one read, with the
// indices before it kept.

#include "load_text.h"
#include "model/vyr_file.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

constexpr int Count = 150000; // indices: several threads' worth

// A mesh whose group declares Count indices, given as lines of 1 to 5 indices (with a blank
// line now and then); index K is K % 65536 unless Token replaces its text. Returns the text and
// the line number of each index.
struct TGroupText {
  std::string Text;
  std::vector<int> LineOf;
};
template <typename TToken> TGroupText GroupWith(TToken Token, const std::string& Tail = "") {
  TGroupText G;
  G.Text = "MODEL m\nMESH a\nverts 1\n0 0 0 0 0 0 0 1\nGROUP 0 TYPE_LIST\nINDICES " +
           std::to_string(Count) + "\n";
  int Line = 6;
  for (int K = 0; K < Count; ++Line) {
    if (Line % 97 == 0) {
      G.Text += "  \n";
      continue;
    }
    const int N = 1 + Line % 5;
    for (int J = 0; J < N && K < Count; ++J, ++K) {
      if (J != 0) G.Text += "  ";
      G.Text += Token(K);
      G.LineOf.push_back(Line);
    }
    if (K == Count) G.Text += Tail; // on the line that completes the count
    G.Text += "\n";
  }
  G.Text += "END_OF_GROUP\nEND_OF_MESH\nEND_OF_MODEL\n";
  return G;
}

std::string Plain(int K) {
  return std::to_string(K % 65536);
}

TEST(IndexLinesReader, EveryIndexInItsPlaceAndNoneBeyondTheCount) {
  // Numbers past the count on the last line are not read, bad ones neither.
  const auto F = test::LoadModelText(GroupWith(Plain, " 7 x y").Text);
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrGroup& G = *F->Models[0]->Meshes[0]->Groups[0];
  ASSERT_EQ(G.Indices.size(), static_cast<std::size_t>(Count));
  EXPECT_EQ(G.IndexCount, static_cast<uint32_t>(Count));
  for (int K = 0; K < Count; ++K)
    ASSERT_EQ(G.Indices[static_cast<std::size_t>(K)], K % 65536) << K;
}

TEST(IndexLinesReader, TheFirstBadTokenReadRaisesWithTheIndicesBeforeIt) {
  const struct {
    const char* Name;
    int Bad, Later;
    std::string Message;
  } Cases[] = {
      {"early and late", 1000, 140000, "'x1000' is not a valid integer value"},
      {"the very first", 0, 149999, "'x0' is not a valid integer value"},
      {"the very last", 149999, 149999, "'x149999' is not a valid integer value"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TGroupText Text = GroupWith([&](int K) {
      if (K != C.Bad && K != C.Later) return Plain(K);
      std::string Bad = "x";
      return Bad += std::to_string(K);
    });
    TDrovanVyrFile F;
    EXPECT_EQ(test::LoadErrorOf(F, Text.Text), C.Message);
    const TDrovanVyrGroup& G = *F.Models[0]->Meshes[0]->Groups[0];
    ASSERT_EQ(G.Indices.size(), static_cast<std::size_t>(C.Bad));
    EXPECT_EQ(G.IndexCount, static_cast<uint32_t>(C.Bad));
    for (int K = 0; K < C.Bad; K += 101)
      ASSERT_EQ(G.Indices[static_cast<std::size_t>(K)], K % 65536) << K;
  }
}

// Quotes split tokens otherwise: such groups are read line by line, with the same result.
TEST(IndexLinesReader, QuotedTokensAreReadOneLineAfterTheOther) {
  const auto F = test::LoadModelText(
      GroupWith([](int K) { return K == 5000 ? std::string("\"12\"") : Plain(K); }).Text);
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrGroup& G = *F->Models[0]->Meshes[0]->Groups[0];
  ASSERT_EQ(G.Indices.size(), static_cast<std::size_t>(Count));
  EXPECT_EQ(G.Indices[5000], 12);
  EXPECT_EQ(G.Indices[5001], 5001);
  EXPECT_EQ(G.Indices[Count - 1], (Count - 1) % 65536);
}

} // namespace
} // namespace vyr

// Large "verts" blocks are read on several threads; what they leave is what reading the lines
// one after the other leaves: every vertex, blank lines as shared vertices, and on a bad line the
// error of the first one in file order with nothing after it kept.

#include "load_text.h"
#include "model/vyr_file.h"

#include <gtest/gtest.h>
#include <string>

namespace vyr {
namespace {

constexpr int Count = 50000; // several threads' worth of lines

// The values of vertex I: position (I, -I / 4, 3), texture (I / 8, 0.75), normal (0, 0, 1).
std::string VertexLine(int I) {
  return std::to_string(I) + " " + std::to_string(-I / 4.0) + " 3 " + std::to_string(I / 8.0) +
         " 0.75 0 0 1";
}

// A model of one mesh with Count vertex lines; Line(I) may replace line I.
template <typename TLine> std::string ModelWith(TLine Line, int ExportVersion = 4) {
  std::string Text = "MODEL m\nexport_version " + std::to_string(ExportVersion) +
                     "\nMESH a\nverts " + std::to_string(Count) + "\n";
  for (int I = 0; I < Count; ++I)
    Text += Line(I) + "\n";
  return Text + "END_OF_MESH\nEND_OF_MODEL\n";
}

TEST(VertexLinesReader, EveryVertexAsItsLineSays) {
  // Blank lines, and one of an empty quoted token, are vertices without a record of their own.
  const auto F = test::LoadModelText(ModelWith(
      [](int I) {
        return I % 1000 == 7 ? std::string(I % 2000 == 7 ? "  " : "\"\"") : VertexLine(I);
      },
      5));
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrVertexStore& V = F->Models[0]->Meshes[0]->Vertices;
  ASSERT_EQ(V.Length(), static_cast<std::size_t>(Count));
  // The model is centred: its centre is the middle of the box of positions.
  const TVector3Ext C = F->Models[0]->Center;
  for (int I = 0; I < Count; ++I) {
    SCOPED_TRACE(I);
    if (I % 1000 == 7) {
      EXPECT_EQ(V.Count(static_cast<std::size_t>(I), 1), 0);
      EXPECT_EQ(V.Weights(static_cast<std::size_t>(I)).Influences[0].BoneIndex, 0);
      continue;
    }
    const std::size_t K = static_cast<std::size_t>(I);
    ASSERT_EQ(V.Count(K, 1), 3);
    EXPECT_EQ(V.Value(K, 1, 0) + C.X, static_cast<long double>(I));
    EXPECT_EQ(V.Value(K, 2, 0), std::stold(std::to_string(I / 8.0)));
    EXPECT_EQ(V.Value(K, 2, 1), 1 - 0.75L); // export version 5 turns v over
    EXPECT_EQ(V.Value(K, 3, 2), 1);
    EXPECT_EQ(V.Weights(K).Influences[3].BoneIndex, -1);
  }
}

TEST(VertexLinesReader, TheFirstBadLineInFileOrderRaisesAndNothingAfterItIsKept) {
  const struct {
    const char* Name;
    int First, Later; // the bad lines
    std::string FirstText;
    std::string Message;
  } Cases[] = {
      {"a bad number", 3000, 40000, "1 2 3 0.5 x7 0 0 1",
       "'x7' is not a valid floating point value"},
      {"a short line", 12345, 12346, "1 2 3 0.5", "List index out of bounds (4)"},
      {"the very first line", 0, 49999, "nan 0 0 0 0 0 0 0",
       "'nan' is not a valid floating point value"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDrovanVyrFile F;
    const std::string Text = ModelWith([&](int I) {
      if (I == C.First) return C.FirstText;
      if (I == C.Later) return std::string("9 9 9 bad 0 0 0 0");
      return VertexLine(I);
    });
    EXPECT_EQ(test::LoadErrorOf(F, Text), C.Message);
    EXPECT_FALSE(F.Loaded);
    const TDrovanVyrVertexStore& V = F.Models[0]->Meshes[0]->Vertices;
    ASSERT_EQ(V.Length(), static_cast<std::size_t>(Count));
    for (int I = 0; I < C.First; ++I)
      ASSERT_EQ(V.Value(static_cast<std::size_t>(I), 1, 0), static_cast<long double>(I)) << I;
    // The bad line's vertex holds what was read before the failing token, its slot started.
    const std::size_t Bad = static_cast<std::size_t>(C.First);
    if (C.First != 0) {
      EXPECT_EQ(V.Value(Bad, 1, 0), 1);
      EXPECT_EQ(V.Count(Bad, 2), 2);
      EXPECT_EQ(V.Value(Bad, 2, 0), 0.5L);
      EXPECT_EQ(V.Value(Bad, 2, 1), 0);
      EXPECT_EQ(V.Count(Bad, 3), 0);
      EXPECT_EQ(V.Weights(Bad).Influences[0].BoneIndex, 0); // the line did not end
    }
    for (std::size_t I = Bad + 1; I < static_cast<std::size_t>(Count); I += 997) {
      EXPECT_EQ(V.Count(I, 1), 0) << I;
      EXPECT_EQ(V.Value(I, 1, 0), 0) << I;
    }
  }
}

} // namespace
} // namespace vyr

// Malformed model files and how each one ends: loaded, stopped at an unclosed block (the first
// report is kept), or raising the platform's error with its exact message.

#include "load_text.h"

#include <gtest/gtest.h>

namespace vyr {
namespace {

using test::FileOf;
using test::LoadErrorOf;

// Stopped and Raised both leave the file not loaded. They differ in how the caller learns of it:
// Stopped fills LoadReport and raises nothing, Raised gives an error text and no report.
enum class TEnd { Loaded, Stopped, Raised };

// One malformed file with its expected end. The members after End have defaults, so a Loaded case
// leaves them out and a Raised case gives only the message.
struct TBadFile {
  const char* What;
  std::string Text;
  TEnd End;
  std::string Message{}; // the report's or the error's
  int32_t StartLine = 0, Line = 0;
};

// Loads the text into a fresh file object and checks the error text, Loaded and the report
// together, so that a case cannot pass by ending in a different way with the right message.
void ExpectEnd(const TBadFile& C) {
  // The cases share these expectations, so the trace is what tells which one failed.
  SCOPED_TRACE(C.What);
  TDrovanVyrFile F;
  // An empty string means that loading raised nothing.
  const std::string Error = LoadErrorOf(F, C.Text);
  switch (C.End) {
  case TEnd::Loaded:
    EXPECT_EQ(Error, "");
    EXPECT_TRUE(F.Loaded);
    EXPECT_FALSE(F.LoadReport.Present);
    break;
  case TEnd::Stopped:
    EXPECT_EQ(Error, "");
    EXPECT_FALSE(F.Loaded);
    // The fields below mean something only when a report is present. A failure here leaves
    // ExpectEnd alone, and the caller's loop goes on to the next case.
    ASSERT_TRUE(F.LoadReport.Present);
    EXPECT_EQ(F.LoadReport.Message, C.Message);
    EXPECT_EQ(F.LoadReport.StartLine, C.StartLine);
    EXPECT_EQ(F.LoadReport.Line, C.Line);
    break;
  case TEnd::Raised:
    EXPECT_EQ(Error, C.Message);
    EXPECT_FALSE(F.Loaded);
    // A raised error is not also noted as an unclosed block.
    EXPECT_FALSE(F.LoadReport.Present);
    break;
  }
}

TEST(BadInput, UnclosedBlocksStop) {
  // Upper and lower case are mixed on purpose in effect: "MATERIAL 1 b" has to cut "material 0 a".
  // The end word of an outer block does not close an inner one, so the open group reads past
  // END_OF_MESH, and the open material past END_OF_MESH and END_OF_MODEL.
  const TBadFile Cases[] = {
      {"mesh runs out", FileOf({"MODEL m", "mesh a", "verts 0"}), TEnd::Stopped,
       "END_OF_MESH Missing", 1, 3},
      {"mesh cut by the next mesh",
       FileOf({"MODEL m", "mesh a", "ANIMATED_MESH b", "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_MESH Missing", 1, 2},
      {"group cut by the next group",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count 1", "0", "GROUP 1 TYPE_LIST",
               "count 1", "0", "END_OF_GROUP", "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_GROUP Missing", 2, 5},
      // A group stops on the last line itself, not past it.
      {"group runs out",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count 1", "0", "END_OF_MESH",
               "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_GROUP Missing", 2, 6},
      {"a count of 0 takes END_OF_GROUP as its index line",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count 0", "END_OF_GROUP", "END_OF_MESH",
               "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_GROUP Missing", 2, 6},
      {"texture inside a texture",
       FileOf({"MODEL m", "material 0 a", "texture 0", "file a.tga", "WRAP", "TEXTURE 1",
               "file b.tga", "WRAP", "END_OF_TEXTURE", "END_OF_MATERIAL", "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_TEXTURE Missing", 2, 5},
      {"texture runs out",
       FileOf({"MODEL m", "material 0 a", "texture 0", "file a.tga", "WRAP", "MODE ADD"}),
       TEnd::Stopped, "END_OF_TEXTURE Missing", 2, 6},
      {"link info inside a link info",
       FileOf({"MODEL m", "mesh a", "LINKINFO x SKIN", "LINKINFO x SKIN", "END_OF_LINKINFO",
               "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_LINKINFO Missing", 2, 3},
      {"bone inside a bone",
       FileOf({"MODEL m", "HELPER h", "LINKINFO x RIGID", "BONE a", "PARENT b", "END_OF_BONE",
               "END_OF_LINKINFO", "END_OF_HELPER", "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_PARENT or END_OF_BONE Missing", 3, 4},
      // Only the innermost block reports; the link info, mesh and model around it do not.
      {"bone runs out",
       FileOf({"MODEL m", "mesh a", "LINKINFO", "kind SKIN", "BONE a", "PIVOT",
               "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1"}),
       TEnd::Stopped, "END_OF_PARENT or END_OF_BONE Missing", 4, 7},
      {"helper inside a helper",
       FileOf({"MODEL m", "HELPER a", "HELPER b", "END_OF_HELPER", "END_OF_MODEL"}), TEnd::Stopped,
       "END_OF_HELPER Missing", 1, 2},
      {"helper runs out", FileOf({"MODEL m", "HELPER a", "TYPE dummy"}), TEnd::Stopped,
       "END_OF_HELPER Missing", 1, 3},
      {"material inside a material",
       FileOf({"MODEL m", "material 0 a", "MATERIAL 1 b", "END_OF_MATERIAL", "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_MATERIAL Missing", 1, 2},
      {"material runs over the mesh and the model's end",
       FileOf({"MODEL m", "MATERIAL_LIST", "material 0 a", "END_OF_MATERIAL_LIST", "mesh b",
               "verts 2", "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_MATERIAL Missing", 2, 8},
      {"table inside a table",
       FileOf({"MODEL m", "MATERIAL_TABLE", "MESH 0 x 0", "MATERIAL_TABLE", "END_OF_MATERIAL_TABLE",
               "END_OF_MODEL"}),
       TEnd::Stopped, "END_OF_MATERIAL_TABLE Missing", 1, 3},
      {"table runs out", FileOf({"MODEL m", "MATERIAL_TABLE", "MESH 0 x 0"}), TEnd::Stopped,
       "END_OF_MATERIAL_TABLE Missing", 1, 3},
      {"model runs out", FileOf({"MODEL m", "mesh a", "END_OF_MESH"}), TEnd::Stopped,
       "END_OF_MODEL Missing", 0, 3},
  };
  for (const TBadFile& C : Cases)
    ExpectEnd(C);
}

TEST(BadInput, MalformedLinesRaise) {
  // A complete line of eight numbers, words 0 to 7. The short line below has seven, hence its
  // index 7.
  const char* const Vertex = "1 2 3 0 0 0 0 1";
  const TBadFile Cases[] = {
      {"mesh opens on the last line", FileOf({"MODEL m", "mesh a"}), TEnd::Raised,
       "List index out of bounds (2)"},
      {"mesh without a name", FileOf({"MODEL m", "mesh", "END_OF_MESH"}), TEnd::Raised,
       "List index out of bounds (1)"},
      {"fewer vertex lines than the count", FileOf({"MODEL m", "mesh a", "verts 2", Vertex}),
       TEnd::Raised, "List index out of bounds (4)"},
      {"a keyword where a vertex line stands",
       FileOf({"MODEL m", "mesh a", "verts 2", Vertex, "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Raised, "'END_OF_MESH' is not a valid floating point value"},
      {"negative vertex count", FileOf({"MODEL m", "mesh a", "verts -1", "END_OF_MESH"}),
       TEnd::Raised, "Range check error"},
      {"vertex count negative as hexadecimal",
       FileOf({"MODEL m", "mesh a", "wverts $80000000", "END_OF_MESH"}), TEnd::Raised,
       "Range check error"},
      {"vertex count not a number", FileOf({"MODEL m", "mesh a", "verts 2.0", "END_OF_MESH"}),
       TEnd::Raised, "'2.0' is not a valid integer value"},
      {"vertex count beyond 32 bits",
       FileOf({"MODEL m", "mesh a", "verts 99999999999", "END_OF_MESH"}), TEnd::Raised,
       "'99999999999' is not a valid integer value"},
      {"short vertex line", FileOf({"MODEL m", "mesh a", "verts 1", "1 2 3 0 0 0 0"}), TEnd::Raised,
       "List index out of bounds (7)"},
      {"vertex value not a number", FileOf({"MODEL m", "mesh a", "verts 1", "1 2 x 0 0 0 0 1"}),
       TEnd::Raised, "'x' is not a valid floating point value"},
      {"blank weighted vertex line", FileOf({"MODEL m", "mesh a", "wverts 1", "", "END_OF_MESH"}),
       TEnd::Raised, "List index out of bounds (8)"},
      {"weighted line short of its influences",
       FileOf({"MODEL m", "mesh a", "wverts 1", "0 0 0 0 0 0 0 1 2 0.5 a", "END_OF_MESH"}),
       TEnd::Raised, "List index out of bounds (11)"},
      {"influence count not a number",
       FileOf({"MODEL m", "mesh a", "wverts 1", "0 0 0 0 0 0 0 1 two", "END_OF_MESH"}),
       TEnd::Raised, "'two' is not a valid integer value"},
      {"group line without a type", FileOf({"MODEL m", "mesh a", "GROUP 0", "count 1", "0"}),
       TEnd::Raised, "List index out of bounds (2)"},
      {"count line without a count",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count", "0"}), TEnd::Raised,
       "List index out of bounds (1)"},
      {"negative index count",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count -3", "0 1 2", "END_OF_GROUP"}),
       TEnd::Raised, "Range check error"},
      {"index not a number",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count 2", "0 x", "END_OF_GROUP"}),
       TEnd::Raised, "'x' is not a valid integer value"},
      {"last index line is the last line",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count 3", "0 1 2"}), TEnd::Raised,
       "List index out of bounds (5)"},
      {"GENERIC_ATTRIBS on the last line", FileOf({"MODEL m", "mesh a", "GENERIC_ATTRIBS"}),
       TEnd::Raised, "List index out of bounds (3)"},
      {"material_ref not a number",
       FileOf({"MODEL m", "mesh a", "material_ref one", "END_OF_MESH"}), TEnd::Raised,
       "'one' is not a valid integer value"},
      {"Default_Color short", FileOf({"MODEL m", "mesh a", "Default_Color 1 1", "END_OF_MESH"}),
       TEnd::Raised, "List index out of bounds (3)"},
      {"FIXED_VERTEX_ATTRIBS not a number",
       FileOf({"MODEL m", "mesh a", "FIXED_VERTEX_ATTRIBS 3 x", "END_OF_MESH"}), TEnd::Raised,
       "'x' is not a valid integer value"},
  };
  for (const TBadFile& C : Cases)
    ExpectEnd(C);
}

// What is left open to the format's readers, decided: extra numbers are not read, and index
// values are not checked against the vertices while reading.
TEST(BadInput, LeftoversThatAreNoError) {
  // What lies past the needed words may be junk, because it is never converted. The weighted line
  // announces 6 influences, but reading ends after the fourth pair. A count of 0 still uses up one
  // index line without looking at it. With one vertex, the indices 65535 and 7 point at nothing
  // and load all the same.
  const TBadFile Cases[] = {
      {"more than four influences, junk after the fourth",
       FileOf({"MODEL m", "mesh a", "wverts 1",
               "0 0 0 0 0 0 0 1 6 0.1 a 0.2 b 0.3 c 0.4 d junk junk junk", "END_OF_MESH",
               "END_OF_MODEL"}),
       TEnd::Loaded},
      {"numbers past the index count",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count 2", "0 1 junk", "END_OF_GROUP",
               "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Loaded},
      {"an index count of 0 with a junk index line",
       FileOf({"MODEL m", "mesh a", "GROUP 0 TYPE_LIST", "count 0", "junk", "END_OF_GROUP",
               "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Loaded},
      {"indices beyond the vertices",
       FileOf({"MODEL m", "mesh a", "verts 1", "1 2 3 0 0 0 0 1", "GROUP 0 TYPE_LIST", "count 3",
               "0 65535 7", "END_OF_GROUP", "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Loaded},
      {"tokens past the layout",
       FileOf(
           {"MODEL m", "mesh a", "verts 1", "1 2 3 0 0 0 0 1 junk", "END_OF_MESH", "END_OF_MODEL"}),
       TEnd::Loaded},
  };
  for (const TBadFile& C : Cases)
    ExpectEnd(C);
}

// A count far beyond what the file holds ends as reading line by line would: at the first line
// that is not a number, or past the last line. No memory is taken for the count.
TEST(BadInput, CountsLargerThanTheFile) {
  // These cases all raise, so no end is listed. The expected index follows from the lines present:
  // two vertex lines at 3 and 4 fail at 5, two index lines at 5 and 6 fail at 7. 2147483647 is the
  // largest signed 32-bit value, so adding a start line to it would overflow.
  const struct {
    const char* What;
    std::string Text;
    std::string Message;
  } Cases[] = {
      {"verts",
       FileOf({"MODEL m", "mesh a", "verts 2000000000", "1 2 3 0 0 0 0 1", "4 5 6 0 0 0 0 1"}),
       "List index out of bounds (5)"},
      {"verts, then a keyword",
       FileOf({"MODEL m", "mesh a", "verts 2000000000", "1 2 3 0 0 0 0 1", "END_OF_MESH",
               "END_OF_MODEL"}),
       "'END_OF_MESH' is not a valid floating point value"},
      {"wverts", FileOf({"MODEL m", "mesh a", "wverts 2000000000", "1 2 3 0 0 0 0 1 0"}),
       "List index out of bounds (4)"},
      {"verts on the last line", FileOf({"MODEL m", "mesh a", "verts 2147483647"}),
       "List index out of bounds (3)"},
      {"group",
       FileOf({"MODEL m", "mesh a", "verts 0", "GROUP 0 TYPE_LIST", "count 2000000000", "0 1 2",
               "3 4 5"}),
       "List index out of bounds (7)"},
      {"group, then a keyword",
       FileOf({"MODEL m", "mesh a", "verts 0", "GROUP 0 TYPE_LIST", "count 2000000000", "0 1 2",
               "END_OF_GROUP", "END_OF_MESH", "END_OF_MODEL"}),
       "'END_OF_GROUP' is not a valid integer value"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // A new object for each case, so the sizes checked below come from this text alone.
    TDrovanVyrFile F;
    EXPECT_EQ(LoadErrorOf(F, C.Text), C.Message);
    EXPECT_FALSE(F.Loaded);
    // What was read so far stays, sized by the lines that exist, not by the count.
    ASSERT_EQ(F.Models.size(), 1u);
    // Checked before the element is used. A fatal failure here ends the whole test, the remaining
    // cases included.
    ASSERT_EQ(F.Models[0]->Meshes.size(), 1u);
    const TDrovanVyrMesh& Mesh = *F.Models[0]->Meshes[0];
    // The texts hold at most two vertex lines, so 8 leaves room for growth but not for the
    // announced count.
    EXPECT_LE(Mesh.Vertices.Length(), 8u);
    // 8192 bytes. Held bytes are checked besides the length, since memory reserved for the count
    // would not show in the length.
    EXPECT_LE(Mesh.Vertices.HeldBytes(), std::size_t{8} << 10);
    // The limit is 1 MiB, or 524288 indices of two bytes. Room for 2000000000 indices would take
    // about 4 GB. Capacity is measured because a reserve leaves the size unchanged.
    for (const auto& G : Mesh.Groups)
      EXPECT_LE(G->Indices.capacity() * sizeof(uint16_t), std::size_t{1} << 20);
  }
}

// Blank vertex lines are vertices, but they hold no record of their own: a file of them takes
// a few bytes a line, whatever the layout.
TEST(BadInput, BlankVertexLinesTakeNoRecordOfTheirOwn) {
  // Large enough that the cost per line outweighs any fixed cost of the store.
  constexpr std::size_t N = 200000;
  std::string Text = "MODEL m\nmesh a\nFIXED_VERTEX_ATTRIBS 7 4 4 4 4 4 4 4\nwverts 0\nverts " +
                     std::to_string(N) + "\n";
  // Adds exactly N empty lines, since the count line already has its own line end. With one fewer,
  // END_OF_MESH would be read as a vertex line and raise an error.
  Text.append(N, '\n');
  Text += "END_OF_MESH\nEND_OF_MODEL\n";
  const auto F = test::LoadModelText(Text);
  // The model and mesh are reached through indices next, so a failed load has to end the test
  // here.
  ASSERT_TRUE(F->Loaded);
  const TDrovanVyrVertexStore& V = F->Models[0]->Meshes[0]->Vertices;
  ASSERT_EQ(V.Length(), N);
  // 28 is the sum of the seven sizes of 4 in the FIXED_VERTEX_ATTRIBS line. This shows that the
  // wide layout is in force, without which the small total below would prove little.
  EXPECT_EQ(V.BytesPerVertex(),
            28 * sizeof(TPackedExtended) + 7); // what a written vertex would take
  // Eight bytes a vertex, 1600000 in all. A full record takes at least 35 bytes, so 200000 of them
  // would need 7000000 or more and break the limit.
  EXPECT_LE(V.HeldBytes(), N * 2 * sizeof(uint32_t));
  // The last vertex must still answer, with zeros, although no record was written for it. Being
  // the last, it also shows that the lookup reaches the end of the store.
  EXPECT_EQ(V.Count(N - 1, 7), 0);
  EXPECT_EQ(V.Weights(N - 1).Influences[3].BoneIndex, 0);
}

} // namespace
} // namespace vyr

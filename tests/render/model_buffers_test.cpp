// Drawing from buffer objects makes the calls of immediate drawing around its groups, and its
// buffers hold the very vertices that immediate drawing sends, in the same primitives; they are
// made once per document and scale.

#include "gl_support/fixed_textures.h"
#include "gl_support/gl_recording.h"
#include "model/texture_source.h"
#include "model/vyr_file.h"
#include "render/model_buffers.h"
#include "render/model_drawing.h"
#include "render/texture_image_loader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using Strings = std::vector<std::string>;

bool StartsWith(const std::string& S, std::string_view Prefix) {
  return S.compare(0, Prefix.size(), Prefix) == 0;
}

// The calls that set state: everything but how vertices reach GL.
Strings StateCalls(const Strings& Calls) {
  static constexpr std::string_view VertexCalls[] = {"glBegin",
                                                     "glEnd",
                                                     "glVertex",
                                                     "glNormal3f",
                                                     "glTexCoord2f",
                                                     "glMultiTexCoord",
                                                     "glBindBuffer",
                                                     "glGenBuffers",
                                                     "glBufferData",
                                                     "glDrawElements",
                                                     "glDrawRangeElementsBaseVertex",
                                                     "glGetString",
                                                     "glDrawArrays",
                                                     "glEnableClient",
                                                     "glDisableClient",
                                                     "glVertexPointer",
                                                     "glNormalPointer",
                                                     "glTexCoordPointer",
                                                     "glClientActiveTexture"};
  Strings Out;
  for (const std::string& C : Calls) {
    bool Vertex = false;
    for (const std::string_view V : VertexCalls)
      Vertex |= StartsWith(C, V);
    if (!Vertex) Out.push_back(C);
  }
  return Out;
}

// The primitives as immediate drawing sends them: each glBegin with the calls of its vertices.
Strings ImmediatePrimitives(const Strings& Calls) {
  Strings Out;
  bool Inside = false;
  for (const std::string& C : Calls) {
    if (StartsWith(C, "glBegin")) Inside = true;
    if (Inside) Out.push_back(C);
    if (StartsWith(C, "glEnd")) Inside = false;
  }
  return Out;
}

// As the recorder prints a Single: the shortest text that reads back as it.
std::string Shortest(float V) {
  char Buffer[32];
  const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, V).ptr;
  return std::string(Buffer, End);
}
std::string Call3(const char* Name, const float* V) {
  return std::string(Name) + "(" + Shortest(V[0]) + ", " + Shortest(V[1]) + ", " + Shortest(V[2]) +
         ")";
}

// The same primitives rebuilt from the buffers: every glDrawElements expanded through the bound
// element and vertex buffers into the calls immediate drawing would make: normals while the
// normal array is on, texture coordinates for each unit whose array is on (plain ones when Plain,
// for meshes without layers). Pieces drawn from a base vertex, each where the last ended, make one
// primitive; their indices stay within the range the call gives.
Strings BufferedPrimitives(const TRecordingGL& R, const Strings& Calls, bool Plain) {
  Strings Out;
  GLuint ArrayBuffer = 0, ElementBuffer = 0;
  bool Normals = false;
  std::string Unit;
  std::vector<std::string> Units;
  int NextOffset = -1; // where the indices of the last piece ended, in bytes
  for (const std::string& C : Calls) {
    if (C == "glEnableClientState(GL_NORMAL_ARRAY)") Normals = true;
    if (C == "glDisableClientState(GL_NORMAL_ARRAY)") Normals = false;
    if (StartsWith(C, "glClientActiveTexture(")) Unit = C.substr(22, C.size() - 23);
    if (C == "glEnableClientState(GL_TEXTURE_COORD_ARRAY)") Units.push_back(Unit);
    if (C == "glDisableClientState(GL_TEXTURE_COORD_ARRAY)") std::erase(Units, Unit);
    unsigned Name = 0;
    if (std::sscanf(C.c_str(), "glBindBuffer(GL_ARRAY_BUFFER, %u)", &Name) == 1) ArrayBuffer = Name;
    if (std::sscanf(C.c_str(), "glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, %u)", &Name) == 1)
      ElementBuffer = Name;
    char Mode[32] = {}, Type[32] = {};
    int Count = 0, First = -1, Offset = 0, Base = 0;
    unsigned Start = 0, End = ~0u;
    bool Continued = false;
    if (StartsWith(C, "glDrawRangeElementsBaseVertex(")) {
      EXPECT_EQ(std::sscanf(C.c_str(),
                            "glDrawRangeElementsBaseVertex(%31[^,], %u, %u, %d, %31[^,], %d, %d)",
                            Mode, &Start, &End, &Count, Type, &Offset, &Base),
                7)
          << C;
      Continued = Offset > 0 && Offset == NextOffset;
      NextOffset = Offset + Count * 2;
    } else if (StartsWith(C, "glDrawArrays(")) {
      EXPECT_EQ(std::sscanf(C.c_str(), "glDrawArrays(%31[^,], %d, %d)", Mode, &First, &Count), 3)
          << C;
    } else if (StartsWith(C, "glDrawElements(")) {
      EXPECT_EQ(
          std::sscanf(C.c_str(), "glDrawElements(%31[^,], %d, %31[^,], 0)", Mode, &Count, Type), 3)
          << C;
    } else {
      continue;
    }
    const std::vector<unsigned char> Elements = R.BufferData(ElementBuffer);
    const std::vector<unsigned char> Vertices = R.BufferData(ArrayBuffer);
    const bool Wide = std::string(Type) == "GL_UNSIGNED_INT";
    if (Continued)
      Out.pop_back(); // the last piece's glEnd
    else
      Out.push_back(std::string("glBegin(") + Mode + ")");
    for (int K = 0; K < Count; ++K) {
      uint32_t Index = First < 0 ? 0 : static_cast<uint32_t>(First + K);
      if (First < 0)
        std::memcpy(&Index, Elements.data() + Offset + K * (Wide ? 4 : 2), Wide ? 4 : 2);
      EXPECT_GE(Index, Start);
      EXPECT_LE(Index, End);
      Index += static_cast<uint32_t>(Base);
      TDrawnVertex V;
      EXPECT_LE((Index + 1) * sizeof V, Vertices.size());
      std::memcpy(&V, Vertices.data() + Index * sizeof V, sizeof V);
      const std::string UV = Shortest(V.TexCoord[0]) + ", " + Shortest(V.TexCoord[1]) + ")";
      if (Plain) Out.push_back("glTexCoord2f(" + UV);
      for (const std::string& U : Plain ? std::vector<std::string>{} : Units)
        Out.push_back("glMultiTexCoord2f(" + U + ", " + UV);
      if (Normals) Out.push_back(Call3("glNormal3f", V.Normal));
      Out.push_back(Call3("glVertex3f", V.Position));
    }
    Out.push_back("glEnd()");
  }
  return Out;
}

using test::TFixedTextures;

class ModelBuffersTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetGL(&Recording);
    Showcase.LoadFromFile(Bin + "/samples/showcase.txt");
    ASSERT_TRUE(Showcase.Loaded);
    Showcase.Scale = 2;
  }
  void TearDown() override {
    Showcase.Clear();
    SetGL(nullptr);
  }

  Strings Immediate(const TDrovanVyrFile& File) {
    Recording.ClearCalls();
    Draw(File);
    return Recording.Calls();
  }
  Strings FromBuffers(const TDrovanVyrFile& File) {
    Recording.ClearCalls();
    Buffers.Draw(File);
    return Recording.Calls();
  }
  static std::size_t CountOf(const Strings& Calls, std::string_view Prefix) {
    std::size_t N = 0;
    for (const std::string& C : Calls)
      N += StartsWith(C, Prefix);
    return N;
  }

  const std::string Bin = std::string(VYR_BINARY_DIR) + "/bin";
  TRecordingGL Recording;
  TRegistryTextureSource Source{Bin};
  TDrovanVyrFile Showcase{&Source};
  TModelBuffers Buffers;
};

TEST_F(ModelBuffersTest, TheStateCallsOfImmediateDrawingAroundTheSameVertices) {
  const Strings Calls = Immediate(Showcase);
  ASSERT_GT(Calls.size(), 1000u);
  const Strings Buffered = FromBuffers(Showcase);
  EXPECT_EQ(StateCalls(Buffered), StateCalls(Calls));
  const Strings Rebuilt = BufferedPrimitives(Recording, Buffered, false);
  const Strings Sent = ImmediatePrimitives(Calls);
  EXPECT_EQ(Rebuilt.size(), Sent.size());
  for (std::size_t K = 0; K < std::min(Rebuilt.size(), Sent.size()); ++K)
    if (Rebuilt[K] != Sent[K]) {
      ADD_FAILURE() << K << ": " << Rebuilt[K] << " / " << Sent[K];
      break;
    }
  // Every vertex array is switched off again, and unit 0 is the client's unit.
  EXPECT_EQ(CountOf(Buffered, "glEnableClientState"), CountOf(Buffered, "glDisableClientState"));
  EXPECT_EQ(Recording.Filter("glClientActiveTexture").back(), "glClientActiveTexture(GL_TEXTURE0)");
  EXPECT_EQ(Recording.BoundBuffer(GL_ARRAY_BUFFER), 0u);
  EXPECT_EQ(Recording.BoundBuffer(GL_ELEMENT_ARRAY_BUFFER), 0u);
}

// A vertex that the mesh lacks is drawn as zeros at the origin, as in immediate mode, also when
// it would lie past the 16-bit indices; indices that count up by one need no buffer; a mesh
// without layers sends plain texture coordinates; what immediate drawing leaves as the current
// values is left too.
TEST_F(ModelBuffersTest, MissingVerticesPlainCoordinatesAndTheCurrentValues) {
  TFixedTextures None;
  TDrovanVyrFile File(&None);
  TDrovanVyrModel& Model = *File.AddModel();
  for (const bool Normals : {true, false}) {
    TDrovanVyrMesh& Mesh = *Model.AddMesh();
    Mesh.FixedVertexAttribs[3] = Normals ? 3 : 0;
    Mesh.Vertices.ReserveSlot(1, 3);
    Mesh.Vertices.ReserveSlot(2, 2);
    Mesh.Vertices.ReserveSlot(3, 3);
    Mesh.Vertices.SetLength(2);
    for (std::size_t I = 0; I < 2; ++I) {
      TPackedExtended* P = Mesh.Vertices.ResetSlot(I, 1, 3);
      P[0] = 1.0L + I;
      P[1] = 2;
      P[2] = 3.0L * I;
      TPackedExtended* T = Mesh.Vertices.ResetSlot(I, 2, 2);
      T[0] = 0.25L * I;
      T[1] = 0.5;
      Mesh.Vertices.ResetSlot(I, 3, 3)[1] = 1;
    }
    Mesh.AddGroup()->Indices = {0, 65535, 1};
    Mesh.AddGroup()->Indices = {1, 0, 1};
    Mesh.AddGroup()->Indices = {0, 1}; // drawn straight from the vertices, GL drops the part
    Mesh.AddGroup();                   // no indices: nothing drawn
  }
  File.Scale = 0.5f;

  const Strings Calls = Immediate(File);
  const Strings Buffered = FromBuffers(File);
  EXPECT_EQ(StateCalls(Buffered), StateCalls(Calls));
  // The empty group is drawn by neither way.
  Strings Drawn = ImmediatePrimitives(Calls);
  std::erase(Drawn, "glBegin(GL_TRIANGLES)");
  Strings Rebuilt = BufferedPrimitives(Recording, Buffered, true);
  std::erase(Rebuilt, "glBegin(GL_TRIANGLES)");
  std::erase(Drawn, "glEnd()");
  std::erase(Rebuilt, "glEnd()");
  EXPECT_EQ(Rebuilt, Drawn);
  EXPECT_EQ(CountOf(Calls, "glBegin"), 8u);
  EXPECT_EQ(CountOf(Buffered, "glDrawElements"), 4u);
  EXPECT_EQ(CountOf(Buffered, "glDrawArrays(GL_TRIANGLES, 0, 2)"), 2u);
  // The zero vertex lies past the mesh's two: indices of 32 bits.
  EXPECT_EQ(CountOf(Buffered, "glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, 0)"), 4u);
  // After each mesh the current values of its last vertex sent, (2, 2, 3) / 0.5 with (0.25, 0.5).
  const Strings Current = {"glTexCoord2f(0.25, 0.5)", "glNormal3f(0, 0, -1)",
                           "glTexCoord2f(0.25, 0.5)"};
  Strings Left;
  for (const std::string& C : Buffered)
    if (StartsWith(C, "glTexCoord2f") || StartsWith(C, "glNormal3f")) Left.push_back(C);
  EXPECT_EQ(Left, Current);
}

// Where GL draws from a base vertex, a triangle list goes in pieces of at most 4,095 indices, each
// stored less its lowest index and drawn with it as the base and its highest as the range's end:
// the same vertices in the same triangles. Strips and fans, and a GL without base vertices, draw
// each group whole.
TEST_F(ModelBuffersTest, TriangleListsInPiecesFromABaseVertexWhereGLHasThem) {
  TFixedTextures None;
  TDrovanVyrFile File(&None);
  TDrovanVyrModel& Model = *File.AddModel();
  TDrovanVyrMesh& Mesh = *Model.AddMesh();
  constexpr std::size_t Count = 3000;
  Mesh.Vertices.ReserveSlot(1, 3);
  Mesh.Vertices.ReserveSlot(2, 2);
  Mesh.Vertices.SetLength(Count);
  for (std::size_t I = 0; I < Count; ++I) {
    TPackedExtended* P = Mesh.Vertices.ResetSlot(I, 1, 3);
    P[0] = static_cast<long double>(I);
    P[1] = static_cast<long double>(I % 7);
    Mesh.Vertices.ResetSlot(I, 2, 2)[0] = 0.001L * static_cast<long double>(I);
  }
  // 10,001 indices, 3,333 whole triangles and two left over, reaching back and forth.
  std::vector<uint16_t>& List = Mesh.AddGroup()->Indices;
  for (std::size_t K = 0; K < 10'001; ++K)
    List.push_back(static_cast<uint16_t>((K / 3 + (K % 3) * 40 + (K % 5 == 0 ? 2000 : 0)) % Count));
  TDrovanVyrGroup& Strip = *Mesh.AddGroup();
  Strip.PrimitiveType = TPrimitiveType::Strip;
  Strip.Indices = {5, 9, 6, 10, 7};
  File.Scale = 2;
  File.Loaded = true;
  const Strings Sent = ImmediatePrimitives(Immediate(File));

  struct TCase {
    const char* Version;
    const char* Extensions;
    bool Pieces;
  };
  for (const TCase& Case :
       {TCase{"3.2 Mesa", "", true}, TCase{"4.5 (Compatibility Profile)", "", true},
        TCase{"2.1", "GL_ARB_vertex_buffer_object GL_ARB_draw_elements_base_vertex", true},
        TCase{"2.1", "GL_ARB_draw_elements_base_vertex_more", false}, TCase{"3.1", "", false},
        TCase{"", "", false}}) {
    SCOPED_TRACE(testing::Message() << Case.Version << " / " << Case.Extensions);
    Recording.SetString(GL_VERSION, Case.Version);
    Recording.SetString(GL_EXTENSIONS, Case.Extensions);
    Buffers.Reset();
    const Strings Buffered = FromBuffers(File);
    EXPECT_EQ(BufferedPrimitives(Recording, Buffered, true), Sent);
    const Strings Pieces = Recording.Filter("glDrawRangeElementsBaseVertex");
    EXPECT_EQ(Pieces.size(), Case.Pieces ? 3u : 0u);
    EXPECT_EQ(CountOf(Buffered, "glDrawElements(GL_TRIANGLES"), Case.Pieces ? 0u : 1u);
    EXPECT_EQ(CountOf(Buffered, "glDrawElements(GL_TRIANGLE_STRIP, 5, GL_UNSIGNED_SHORT, 0)"), 1u);
    if (!Case.Pieces) continue;
    for (std::size_t K = 0; K < Pieces.size(); ++K) {
      const std::size_t Begin = K * 4095, End = std::min<std::size_t>(Begin + 4095, List.size());
      const auto [Low, High] =
          std::minmax_element(List.begin() + static_cast<std::ptrdiff_t>(Begin),
                              List.begin() + static_cast<std::ptrdiff_t>(End));
      EXPECT_EQ(Pieces[K], "glDrawRangeElementsBaseVertex(GL_TRIANGLES, 0, " +
                               std::to_string(*High - *Low) + ", " + std::to_string(End - Begin) +
                               ", GL_UNSIGNED_SHORT, " + std::to_string(Begin * 2) + ", " +
                               std::to_string(*Low) + ")");
    }
  }
  Buffers.Reset();
}

TEST_F(ModelBuffersTest, MadeOnceAndAgainForAnotherScaleOrDocumentOrAfterAReset) {
  const Strings First = FromBuffers(Showcase);
  const std::size_t Made = CountOf(First, "glGenBuffers");
  EXPECT_GT(Made, 1u);
  EXPECT_EQ(CountOf(First, "glBufferData"), Made);
  const Strings Second = FromBuffers(Showcase);
  EXPECT_EQ(CountOf(Second, "glGenBuffers") + CountOf(Second, "glBufferData"), 0u);
  EXPECT_EQ(CountOf(Second, "glDrawElements"), CountOf(First, "glDrawElements"));

  std::string AllNames = "glDeleteBuffers(" + std::to_string(Made);
  for (std::size_t K = 1; K <= Made; ++K)
    AllNames += ", " + std::to_string(K);
  Showcase.Scale = 4;
  const Strings Rescaled = FromBuffers(Showcase);
  EXPECT_EQ(Rescaled.front(), AllNames + ")");
  EXPECT_EQ(CountOf(Rescaled, "glGenBuffers"), Made);

  TDrovanVyrFile Pair(&Source);
  Pair.LoadFromFile(Bin + "/samples/pair.txt");
  ASSERT_TRUE(Pair.Loaded);
  const Strings Other = FromBuffers(Pair);
  EXPECT_TRUE(StartsWith(Other.front(), "glDeleteBuffers(" + std::to_string(Made) + ", "));
  EXPECT_GT(CountOf(Other, "glGenBuffers"), 0u);

  Recording.ClearCalls();
  Buffers.Reset();
  Buffers.Reset(); // nothing left to delete
  EXPECT_EQ(CountOf(Recording.Calls(), "glDeleteBuffers"), 1u);
  EXPECT_GT(CountOf(FromBuffers(Pair), "glGenBuffers"), 0u);
  Recording.ClearCalls();
  Buffers.Reset();
  Pair.Clear();
}

TEST_F(ModelBuffersTest, WithoutBufferObjectsDrawsInImmediateMode) {
  Recording.SetNextBufferName(0);
  const Strings Calls = Immediate(Showcase);
  const Strings Buffered = FromBuffers(Showcase);
  const auto First = std::find_if(Buffered.begin(), Buffered.end(), [](const std::string& C) {
    return !StartsWith(C, "glGetString");
  });
  ASSERT_NE(First, Buffered.end());
  EXPECT_EQ(*First, "glGenBuffers(1)");
  EXPECT_EQ(Strings(First + 1, Buffered.end()), Calls);
}

} // namespace
} // namespace vyr

/*
 * Checks the exact GL calls that Draw and DrawMesh make in immediate mode, and the state they
 * leave behind. A recorder is set as the GL for each test; small documents are built in memory,
 * drawn, and the recorded calls compared as text, whole or filtered. The expected numbers carry
 * the conversion from stored to drawn vertices: (x, y, z) is sent as (x, z, -y), with positions
 * divided by the file's scale. Materials have to be added before the meshes that use them, because
 * the mesh helper refers to the material added last.
 */
#include "gl_support/fixed_textures.h"
#include "gl_support/gl_recording.h"
#include "model/texture_source.h"
#include "render/model_drawing.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vyr {
namespace {

using Strings = std::vector<std::string>;

// Layers hold 1x1 images with the OpenGL names the test wants; nothing is loaded or freed.
using test::TFixedTextures;

// One vertex in the stored axes, Z up. Members left out of an initialiser are zero, which the
// marked meshes use for their texture coordinates.
struct TVertexData {
  std::array<long double, 3> Position{};
  std::array<long double, 2> TexCoord{};
  std::array<long double, 3> Normal{};
};

// Builds documents through helpers that fill File or a document local to the test. Tests that draw
// several cases clear the record before each one, since the recorder is shared by the whole test.
class ModelDrawingTest : public ::testing::Test {
protected:
  void SetUp() override { SetGL(&Recording); }
  void TearDown() override { SetGL(nullptr); }

  TDrovanVyrModel& Model(size_t I = 0) {
    while (File.Models.size() <= I)
      File.AddModel();
    return *File.Models[I];
  }

  // Fills slot 1 with positions, slot 2 with texture coordinates and, if wanted, slot 3 with
  // normals. The slots are reserved with their component counts before the length is set, and only
  // then written.
  TDrovanVyrMesh& AddMesh(TDrovanVyrModel& M, const std::vector<TVertexData>& Vertices,
                          std::vector<uint16_t> Indices, bool Normals = true,
                          TPrimitiveType Type = TPrimitiveType::List) {
    TDrovanVyrMesh& Mesh = *M.AddMesh();
    // This count tells drawing whether the mesh has normals: 3 components, or 0 for a mesh drawn
    // unlit and without glNormal3f.
    Mesh.FixedVertexAttribs[3] = Normals ? 3 : 0;
    TDrovanVyrVertexStore& Store = Mesh.Vertices;
    Store.ReserveSlot(1, 3);
    Store.ReserveSlot(2, 2);
    if (Normals) Store.ReserveSlot(3, 3);
    Store.SetLength(Vertices.size());
    for (size_t I = 0; I < Vertices.size(); ++I) {
      std::copy_n(Vertices[I].Position.begin(), 3, Store.ResetSlot(I, 1, 3));
      std::copy_n(Vertices[I].TexCoord.begin(), 2, Store.ResetSlot(I, 2, 2));
      if (Normals) std::copy_n(Vertices[I].Normal.begin(), 3, Store.ResetSlot(I, 3, 3));
    }
    // An empty index list makes no group for a List, but an empty group for a strip or fan.
    // EmptyMeshesAndGroups uses this to get both kinds of mesh.
    if (!Indices.empty() || Type != TPrimitiveType::List) {
      TDrovanVyrGroup& Group = *Mesh.AddGroup();
      Group.PrimitiveType = Type;
      Group.Indices = std::move(Indices);
    }
    // Refers to the material added last, so M needs one already. With none, size() - 1 wraps round
    // and the cast gives 65535, an index without a material.
    Mesh.MaterialRef = static_cast<uint16_t>(M.Materials.size() - 1);
    return Mesh;
  }

  // A mesh of one vertex at (Id, 0, 0) on a material of its own, for telling meshes apart.
  TDrovanVyrMesh& AddMarkedMesh(TDrovanVyrModel& M, long double Id, bool Normals = true) {
    // The material has no layers, so the mesh is drawn white and untextured. One index makes no
    // triangle, but the recorder still sees the vertex, and its x is Id divided by the scale.
    M.AddMaterial();
    return AddMesh(M, {{{Id, 0, 0}, {}, {0, 0, 1}}}, {0}, Normals);
  }

  // A layer whose image has the OpenGL name Name; 0 for an image that failed to load.
  TDrovanVyrTexture& AddLayer(TDrovanVyrMaterial& Material, uint32_t Name,
                              TTextureMode Mode = TTextureMode::Modulate) {
    TDrovanVyrTexture& Layer = *Material.AddTexture();
    Layer.Mode = Mode;
    // With Name 0 the layer stays in the material but has no texture object, which is how drawing
    // meets an image that failed to load.
    if (Name != 0) Layer.Texture = Source.Hold(Name);
    return Layer;
  }

  // The calls that contain one of Parts.
  Strings CallsWith(std::initializer_list<std::string> Parts) const {
    Strings Out;
    for (const std::string& C : Recording.Calls())
      for (const std::string& P : Parts)
        if (C.find(P) != std::string::npos) {
          // A call that contains several of Parts is listed once, and the order of the calls is
          // kept.
          Out.push_back(C);
          break;
        }
    return Out;
  }

  TRecordingGL Recording;
  TFixedTextures Source;
  TDrovanVyrFile File; // last: its layers hand their textures back to Source
};

// The three coordinates differ, so a swapped or unturned axis shows: at scale 1 the position (1,
// 2, 3) must arrive as (1, 3, -2).
const std::vector<TVertexData> OneVertex = {{{1, 2, 3}, {0.25, 0.75}, {0, 1, 0}}};

// A material without layers and a reference to a material that does not exist must give the same
// calls.
TEST_F(ModelDrawingTest, MeshWithoutLayersIsWhiteAndUntextured) {
  struct Case {
    const char* Name;
    bool Material;
  };
  for (const Case C : {Case{"material without layers", true}, Case{"no such material", false}}) {
    SCOPED_TRACE(C.Name);
    TDrovanVyrFile Doc;
    Doc.Scale = 2;
    TDrovanVyrModel& M = *Doc.AddModel();
    M.AddMaterial();
    TDrovanVyrMesh& Mesh = AddMesh(M, OneVertex, {0});
    // This colour must not turn up in the calls: without layers the mesh is white, and
    // DefaultColor is for a layer whose image is missing.
    Mesh.DefaultColor = {0.5, 0.25, 0.125};
    // The model's only material has index 0, so 1 is the first index past the end.
    if (!C.Material) Mesh.MaterialRef = 1;
    Recording.ClearCalls();
    DrawMesh(Doc, M, Mesh);
    const Strings Expected = {
        "glColor3f(1, 1, 1)",
        "glBindTexture(GL_TEXTURE_2D, 0)",
        "glActiveTextureARB(GL_TEXTURE0)",
        "glBegin(GL_TRIANGLES)",
        "glTexCoord2f(0.25, 0.75)",
        "glNormal3f(0, 0, -1)",     // (0, 1, 0) with Z up turned to Y up
        "glVertex3f(0.5, 1.5, -1)", // (1, 2, 3) divided by the scale 2
        "glEnd()",
        "glActiveTextureARB(GL_TEXTURE0)",
        "glEnable(GL_TEXTURE_2D)",
        "glColor3f(1, 1, 1)",
    };
    EXPECT_EQ(Recording.Calls(), Expected);
  }
}

// The expected calls fall into three parts: each layer sets up its own unit, the vertex sends its
// coordinates to all three units, and then the units are put back layer by layer. Generation is
// switched off only where it was switched on, and unit 0 keeps texturing on.
TEST_F(ModelDrawingTest, LayersSetTheirUnitsModesAndGeneration) {
  File.Scale = 1;
  TDrovanVyrMaterial& Material = *Model().AddMaterial();
  TDrovanVyrTexture& First = AddLayer(Material, 7, TTextureMode::Replace);
  First.TexGenS = TTexGenMode::EyeLinear;
  // The factor fills the first three plane coefficients and the fourth stays 0, so 2 is sent as
  // (2, 2, 2, 0).
  First.TexGenKoefS = 2;
  First.TexGenT = TTexGenMode::ReflectionMap;                           // no generation
  // A layer without its image still takes unit 1 and sets its mode and generation. It binds
  // texture 0 and sets the mesh's DefaultColor as the current colour instead.
  TDrovanVyrTexture& Failed = AddLayer(Material, 0, TTextureMode::Add); // image not loaded
  Failed.TexGenT = TTexGenMode::ObjectLinear;
  Failed.TexGenKoefT = 0.5f;
  Failed.TexGenS = TTexGenMode::NormalMap; // no generation
  // This mode has no environment mode of its own here and is sent as GL_MODULATE.
  AddLayer(Material, 9, TTextureMode::Dot3Bump);
  TDrovanVyrMesh& Mesh = AddMesh(Model(), OneVertex, {0}, true, TPrimitiveType::Strip);
  Mesh.DefaultColor = {0.5, 0.25, 0.125};
  DrawMesh(File, Model(), Mesh);
  const Strings Expected = {
      "glActiveTextureARB(GL_TEXTURE0)",
      "glEnable(GL_TEXTURE_2D)",
      "glBindTexture(GL_TEXTURE_2D, 7)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE)",
      "glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR)",
      "glTexGenfv(GL_S, GL_EYE_PLANE, 2, 2, 2, 0)",
      "glEnable(GL_TEXTURE_GEN_S)",
      "glActiveTextureARB(GL_TEXTURE1)",
      "glEnable(GL_TEXTURE_2D)",
      "glColor3f(0.5, 0.25, 0.125)",
      "glBindTexture(GL_TEXTURE_2D, 0)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD)",
      "glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR)",
      "glTexGenfv(GL_T, GL_OBJECT_PLANE, 0.5, 0.5, 0.5, 0)",
      "glEnable(GL_TEXTURE_GEN_T)",
      "glActiveTextureARB(GL_TEXTURE2)",
      "glEnable(GL_TEXTURE_2D)",
      "glBindTexture(GL_TEXTURE_2D, 9)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
      "glActiveTextureARB(GL_TEXTURE0)",
      "glBegin(GL_TRIANGLE_STRIP)",
      "glMultiTexCoord2f(GL_TEXTURE0, 0.25, 0.75)",
      "glMultiTexCoord2f(GL_TEXTURE1, 0.25, 0.75)",
      "glMultiTexCoord2f(GL_TEXTURE2, 0.25, 0.75)",
      "glNormal3f(0, 0, -1)",
      "glVertex3f(1, 3, -2)",
      "glEnd()",
      "glActiveTextureARB(GL_TEXTURE0)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
      "glDisable(GL_TEXTURE_GEN_S)",
      "glActiveTextureARB(GL_TEXTURE1)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
      "glDisable(GL_TEXTURE_2D)",
      "glDisable(GL_TEXTURE_GEN_T)",
      "glActiveTextureARB(GL_TEXTURE2)",
      "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
      "glDisable(GL_TEXTURE_2D)",
      "glActiveTextureARB(GL_TEXTURE0)",
      "glEnable(GL_TEXTURE_2D)",
      "glColor3f(1, 1, 1)",
  };
  EXPECT_EQ(Recording.Calls(), Expected);
}

TEST_F(ModelDrawingTest, CodesMapToTheirGLValues) {
  // Codes outside the table's special cases, up to 255, fall back on GL_MODULATE, so an unknown
  // value still gives a valid mode.
  const std::vector<std::pair<uint8_t, uint32_t>> EnvModes = {
      {0, GL_MODULATE}, {1, GL_REPLACE}, {2, GL_BLEND},    {3, GL_DECAL},    {4, GL_MODULATE},
      {5, GL_ADD},      {6, GL_COMBINE}, {7, GL_MODULATE}, {8, GL_MODULATE}, {255, GL_MODULATE}};
  for (const auto& [Code, Mode] : EnvModes)
    EXPECT_EQ(TexEnvModeToGL(static_cast<TTextureMode>(Code)), Mode) << int(Code);
  // 0 means that no coordinates are generated. Only codes 1 to 3 give a GL mode; drawing makes no
  // glTexGen call for the others.
  const std::vector<std::pair<uint8_t, uint32_t>> GenModes = {{0, 0u},
                                                              {1, GL_OBJECT_LINEAR},
                                                              {2, GL_EYE_LINEAR},
                                                              {3, GL_SPHERE_MAP},
                                                              {4, 0u},
                                                              {5, 0u},
                                                              {6, 0u},
                                                              {255, 0u}};
  for (const auto& [Code, Mode] : GenModes)
    EXPECT_EQ(TexGenModeToGL(static_cast<TTexGenMode>(Code)), Mode) << int(Code);
  // Units 0 to 31 map one to one. From index 32 up to the largest 16-bit value the answer is unit
  // 0.
  const std::vector<std::pair<uint16_t, uint32_t>> Units = {{0, GL_TEXTURE0},
                                                            {1, GL_TEXTURE1},
                                                            {31, GL_TEXTURE31},
                                                            {32, GL_TEXTURE0},
                                                            {65535, GL_TEXTURE0}};
  for (const auto& [Index, Unit] : Units)
    EXPECT_EQ(TextureUnit(Index), Unit) << Index;
}

// The 34 layers carry the names 100 to 133. Layers with index 32 and 33 land on unit 0, on top of
// the first layer, yet each still sends its own coordinates.
TEST_F(ModelDrawingTest, LayersPastTheLastUnitFallBackOnUnitZero) {
  TDrovanVyrMaterial& Material = *Model().AddMaterial();
  for (uint32_t I = 0; I < 34; ++I)
    AddLayer(Material, 100 + I);
  TDrovanVyrMesh& Mesh = AddMesh(Model(), OneVertex, {0});
  DrawMesh(File, Model(), Mesh);

  const Strings Coords = Recording.Filter("glMultiTexCoord2f");
  ASSERT_EQ(Coords.size(), 34u);
  EXPECT_EQ(Coords[31], "glMultiTexCoord2f(GL_TEXTURE31, 0.25, 0.75)");
  EXPECT_EQ(Coords[32], "glMultiTexCoord2f(GL_TEXTURE0, 0.25, 0.75)");
  EXPECT_EQ(Coords[33], "glMultiTexCoord2f(GL_TEXTURE0, 0.25, 0.75)");
  // The 34th layer's image replaced the first one's on unit 0, which is on again at the end.
  EXPECT_EQ(Recording.BoundTexture2D(0), 133u);
  EXPECT_TRUE(Recording.EnabledOnUnit(0, GL_TEXTURE_2D));
  // The clean-up must have switched texturing off on units 1 to 31, or later drawing would still
  // be textured by them.
  for (int Unit = 1; Unit < 32; ++Unit)
    EXPECT_FALSE(Recording.EnabledOnUnit(Unit, GL_TEXTURE_2D)) << Unit;
  // Layers 33 and 34 switch unit 0 off in the clean-up before the last step switches it on.
  const Strings& All = Recording.Calls();
  // Nine calls: three of clean-up for each of the last two layers, then the three that end the
  // mesh.
  const Strings Tail(All.end() - 9, All.end());
  const Strings Expected = {"glActiveTextureARB(GL_TEXTURE0)",
                            "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
                            "glDisable(GL_TEXTURE_2D)",
                            "glActiveTextureARB(GL_TEXTURE0)",
                            "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)",
                            "glDisable(GL_TEXTURE_2D)",
                            "glActiveTextureARB(GL_TEXTURE0)",
                            "glEnable(GL_TEXTURE_2D)",
                            "glColor3f(1, 1, 1)"};
  EXPECT_EQ(Tail, Expected);
}

TEST_F(ModelDrawingTest, LightingFollowsTheMeshesNormals) {
  struct Case {
    const char* Name;
    // One entry for each mesh, in drawing order; true gives the mesh normals.
    std::vector<bool> Opaque, Blended; // the meshes' normals, in each pass
    Strings Calls;                     // lighting switches and the meshes' glBegin
  };
  const std::string On1 = "glEnable(GL_LIGHTING)", On2 = "glEnable(GL_LIGHT0)";
  const std::string Off1 = "glDisable(GL_LIGHTING)", Off2 = "glDisable(GL_LIGHT0)";
  const std::string Mesh = "glBegin(GL_TRIANGLES)";
  // Lighting starts switched on. A mesh without normals sends the off pair even when lighting is
  // off already, as the two in a row in the second case show. A mesh with normals sends the on
  // pair only if lighting is off, and the closing off pair comes only if it is still on.
  const std::vector<Case> Cases = {
      {"all with normals", {true, true}, {}, {On1, On2, Mesh, Mesh, Off1, Off2}},
      {"off for each mesh without, on again for the next with",
       {true, false, false, true},
       {},
       {On1, On2, Mesh, Off1, Off2, Mesh, Off1, Off2, Mesh, On1, On2, Mesh, Off1, Off2}},
      {"left off at the end", {true, false}, {}, {On1, On2, Mesh, Off1, Off2, Mesh}},
      {"carried into the blended pass",
       {false},
       {true},
       {On1, On2, Off1, Off2, Mesh, On1, On2, Mesh, Off1, Off2}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A new document for each case keeps the meshes of earlier cases out of the drawing.
    TDrovanVyrFile Doc;
    TDrovanVyrModel& M = *Doc.AddModel();
    for (const bool N : C.Opaque)
      AddMarkedMesh(M, 1, N);
    for (const bool N : C.Blended)
      AddMarkedMesh(M, 1, N).HasAlpha = true;
    Recording.ClearCalls();
    Draw(Doc);
    // GL_LIGHT is part of both GL_LIGHTING and GL_LIGHT0, so this one filter catches both
    // switches.
    EXPECT_EQ(CallsWith({"GL_LIGHT", "glBegin"}), C.Calls);
    // Meshes without normals send none.
    size_t WithNormals = 0;
    // Each mesh has a single vertex, so the number of meshes with normals is also the number of
    // glNormal3f calls expected.
    for (const bool N : C.Opaque)
      WithNormals += N;
    for (const bool N : C.Blended)
      WithNormals += N;
    EXPECT_EQ(Recording.Filter("glNormal3f").size(), WithNormals);
  }
}

// The meshes are told apart by x, halved by the scale: 2, 4, 6 and 8 are sent as 1, 2, 3 and 4.
// They must come out as 2, 3, 1, 4: the opaque ones of both models, then the blended ones. Each
// model's matrix is pushed again in the second pass.
TEST_F(ModelDrawingTest, OpaqueMeshesFirstThenBlendedOnesModelByModel) {
  File.Scale = 2;
  Model(0).Placement[12] = 10; // translation, divided by the scale
  Model(0).Placement[13] = 20;
  Model(0).Placement[14] = -30;
  Model(0).Placement[0] = 3; // the rest is kept as it is
  AddMarkedMesh(Model(0), 2).HasAlpha = true;
  AddMarkedMesh(Model(0), 4);
  AddMarkedMesh(Model(1), 6);
  AddMarkedMesh(Model(1), 8).HasAlpha = true;
  Draw(File);
  // Elements 12 to 14 are halved, (10, 20, -30) to (5, 10, -15), while element 0 stays 3. The
  // translation is not turned from Z up to Y up as the vertices are.
  const std::string Placed = "glMultMatrixf(3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 10, -15, 1)";
  const std::string Identity = "glMultMatrixf(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1)";
  // The -0 is the stored y of 0 negated on its way to z; the recorder prints the sign, so it
  // belongs to the expected text.
  const Strings Expected = {
      "glPushMatrix()",       Placed,
      "glVertex3f(2, 0, -0)", "glPopMatrix()",
      "glPushMatrix()",       Identity,
      "glVertex3f(3, 0, -0)", "glPopMatrix()",
      "glEnable(GL_BLEND)",   "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)",
      "glPushMatrix()",       Placed,
      "glVertex3f(1, 0, -0)", "glPopMatrix()",
      "glPushMatrix()",       Identity,
      "glVertex3f(4, 0, -0)", "glPopMatrix()",
      "glDisable(GL_BLEND)",
  };
  // "Matrix" would also match glMatrixMode, so the list shows too that Draw does not change the
  // matrix mode.
  EXPECT_EQ(CallsWith({"Matrix", "glVertex3f", "GL_BLEND", "glBlendFunc"}), Expected);
}

TEST_F(ModelDrawingTest, DrawLeavesTheStateAsListed) {
  Recording.glEnable(GL_DEPTH_TEST); // as the context helper leaves it
  TDrovanVyrMaterial& Material = *Model().AddMaterial();
  AddLayer(Material, 5).TexGenS = TTexGenMode::SphereMap;
  AddLayer(Material, 0).TexGenT =
      TTexGenMode::EyeLinear; // failed image: the current colour is DefaultColor
  TDrovanVyrMesh& Layered = AddMesh(Model(), OneVertex, {0});
  Layered.DefaultColor = {0.5, 0.5, 0.5};
  Layered.HasAlpha = true;
  // This opaque mesh is drawn before the layered one although it is added later, so the state
  // checked below is what remains after the layered, blended mesh.
  AddMarkedMesh(Model(), 1, false);
  // Clears only the list of calls; the depth test switched on above must still count as enabled,
  // as the check below needs.
  Recording.ClearCalls();
  Draw(File);

  EXPECT_FALSE(Recording.Enabled(GL_LIGHTING));
  EXPECT_FALSE(Recording.Enabled(GL_LIGHT0));
  EXPECT_FALSE(Recording.Enabled(GL_BLEND));
  EXPECT_TRUE(Recording.Enabled(GL_DEPTH_TEST));
  EXPECT_EQ(Recording.ActiveUnit(), 0);
  EXPECT_TRUE(Recording.EnabledOnUnit(0, GL_TEXTURE_2D));
  EXPECT_FALSE(Recording.EnabledOnUnit(1, GL_TEXTURE_2D));
  for (int Unit = 0; Unit < 2; ++Unit) {
    EXPECT_FALSE(Recording.EnabledOnUnit(Unit, GL_TEXTURE_GEN_S)) << Unit;
    EXPECT_FALSE(Recording.EnabledOnUnit(Unit, GL_TEXTURE_GEN_T)) << Unit;
  }
  // The layered mesh binds 5 on this unit, and DrawMesh by itself leaves its image bound, as the
  // test with 34 layers shows. The 0 therefore comes from Draw, at its end.
  EXPECT_EQ(Recording.BoundTexture2D(0), 0u);
  // White again, although the failed layer had set the current colour to (0.5, 0.5, 0.5).
  EXPECT_EQ(Recording.CurrentColor(), (std::array<GLfloat, 4>{1, 1, 1, 1}));
  EXPECT_EQ(Recording.MatrixMode(), static_cast<GLenum>(GL_MODELVIEW));
  // As many pops as pushes, so drawing frame after frame does not fill the matrix stack.
  EXPECT_EQ(Recording.MatrixDepth(GL_MODELVIEW), 0);
  EXPECT_EQ(Recording.Filter("glBlendFunc").back(),
            "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)");
  EXPECT_EQ(Recording.Filter("glTexEnvi").back(),
            "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)");
}

// A mesh without vertices or without groups is skipped, while an empty group still gives a glBegin
// and glEnd pair with nothing between them.
TEST_F(ModelDrawingTest, EmptyMeshesAndGroups) {
  struct Case {
    const char* Name;
    std::vector<TVertexData> Vertices;
    bool Group;
    Strings Drawn; // glBegin and glEnd calls
  };
  const std::vector<Case> Cases = {
      {"no vertices", {}, true, {}},
      {"no groups", OneVertex, false, {}},
      {"a group without indices", OneVertex, true, {"glBegin(GL_TRIANGLE_FAN)", "glEnd()"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TDrovanVyrFile Doc;
    TDrovanVyrModel& M = *Doc.AddModel();
    M.AddMaterial();
    TDrovanVyrMesh& Mesh =
        AddMesh(M, C.Vertices, {}, true, C.Group ? TPrimitiveType::Fan : TPrimitiveType::List);
    Recording.ClearCalls();
    DrawMesh(Doc, M, Mesh);
    EXPECT_EQ(CallsWith({"glBegin", "glEnd"}), C.Drawn);
    // A skipped mesh makes no call at all.
    if (C.Drawn.empty()) {
      // This covers colour, texture and unit calls as well, so the skip has to come before any
      // state is set.
      EXPECT_TRUE(Recording.Calls().empty());
    }
  }
}

TEST_F(ModelDrawingTest, MissingVertexIsSentAsAZeroVertexAtTheOrigin) {
  TDrovanVyrMaterial& Material = *Model().AddMaterial();
  AddLayer(Material, 3);
  const std::vector<TVertexData> Two = {{{1, 2, 3}, {0.25, 0.75}, {0, 1, 0}},
                                        {{4, 5, 6}, {0.5, 1}, {1, 0, 0}}};
  // With two vertices, index 2 is the first one missing and 65535 the largest possible. Each still
  // sends a full vertex, so the strip keeps four vertices and the ones after a gap keep their
  // places.
  TDrovanVyrMesh& Mesh = AddMesh(Model(), Two, {0, 2, 1, 65535}, true, TPrimitiveType::Strip);
  DrawMesh(File, Model(), Mesh);
  // The zero vertex goes through the same turn of axes as the others, which is why its last
  // component is printed as -0.
  const Strings Expected = {
      "glMultiTexCoord2f(GL_TEXTURE0, 0.25, 0.75)", "glNormal3f(0, 0, -1)", "glVertex3f(1, 3, -2)",
      "glMultiTexCoord2f(GL_TEXTURE0, 0, 0)",       "glNormal3f(0, 0, -0)", "glVertex3f(0, 0, -0)",
      "glMultiTexCoord2f(GL_TEXTURE0, 0.5, 1)",     "glNormal3f(1, 0, -0)", "glVertex3f(4, 6, -5)",
      "glMultiTexCoord2f(GL_TEXTURE0, 0, 0)",       "glNormal3f(0, 0, -0)", "glVertex3f(0, 0, -0)",
  };
  EXPECT_EQ(CallsWith({"glMultiTexCoord2f", "glNormal3f", "glVertex3f"}), Expected);
}

} // namespace
} // namespace vyr

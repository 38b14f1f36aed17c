// The context helper, the shaders, the camera and the model drawing on a real GL (Mesa under
// Xvfb). Skipped without a display.

#include "gl_support/fixed_textures.h"
#include "gl_support/glx_context_binding.h"
#include "model/texture_source.h"
#include "model/vyr_file.h"
#include "render/camera.h"
#include "render/gl_real.h"
#include "render/glsl_shader.h"
#include "render/model_buffers.h"
#include "render/model_drawing.h"
#include "render/ogl_helper.h"
#include "render/shader_variants.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TRgb = std::array<int, 3>;

constexpr int Width = 320;
constexpr int Height = 240;
constexpr TRgb Background = {40, 111, 162};
const std::string Resources = std::string(VYR_FIXTURES) + "/../../resources/";

using test::TFixedTextures;

// A quad of 20 x 12 units in the model's x-z plane at y = -5, facing the eye (model space has
// Z up; y = -5 comes 5 units nearer to the eye), as two triangles with normals (0, -1, 0).
constexpr long double QuadCorners[4][3] = {{-10, -5, -6}, {10, -5, -6}, {10, -5, 6}, {-10, -5, 6}};

void AddQuad(TDrovanVyrModel& Model) {
  TDrovanVyrMesh& Mesh = *Model.AddMesh();
  Mesh.Vertices.ReserveSlot(1, 3);
  Mesh.Vertices.ReserveSlot(2, 2);
  Mesh.Vertices.ReserveSlot(3, 3);
  Mesh.Vertices.SetLength(4);
  for (std::size_t I = 0; I < 4; ++I) {
    std::copy_n(QuadCorners[I], 3, Mesh.Vertices.ResetSlot(I, 1, 3));
    TPackedExtended* T = Mesh.Vertices.ResetSlot(I, 2, 2);
    T[0] = I == 1 || I == 2;
    T[1] = I >= 2;
    Mesh.Vertices.ResetSlot(I, 3, 3)[1] = -1;
  }
  Mesh.AddGroup()->Indices = {0, 1, 2, 0, 2, 3};
}

class ViewerGLTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    Binding = std::make_unique<TGLXContextBinding>(Width, Height);
    if (!Binding->Open()) GTEST_SKIP() << "no display with GLX";
    Real = std::make_unique<TRealGL>(&TGLXContextBinding::LookUp);
    SetGL(Real.get());
    Helper.Init(Binding.get(), Width, Height, true);
    Real->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    File.AddModel()->AddMaterial();
    AddQuad(*File.Models[0]);
    Camera.Distance = 49;
  }
  void TearDown() override {
    File.Clear();
    Textures.clear();
    Binding.reset();
    SetGL(nullptr);
  }

  // One frame of the main window without its overlay, left in the back buffer.
  void DrawFrame(TGLSL_Program* Program = nullptr) {
    DrawFrameWith(Program, [this] { Draw(File); });
  }
  void DrawFrameWith(TGLSL_Program* Program, const std::function<void()>& Drawing) {
    Helper.BeginFrame();
    if (Program != nullptr) Program->Enable();
    Camera.Apply();
    Drawing();
    if (Program != nullptr) Program->Disable();
    GL().glFinish();
  }

  // The back buffer, rows from the bottom.
  std::vector<unsigned char> ReadFrame() {
    std::vector<unsigned char> Rgb(static_cast<std::size_t>(Width * Height * 3));
    GL().glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Rgb.data());
    return Rgb;
  }
  static TRgb At(const std::vector<unsigned char>& Frame, int X, int Y) {
    const std::size_t I = static_cast<std::size_t>((Y * Width + X) * 3);
    return {Frame[I], Frame[I + 1], Frame[I + 2]};
  }

  // Pixels of Frame that are not the background.
  static int Covered(const std::vector<unsigned char>& Frame) {
    int N = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X)
        N += At(Frame, X, Y) != Background;
    return N;
  }

  // Gives the quad's material one layer holding a 1x1 image of Colour.
  void TextureQuad(std::array<uint8_t, 4> Colour) {
    Textures.push_back(std::make_unique<TOGL_Texture>(0));
    Textures.back()->UploadImage(1, 1, GL_RGBA, GL_RGBA, Colour.data(), GL_TEXTURE_2D);
    TDrovanVyrTexture& Layer = *File.Models[0]->Materials[0]->AddTexture();
    Layer.Texture = Source.Hold(*Textures.back());
  }

  std::unique_ptr<TGLXContextBinding> Binding;
  std::unique_ptr<TRealGL> Real;
  TOGL_Helper Helper;
  TCamera Camera;
  TFixedTextures Source;
  std::vector<std::unique_ptr<TOGL_Texture>> Textures;
  TDrovanVyrFile File;
};

TEST_F(ViewerGLTest, InitShowsOneClearedFrameAndMatchesTheProjectionToTheWindow) {
  for (const auto& [X, Y] : std::vector<std::pair<int, int>>{{0, 0},
                                                             {Width - 1, 0},
                                                             {Width / 2, Height / 2},
                                                             {0, Height - 1},
                                                             {Width - 1, Height - 1}}) {
    const std::array<uint8_t, 3> P = Binding->ShownPixel(X, Y);
    EXPECT_EQ((TRgb{P[0], P[1], P[2]}), Background) << X << ", " << Y;
  }
  GLint Viewport[4] = {};
  GL().glGetIntegerv(GL_VIEWPORT, Viewport);
  EXPECT_EQ(Viewport[2], Width);
  EXPECT_EQ(Viewport[3], Height);
  GLfloat Projection[16] = {};
  GL().glGetFloatv(GL_PROJECTION_MATRIX, Projection);
  const double F = 1 / std::tan(45.0 / 2 * std::numbers::pi / 180);
  EXPECT_NEAR(Projection[0], F * Height / Width, 1e-5);
  EXPECT_NEAR(Projection[5], F, 1e-5);
  EXPECT_TRUE(GL().glIsEnabled(GL_DEPTH_TEST));
}

// Window position of a model-space point under the camera and the helper's projection.
std::array<double, 2> Project(const long double P[3], float TurnDegrees) {
  const double X = static_cast<double>(P[0]), Y = static_cast<double>(P[2]);
  const double Z = static_cast<double>(-P[1]); // drawing space has Y up
  const double A = TurnDegrees * std::numbers::pi / 180;
  const double XR = X * std::cos(A) + Z * std::sin(A);
  const double ZR = -X * std::sin(A) + Z * std::cos(A) - 49;
  const double F = 1 / std::tan(45.0 / 2 * std::numbers::pi / 180);
  const double Aspect = static_cast<double>(Width) / Height;
  return {(F / Aspect * XR / -ZR + 1) / 2 * Width, (F * Y / -ZR + 1) / 2 * Height};
}

// How far the point lies inside the convex polygon (negative outside), in pixels.
double Inside(const std::array<std::array<double, 2>, 4>& Polygon, double X, double Y) {
  double Signed = 1e9;
  double Area = 0;
  for (std::size_t I = 0; I < 4; ++I) {
    const auto& A = Polygon[I];
    const auto& B = Polygon[(I + 1) % 4];
    Area += A[0] * B[1] - B[0] * A[1];
  }
  for (std::size_t I = 0; I < 4; ++I) {
    const auto& A = Polygon[I];
    const auto& B = Polygon[(I + 1) % 4];
    const double Ex = B[0] - A[0], Ey = B[1] - A[1];
    const double Cross = Ex * (Y - A[1]) - Ey * (X - A[0]);
    Signed = std::min(Signed, (Area > 0 ? Cross : -Cross) / std::hypot(Ex, Ey));
  }
  return Signed;
}

TEST_F(ViewerGLTest, DrawnModelCoversWhatItsProjectionSays) {
  for (const float Turn : {0.0f, 30.0f}) {
    SCOPED_TRACE(testing::Message() << "turned " << Turn);
    Camera.Rotation = Vector2(0, Turn);
    DrawFrame();
    const std::vector<unsigned char> Frame = ReadFrame();
    std::array<std::array<double, 2>, 4> Polygon;
    for (std::size_t I = 0; I < 4; ++I)
      Polygon[I] = Project(QuadCorners[I], Turn);
    int Covered = 0, Wrong = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) {
        const double D = Inside(Polygon, X + 0.5, Y + 0.5);
        const bool IsBackground = At(Frame, X, Y) == Background;
        if (D > 1.5) {
          ++Covered;
          Wrong += IsBackground;
        } else if (D < -1.5) {
          Wrong += !IsBackground;
        }
      }
    EXPECT_GT(Covered, Width * Height / 10); // the quad is large on screen
    EXPECT_EQ(Wrong, 0);
  }
}

TEST_F(ViewerGLTest, ShadersBuildOnThisGLAndLightLikeFixedFunction) {
  TGLSL_Program Program(Resources + "ppVert.glsl", Resources + "ppFrag.glsl");
  ASSERT_EQ(Program.ErrorText, "");
  ASSERT_GE(Program.Handle, 0);
  EXPECT_EQ(GetObjectStatus(static_cast<GLhandleARB>(Program.Handle), false), 1);

  struct Case {
    const char* Name;
    bool Textured;
    std::array<uint8_t, 4> Colour;
  };
  for (const Case& C :
       {Case{"untextured", false, {}}, Case{"red texture", true, {255, 0, 0, 255}}}) {
    SCOPED_TRACE(C.Name);
    if (C.Textured) TextureQuad(C.Colour);
    DrawFrame();
    const TRgb Fixed = At(ReadFrame(), Width / 2, Height / 2);
    DrawFrame(&Program);
    const TRgb Shaded = At(ReadFrame(), Width / 2, Height / 2);
    // Facing the light: ambient 0.2 x 0.2 plus diffuse 0.8, about 0.84 of the texture's colour.
    const TRgb Expected = {214, C.Textured ? 0 : 214, C.Textured ? 0 : 214};
    for (std::size_t K = 0; K < 3; ++K) {
      EXPECT_NEAR(Shaded[K], Expected[K], 2) << K;
      EXPECT_NEAR(Shaded[K], Fixed[K], 2) << K;
    }
  }
}

const std::string Bin = std::string(VYR_BINARY_DIR) + "/bin";
constexpr const char* Samples[] = {"showcase.txt", "crate.txt", "sampler.txt", "tentacle.txt",
                                   "pair.txt"};

// Sample Name as the viewer loads and scales it: the first model's largest extent 25 units long.
bool LoadSample(TDrovanVyrFile& Document, const char* Name) {
  Document.LoadFromFile(Bin + "/samples/" + Name);
  if (!Document.Loaded) return false;
  const TDrovanVyrModel& First = *Document.Models[0];
  long double Extent = 0;
  for (const long double D :
       {First.BoundsMax.X - First.BoundsMin.X, First.BoundsMax.Y - First.BoundsMin.Y,
        First.BoundsMax.Z - First.BoundsMin.Z})
    Extent = std::max(Extent, D);
  Document.Scale = static_cast<float>(Extent / 25);
  return true;
}

// The viewer draws the document from buffer objects: every sample, turned, with and without the
// shaders, gives exactly the pixels of immediate drawing.
TEST_F(ViewerGLTest, BuffersDrawThePixelsOfImmediateMode) {
  TGLSL_Program Program(Resources + "ppVert.glsl", Resources + "ppFrag.glsl");
  ASSERT_EQ(Program.ErrorText, "");
  TRegistryTextureSource Registry(Bin);
  TModelBuffers Buffers;
  for (const char* Name : Samples) {
    SCOPED_TRACE(Name);
    TDrovanVyrFile Document(&Registry);
    ASSERT_TRUE(LoadSample(Document, Name));
    for (TGLSL_Program* Shaders : {static_cast<TGLSL_Program*>(nullptr), &Program})
      for (const float Turn : {0.0f, 75.0f, 200.0f}) {
        SCOPED_TRACE(testing::Message()
                     << (Shaders ? "shaders" : "fixed-function") << ", turned " << Turn);
        Camera.Rotation = Vector2(15, Turn);
        DrawFrameWith(Shaders, [&] { Draw(Document); });
        const std::vector<unsigned char> Immediate = ReadFrame();
        DrawFrameWith(Shaders, [&] { Buffers.Draw(Document); });
        const std::vector<unsigned char> FromBuffers = ReadFrame();
        EXPECT_GT(Covered(Immediate), Width * Height / 50);
        EXPECT_TRUE(Immediate == FromBuffers);
      }
    Buffers.Reset(); // the next document may take this one's place
  }
  // Indices that count up by one are drawn straight from the vertices.
  File.Models[0]->Meshes[0]->Groups[0]->Indices = {0, 1, 2, 3};
  for (const TPrimitiveType Type : {TPrimitiveType::List, TPrimitiveType::Fan}) {
    File.Models[0]->Meshes[0]->Groups[0]->PrimitiveType = Type;
    Buffers.Reset();
    DrawFrame();
    const std::vector<unsigned char> Immediate = ReadFrame();
    DrawFrameWith(nullptr, [&] { Buffers.Draw(File); });
    EXPECT_TRUE(Immediate == ReadFrame()) << int{CodeOf(Type)};
  }
  Buffers.Reset();
}

// A wavy grid of Columns x Rows vertices over the quad's place, drawn twice in one group: each row
// of cells from a first set of vertices and from a second at the same positions with other normals
// and texture coordinates, the two in turn first, so that depths tie and the order of the
// triangles decides the pixels. Scrambled numbers the vertices out of order, so that the triangles
// of a few rows reach over most of them.
void AddTiedGrid(TDrovanVyrModel& Model, int Columns, int Rows, bool Scrambled) {
  TDrovanVyrMesh& Mesh = *Model.AddMesh();
  const auto Count = static_cast<std::size_t>(2 * Columns * Rows);
  Mesh.Vertices.ReserveSlot(1, 3);
  Mesh.Vertices.ReserveSlot(2, 2);
  Mesh.Vertices.ReserveSlot(3, 3);
  Mesh.Vertices.SetLength(Count);
  const auto Number = [&](int Copy, int I, int J) {
    const auto N = static_cast<std::size_t>((Copy * Rows + J) * Columns + I);
    return static_cast<uint16_t>(Scrambled ? N * 7919 % Count : N);
  };
  for (int Copy = 0; Copy < 2; ++Copy)
    for (int J = 0; J < Rows; ++J)
      for (int I = 0; I < Columns; ++I) {
        const uint16_t N = Number(Copy, I, J);
        const long double U = static_cast<long double>(I) / (Columns - 1);
        const long double V = static_cast<long double>(J) / (Rows - 1);
        const long double X = -10 + 20 * U, Z = -6 + 12 * V;
        TPackedExtended* P = Mesh.Vertices.ResetSlot(N, 1, 3);
        P[0] = X;
        P[1] = -5 + std::sin(X) * std::cos(Z) / 2;
        P[2] = Z;
        TPackedExtended* T = Mesh.Vertices.ResetSlot(N, 2, 2);
        T[0] = U + Copy / 4.0L;
        T[1] = V + Copy / 2.0L;
        TPackedExtended* Normal = Mesh.Vertices.ResetSlot(N, 3, 3);
        Normal[0] = Copy * 0.6L;
        Normal[1] = Copy ? -0.8L : -1;
      }
  std::vector<uint16_t>& Indices = Mesh.AddGroup()->Indices;
  for (int J = 0; J + 1 < Rows; ++J)
    for (const int Copy : {J % 2, 1 - J % 2})
      for (int I = 0; I + 1 < Columns; ++I) {
        const uint16_t A = Number(Copy, I, J), B = Number(Copy, I + 1, J);
        const uint16_t C = Number(Copy, I, J + 1), D = Number(Copy, I + 1, J + 1);
        Indices.insert(Indices.end(), {A, B, D, A, D, C});
      }
}

// Groups of tens of thousands of indices, drawn from buffers in pieces, give the pixels of
// immediate drawing, ties of depth and all: with vertices in order and out of it, with and
// without the shaders.
TEST_F(ViewerGLTest, LargeGroupsFromBuffersDrawThePixelsOfImmediateMode) {
  TGLSL_Program Program(Resources + "ppVert.glsl", Resources + "ppFrag.glsl");
  ASSERT_EQ(Program.ErrorText, "");
  TShaderVariants Shaders(Program);
  const std::array<uint8_t, 16> Checker = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 255};
  TOGL_Texture Texture(0);
  Texture.UploadImage(2, 2, GL_RGBA, GL_RGBA, Checker.data(), GL_TEXTURE_2D);
  TModelBuffers Buffers;
  for (const bool Scrambled : {false, true}) {
    TDrovanVyrFile Grid;
    TDrovanVyrModel& Model = *Grid.AddModel();
    Model.AddMaterial()->AddTexture()->Texture = Source.Hold(Texture);
    AddTiedGrid(Model, 100, 60, Scrambled);
    ASSERT_GT(Model.Meshes[0]->Groups[0]->Indices.size(), 60'000u);
    Grid.Scale = 1;
    Grid.Loaded = true;
    for (TShaderVariants* Variants : {static_cast<TShaderVariants*>(nullptr), &Shaders})
      for (const float Turn : {0.0f, 75.0f, 200.0f}) {
        SCOPED_TRACE(testing::Message()
                     << (Scrambled ? "scrambled" : "in order") << ", "
                     << (Variants ? "shaders" : "fixed-function") << ", turned " << Turn);
        TGLSL_Program* Used = Variants ? &Program : nullptr;
        Camera.Rotation = Vector2(15, Turn);
        DrawFrameWith(Used, [&] { Draw(Grid, Variants); });
        const std::vector<unsigned char> Immediate = ReadFrame();
        DrawFrameWith(Used, [&] { Buffers.Draw(Grid, Variants); });
        const std::vector<unsigned char> FromBuffers = ReadFrame();
        EXPECT_GT(Covered(Immediate), Width * Height / 100);
        EXPECT_TRUE(Immediate == FromBuffers);
      }
    Buffers.Reset();
    Grid.Clear();
  }
}

// Light 0 placed at Position in eye space, with a distance attenuation when positional.
void PlaceLight(const std::array<GLfloat, 4>& Position) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glLightfv(GL_LIGHT0, GL_POSITION, Position.data());
  glPopMatrix();
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, Position[3] != 0 ? 0.02f : 0.0f);
}

// Every lean variant compiles and links here, and drawing through the variants gives exactly the
// pixels of the full program: every sample, turned, and the quad as each kind of mesh that picks
// a variant of its own, under a directional and a positional light.
TEST_F(ViewerGLTest, LeanShadersDrawThePixelsOfTheFullProgram) {
  TGLSL_Program Program(Resources + "ppVert.glsl", Resources + "ppFrag.glsl");
  ASSERT_EQ(Program.ErrorText, "");
  for (const bool Lit : {false, true})
    for (const bool Textured : {false, true})
      for (const bool Positional : {false, true}) {
        const TGLSL_Program Variant(Program, ShaderSwitches({Lit, Textured, Positional}));
        EXPECT_EQ(Variant.ErrorText, "") << Lit << Textured << Positional;
        EXPECT_TRUE(Variant.Linked()) << Lit << Textured << Positional;
      }

  TShaderVariants Shaders(Program);
  TModelBuffers Buffers;
  const auto ExpectSamePixels = [&](const TDrovanVyrFile& Document) {
    for (const float Turn : {0.0f, 75.0f, 200.0f}) {
      SCOPED_TRACE(testing::Message() << "turned " << Turn);
      Camera.Rotation = Vector2(15, Turn);
      std::vector<unsigned char> Frames[2];
      for (const bool Lean : {false, true}) {
        Shaders.Lean = Lean;
        DrawFrameWith(&Program, [&] { Buffers.Draw(Document, &Shaders); });
        Frames[Lean] = ReadFrame();
      }
      EXPECT_GT(Covered(Frames[0]), Width * Height / 100); // the quad seen almost edge on
      EXPECT_TRUE(Frames[0] == Frames[1]);
    }
    Buffers.Reset();
  };

  TRegistryTextureSource Registry(Bin);
  for (const char* Name : Samples) {
    SCOPED_TRACE(Name);
    TDrovanVyrFile Document(&Registry);
    ASSERT_TRUE(LoadSample(Document, Name));
    ExpectSamePixels(Document);
  }

  // A texture of four colours, so that the coordinates show.
  const std::array<uint8_t, 16> Checker = {255, 0, 0,   255, 0,   255, 0,   255,
                                           0,   0, 255, 255, 255, 255, 255, 128};
  TOGL_Texture Texture(0);
  Texture.UploadImage(2, 2, GL_RGBA, GL_RGBA, Checker.data(), GL_TEXTURE_2D);
  struct Case {
    const char* Name;
    bool Normals, Textured;
  };
  for (const std::array<GLfloat, 4>& Light :
       {std::array<GLfloat, 4>{0, 0, 1, 0}, std::array<GLfloat, 4>{4, 6, 2, 1}})
    for (const Case& C : {Case{"lit", true, false}, Case{"lit, textured", true, true},
                          Case{"unlit", false, false}, Case{"unlit, textured", false, true}}) {
      SCOPED_TRACE(testing::Message() << C.Name << (Light[3] != 0 ? ", positional" : ""));
      PlaceLight(Light);
      TDrovanVyrFile Quad;
      TDrovanVyrModel& Model = *Quad.AddModel();
      TDrovanVyrMaterial& Material = *Model.AddMaterial();
      AddQuad(Model);
      if (!C.Normals) Model.Meshes[0]->FixedVertexAttribs[3] = 0;
      if (C.Textured) Material.AddTexture()->Texture = Source.Hold(Texture);
      Quad.Scale = 1;
      Quad.Loaded = true;
      ExpectSamePixels(Quad);
      Quad.Clear();
    }
  PlaceLight({0, 0, 1, 0});
}

struct TState {
  std::array<GLfloat, 16> ModelView{}, Projection{};
  std::array<GLfloat, 4> Colour{};
  GLint MatrixMode = 0;
  std::vector<bool> Enabled;
  bool operator==(const TState&) const = default;
};

TState ReadState() {
  TGLInterface& G = GL();
  TState S;
  G.glGetFloatv(GL_MODELVIEW_MATRIX, S.ModelView.data());
  G.glGetFloatv(GL_PROJECTION_MATRIX, S.Projection.data());
  G.glGetFloatv(GL_CURRENT_COLOR, S.Colour.data());
  G.glGetIntegerv(GL_MATRIX_MODE, &S.MatrixMode);
  for (const GLenum Cap : {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_BLEND, GL_LIGHTING, GL_LIGHT0,
                           GL_POLYGON_OFFSET_FILL, GL_CULL_FACE})
    S.Enabled.push_back(G.glIsEnabled(Cap) == GL_TRUE);
  return S;
}

TEST_F(ViewerGLTest, OverlayBracketLeavesMatricesAndStateAsBefore) {
  TGLInterface& G = GL();
  Helper.BeginFrame();
  Camera.Rotation = Vector2(0, 30);
  Camera.Apply();
  G.glColor3f(0.5f, 0.25f, 1);
  const TState Before = ReadState();
  TOGL_Texture Blank(0);
  Blank.Begin2D(Width, Height);
  // Inside: pixel units, depth test off.
  GLfloat Ortho[16] = {};
  G.glGetFloatv(GL_PROJECTION_MATRIX, Ortho);
  EXPECT_NEAR(Ortho[0], 2.0 / Width, 1e-7);
  EXPECT_FALSE(G.glIsEnabled(GL_DEPTH_TEST));
  G.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  G.glEnable(GL_BLEND);
  G.glDisable(GL_TEXTURE_2D);
  G.glEnable(GL_CULL_FACE);
  G.glColor3f(1, 0, 0);
  G.glTranslatef(5, 6, 0);
  Blank.End2D();
  EXPECT_TRUE(ReadState() == Before);
}

} // namespace
} // namespace vyr

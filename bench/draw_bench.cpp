// The frame time of drawing a 1,000,000-vertex model in immediate mode, against drawing the same
// triangles from vertex buffer objects in the same run: the practical limit of the machine's GL.
// Needs an X display with GLX (Mesa under Xvfb will do); without one every case is skipped.
//
// Argument 0: fixed-function state, as when the shaders failed; 1: the viewer's per-pixel
// program from resources/, the full program for every mesh; 2 (the viewer's drawing only): its
// lean variants chosen per mesh, as the viewer draws.

#define GL_GLEXT_PROTOTYPES 1

#include "gl_support/fixed_textures.h"
#include "gl_support/glx_context_binding.h"
#include "model/texture_source.h"
#include "model/vyr_file.h"
#include "render/camera.h"
#include "render/gl_null.h"
#include "render/gl_real.h"
#include "render/glsl_shader.h"
#include "render/model_buffers.h"
#include "render/model_drawing.h"
#include "render/ogl_helper.h"
#include "render/shader_variants.h"
#include "render/texture_system.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vyr;

constexpr int MeshCount = 16;
constexpr int VerticesPerMesh = 62'500;
constexpr int IndicesPerMesh = VerticesPerMesh / 3 * 3; // whole triangles
constexpr int GridSide = 102;                           // cells per mesh side, two triangles each
constexpr int Width = 800;
constexpr int Height = 600;
const std::string Resources = VYR_SOURCE_DIR "/resources/";

using test::TFixedTextures;

// Vertex K of mesh M: a corner of a triangle on a gently waved grid that faces the eye (model
// space has Z up, and the eye looks along its Y axis), the 16 meshes tiled 4 x 4 over 100 x 100
// model units.
struct TBenchVertex {
  float Position[3], Normal[3], TexCoord[2];
};

TBenchVertex MakeVertex(int M, int K) {
  const int Triangle = K / 3, Corner = K % 3;
  const int Cell = Triangle / 2;
  const bool Upper = Triangle % 2 == 1;
  static constexpr int Lower[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  static constexpr int UpperCorners[3][2] = {{0, 0}, {1, 1}, {0, 1}};
  const int* C = Upper ? UpperCorners[Corner] : Lower[Corner];
  const float U = static_cast<float>(Cell % GridSide + C[0]) / GridSide;
  const float V = static_cast<float>(Cell / GridSide + C[1]) / GridSide;
  const float X = -50 + 25 * static_cast<float>(M % 4) + 25 * U;
  const float Z = -50 + 25 * static_cast<float>(M / 4) + 25 * V;
  const float Y = 2 * std::sin(X / 7) * std::cos(Z / 9);
  const float DX = 2.0f / 7 * std::cos(X / 7) * std::cos(Z / 9);
  const float DZ = -2.0f / 9 * std::sin(X / 7) * std::sin(Z / 9);
  const float L = std::sqrt(DX * DX + DZ * DZ + 1);
  return {{X, Y, Z}, {DX / L, -1 / L, DZ / L}, {U, V}};
}

// The context, the model in both forms, and the program, made once.
struct TScene {
  TScene() {
    Binding = std::make_unique<TGLXContextBinding>(Width, Height);
    if (!Binding->Open()) return;
    Real = std::make_unique<TRealGL>(&TGLXContextBinding::LookUp);
    SetGL(Real.get());
    Helper.Init(Binding.get(), Width, Height, false);
    Camera.Distance = 49;
    Camera.Rotation = Vector2(0, 30);
    Program = std::make_unique<TGLSL_Program>(Resources + "ppVert.glsl", Resources + "ppFrag.glsl");
    Shaders = std::make_unique<TShaderVariants>(*Program);
    MakeTexture();
    MakeModel();
    MakeBuffers();
    Ready = true;
  }

  void MakeTexture() {
    std::vector<uint8_t> Checker(64 * 64 * 4);
    for (std::size_t I = 0; I < 64 * 64; ++I) {
      const uint8_t Shade = ((I % 64) / 8 + (I / 64) / 8) % 2 ? 255 : 96;
      Checker[I * 4] = Shade;
      Checker[I * 4 + 1] = Shade;
      Checker[I * 4 + 2] = 255;
      Checker[I * 4 + 3] = 255;
    }
    Texture.UploadImage(64, 64, GL_RGBA, GL_RGBA, Checker.data(), GL_TEXTURE_2D);
  }

  void MakeModel() {
    TDrovanVyrModel& Model = *File.AddModel();
    TDrovanVyrTexture& Layer = *Model.AddMaterial()->AddTexture();
    Layer.Texture = Source.Hold(Texture);
    for (int M = 0; M < MeshCount; ++M) {
      TDrovanVyrMesh& Mesh = *Model.AddMesh();
      TDrovanVyrVertexStore& Store = Mesh.Vertices;
      Store.ReserveSlot(1, 3);
      Store.ReserveSlot(2, 2);
      Store.ReserveSlot(3, 3);
      Store.SetLength(VerticesPerMesh);
      for (int K = 0; K < VerticesPerMesh; ++K) {
        const TBenchVertex V = MakeVertex(M, K);
        const auto I = static_cast<std::size_t>(K);
        std::copy_n(V.Position, 3, Store.ResetSlot(I, 1, 3));
        std::copy_n(V.TexCoord, 2, Store.ResetSlot(I, 2, 2));
        std::copy_n(V.Normal, 3, Store.ResetSlot(I, 3, 3));
      }
      TDrovanVyrGroup& Group = *Mesh.AddGroup();
      Group.Indices.resize(IndicesPerMesh);
      for (int K = 0; K < IndicesPerMesh; ++K)
        Group.Indices[static_cast<std::size_t>(K)] = static_cast<uint16_t>(K);
    }
    // As the main window scales a model: its largest extent drawn 25 units long.
    File.Scale = static_cast<float>(100.0L / 50 * 2);
    File.Loaded = true;
  }

  // The same vertices as drawing sends them: divided by the scale, Z up turned to Y up.
  void MakeBuffers() {
    Buffers.resize(MeshCount);
    glGenBuffers(MeshCount, Buffers.data());
    std::vector<TBenchVertex> Drawn(VerticesPerMesh);
    for (int M = 0; M < MeshCount; ++M) {
      for (int K = 0; K < VerticesPerMesh; ++K) {
        const TBenchVertex V = MakeVertex(M, K);
        const float S = File.Scale;
        Drawn[static_cast<std::size_t>(K)] = {
            {V.Position[0] / S, V.Position[2] / S, -V.Position[1] / S},
            {V.Normal[0], V.Normal[2], -V.Normal[1]},
            {V.TexCoord[0], V.TexCoord[1]}};
      }
      glBindBuffer(GL_ARRAY_BUFFER, Buffers[static_cast<std::size_t>(M)]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Drawn.size() * sizeof(TBenchVertex)),
                   Drawn.data(), GL_STATIC_DRAW);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }

  void DrawBuffers() {
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glBindTexture(GL_TEXTURE_2D, Texture.TextureID);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (const GLuint Buffer : Buffers) {
      glBindBuffer(GL_ARRAY_BUFFER, Buffer);
      const auto Stride = static_cast<GLsizei>(sizeof(TBenchVertex));
      glVertexPointer(3, GL_FLOAT, Stride,
                      reinterpret_cast<void*>(offsetof(TBenchVertex, Position)));
      glNormalPointer(GL_FLOAT, Stride, reinterpret_cast<void*>(offsetof(TBenchVertex, Normal)));
      glTexCoordPointer(2, GL_FLOAT, Stride,
                        reinterpret_cast<void*>(offsetof(TBenchVertex, TexCoord)));
      glDrawArrays(GL_TRIANGLES, 0, IndicesPerMesh);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
  }

  std::unique_ptr<TGLXContextBinding> Binding;
  std::unique_ptr<TRealGL> Real;
  TOGL_Helper Helper;
  TCamera Camera;
  std::unique_ptr<TGLSL_Program> Program;
  std::unique_ptr<TShaderVariants> Shaders;
  TOGL_Texture Texture{0};
  TFixedTextures Source;
  TDrovanVyrFile File;
  std::vector<GLuint> Buffers;
  TModelBuffers Document; // the viewer's buffers of File
  bool Ready = false;
};

TScene& Scene() {
  static TScene S;
  return S;
}

// Pixels of the back buffer that are not the clear colour.
int CoveredPixels() {
  std::vector<unsigned char> Rgb(static_cast<std::size_t>(Width * Height * 3));
  GL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
  GL().glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, Rgb.data());
  int Covered = 0;
  for (std::size_t I = 0; I < Rgb.size(); I += 3)
    Covered += Rgb[I] != 40 || Rgb[I + 1] != 111 || Rgb[I + 2] != 162;
  return Covered;
}

template <typename TDrawing> void RunFrames(benchmark::State& State, TDrawing Drawing) {
  TScene& S = Scene();
  if (!S.Ready) {
    State.SkipWithError("no X display with GLX");
    return;
  }
  const bool Shaded = State.range(0) >= 1;
  if (Shaded && !S.Program->ErrorText.empty()) {
    State.SkipWithError(S.Program->ErrorText.c_str());
    return;
  }
  for (auto _ : State) {
    S.Helper.BeginFrame();
    if (Shaded) S.Program->Enable();
    S.Camera.Apply();
    Drawing(S);
    if (Shaded) S.Program->Disable();
    // The frame's GL work is done when the frame is counted.
    GL().glFinish();
  }
  // Both ways should cover the same pixels of the last frame.
  State.counters["covered"] = static_cast<double>(CoveredPixels());
  State.counters["vertices/s"] = benchmark::Counter(static_cast<double>(MeshCount) * IndicesPerMesh,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_DrawImmediate(benchmark::State& State) {
  RunFrames(State, [](TScene& S) { Draw(S.File); });
}

// As the viewer draws: the document's vertices put into buffers once, its groups drawn from them.
// The buffers are made by the first frame, as in the viewer, which is not counted.
void BM_DrawDocument(benchmark::State& State) {
  TScene& S = Scene();
  TShaderVariants* Shaders = nullptr;
  if (S.Ready && State.range(0) >= 1) {
    Shaders = S.Shaders.get();
    Shaders->Lean = State.range(0) == 2;
  }
  if (S.Ready) {
    S.Document.Draw(S.File, Shaders);
    GL().glFinish();
  }
  RunFrames(State, [Shaders](TScene& Scene) { Scene.Document.Draw(Scene.File, Shaders); });
}

void BM_DrawVertexBuffers(benchmark::State& State) {
  RunFrames(State, [](TScene& S) { S.DrawBuffers(); });
}

// The walk over the model and the calls alone, into the null interface: drawing's own share.
void BM_DrawToNullGL(benchmark::State& State) {
  TScene& S = Scene();
  if (!S.Ready) {
    State.SkipWithError("no X display with GLX");
    return;
  }
  TNullGL Null;
  SetGL(&Null);
  for (auto _ : State)
    Draw(S.File);
  SetGL(S.Real.get());
  State.counters["vertices/s"] = benchmark::Counter(static_cast<double>(MeshCount) * IndicesPerMesh,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(BM_DrawToNullGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImmediate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawDocument)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawVertexBuffers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

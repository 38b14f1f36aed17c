/*
 * Runs the real GL implementation against a live context and checks the results by reading pixels
 * and shader status back. The fixture owns the context and a TRealGL that gets its loader from it,
 * and its helpers draw a full quad, read one pixel and build shaders. Tests set state, draw, then
 * read; each one gets a fresh fixture. A last test needs no context and covers loaders that find
 * nothing.
 */
#include "gl_support/gl_test_context.h"
#include "render/gl_real.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TRgb = std::array<int, 3>;

constexpr int Size = 64;

class RealGL : public ::testing::Test {
protected:
  // A machine without a display skips the test, while a display whose context is not ready fails
  // it. Either way the body does not run, so the tests can assume a working context.
  void SetUp() override {
    if (!Context.HasDisplay()) GTEST_SKIP() << Context.Problem();
    ASSERT_TRUE(Context.Ready()) << Context.Problem();
    G.glViewport(0, 0, Size, Size);
    // The default alignment of 4 would pad rows in memory; with 1, a row of RGB pixels takes
    // exactly three bytes per pixel.
    G.glPixelStorei(GL_PACK_ALIGNMENT, 1);
  }

  TRgb Pixel(int X, int Y) {
    unsigned char Rgb[3] = {};
    G.glReadPixels(X, Y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Rgb);
    return {Rgb[0], Rgb[1], Rgb[2]};
  }

  // A quad over the whole viewport with texture coordinates 0 to 1 on unit 0.
  void DrawQuad() {
    G.glMatrixMode(GL_PROJECTION);
    G.glLoadIdentity();
    G.glOrtho(0, 1, 0, 1, -1, 1);
    G.glMatrixMode(GL_MODELVIEW);
    G.glLoadIdentity();
    G.glBegin(GL_QUADS);
    const GLfloat Corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The texture coordinate must come before its vertex, because glVertex3f takes whatever
    // coordinate is current at that moment.
    for (const auto& Corner : Corners) {
      G.glMultiTexCoord2f(GL_TEXTURE0, Corner[0], Corner[1]);
      G.glVertex3f(Corner[0], Corner[1], 0);
    }
    G.glEnd();
  }

  GLint Parameter(GLhandleARB Object, GLenum Name) {
    // Starting at -1 keeps an unanswered query apart from the real answers 0 and 1.
    GLint Value = -1;
    G.glGetObjectParameterivARB(Object, Name, &Value);
    return Value;
  }

  std::string InfoLog(GLhandleARB Object) {
    std::vector<GLcharARB> Text(4096, '\0');
    GLsizei Length = 0;
    G.glGetInfoLogARB(Object, static_cast<GLsizei>(Text.size()), &Length, Text.data());
    // Length excludes the terminating zero, so the string holds just the log's text, cut off if it
    // would not fit in the 4096 bytes.
    return std::string(Text.data(), static_cast<std::size_t>(Length));
  }

  // Compile errors are not reported here; the caller reads the compile status and has to delete
  // the handle.
  GLhandleARB CompiledShader(GLenum Type, const std::string& Source) {
    const GLhandleARB Shader = G.glCreateShaderObjectARB(Type);
    const GLcharARB* Text = Source.data();
    const GLint Length = static_cast<GLint>(Source.size()); // no terminating zero needed
    G.glShaderSourceARB(Shader, 1, &Text, &Length);
    G.glCompileShaderARB(Shader);
    return Shader;
  }

  // Members are built in this order and destroyed in reverse, so the context exists before G and
  // outlives it.
  TGLTestContext Context{Size, Size};
  TRealGL G{&TGLTestContext::GetProcAddress};
};

TEST_F(RealGL, ClearsToTheClearColour) {
  G.glClearColor(40 / 255.0f, 111 / 255.0f, 162 / 255.0f, 1);
  G.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  EXPECT_EQ(Pixel(0, 0), (TRgb{40, 111, 162}));
  EXPECT_EQ(Pixel(Size / 2, Size / 2), (TRgb{40, 111, 162}));
  EXPECT_EQ(Pixel(Size - 1, Size - 1), (TRgb{40, 111, 162}));
}

TEST_F(RealGL, DrawsTheTexelsOfAMipmappedTexture) {
  ASSERT_TRUE(G.HasMultitexture());
  // 2 by 2 BGR texels, bottom row first; rows of 6 bytes are padded to 8.
  const unsigned char Texels[] = {
      10,  20, 200, 30, 220, 40, 0, 0, // (200, 20, 10) (40, 220, 30)
      250, 5,  60,  90, 90,  90, 0, 0, // (60, 5, 250)  (90, 90, 90)
  };
  GLuint Name = 0;
  G.glGenTextures(1, &Name);
  ASSERT_NE(Name, 0u);
  G.glBindTexture(GL_TEXTURE_2D, Name);
  // Nearest filtering keeps neighbouring texels from blending, so the colours can be compared
  // exactly. The minifying filter uses mipmaps and needs the complete chain that gluBuild2DMipmaps
  // creates.
  G.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  G.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
  ASSERT_EQ(G.gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGB, 2, 2, GL_BGR, GL_UNSIGNED_BYTE, Texels), 0);
  G.glActiveTextureARB(GL_TEXTURE0);
  G.glEnable(GL_TEXTURE_2D);
  // GL_REPLACE shows the texel alone, without multiplying it by the current colour.
  G.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  G.glClear(GL_COLOR_BUFFER_BIT);
  DrawQuad();

  // Each texel covers 32 by 32 pixels, so coordinates 16 and 48 fall in the middle of the first
  // and second texel of each axis.
  EXPECT_EQ(Pixel(Size / 4, Size / 4), (TRgb{200, 20, 10}));
  EXPECT_EQ(Pixel(3 * Size / 4, Size / 4), (TRgb{40, 220, 30}));
  EXPECT_EQ(Pixel(Size / 4, 3 * Size / 4), (TRgb{60, 5, 250}));
  EXPECT_EQ(Pixel(3 * Size / 4, 3 * Size / 4), (TRgb{90, 90, 90}));
  G.glDeleteTextures(1, &Name);
}

TEST_F(RealGL, CompilesLinksAndDrawsThroughAShaderObject) {
  ASSERT_TRUE(G.HasShaderObjects());
  const GLhandleARB Vertex = CompiledShader(GL_VERTEX_SHADER_ARB, "#version 110\n"
                                                                  "void main() {\n"
                                                                  "  gl_Position = ftransform();\n"
                                                                  "}");
  const GLhandleARB Fragment =
      CompiledShader(GL_FRAGMENT_SHADER_ARB, "#version 110\n"
                                             "void main() {\n"
                                             "  gl_FragColor = vec4(1.0, 0.0, 0.4, 1.0);\n"
                                             "}");
  ASSERT_EQ(Parameter(Vertex, GL_OBJECT_COMPILE_STATUS_ARB), 1) << InfoLog(Vertex);
  ASSERT_EQ(Parameter(Fragment, GL_OBJECT_COMPILE_STATUS_ARB), 1) << InfoLog(Fragment);
  const GLhandleARB Program = G.glCreateProgramObjectARB();
  ASSERT_NE(Program, 0u);
  G.glAttachObjectARB(Program, Vertex);
  G.glAttachObjectARB(Program, Fragment);
  G.glLinkProgramARB(Program);
  ASSERT_EQ(Parameter(Program, GL_OBJECT_LINK_STATUS_ARB), 1) << InfoLog(Program);

  G.glClear(GL_COLOR_BUFFER_BIT);
  G.glUseProgramObjectARB(Program);
  DrawQuad();
  G.glUseProgramObjectARB(0);
  const TRgb Drawn = Pixel(Size / 2, Size / 2);
  EXPECT_EQ(Drawn[0], 255);
  EXPECT_EQ(Drawn[1], 0);
  // 0.4 * 255 is 102; the tolerance of 1 allows for the driver's rounding.
  EXPECT_NEAR(Drawn[2], 102, 1);

  G.glDeleteObjectARB(Program);
  G.glDeleteObjectARB(Vertex);
  G.glDeleteObjectARB(Fragment);
}

TEST_F(RealGL, ABrokenShaderFailsWithAnInfoLog) {
  ASSERT_TRUE(G.HasShaderObjects());
  const GLhandleARB Shader =
      CompiledShader(GL_FRAGMENT_SHADER_ARB, "void main() { gl_FragColor = nothing here; }");
  EXPECT_EQ(Parameter(Shader, GL_OBJECT_COMPILE_STATUS_ARB), 0);
  // The reported length counts the terminating zero, so only a value above 1 means that there is
  // text.
  EXPECT_GT(Parameter(Shader, GL_OBJECT_INFO_LOG_LENGTH_ARB), 1);
  EXPECT_FALSE(InfoLog(Shader).empty());
  G.glDeleteObjectARB(Shader);
}

// Without the looked-up entries nothing is called and queries answer 0; no context is needed.
TEST(RealGLWithoutEntries, DoesNothingAndAnswersZero) {
  // One case has no loader at all, the other has a loader that finds no entry; both must behave
  // alike.
  const TGetProcAddress Loaders[] = {nullptr, [](const char*) -> void* { return nullptr; }};
  for (TGetProcAddress Loader : Loaders) {
    TRealGL G(Loader);
    EXPECT_FALSE(G.HasMultitexture());
    EXPECT_FALSE(G.HasShaderObjects());
    G.glActiveTextureARB(GL_TEXTURE1);
    G.glMultiTexCoord2f(GL_TEXTURE1, 0, 0);
    EXPECT_EQ(G.glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB), 0u);
    EXPECT_EQ(G.glCreateProgramObjectARB(), 0u);
    const GLcharARB* Text = "void main() {}";
    G.glShaderSourceARB(1, 1, &Text, nullptr);
    G.glCompileShaderARB(1);
    G.glAttachObjectARB(2, 1);
    G.glLinkProgramARB(2);
    G.glUseProgramObjectARB(2);
    // Status, Log and Length start with other values so that the zeros below prove that the calls
    // wrote them.
    GLint Status = 7;
    G.glGetObjectParameterivARB(1, GL_OBJECT_COMPILE_STATUS_ARB, &Status);
    EXPECT_EQ(Status, 0);
    char Log[8] = {'x', 'x'};
    GLsizei Length = 7;
    G.glGetInfoLogARB(1, 8, &Length, Log);
    EXPECT_EQ(Log[0], '\0');
    EXPECT_EQ(Length, 0);
    G.glDeleteObjectARB(1);
  }
}

} // namespace
} // namespace vyr

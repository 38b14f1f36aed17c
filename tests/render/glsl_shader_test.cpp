/*
 * Checks how GLSL programs and their variants are built from source files, by comparing the GL
 * calls they make with exact expected lists instead of drawing. The fixture installs a recorder
 * that answers in place of GL, and tests that need object numbers to start again at 1 install one
 * of their own. Numbers follow creation order and are shared by shaders and programs, so a first
 * program has shaders 1 and 2 and handle 3. A test sets failing answers before the constructor
 * that will ask for them, and closes a scope when it wants the destructor's calls in the log.
 */
#include "gl_support/gl_recording.h"
#include "render/glsl_shader.h"
#include "render/shader_variants.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vyr {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class GlslShaderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id and the test's name keep test runs that go on at the same time out of each
    // other's folders.
    Dir = fs::temp_directory_path() /
          ("vyr_glsl_test_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Dir);
    SetGL(&Recording);
  }
  void TearDown() override {
    // The objects local to a test body are destroyed before this runs, so their delete calls still
    // reach the recorder.
    SetGL(nullptr);
    fs::remove_all(Dir);
  }

  // Writes Bytes to Name in the test's folder; no contents leaves the file missing.
  std::string File(const std::string& Name, const std::optional<std::string>& Bytes) {
    const fs::path P = Dir / Name;
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the path is used. An empty string still makes a file, of zero bytes, unlike no contents.
    if (Bytes) std::ofstream(P, std::ios::binary) << *Bytes;
    return P.string();
  }

  fs::path Dir;
  TRecordingGL Recording;
};

const std::string VertexText = "void main() { gl_Position = ftransform(); }";
const std::string FragmentText = "void main() { gl_FragColor = vec4(1.0); }";

TEST_F(GlslShaderTest, ProgramBuildsBothShadersAndLinks) {
  {
    // The inner scope destroys the program before the log is compared, which puts the three delete
    // calls at its end.
    TGLSL_Program Program(File("v.glsl", VertexText), File("f.glsl", FragmentText));
    EXPECT_EQ(Program.ErrorText, "");
    EXPECT_EQ(Program.Handle, 3);
    EXPECT_TRUE(Program.Enable());
    EXPECT_TRUE(Program.Disable());
  }
  // The length passed to GL is the text's size without a closing zero: 43 for the vertex text, 41
  // for the fragment text.
  const std::string V = std::to_string(VertexText.size());
  const std::string F = std::to_string(FragmentText.size());
  const Strings Expected = {
      "glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB)",
      "glShaderSourceARB(1, 1, " + V + ")",
      "glCompileShaderARB(1)",
      "glGetObjectParameterivARB(1, GL_OBJECT_COMPILE_STATUS_ARB)",
      "glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB)",
      "glShaderSourceARB(2, 1, " + F + ")",
      "glCompileShaderARB(2)",
      "glGetObjectParameterivARB(2, GL_OBJECT_COMPILE_STATUS_ARB)",
      "glCreateProgramObjectARB()",
      "glAttachObjectARB(3, 1)",
      "glAttachObjectARB(3, 2)",
      "glLinkProgramARB(3)",
      "glGetObjectParameterivARB(3, GL_OBJECT_LINK_STATUS_ARB)",
      "glUseProgramObjectARB(3)",
      "glUseProgramObjectARB(0)",
      // Destruction: the program, then its shaders.
      "glDeleteObjectARB(3)",
      "glDeleteObjectARB(1)",
      "glDeleteObjectARB(2)",
  };
  EXPECT_EQ(Recording.Calls(), Expected);
  EXPECT_EQ(Recording.ShaderSource(1), VertexText);
  EXPECT_EQ(Recording.ShaderSource(2), FragmentText);
}

TEST_F(GlslShaderTest, FailuresEndAsErrorText) {
  struct Case {
    const char* Name;
    std::optional<std::string> Vertex, Fragment; // none: the file is missing
    // Sets the recorder's replies before the program exists; this works because the object numbers
    // are known in advance.
    std::function<void(TRecordingGL&)> Answers;
    std::string ErrorText;
    // Whether the program still holds each shader once its constructor is done; a shader that
    // failed with an error text is not kept.
    bool HasVertex, HasFragment;
    int64_t Handle;
    Strings Deleted; // by the program's destruction and its shaders'
  };
  // Leaves the recorder's default replies, under which compiling and linking succeed.
  const auto None = [](TRecordingGL&) {};
  const std::vector<Case> Cases = {
      {"missing vertex file",
       std::nullopt,
       FragmentText,
       None,
       std::strerror(ENOENT),
       false,
       false,
       -1,
       {}},
      {"missing fragment file",
       VertexText,
       std::nullopt,
       None,
       std::strerror(ENOENT),
       true,
       false,
       -1,
       {"glDeleteObjectARB(1)"}},
      {"empty vertex file", "", FragmentText, None, "Shader File is Empty", false, false, -1, {}},
      {"empty fragment file",
       VertexText,
       "",
       None,
       "Shader File is Empty",
       true,
       false,
       -1,
       {"glDeleteObjectARB(1)"}},
      {"vertex compile fails with a log",
       VertexText,
       FragmentText,
       [](TRecordingGL& G) {
         // Object 1 is the vertex shader, as it is created first. Its failure also leaves the
         // fragment shader unbuilt.
         G.SetObjectParameter(1, GL_OBJECT_COMPILE_STATUS_ARB, 0);
         G.SetInfoLog(1, "0:1(1): error: syntax error");
       },
       "0:1(1): error: syntax error",
       false,
       false,
       -1,
       {}},
      {"fragment compile fails with a log",
       VertexText,
       FragmentText,
       [](TRecordingGL& G) {
         G.SetObjectParameter(2, GL_OBJECT_COMPILE_STATUS_ARB, 0);
         G.SetInfoLog(2, "bad fragment");
       },
       "bad fragment",
       true,
       false,
       -1,
       {"glDeleteObjectARB(1)"}},
      // Without a log the failure is not reported and the program is still linked.
      {"compile fails without a log",
       VertexText,
       FragmentText,
       [](TRecordingGL& G) { G.SetObjectParameter(1, GL_OBJECT_COMPILE_STATUS_ARB, 0); },
       "",
       true,
       true,
       3,
       {"glDeleteObjectARB(3)", "glDeleteObjectARB(1)", "glDeleteObjectARB(2)"}},
      // A failed link keeps its handle.
      {"link fails",
       VertexText,
       FragmentText,
       [](TRecordingGL& G) {
         // Both shaders compile as 1 and 2, so the program to fail is object 3.
         G.SetObjectParameter(3, GL_OBJECT_LINK_STATUS_ARB, 0);
         G.SetInfoLog(3, "error: no main");
       },
       "error: no main",
       true,
       true,
       3,
       {"glDeleteObjectARB(3)", "glDeleteObjectARB(1)", "glDeleteObjectARB(2)"}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh recorder for each case restarts the numbering at 1 and drops the failing answers of
    // the case before.
    TRecordingGL GLog;
    SetGL(&GLog);
    C.Answers(GLog);
    // Naming the files after the case matters for the missing ones: File does not remove an older
    // file, so a shared name could find one left by an earlier case.
    const std::string VPath = File(std::string(C.Name) + ".vert", C.Vertex);
    const std::string FPath = File(std::string(C.Name) + ".frag", C.Fragment);
    {
      TGLSL_Program Program(VPath, FPath);
      EXPECT_EQ(Program.ErrorText, C.ErrorText);
      EXPECT_EQ(Program.VertexShader != nullptr, C.HasVertex);
      EXPECT_EQ(Program.FragmentShader != nullptr, C.HasFragment);
      EXPECT_EQ(Program.Handle, C.Handle);
      // Drops the calls made during construction, so the deletes compared below come from the
      // destructors alone.
      GLog.ClearCalls();
    }
    EXPECT_EQ(GLog.Filter("glDeleteObjectARB"), C.Deleted);
    // GLog ends with this iteration, so the fixture's recorder takes over again first.
    SetGL(&Recording);
  }
}

TEST_F(GlslShaderTest, LogIsReadWithItsLengthUpToItsZero) {
  Recording.SetObjectParameter(1, GL_OBJECT_COMPILE_STATUS_ARB, 0);
  Recording.SetInfoLog(1, "line one\nline two");
  TGLSL_Shader Shader(File("s.glsl", VertexText), true);
  EXPECT_EQ(Shader.ErrorText, "line one\nline two");
  EXPECT_EQ(Shader.Handle, 1); // a failed shader keeps its object
  // The log has 8 + 1 + 8 = 17 characters, and its closing zero makes the length 18. That zero is
  // read but does not end up in ErrorText.
  const Strings Expected = {"glGetObjectParameterivARB(1, GL_OBJECT_INFO_LOG_LENGTH_ARB)",
                            "glGetInfoLogARB(1, 18)"};
  const Strings& All = Recording.Calls();
  EXPECT_EQ(Strings(All.end() - 2, All.end()), Expected);
}

TEST_F(GlslShaderTest, SourceIsHandedOverAsItsExactBytes) {
  // The explicit length of 5 keeps the bytes after the zero; made from the literal alone, the
  // string would stop after its first letter.
  const std::string Cases[] = {
      "x",                          // one byte passes the size test
      std::string("a\0b\xff\r", 5), // no final line break, a zero and a high byte inside
  };
  for (const std::string& Bytes : Cases) {
    TRecordingGL GLog;
    SetGL(&GLog);
    TGLSL_Shader Shader(File("exact.frag", Bytes), false);
    EXPECT_EQ(Shader.ErrorText, "");
    EXPECT_EQ(GLog.Filter("glShaderSourceARB"),
              Strings{"glShaderSourceARB(1, 1, " + std::to_string(Bytes.size()) + ")"});
    EXPECT_EQ(GLog.ShaderSource(1), Bytes);
    fs::remove(Dir / "exact.frag");
  }
  SetGL(&Recording);
}

TEST_F(GlslShaderTest, FolderIsRefusedLikeAFailedOpen) {
  fs::create_directories(Dir / "folder.glsl");
  TGLSL_Shader Shader((Dir / "folder.glsl").string(), true);
  EXPECT_EQ(Shader.ErrorText, std::strerror(EISDIR));
  EXPECT_EQ(Shader.Handle, -1);
  // The path is refused before a shader object is created, hence no GL call and a handle of -1.
  EXPECT_TRUE(Recording.Calls().empty());
}

// Neither a FIFO without a writer nor a device is waited on or read.
TEST_F(GlslShaderTest, FifoAndDeviceAreRefusedLikeAFailedOpen) {
  const std::string Fifo = (Dir / "fifo.glsl").string();
  // The test stops here on failure, since without the FIFO the path would fail for another reason.
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0) << std::strerror(errno);
  // Opening a FIFO to read normally blocks until a writer comes, and /dev/zero never ends, so a
  // loader that tried either could hang the test.
  for (const std::string& Path : {Fifo, std::string("/dev/zero")}) {
    TGLSL_Shader Shader(Path, true);
    EXPECT_EQ(Shader.ErrorText, std::strerror(ENOTSUP)) << Path;
    EXPECT_EQ(Shader.Handle, -1);
    EXPECT_TRUE(Recording.Calls().empty());
  }
}

TEST_F(GlslShaderTest, AReadThatFailsAfterTheOpenIsAShortRead) {
  // This process's memory opens as a file, but reading it from address 0 fails with EIO.
  TGLSL_Shader Shader("/proc/self/mem", true);
  // The open succeeded, so the error is the loader's own text about the byte count and not one
  // from strerror.
  EXPECT_EQ(Shader.ErrorText, "Read Size Is Different");
  EXPECT_EQ(Shader.Handle, -1);
  EXPECT_TRUE(Recording.Calls().empty());
}

// Whether the file at Path is opened while Action runs.
bool OpensFile(const std::string& Path, const std::function<void()>& Action) {
  // Non-blocking, because otherwise the read below would wait forever when the file was not
  // opened.
  const int Fd = ::inotify_init1(IN_NONBLOCK);
  EXPECT_GE(Fd, 0);
  // The watch has to be in place before Action runs, and the file has to exist by then.
  EXPECT_GE(::inotify_add_watch(Fd, Path.c_str(), IN_OPEN), 0);
  Action();
  alignas(inotify_event) char Buffer[4096];
  const ssize_t N = ::read(Fd, Buffer, sizeof Buffer);
  ::close(Fd);
  // Opening is the one event asked for, so having something to read means the file was opened.
  // With no event the read returns -1.
  return N > 0;
}

TEST_F(GlslShaderTest, FragmentFileIsNotOpenedAfterAFailedVertexShader) {
  const std::string Fragment = File("f.glsl", FragmentText);
  const std::string Good = File("good.glsl", VertexText);
  const std::string Missing = File("missing.glsl", std::nullopt);
  // This positive case shows that the watch notices an open, without which the false result below
  // would prove nothing.
  EXPECT_TRUE(OpensFile(Fragment, [&] { TGLSL_Program P(Good, Fragment); }));
  EXPECT_FALSE(OpensFile(Fragment, [&] { TGLSL_Program P(Missing, Fragment); }));
}

TEST_F(GlslShaderTest, ProgramWithoutHandleMakesNoCall) {
  TGLSL_Program Program(File("missing.glsl", std::nullopt), File("f.glsl", FragmentText));
  ASSERT_EQ(Program.Handle, -1);
  EXPECT_FALSE(Program.Enable());
  EXPECT_FALSE(Program.Disable());
  EXPECT_FALSE(Program.Linked());
  EXPECT_TRUE(Recording.Calls().empty());
}

TEST_F(GlslShaderTest, LinkedAsksForTheLinkStatus) {
  TGLSL_Program Good(File("v.glsl", VertexText), File("f.glsl", FragmentText));
  EXPECT_TRUE(Good.Linked());
  // The answer changes after the program was built, so the next check shows that Linked asks GL
  // again instead of remembering. The handle is a signed 64-bit number to leave room for -1, hence
  // the cast.
  Recording.SetObjectParameter(static_cast<GLhandleARB>(Good.Handle), GL_OBJECT_LINK_STATUS_ARB, 0);
  EXPECT_FALSE(Good.Linked()); // a program that did not link draws nothing: fixed function does
}

// A variant is the full program's sources with its switches after the #version line, or first
// where there is none.
TEST_F(GlslShaderTest, VariantsTakeTheirSwitchesAfterTheVersionLine) {
  struct Case {
    std::string Text, Compiled;
  };
  // In the first text the directive is indented, on the second line and ended by a CRLF, and the
  // switch goes in after that whole line ending. In the second, #version stands behind other text
  // in a comment, so it does not count and the switch goes first.
  for (const Case& C :
       {Case{"// lit\n  #version 110\r\nvoid main() {}",
             "// lit\n  #version 110\r\n#define A\nvoid main() {}"},
        Case{"void main() {} // #version", "#define A\nvoid main() {} // #version"}}) {
    TRecordingGL GLog;
    SetGL(&GLog);
    const TGLSL_Program Full(File("v.glsl", C.Text), File("f.glsl", C.Text));
    // The full program took numbers 1 to 3, so the variant's shaders are 4 and 5.
    const TGLSL_Program Variant(Full, "#define A\n");
    EXPECT_EQ(Variant.ErrorText, "");
    EXPECT_EQ(GLog.ShaderSource(4), C.Compiled);
    EXPECT_EQ(GLog.ShaderSource(5), C.Compiled);
    EXPECT_EQ(GLog.ShaderSource(1), C.Text); // the full program keeps the files' bytes
  }
  SetGL(&Recording);
}

// Each variant is made once, the first time a mesh needs it; where one does not link, the full
// program draws in its place, told whether the mesh is unlit; Finish leaves the full program in
// use for lit meshes.
TEST_F(GlslShaderTest, VariantsAreMadeOnceAndTheFullProgramStandsInForOneThatFails) {
  TGLSL_Program Full(File("v.glsl", "#version 110\n" + VertexText),
                     File("f.glsl", "#version 110\n" + FragmentText));
  TShaderVariants Shaders(Full);
  // Clearing the calls does not restart the numbering: the first variant gets shaders 4 and 5 and
  // program 6.
  Recording.ClearCalls();
  const TShaderNeeds Lit{.Lit = true, .Textured = true, .PositionalLight = false};
  Shaders.Use(Lit);
  EXPECT_EQ(Recording.ShaderSource(4),
            "#version 110\n#define LIT_ONLY\n#define DIRECTIONAL_LIGHT\n" + VertexText);
  EXPECT_EQ(Recording.Filter("glUseProgramObjectARB"), Strings{"glUseProgramObjectARB(6)"});
  Recording.ClearCalls();
  Shaders.Use(Lit);
  // The same needs again cause no call at all, not even a second bind of program 6.
  EXPECT_EQ(Recording.Calls(), Strings{});

  // The next variant will take shaders 7 and 8 and program 9, so its link is made to fail before
  // it is built.
  Recording.SetObjectParameter(9, GL_OBJECT_LINK_STATUS_ARB, 0);
  Shaders.Use({.Lit = false, .Textured = false, .PositionalLight = false});
  EXPECT_EQ(Recording.ShaderSource(7),
            "#version 110\n#define UNLIT_ONLY\n#define UNTEXTURED\n" + VertexText);
  EXPECT_EQ(Recording.Filter("glUseProgramObjectARB"), Strings{"glUseProgramObjectARB(3)"});
  // The value 1 tells the full program that the mesh is unlit.
  EXPECT_EQ(Recording.Filter("glUniform1iARB"), Strings{"glUniform1iARB(0, 1)"});
  Recording.ClearCalls();
  // An unlit mesh reads no light: the same variant, not tried again.
  Shaders.Use({.Lit = false, .Textured = false, .PositionalLight = true});
  EXPECT_EQ(Recording.Calls(), Strings{});

  Shaders.Use(Lit);
  Shaders.Finish();
  // Going back to the lit variant binds the existing program 6 without building it again, then
  // Finish binds the full program 3.
  EXPECT_EQ(Recording.Filter("glUseProgramObjectARB"),
            (Strings{"glUseProgramObjectARB(6)", "glUseProgramObjectARB(3)"}));
  // The unlit mesh left this value at 1 in the full program, so it is put back to 0 for lit
  // meshes.
  EXPECT_EQ(Recording.Filter("glUniform1iARB"), Strings{"glUniform1iARB(0, 0)"});

  // Without lean variants every mesh is drawn by the full program.
  Shaders.Lean = false;
  // Finish has already left the full program in use with its value at 0, so neither call below has
  // anything to change.
  Recording.ClearCalls();
  Shaders.Use(Lit);
  Shaders.Finish();
  EXPECT_EQ(Recording.Calls(), Strings{});
}

} // namespace
} // namespace vyr

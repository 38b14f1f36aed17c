/*
 * Pins down the recording GL that other tests rely on, and the null GL that is active when none is
 * set. The recorder does three jobs, each tested here: it turns every call into a line of text, it
 * answers queries from values that a test has set, and it tracks enough state to be asked about
 * bindings, colours, matrix depths and attribute groups. Uploads and shader sources are kept as
 * bytes beside the text. Most tests call a local recorder directly; only the access test goes
 * through SetGL and GL(), which share one global pointer.
 */
#include "gl_support/gl_recording.h"
#include "render/gl_interface.h"
#include "render/gl_null.h"

#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace vyr {
namespace {

using TStrings = std::vector<std::string>;

// Pairs one GL call with the exact line that it must leave in the record.
struct TFormatCase {
  std::function<void(TRecordingGL&)> Do;
  std::string Expected;
};

TEST(RecordingGL, FormatsEachCallWithItsArguments) {
  // These arrays are static so that the lambdas below can use them without capturing anything.
  static const GLfloat Matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, -2, 3, 1};
  static const GLfloat Plane[4] = {2, 2, 2, 0};
  static const GLuint Names[2] = {5, 6};
  static const unsigned char Pixels[32] = {};
  // Numbers are expected in a short form that still identifies the value: 0.1f as 0.1, but a
  // double third with sixteen digits. An enum without a known name falls back to hexadecimal. A
  // GL_TEXTURE_MAX_LEVEL value is a level number, so it stays in digits.
  const std::vector<TFormatCase> Cases = {
      {[](TRecordingGL& G) { G.glEnable(GL_TEXTURE_2D); }, "glEnable(GL_TEXTURE_2D)"},
      {[](TRecordingGL& G) { G.glDisable(GL_POLYGON_OFFSET_FILL); },
       "glDisable(GL_POLYGON_OFFSET_FILL)"},
      {[](TRecordingGL& G) { G.glEnable(0xBEEF); }, "glEnable(0xBEEF)"},
      {[](TRecordingGL& G) { G.glBindTexture(GL_TEXTURE_2D, 7); },
       "glBindTexture(GL_TEXTURE_2D, 7)"},
      {[](TRecordingGL& G) { G.glBindTexture(GL_TEXTURE_2D, 0); },
       "glBindTexture(GL_TEXTURE_2D, 0)"},
      {[](TRecordingGL& G) { G.glColor3f(1, 0.5f, 0.25f); }, "glColor3f(1, 0.5, 0.25)"},
      {[](TRecordingGL& G) { G.glColor4f(0.1f, 1e-7f, -3, 255); },
       "glColor4f(0.1, 1e-07, -3, 255)"},
      {[](TRecordingGL& G) { G.glClearDepth(1.0 / 3.0); }, "glClearDepth(0.3333333333333333)"},
      {[](TRecordingGL& G) { G.gluPerspective(45, 1.5, 4, 40000); },
       "gluPerspective(45, 1.5, 4, 40000)"},
      {[](TRecordingGL& G) { G.glOrtho(0, 640, 0, 480, -1, 1); }, "glOrtho(0, 640, 0, 480, -1, 1)"},
      {[](TRecordingGL& G) { G.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); },
       "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)"},
      {[](TRecordingGL& G) { G.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE); },
       "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE)"},
      {[](TRecordingGL& G) {
         G.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
       },
       "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR)"},
      {[](TRecordingGL& G) { G.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 9728); },
       "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 9728)"},
      {[](TRecordingGL& G) { G.glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); },
       "glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP)"},
      {[](TRecordingGL& G) { G.glTexGenfv(GL_S, GL_EYE_PLANE, Plane); },
       "glTexGenfv(GL_S, GL_EYE_PLANE, 2, 2, 2, 0)"},
      {[](TRecordingGL& G) { G.glMultMatrixf(Matrix); },
       "glMultMatrixf(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, -2, 3, 1)"},
      {[](TRecordingGL& G) { G.glActiveTextureARB(GL_TEXTURE3); },
       "glActiveTextureARB(GL_TEXTURE3)"},
      {[](TRecordingGL& G) { G.glActiveTextureARB(GL_TEXTURE0 + 31); },
       "glActiveTextureARB(GL_TEXTURE31)"},
      {[](TRecordingGL& G) { G.glMultiTexCoord2f(GL_TEXTURE1, 0.5f, 0); },
       "glMultiTexCoord2f(GL_TEXTURE1, 0.5, 0)"},
      {[](TRecordingGL& G) {
         // The pixel pointer is left out of the text, since an address would differ from run to
         // run and make the line impossible to compare.
         G.gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_BGRA, GL_UNSIGNED_BYTE, Pixels);
       },
       "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_BGRA, GL_UNSIGNED_BYTE)"},
      {[](TRecordingGL& G) {
         // The internal format may be a plain component count, so 3 stays a number. GL_BGR_EXT has
         // the same value as GL_BGR, so the two cannot be told apart in the text.
         G.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 2, 2, GL_BGR_EXT, GL_UNSIGNED_BYTE, Pixels);
       },
       "gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 2, 2, GL_BGR, GL_UNSIGNED_BYTE)"},
      {[](TRecordingGL& G) {
         G.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, Pixels);
       },
       "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 0, GL_RGB, GL_UNSIGNED_BYTE)"},
      // 0 and 1 take the name that the argument's position gives them.
      {[](TRecordingGL& G) { G.glBegin(GL_POINTS); }, "glBegin(GL_POINTS)"},
      {[](TRecordingGL& G) { G.glBegin(GL_TRIANGLE_FAN); }, "glBegin(GL_TRIANGLE_FAN)"},
      {[](TRecordingGL& G) { G.glBegin(GL_QUADS); }, "glBegin(GL_QUADS)"},
      {[](TRecordingGL& G) { G.glBlendFunc(GL_ZERO, GL_ONE); }, "glBlendFunc(GL_ZERO, GL_ONE)"},
      {[](TRecordingGL& G) { G.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); },
       "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)"},
      {[](TRecordingGL& G) { G.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); },
       "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)"},
      {[](TRecordingGL& G) { G.glPushAttrib(0x000FFFFF); }, "glPushAttrib(GL_ALL_ATTRIB_BITS)"},
      {[](TRecordingGL& G) { G.glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT); },
       "glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT)"},
      {[](TRecordingGL& G) { G.glPopAttrib(); }, "glPopAttrib()"},
      {[](TRecordingGL& G) { G.glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); },
       "glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST)"},
      {[](TRecordingGL& G) { G.glDepthFunc(GL_LESS); }, "glDepthFunc(GL_LESS)"},
      {[](TRecordingGL& G) { G.glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
       "glPolygonMode(GL_FRONT_AND_BACK, GL_LINE)"},
      {[](TRecordingGL& G) { G.glMatrixMode(GL_PROJECTION); }, "glMatrixMode(GL_PROJECTION)"},
      {[](TRecordingGL& G) { G.glViewport(0, 0, 640, 1); }, "glViewport(0, 0, 640, 1)"},
      {[](TRecordingGL& G) { G.glPixelStorei(GL_UNPACK_ALIGNMENT, 1); },
       "glPixelStorei(GL_UNPACK_ALIGNMENT, 1)"},
      {[](TRecordingGL& G) { G.glDeleteTextures(2, Names); }, "glDeleteTextures(2, 5, 6)"},
      {[](TRecordingGL& G) { G.glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB); },
       "glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB)"},
      {[](TRecordingGL& G) {
         // Value needs no initial value, because only the recorded text is checked; the output
         // pointer does not appear in it.
         GLint Value;
         G.glGetObjectParameterivARB(3, GL_OBJECT_INFO_LOG_LENGTH_ARB, &Value);
       },
       "glGetObjectParameterivARB(3, GL_OBJECT_INFO_LOG_LENGTH_ARB)"},
      {[](TRecordingGL& G) { G.glGetString(GL_EXTENSIONS); }, "glGetString(GL_EXTENSIONS)"},
      {[](TRecordingGL& G) {
         unsigned char Out[3];
         G.glReadPixels(1, 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Out);
       },
       "glReadPixels(1, 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE)"},
  };
  // A fresh recorder per case means that the record must hold exactly one line, so a call that
  // logged something extra would fail too.
  for (const TFormatCase& Case : Cases) {
    TRecordingGL Recording;
    Case.Do(Recording);
    EXPECT_EQ(Recording.Calls(), TStrings{Case.Expected});
  }
}

TEST(RecordingGL, KeepsCallsInOrderAndFiltersByPrefix) {
  TRecordingGL Recording;
  Recording.glBindTexture(GL_TEXTURE_2D, 1);
  Recording.glColor3f(1, 1, 1);
  Recording.glBindTexture(GL_TEXTURE_2D, 2);
  Recording.glColor4f(0, 0, 0, 1);
  EXPECT_EQ(Recording.Calls(),
            (TStrings{"glBindTexture(GL_TEXTURE_2D, 1)", "glColor3f(1, 1, 1)",
                      "glBindTexture(GL_TEXTURE_2D, 2)", "glColor4f(0, 0, 0, 1)"}));
  EXPECT_EQ(Recording.Filter("glBindTexture"),
            (TStrings{"glBindTexture(GL_TEXTURE_2D, 1)", "glBindTexture(GL_TEXTURE_2D, 2)"}));
  // The filter matches the start of the line and not a whole function name, so glColor finds both
  // the 3f and the 4f form. A test that wants just one of them has to pass the longer name.
  EXPECT_EQ(Recording.Filter("glColor"), (TStrings{"glColor3f(1, 1, 1)", "glColor4f(0, 0, 0, 1)"}));
  EXPECT_TRUE(Recording.Filter("glEnd").empty());
  Recording.ClearCalls();
  EXPECT_TRUE(Recording.Calls().empty());
}

TEST(RecordingGL, HandsOutNamesAndHandlesFromSettableCounters) {
  TRecordingGL Recording;
  GLuint Names[3] = {};
  Recording.glGenTextures(2, Names);
  // The counter carries on between calls: the first call takes 1 and 2, and this one writes 3 into
  // the last element.
  Recording.glGenTextures(1, Names + 2);
  EXPECT_EQ((std::vector<GLuint>(Names, Names + 3)), (std::vector<GLuint>{1, 2, 3}));
  Recording.SetNextTextureName(40);
  Recording.glGenTextures(1, Names);
  EXPECT_EQ(Names[0], 40u);

  // Handles have their own counter, still at 1 although texture names have moved past 40. Shaders
  // and programs share it, so the program created next gets 2.
  EXPECT_EQ(Recording.glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB), 1u);
  EXPECT_EQ(Recording.glCreateProgramObjectARB(), 2u);
  Recording.SetNextHandle(9);
  EXPECT_EQ(Recording.glCreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB), 9u);
}

TEST(RecordingGL, AnswersObjectStatusAndInfoLogAsSet) {
  TRecordingGL Recording;
  const auto Parameter = [&](GLhandleARB Object, GLenum Name) {
    // The odd starting value shows whether the query wrote an answer at all.
    GLint Value = -7;
    Recording.glGetObjectParameterivARB(Object, Name, &Value);
    return Value;
  };
  // An object that nothing was set for counts as compiled and linked with an empty log, so tests
  // of the success path need no preparation.
  EXPECT_EQ(Parameter(1, GL_OBJECT_COMPILE_STATUS_ARB), 1);
  EXPECT_EQ(Parameter(1, GL_OBJECT_LINK_STATUS_ARB), 1);
  EXPECT_EQ(Parameter(1, GL_OBJECT_INFO_LOG_LENGTH_ARB), 0);

  // The status and the log are set separately for one handle; a test that wants a failing shader
  // with a message sets both.
  Recording.SetObjectParameter(2, GL_OBJECT_COMPILE_STATUS_ARB, 0);
  Recording.SetInfoLog(2, "bad line");
  EXPECT_EQ(Parameter(2, GL_OBJECT_COMPILE_STATUS_ARB), 0);
  EXPECT_EQ(Parameter(2, GL_OBJECT_INFO_LOG_LENGTH_ARB), 9); // counts the terminating zero
  EXPECT_EQ(Parameter(1, GL_OBJECT_COMPILE_STATUS_ARB), 1);  // other handles keep the default

  // The limit includes the terminating zero: 9 just fits the eight characters, 4 leaves room for
  // "bad", and 1 leaves room for the zero alone.
  struct {
    GLsizei MaxLength;
    std::string Text;
  } const Reads[] = {{64, "bad line"}, {9, "bad line"}, {4, "bad"}, {1, ""}};
  for (const auto& Read : Reads) {
    // The buffer is longer than the largest limit, so the element at MaxLength exists in every
    // case and its 'x' reveals a write beyond the limit.
    std::vector<char> Buffer(70, 'x');
    GLsizei Length = -1;
    Recording.glGetInfoLogARB(2, Read.MaxLength, &Length, Buffer.data());
    EXPECT_EQ(std::string(Buffer.data()), Read.Text) << Read.MaxLength;
    // The returned length is that of the shortened text without its zero, for example 3 for a
    // limit of 4.
    EXPECT_EQ(Length, static_cast<GLsizei>(Read.Text.size())) << Read.MaxLength;
    EXPECT_EQ(Buffer[Read.MaxLength], 'x') << "wrote past MaxLength " << Read.MaxLength;
  }
}

TEST(RecordingGL, AnswersStringsAndStateQueriesAsSet) {
  TRecordingGL Recording;
  const auto Text = [&](GLenum Name) {
    // Building a std::string from a null pointer is undefined, so even a name that was not set has
    // to give an empty string rather than null.
    return std::string(reinterpret_cast<const char*>(Recording.glGetString(Name)));
  };
  EXPECT_EQ(Text(GL_EXTENSIONS), "");
  Recording.SetString(GL_EXTENSIONS, "GL_ARB_multitexture GL_ARB_shader_objects");
  EXPECT_EQ(Text(GL_EXTENSIONS), "GL_ARB_multitexture GL_ARB_shader_objects");
  EXPECT_EQ(Text(GL_VERSION), "");

  GLint Integers[4] = {9, 9, 9, 9};
  // A query that was not set writes a single 0 over the 9, so callers do not read an uninitialised
  // value.
  Recording.glGetIntegerv(GL_MAX_TEXTURE_UNITS, Integers);
  EXPECT_EQ(Integers[0], 0);
  Recording.SetIntegers(GL_VIEWPORT, {0, 0, 640, 480});
  Recording.glGetIntegerv(GL_VIEWPORT, Integers);
  EXPECT_EQ((std::vector<GLint>(Integers, Integers + 4)), (std::vector<GLint>{0, 0, 640, 480}));

  GLfloat Floats[2] = {9, 9};
  Recording.glGetFloatv(GL_POINT_SIZE, Floats);
  EXPECT_EQ(Floats[0], 0.0f);
  Recording.SetFloats(GL_POINT_SIZE, {2.5f});
  Recording.glGetFloatv(GL_POINT_SIZE, Floats);
  EXPECT_EQ(Floats[0], 2.5f);
  // Just one value was set, so the second element must keep its 9; writing more could overrun a
  // caller's one-element variable.
  EXPECT_EQ(Floats[1], 9.0f);
}

TEST(RecordingGL, KeepsShaderSourcesAsTheirExactBytes) {
  TRecordingGL Recording;
  const GLcharARB* Parts[2] = {"void main", "() {}"};
  const GLint Lengths[2] = {4, -1}; // the first counted, the second up to its zero
  // Four bytes of the first part give "void" and the negative length takes all of the second,
  // which joins to "void() {}".
  Recording.glShaderSourceARB(5, 2, Parts, Lengths);
  EXPECT_EQ(Recording.ShaderSource(5), "void() {}");
  // The text holds the handle, the part count and the lengths but not the source, which is read
  // through ShaderSource instead.
  EXPECT_EQ(Recording.Calls(), TStrings{"glShaderSourceARB(5, 2, 4, -1)"});
  // With no length array, each part runs to its terminating zero. The count of 1 also means that
  // the second part is not used.
  Recording.glShaderSourceARB(6, 1, Parts, nullptr);
  EXPECT_EQ(Recording.ShaderSource(6), "void main");
  EXPECT_EQ(Recording.Calls().back(), "glShaderSourceARB(6, 1, null)");
  EXPECT_EQ(Recording.ShaderSource(7), "");
}

TEST(RecordingGL, TracksTextureStatePerUnitAndOtherCapabilitiesGlobally) {
  TRecordingGL Recording;
  Recording.glEnable(GL_TEXTURE_2D);
  Recording.glEnable(GL_DEPTH_TEST);
  Recording.glBindTexture(GL_TEXTURE_2D, 4);
  // From here on, texture calls concern unit 2, which starts with texturing off and nothing bound.
  // The depth test belongs to no unit and stays on.
  Recording.glActiveTextureARB(GL_TEXTURE2);
  EXPECT_EQ(Recording.ActiveUnit(), 2);
  EXPECT_FALSE(Recording.glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(Recording.glIsEnabled(GL_DEPTH_TEST));
  Recording.glEnable(GL_TEXTURE_GEN_S);
  Recording.glBindTexture(GL_TEXTURE_2D, 8);
  // Disabled while unit 2 is active, yet seen as off from unit 0 below, because the flag is shared
  // by all units.
  Recording.glDisable(GL_DEPTH_TEST);

  Recording.glActiveTextureARB(GL_TEXTURE0 + 40); // refused: unit 2 stays active
  EXPECT_EQ(Recording.ActiveUnit(), 2);
  Recording.glActiveTextureARB(GL_TEXTURE0);
  EXPECT_TRUE(Recording.glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(Recording.glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(Recording.glIsEnabled(GL_DEPTH_TEST));
  // These accessors take the unit as an argument, so a test can inspect unit 2 without making it
  // active and adding a call to the record.
  EXPECT_TRUE(Recording.EnabledOnUnit(2, GL_TEXTURE_GEN_S));
  EXPECT_FALSE(Recording.EnabledOnUnit(2, GL_TEXTURE_2D));
  EXPECT_EQ(Recording.BoundTexture2D(0), 4u);
  EXPECT_EQ(Recording.BoundTexture2D(2), 8u);

  // Deletion has to look at every unit, not just the active one: unit 0 is active here while
  // texture 8 is bound on unit 2.
  const GLuint Deleted = 8;
  Recording.glDeleteTextures(1, &Deleted); // a bound texture falls back to 0
  EXPECT_EQ(Recording.BoundTexture2D(2), 0u);
  EXPECT_EQ(Recording.BoundTexture2D(0), 4u);
}

TEST(RecordingGL, TracksColourMatrixStacksAndProgram) {
  TRecordingGL Recording;
  EXPECT_EQ(Recording.CurrentColor(), (std::array<GLfloat, 4>{1, 1, 1, 1}));
  Recording.glColor4f(0.5f, 0.25f, 0, 0.75f);
  EXPECT_EQ(Recording.CurrentColor(), (std::array<GLfloat, 4>{0.5f, 0.25f, 0, 0.75f}));
  // The three-component form sets alpha to 1, so the earlier 0.75 must not survive.
  Recording.glColor3f(0, 1, 0);
  EXPECT_EQ(Recording.CurrentColor(), (std::array<GLfloat, 4>{0, 1, 0, 1}));

  EXPECT_EQ(Recording.MatrixMode(), static_cast<GLenum>(GL_MODELVIEW));
  // Each matrix mode has its own depth. This push counts for the modelview stack; the two pushes
  // and one pop after the mode change leave the projection stack at 1.
  Recording.glPushMatrix();
  Recording.glMatrixMode(GL_PROJECTION);
  Recording.glPushMatrix();
  Recording.glPushMatrix();
  Recording.glPopMatrix();
  EXPECT_EQ(Recording.MatrixMode(), static_cast<GLenum>(GL_PROJECTION));
  EXPECT_EQ(Recording.MatrixDepth(GL_PROJECTION), 1);
  EXPECT_EQ(Recording.MatrixDepth(GL_MODELVIEW), 1);
  Recording.glMatrixMode(GL_TEXTURE);
  // The depth is pushes minus pops and is not held at 0, so a test can detect unbalanced drawing
  // code by comparing it with 0.
  Recording.glPopMatrix(); // more pops than pushes show as a negative depth
  EXPECT_EQ(Recording.MatrixDepth(GL_TEXTURE), -1);

  Recording.glUseProgramObjectARB(3);
  EXPECT_EQ(Recording.CurrentProgram(), 3u);
  Recording.glUseProgramObjectARB(0);
  EXPECT_EQ(Recording.CurrentProgram(), 0u);
}

TEST(RecordingGL, PopAttribGivesBackWhatTheMaskSaved) {
  TRecordingGL Recording;
  // Switching the depth test on and off leaves it explicitly disabled, whereas blending has not
  // been touched before the push. Both kinds of off must come back.
  Recording.glEnable(GL_DEPTH_TEST);
  Recording.glDisable(GL_DEPTH_TEST);
  Recording.glPushAttrib(0x000FFFFF);
  Recording.glEnable(GL_BLEND);
  Recording.glEnable(GL_DEPTH_TEST);
  Recording.glColor3f(1, 0, 0);
  // The changes to unit 1 are made after switching to it, so the pop has to restore that unit's
  // flags and binding as well as the number of the active unit.
  Recording.glActiveTextureARB(GL_TEXTURE1);
  Recording.glEnable(GL_TEXTURE_2D);
  Recording.glBindTexture(GL_TEXTURE_2D, 5);
  Recording.glMatrixMode(GL_PROJECTION);
  EXPECT_EQ(Recording.AttribDepth(), 1);
  Recording.glPopAttrib();
  EXPECT_EQ(Recording.AttribDepth(), 0);
  EXPECT_FALSE(Recording.Enabled(GL_BLEND));
  EXPECT_FALSE(Recording.Enabled(GL_DEPTH_TEST));
  EXPECT_EQ(Recording.CurrentColor(), (std::array<GLfloat, 4>{1, 1, 1, 1}));
  EXPECT_EQ(Recording.ActiveUnit(), 0);
  EXPECT_FALSE(Recording.EnabledOnUnit(1, GL_TEXTURE_2D));
  EXPECT_EQ(Recording.BoundTexture2D(1), 0u);
  EXPECT_EQ(Recording.MatrixMode(), static_cast<GLenum>(GL_MODELVIEW));

  // Only the groups in the mask come back.
  Recording.glPushAttrib(GL_CURRENT_BIT);
  Recording.glEnable(GL_BLEND);
  Recording.glColor3f(0, 0, 1);
  Recording.glPopAttrib();
  EXPECT_TRUE(Recording.Enabled(GL_BLEND));
  EXPECT_EQ(Recording.CurrentColor(), (std::array<GLfloat, 4>{1, 1, 1, 1}));

  // Like the matrix depth, the attribute depth goes negative, and the surplus pop must be harmless
  // although nothing is left to restore.
  Recording.glPopAttrib(); // one pop too many
  EXPECT_EQ(Recording.AttribDepth(), -1);
}

TEST(RecordingGL, TracksFixedFunctionStateAndGivesItBackByMask) {
  TRecordingGL Recording;
  // With nothing set, the recorder reports GL's own initial values.
  EXPECT_EQ(Recording.BlendFunc(), (std::array<GLenum, 2>{GL_ONE, GL_ZERO}));
  EXPECT_EQ(Recording.Hint(GL_PERSPECTIVE_CORRECTION_HINT), static_cast<GLenum>(GL_DONT_CARE));
  // Changes one value in each tracked group, so that a single call before and after a push shows
  // which groups a mask covers. The hint follows the shade mode, and Func doubles as the blend
  // factor, where it serves just as a recognisable value.
  const auto SetAll = [&](GLfloat Red, GLenum Func, GLenum Mode, GLint Width) {
    Recording.glClearColor(Red, 0.5f, 0.25f, 1);
    Recording.glClearDepth(Red);
    Recording.glDepthFunc(Func);
    Recording.glBlendFunc(GL_SRC_ALPHA, Func);
    Recording.glShadeModel(Mode);
    Recording.glHint(GL_PERSPECTIVE_CORRECTION_HINT, Mode == GL_FLAT ? GL_FASTEST : GL_NICEST);
    Recording.glViewport(1, 2, Width, 4);
  };
  SetAll(0.75f, GL_LEQUAL, GL_FLAT, 3);
  EXPECT_EQ(Recording.ClearColor(), (std::array<GLfloat, 4>{0.75f, 0.5f, 0.25f, 1}));
  // 0.75 and 0.125 are exact in binary, so passing them as float and comparing them as double
  // needs no tolerance.
  EXPECT_EQ(Recording.ClearDepth(), 0.75);
  EXPECT_EQ(Recording.DepthFunc(), static_cast<GLenum>(GL_LEQUAL));
  EXPECT_EQ(Recording.BlendFunc(), (std::array<GLenum, 2>{GL_SRC_ALPHA, GL_LEQUAL}));
  EXPECT_EQ(Recording.ShadeModel(), static_cast<GLenum>(GL_FLAT));
  EXPECT_EQ(Recording.Hint(GL_PERSPECTIVE_CORRECTION_HINT), static_cast<GLenum>(GL_FASTEST));
  EXPECT_EQ(Recording.Viewport(), (std::array<GLint, 4>{1, 2, 3, 4}));

  // Colour buffer and viewport come back; depth buffer, lighting and hints stay as changed.
  Recording.glPushAttrib(GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT);
  // Every argument differs from the first call, so each check below tells a restored value from a
  // changed one: a red of 0.75 was restored, a depth of 0.125 was kept.
  SetAll(0.125f, GL_GREATER, GL_SMOOTH, 9);
  Recording.glPopAttrib();
  EXPECT_EQ(Recording.ClearColor()[0], 0.75f);
  EXPECT_EQ(Recording.BlendFunc()[1], static_cast<GLenum>(GL_LEQUAL));
  EXPECT_EQ(Recording.Viewport()[2], 3);
  EXPECT_EQ(Recording.ClearDepth(), 0.125);
  EXPECT_EQ(Recording.DepthFunc(), static_cast<GLenum>(GL_GREATER));
  EXPECT_EQ(Recording.ShadeModel(), static_cast<GLenum>(GL_SMOOTH));
  EXPECT_EQ(Recording.Hint(GL_PERSPECTIVE_CORRECTION_HINT), static_cast<GLenum>(GL_NICEST));

  // And the other way round.
  Recording.glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT | GL_HINT_BIT);
  // The depth, lighting and hint values change again here and must return to those that the
  // previous section left behind: 0.125, GL_GREATER, GL_SMOOTH and GL_NICEST.
  SetAll(0.75f, GL_LEQUAL, GL_FLAT, 3);
  Recording.glPopAttrib();
  EXPECT_EQ(Recording.ClearDepth(), 0.125);
  EXPECT_EQ(Recording.DepthFunc(), static_cast<GLenum>(GL_GREATER));
  EXPECT_EQ(Recording.ShadeModel(), static_cast<GLenum>(GL_SMOOTH));
  EXPECT_EQ(Recording.Hint(GL_PERSPECTIVE_CORRECTION_HINT), static_cast<GLenum>(GL_NICEST));
  EXPECT_EQ(Recording.ClearColor()[0], 0.75f);
  EXPECT_EQ(Recording.Viewport()[2], 3);
}

// One upload and the number of source bytes that it should copy. Rows are padded up to the
// alignment except the last one, so the size is (height - 1) padded rows plus one tight row.
struct TUploadCase {
  GLenum Format;
  GLenum Type;
  GLsizei Width, Height;
  GLint Alignment;
  std::size_t Size; // bytes the call reads
};

// Copying padding after the last row would read beyond a caller's buffer that ends with its
// pixels. For 5 by 2 RGB at alignment 4 the copy is therefore 16 + 15 = 31 bytes, not 32.
TEST(RecordingGL, CopiesUploadedPixelsWithRowPadding) {
  const TUploadCase Cases[] = {
      {GL_RGB, GL_UNSIGNED_BYTE, 5, 2, 4, 16 + 15}, // rows of 15 padded to 16
      {GL_BGR, GL_UNSIGNED_BYTE, 4, 3, 4, 3 * 12},  // rows already a multiple of 4
      {GL_RGBA, GL_UNSIGNED_BYTE, 3, 2, 4, 2 * 12}, // never padded
      {GL_BGRA, GL_UNSIGNED_BYTE, 1, 1, 4, 4},      //
      {GL_RGB, GL_UNSIGNED_BYTE, 5, 2, 1, 2 * 15},  // tight rows
      {GL_LUMINANCE, GL_UNSIGNED_BYTE, 3, 3, 4, 4 + 4 + 3},
      {GL_RGB, GL_UNSIGNED_BYTE, 1, 3, 8, 8 + 8 + 3}, //
      {GL_RGBA, GL_FLOAT, 2, 2, 4, 2 * 32},           //
      {GL_RGB, GL_UNSIGNED_BYTE, 0, 4, 4, 0},         // nothing to read
      {GL_COLOR_INDEX, GL_UNSIGNED_BYTE, 2, 2, 4, 0}, // a format not known here
  };
  std::vector<unsigned char> Source(256);
  // Counting bytes make every position distinct, so a copy that starts at the wrong place or has
  // the wrong length cannot match.
  std::iota(Source.begin(), Source.end(), 0);
  for (const TUploadCase& Case : Cases) {
    TRecordingGL Recording;
    // The alignment is read when the upload happens, so it has to be set first.
    Recording.glPixelStorei(GL_UNPACK_ALIGNMENT, Case.Alignment);
    Recording.gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, Case.Width, Case.Height, Case.Format,
                                Case.Type, Source.data());
    const TRecordingGL::TUpload& Upload = Recording.LastMipmapUpload();
    EXPECT_TRUE(Upload.Made);
    EXPECT_EQ(Upload.Width, Case.Width);
    EXPECT_EQ(Upload.Height, Case.Height);
    EXPECT_EQ(Upload.Format, Case.Format);
    // The padding between rows is kept in the copy, so code that looks up a pixel in Pixels must
    // step by the padded row size.
    EXPECT_EQ(Upload.Pixels, std::vector<unsigned char>(Source.begin(), Source.begin() + Case.Size))
        << Case.Format << " " << Case.Width << "x" << Case.Height << " align " << Case.Alignment;
    // The two upload calls have separate records, and a mipmap upload must leave the other one
    // unmade.
    EXPECT_FALSE(Recording.LastTexImageUpload().Made);
  }
}

TEST(RecordingGL, KeepsTheLastImageOfEachUploadCall) {
  TRecordingGL Recording;
  const unsigned char First[6] = {1, 2, 3, 4, 5, 6};
  const unsigned char Second[3] = {7, 8, 9};
  const unsigned char Image[4] = {10, 11, 12, 13};
  Recording.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, First);
  // The second image is smaller than the first, so leftovers of the six earlier bytes would show
  // in the comparison below.
  Recording.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Second);
  Recording.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, Image);
  EXPECT_EQ(Recording.LastMipmapUpload().Pixels, (std::vector<unsigned char>{7, 8, 9}));
  EXPECT_EQ(Recording.LastMipmapUpload().InternalFormat, 3);
  EXPECT_EQ(Recording.LastTexImageUpload().Pixels, (std::vector<unsigned char>{10, 11, 12, 13}));
  EXPECT_EQ(Recording.LastTexImageUpload().InternalFormat, GL_RGBA);
  // Nothing has been bound yet, so the upload is attributed to texture 0.
  EXPECT_EQ(Recording.LastTexImageUpload().Texture, 0u);
  Recording.glActiveTextureARB(GL_TEXTURE1);
  Recording.glBindTexture(GL_TEXTURE_2D, 5);
  Recording.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, Image);
  EXPECT_EQ(Recording.LastTexImageUpload().Texture, 5u); // the active unit's

  // GL allows a null image. It still counts as an upload, with empty Pixels, so Made is what tells
  // it apart from no upload at all.
  Recording.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
  EXPECT_TRUE(Recording.LastMipmapUpload().Made);
  EXPECT_TRUE(Recording.LastMipmapUpload().Pixels.empty());
}

// Setting null does not leave GL() without an object: it returns the null interface, so drawing
// code can call it without a check. The recorder sees just the call made while it was set.
TEST(GLAccess, GoesToTheSetInterfaceAndBackToTheNullOne) {
  TRecordingGL Recording;
  SetGL(&Recording);
  GL().glEnable(GL_BLEND);
  SetGL(nullptr);
  GL().glEnable(GL_LIGHTING); // the null interface takes it
  EXPECT_EQ(Recording.Calls(), TStrings{"glEnable(GL_BLEND)"});
  EXPECT_NE(dynamic_cast<TNullGL*>(&GL()), nullptr);
}

// Every output starts with a nonzero value, so a zero afterwards was written by the call and is
// not left over.
TEST(NullGL, AnswersZeros) {
  TNullGL Null;
  GLuint Names[2] = {7, 7};
  Null.glGenTextures(2, Names);
  EXPECT_EQ(Names[0], 0u);
  EXPECT_EQ(Names[1], 0u);
  // This check has to stop the test on failure, because the next line reads through the pointer.
  ASSERT_NE(Null.glGetString(GL_VERSION), nullptr);
  EXPECT_EQ(Null.glGetString(GL_VERSION)[0], 0);
  EXPECT_EQ(Null.glCreateShaderObjectARB(GL_VERTEX_SHADER_ARB), 0u);
  EXPECT_EQ(Null.glCreateProgramObjectARB(), 0u);
  // Names merely supplies readable memory here; 0 is the GLU result for success.
  EXPECT_EQ(Null.gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Names), 0);
  GLint Status = 1;
  Null.glGetObjectParameterivARB(1, GL_OBJECT_COMPILE_STATUS_ARB, &Status);
  EXPECT_EQ(Status, 0);
  char Log[4] = {'x', 'x', 'x', 'x'};
  GLsizei Length = 9;
  Null.glGetInfoLogARB(1, 4, &Length, Log);
  EXPECT_EQ(Log[0], '\0');
  EXPECT_EQ(Length, 0);
  GLint Integer = 5;
  Null.glGetIntegerv(GL_MAX_TEXTURE_UNITS, &Integer);
  EXPECT_EQ(Integer, 0);
  // The null interface keeps no state, so even a capability that was just enabled reads as off.
  Null.glEnable(GL_BLEND);
  EXPECT_FALSE(Null.glIsEnabled(GL_BLEND));
  unsigned char Pixel[3] = {1, 2, 3};
  Null.glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, Pixel);
  // Reading pixels is the exception to the zeros: the buffer keeps its contents, so callers that
  // need defined pixels must fill it beforehand.
  EXPECT_EQ(Pixel[2], 3);
}

} // namespace
} // namespace vyr

#pragma once
// A GL interface for tests: logs every call in order as one readable string, answers the queries
// as the test sets them up, and tracks the bit of state that tests check on return.
//
// Call strings: the entry point's name and its arguments, comma-separated, in parentheses.
//   Enums by their GL names, with the argument's position deciding where a value has several:
//     "glBegin(GL_POINTS)", "glBlendFunc(GL_ZERO, GL_ONE)", "glBindTexture(GL_TEXTURE_2D, 0)".
//   Unknown enums in hex: "glEnable(0xBEEF)".
//   Bit masks joined by " | ": "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT)",
//     "glPushAttrib(GL_ALL_ATTRIB_BITS)" (0x000FFFFF or 0xFFFFFFFF).
//   Floats and doubles in their shortest round-trip form: "glColor3f(1, 0.5, 0.25)".
//   Arrays as their values: "glMultMatrixf(1, 0, ... 16 values)", "glTexGenfv(GL_S,
//     GL_EYE_PLANE, 2, 2, 2, 0)", "glDeleteTextures(2, 5, 6)" (the count, then the names).
//   Integer parameters by name where the parameter is an enum, else as numbers:
//     "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR)",
//     "glPixelStorei(GL_UNPACK_ALIGNMENT, 1)".
//   Internal formats by name when they are one, else as numbers (the component counts 1 to 4).
//   Pointers to pixels, results and output buffers are not printed:
//     "glGenTextures(1)", "gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, 4, 2, GL_BGRA,
//     GL_UNSIGNED_BYTE)", "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 2, 0, GL_RGB,
//     GL_UNSIGNED_BYTE)", "glGetObjectParameterivARB(3, GL_OBJECT_COMPILE_STATUS_ARB)",
//     "glGetInfoLogARB(3, 40)", "glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE)".
//   Shader sources by handle, count and lengths ("null" for none): "glShaderSourceARB(1, 1, 12)";
//     the text itself is kept for ShaderSource.

#include "render/gl_interface.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TRecordingGL : public TGLInterface {
public:
  static constexpr int UnitCount = 32;

  // The log
  const std::vector<std::string>& Calls() const { return CallLog; }
  void ClearCalls() { CallLog.clear(); }
  // The calls whose string starts with Prefix, in order ("glBindTexture", "glColor", ...).
  std::vector<std::string> Filter(std::string_view Prefix) const;

  // Answers
  // glGenTextures hands out Name, Name + 1, ...; it starts at 1.
  void SetNextTextureName(GLuint Name) { NextTextureName = Name; }
  // glGenBuffers hands out Name, Name + 1, ...; it starts at 1. From 0 it answers 0 every time,
  // as a GL without buffer objects does.
  void SetNextBufferName(GLuint Name) { NextBufferName = Name; }
  // glCreateShaderObjectARB and glCreateProgramObjectARB share one counter; it starts at 1.
  void SetNextHandle(GLhandleARB Handle) { NextHandle = Handle; }
  // What glGetObjectParameterivARB answers for Object and Name. Unset: 1 for the compile and link
  // status, 0 for everything else.
  void SetObjectParameter(GLhandleARB Object, GLenum Name, GLint Value);
  // The info log of Object; also sets its info-log length to the size plus the terminating zero
  // (0 for an empty log). SetObjectParameter afterwards can set a different length.
  void SetInfoLog(GLhandleARB Object, std::string Log);
  // What glGetString answers for Name; unset names give "".
  void SetString(GLenum Name, std::string Value);
  // What glGetIntegerv and glGetFloatv write for Name, from Params[0] on; unset names write one 0.
  void SetIntegers(GLenum Name, std::vector<GLint> Values);
  void SetFloats(GLenum Name, std::vector<GLfloat> Values);

  // The image of the last upload, copied as the call read it. Rows are Width pixels of the
  // format's size (1 byte for GL_ALPHA, GL_LUMINANCE, GL_RED; 2 for GL_LUMINANCE_ALPHA; 3 for
  // GL_RGB, GL_BGR; 4 for GL_RGBA, GL_BGRA; times 2 or 4 for wider types), each row but the last
  // padded to a multiple of GL_UNPACK_ALIGNMENT (4 unless glPixelStorei changed it): the copy is
  // (Height - 1) * padded row + Width * pixel size bytes. Empty for no pixels, a size not above 0,
  // or a format or type not listed.
  struct TUpload {
    bool Made = false; // an upload call was recorded
    GLenum Target = 0;
    GLuint Texture = 0; // the name bound to GL_TEXTURE_2D on the active unit; 0 for other targets
    GLint InternalFormat = 0;
    GLsizei Width = 0;
    GLsizei Height = 0;
    GLenum Format = 0;
    GLenum Type = 0;
    std::vector<unsigned char> Pixels;
  };
  // The bytes that glBufferData last gave buffer Name; empty before any.
  std::vector<unsigned char> BufferData(GLuint Name) const {
    const auto It = BufferContents.find(Name);
    return It == BufferContents.end() ? std::vector<unsigned char>{} : It->second;
  }
  // The buffer bound to Target; 0 at start.
  GLuint BoundBuffer(GLenum Target) const {
    const auto It = BoundBuffers.find(Target);
    return It == BoundBuffers.end() ? 0 : It->second;
  }
  const TUpload& LastMipmapUpload() const { return LastMipmaps; }    // gluBuild2DMipmaps
  const TUpload& LastTexImageUpload() const { return LastTexImage; } // glTexImage2D

  // The text last given to glShaderSourceARB for Shader, all strings joined; "" when none.
  std::string ShaderSource(GLhandleARB Shader) const;

  // Tracked state. GL_TEXTURE_1D/2D/3D, GL_TEXTURE_CUBE_MAP and GL_TEXTURE_GEN_S/T/R/Q are
  // enabled per texture unit, every other capability globally. glIsEnabled answers from here.
  bool Enabled(GLenum Cap) const { return EnabledOnUnit(State.ActiveUnit, Cap); }
  bool EnabledOnUnit(int Unit, GLenum Cap) const;     // the unit's index, 0 to 31
  int ActiveUnit() const { return State.ActiveUnit; } // 0 for GL_TEXTURE0
  GLuint BoundTexture2D(int Unit) const { return State.Bound2D.at(Unit); }
  std::array<GLfloat, 4> CurrentColor() const { return State.Color; } // (1, 1, 1, 1) at start
  GLenum MatrixMode() const { return State.MatrixMode; }              // GL_MODELVIEW at start
  // Pushes less pops on the stack of Mode (GL_MODELVIEW, GL_PROJECTION, GL_TEXTURE); 0 at start,
  // negative after more pops than pushes.
  int MatrixDepth(GLenum Mode) const;
  int AttribDepth() const { return static_cast<int>(AttribStack.size()) - AttribUnderflow; }
  GLhandleARB CurrentProgram() const { return Program; } // 0: fixed function
  // Fixed-function state as last set; at start GL's initial values, but for the viewport, which
  // starts at the window's size in GL and at (0, 0, 0, 0) here.
  std::array<GLfloat, 4> ClearColor() const { return State.ClearColor; } // (0, 0, 0, 0) at start
  GLdouble ClearDepth() const { return State.ClearDepth; }               // 1 at start
  GLenum DepthFunc() const { return State.DepthFunc; }                   // GL_LESS at start
  // The source and destination factors; GL_ONE and GL_ZERO at start.
  std::array<GLenum, 2> BlendFunc() const { return State.BlendFunc; }
  GLenum ShadeModel() const { return State.ShadeModel; } // GL_SMOOTH at start
  GLenum Hint(GLenum Target) const;                      // GL_DONT_CARE at start
  std::array<GLint, 4> Viewport() const { return State.Viewport; }

  // Each entry point logs its call; its body is in gl_recording.cpp. glReadPixels leaves the
  // pixels as they are.
#define VYR_GL_ENTRY(Result, Name, Params, Args, Empty) Result Name Params override;
#include "render/gl_entry_points.h"

private:
  // What glPushAttrib saves and glPopAttrib gives back, as far as it is tracked.
  struct TState {
    std::set<GLenum> Global;                           // enabled capabilities
    std::array<std::set<GLenum>, UnitCount> PerUnit{}; // enabled per-unit capabilities
    std::array<GLuint, UnitCount> Bound2D{};
    std::array<GLfloat, 4> Color{1, 1, 1, 1};
    GLenum MatrixMode = GL_MODELVIEW;
    int ActiveUnit = 0;
    std::array<GLfloat, 4> ClearColor{0, 0, 0, 0};
    GLdouble ClearDepth = 1;
    GLenum DepthFunc = GL_LESS;
    std::array<GLenum, 2> BlendFunc{GL_ONE, GL_ZERO};
    GLenum ShadeModel = GL_SMOOTH;
    std::map<GLenum, GLenum> Hints;
    std::array<GLint, 4> Viewport{};
  };

  void Log(std::string Call);
  void SetEnabled(GLenum Cap, bool On);
  TUpload Copy(GLenum Target, GLint InternalFormat, GLsizei Width, GLsizei Height, GLenum Format,
               GLenum Type, const void* Pixels) const;

  std::vector<std::string> CallLog;
  TState State;
  std::vector<std::pair<GLbitfield, TState>> AttribStack;
  int AttribUnderflow = 0;
  std::map<GLenum, int> MatrixDepths;
  GLhandleARB Program = 0;
  GLint UnpackAlignment = 4;

  GLuint NextTextureName = 1;
  GLuint NextBufferName = 1;
  std::map<GLuint, std::vector<unsigned char>> BufferContents;
  std::map<GLenum, GLuint> BoundBuffers;
  GLhandleARB NextHandle = 1;
  std::map<std::pair<GLhandleARB, GLenum>, GLint> ObjectParameters;
  std::map<GLhandleARB, std::string> InfoLogs;
  std::map<GLhandleARB, std::string> ShaderSources;
  std::map<GLenum, std::string> Strings;
  std::map<GLenum, std::vector<GLint>> Integers;
  std::map<GLenum, std::vector<GLfloat>> Floats;
  TUpload LastMipmaps;
  TUpload LastTexImage;
};

} // namespace vyr

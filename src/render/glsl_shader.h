#pragma once
// GLSL programs from source files through the ARB shader objects. Failures end up as text in
// ErrorText, never as exceptions; the caller decides what to show.

#include "render/gl_interface.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vyr {

// The object's info log, empty when it has none.
std::string GetInfoLog(GLhandleARB Handle);
// Compile status (Compile true) or link status; 0 means failure.
int32_t GetObjectStatus(GLhandleARB Handle, bool Compile);

class TGLSL_Shader {
public:
  TGLSL_Shader(const std::string& FileName, bool AIsVertex);
  // ASource compiled with Switches, lines of #define, put after its #version line.
  TGLSL_Shader(std::string_view ASource, std::string_view Switches, bool AIsVertex);
  ~TGLSL_Shader();
  TGLSL_Shader(const TGLSL_Shader&) = delete;
  TGLSL_Shader& operator=(const TGLSL_Shader&) = delete;

  int64_t Handle = -1; // negative: none
  std::string ErrorText;
  bool IsVertex = false;
  std::string Source; // the text as read

private:
  void Compile(std::string_view Head, std::string_view Switches, std::string_view Rest);
};

class TGLSL_Program {
public:
  TGLSL_Program(const std::string& VertexFile, const std::string& FragmentFile);
  // The sources of Full, which read both, compiled with Switches (lines of #define).
  TGLSL_Program(const TGLSL_Program& Full, std::string_view Switches);
  virtual ~TGLSL_Program();
  TGLSL_Program(const TGLSL_Program&) = delete;
  TGLSL_Program& operator=(const TGLSL_Program&) = delete;

  virtual bool Enable();
  virtual bool Disable();
  // The program exists and linked: Enable then draws through it.
  bool Linked() const;
  // While the program is in use: whether the meshes drawn next have lighting switched off,
  // which GLSL 1.10 cannot read from the state. Nothing for a program that did not link.
  void SetUnlit(bool Unlit);

  std::unique_ptr<TGLSL_Shader> VertexShader;
  std::unique_ptr<TGLSL_Shader> FragmentShader;
  int64_t Handle = -1; // negative: none
  std::string ErrorText;

private:
  void Link();

  int32_t UnlitLocation = -2; // -2 not asked yet, -1 none
};

} // namespace vyr

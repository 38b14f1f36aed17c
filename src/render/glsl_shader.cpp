#include "render/glsl_shader.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace vyr {

namespace {

GLhandleARB AsGLHandle(int64_t Handle) {
  return static_cast<GLhandleARB>(Handle);
}

// The shader's text for a file that ReadWholeFile could not read. A read that fails part-way
// (EIO) ends short of the file's size and is reported as a short read; every other failure is the
// system's reason for the refused open.
std::string ReadErrorText(int Error) {
  if (Error == EIO) return "Read Size Is Different";
  return SystemErrorText(Error);
}

// Where the switches go: after the #version line, which must come before anything but comments,
// or at the start when there is none.
std::size_t SwitchesAt(std::string_view Source) {
  std::size_t Line = 0;
  while (Line < Source.size()) {
    const std::size_t Text = Source.find_first_not_of(" \t", Line);
    const std::size_t End = Source.find('\n', Line);
    const std::size_t Next = End == std::string_view::npos ? Source.size() : End + 1;
    if (Text != std::string_view::npos && Source.compare(Text, 8, "#version") == 0) return Next;
    Line = Next;
  }
  return 0;
}

} // namespace

std::string GetInfoLog(GLhandleARB Handle) {
  TGLInterface& G = GL();
  GLint Length = 0;
  G.glGetObjectParameterivARB(Handle, GL_OBJECT_INFO_LOG_LENGTH_ARB, &Length);
  if (Length < 1) return {};
  auto Buffer = std::make_unique<GLcharARB[]>(static_cast<std::size_t>(Length));
  GLsizei Written = 0;
  G.glGetInfoLogARB(Handle, Length, &Written, Buffer.get());
  // The text up to its terminating zero, never past the buffer.
  return std::string(Buffer.get(), ::strnlen(Buffer.get(), static_cast<std::size_t>(Length)));
}

int32_t GetObjectStatus(GLhandleARB Handle, bool Compile) {
  GLint Status = 0;
  GL().glGetObjectParameterivARB(
      Handle, Compile ? GL_OBJECT_COMPILE_STATUS_ARB : GL_OBJECT_LINK_STATUS_ARB, &Status);
  return Status;
}

TGLSL_Shader::TGLSL_Shader(const std::string& FileName, bool AIsVertex) : IsVertex(AIsVertex) {
  int Error = 0;
  if (!ReadWholeFile(FileName, Source, Error)) {
    ErrorText = ReadErrorText(Error);
    return;
  }
  if (Source.empty()) {
    ErrorText = "Shader File is Empty";
    return;
  }
  Compile(Source, {}, {});
}

TGLSL_Shader::TGLSL_Shader(std::string_view ASource, std::string_view Switches, bool AIsVertex)
    : IsVertex(AIsVertex), Source(ASource) {
  const std::size_t At = SwitchesAt(Source);
  Compile(std::string_view(Source).substr(0, At), Switches, std::string_view(Source).substr(At));
}

TGLSL_Shader::~TGLSL_Shader() {
  if (Handle < 0) return;
  GL().glDeleteObjectARB(AsGLHandle(Handle));
  Handle = -1;
}

// The file's bytes as one string, or the head, the switches and the rest as three; each with its
// exact length: no terminating zero is needed.
void TGLSL_Shader::Compile(std::string_view Head, std::string_view Switches,
                           std::string_view Rest) {
  TGLInterface& G = GL();
  Handle = G.glCreateShaderObjectARB(IsVertex ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
  // GL refuses a null string, even of length 0.
  const auto Text = [](std::string_view Part) { return Part.empty() ? "" : Part.data(); };
  const GLcharARB* Texts[3] = {Text(Head), Text(Switches), Text(Rest)};
  const GLint Lengths[3] = {static_cast<GLint>(Head.size()), static_cast<GLint>(Switches.size()),
                            static_cast<GLint>(Rest.size())};
  const GLsizei Count = Switches.empty() && Rest.empty() ? 1 : 3;
  G.glShaderSourceARB(AsGLHandle(Handle), Count, Texts, Lengths);
  G.glCompileShaderARB(AsGLHandle(Handle));
  if (GetObjectStatus(AsGLHandle(Handle), true) == 0) ErrorText = GetInfoLog(AsGLHandle(Handle));
}

TGLSL_Program::TGLSL_Program(const std::string& VertexFile, const std::string& FragmentFile) {
  VertexShader = std::make_unique<TGLSL_Shader>(VertexFile, true);
  if (!VertexShader->ErrorText.empty()) {
    ErrorText = VertexShader->ErrorText;
    VertexShader.reset();
    return;
  }
  FragmentShader = std::make_unique<TGLSL_Shader>(FragmentFile, false);
  if (!FragmentShader->ErrorText.empty()) {
    ErrorText = FragmentShader->ErrorText;
    FragmentShader.reset();
    return;
  }
  Link();
}

TGLSL_Program::TGLSL_Program(const TGLSL_Program& Full, std::string_view Switches) {
  if (Full.VertexShader == nullptr || Full.FragmentShader == nullptr) {
    ErrorText = "No Sources";
    return;
  }
  VertexShader = std::make_unique<TGLSL_Shader>(Full.VertexShader->Source, Switches, true);
  FragmentShader = std::make_unique<TGLSL_Shader>(Full.FragmentShader->Source, Switches, false);
  if (!VertexShader->ErrorText.empty() || !FragmentShader->ErrorText.empty()) {
    ErrorText = VertexShader->ErrorText + FragmentShader->ErrorText;
    return;
  }
  Link();
}

void TGLSL_Program::Link() {
  TGLInterface& G = GL();
  Handle = G.glCreateProgramObjectARB();
  G.glAttachObjectARB(AsGLHandle(Handle), AsGLHandle(VertexShader->Handle));
  G.glAttachObjectARB(AsGLHandle(Handle), AsGLHandle(FragmentShader->Handle));
  G.glLinkProgramARB(AsGLHandle(Handle));
  if (GetObjectStatus(AsGLHandle(Handle), false) == 0) ErrorText = GetInfoLog(AsGLHandle(Handle));
}

TGLSL_Program::~TGLSL_Program() {
  if (Handle >= 0) GL().glDeleteObjectARB(AsGLHandle(Handle));
  VertexShader.reset();
  FragmentShader.reset();
}

bool TGLSL_Program::Enable() {
  if (Handle < 0) return false;
  GL().glUseProgramObjectARB(AsGLHandle(Handle));
  return true;
}

bool TGLSL_Program::Disable() {
  if (Handle < 0) return false;
  GL().glUseProgramObjectARB(0);
  return true;
}

bool TGLSL_Program::Linked() const {
  return Handle >= 0 && GetObjectStatus(static_cast<GLhandleARB>(Handle), false) != 0;
}

void TGLSL_Program::SetUnlit(bool Unlit) {
  if (Handle < 0) return;
  if (UnlitLocation == -2) {
    if (!Linked()) {
      UnlitLocation = -1;
      return;
    }
    UnlitLocation = GL().glGetUniformLocationARB(AsGLHandle(Handle), "Unlit");
  }
  if (UnlitLocation >= 0) GL().glUniform1iARB(UnlitLocation, Unlit ? 1 : 0);
}

} // namespace vyr

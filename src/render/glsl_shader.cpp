#include "render/glsl_shader.h"

#include "platform/files.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vyr {

namespace {

GLhandleARB AsGLHandle(int64_t Handle) {
  return static_cast<GLhandleARB>(Handle);
}

// An open file descriptor that closes itself.
class TReadFile {
public:
  explicit TReadFile(const std::string& FileName) : Fd(::open(FileName.c_str(), O_RDONLY)) {}
  ~TReadFile() {
    if (Fd >= 0) ::close(Fd);
  }
  TReadFile(const TReadFile&) = delete;
  TReadFile& operator=(const TReadFile&) = delete;

  int Fd;
};

// Fills Buffer with up to Size bytes; false when a read call failed. Read counts what arrived.
bool ReadBytes(int Fd, char* Buffer, int32_t Size, int32_t& Read) {
  Read = 0;
  while (Read < Size) {
    const ssize_t N = ::read(Fd, Buffer + Read, static_cast<std::size_t>(Size - Read));
    if (N < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (N == 0) break;
    Read += static_cast<int32_t>(N);
  }
  return true;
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
  TReadFile File(FileName);
  if (File.Fd < 0) {
    ErrorText = SystemErrorText(errno);
    return;
  }
  struct stat Info {};
  if (::fstat(File.Fd, &Info) != 0) {
    ErrorText = SystemErrorText(errno);
    return;
  }
  // A folder opens here but is no source file: refused like a failed open.
  if (S_ISDIR(Info.st_mode)) {
    ErrorText = SystemErrorText(EISDIR);
    return;
  }
  const off_t End = ::lseek(File.Fd, 0, SEEK_END);
  if (End < 1) {
    ErrorText = "Shader File is Empty";
    return;
  }
  // The size is a signed 32-bit count; a larger file is refused before any buffer is taken.
  if (End > INT32_MAX) {
    ErrorText = SystemErrorText(EFBIG);
    return;
  }
  const auto Size = static_cast<int32_t>(End);
  ::lseek(File.Fd, 0, SEEK_SET);
  auto Source = std::make_unique<char[]>(static_cast<std::size_t>(Size));
  int32_t Read = 0;
  if (!ReadBytes(File.Fd, Source.get(), Size, Read)) ErrorText = "Unable to Read File";
  // Checked after the read in every case, so a failed read that also came short reports this.
  if (Read != Size) ErrorText = "Read Size Is Different";
  if (!ErrorText.empty()) return;
  Compile(Source, Size);
}

TGLSL_Shader::~TGLSL_Shader() {
  if (Handle < 0) return;
  GL().glDeleteObjectARB(AsGLHandle(Handle));
  Handle = -1;
}

void TGLSL_Shader::Compile(std::unique_ptr<char[]>& Source, int32_t Size) {
  TGLInterface& G = GL();
  Handle = G.glCreateShaderObjectARB(IsVertex ? GL_VERTEX_SHADER_ARB : GL_FRAGMENT_SHADER_ARB);
  // The bytes as read, with their exact length: no terminating zero is needed.
  const GLcharARB* Text = Source.get();
  const GLint Length = Size;
  G.glShaderSourceARB(AsGLHandle(Handle), 1, &Text, &Length);
  G.glCompileShaderARB(AsGLHandle(Handle));
  Source.reset();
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

} // namespace vyr

namespace vyr {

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

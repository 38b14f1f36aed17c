#include "tools/vyr_convert/checked_io_system.h"

#include "platform/files.h"

#include <assimp/IOStream.hpp>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace vyr {

namespace {

class TCheckedStream : public Assimp::IOStream {
public:
  TCheckedStream(std::FILE* AFile, std::string APath, std::shared_ptr<std::string> AFailure)
      : File(AFile), Path(std::move(APath)), Failure(std::move(AFailure)) {}
  // Exporters delete their streams rather than close them through the system: the last
  // buffered bytes are written here.
  ~TCheckedStream() override {
    if (std::fclose(File) != 0) Fail(errno);
  }
  TCheckedStream(const TCheckedStream&) = delete;
  TCheckedStream& operator=(const TCheckedStream&) = delete;

  size_t Read(void* Buffer, size_t Size, size_t Count) override {
    return std::fread(Buffer, Size, Count, File);
  }
  size_t Write(const void* Buffer, size_t Size, size_t Count) override {
    const size_t Done = std::fwrite(Buffer, Size, Count, File);
    if (Done != Count) Fail(errno);
    return Done;
  }
  aiReturn Seek(size_t Offset, aiOrigin Origin) override {
    const int Whence = Origin == aiOrigin_SET   ? SEEK_SET
                       : Origin == aiOrigin_CUR ? SEEK_CUR
                                                : SEEK_END;
    return std::fseek(File, static_cast<long>(Offset), Whence) == 0 ? aiReturn_SUCCESS
                                                                    : aiReturn_FAILURE;
  }
  size_t Tell() const override { return static_cast<size_t>(std::ftell(File)); }
  size_t FileSize() const override {
    struct stat Info {};
    return fstat(fileno(File), &Info) == 0 ? static_cast<size_t>(Info.st_size) : 0;
  }
  void Flush() override {
    if (std::fflush(File) != 0) Fail(errno);
  }

private:
  void Fail(int Error) {
    if (Failure->empty()) *Failure = Path + ": " + SystemErrorText(Error);
  }

  std::FILE* File;
  std::string Path;
  std::shared_ptr<std::string> Failure;
};

} // namespace

bool TCheckedIOSystem::Exists(const char* File) const {
  struct stat Info {};
  return stat(File, &Info) == 0;
}

Assimp::IOStream* TCheckedIOSystem::Open(const char* File, const char* Mode) {
  std::FILE* F = std::fopen(File, Mode);
  if (F == nullptr) {
    // Reads that find nothing are the library asking; a write that cannot open is a failure.
    if (Mode[0] == 'w' && Failure->empty())
      *Failure = std::string(File) + ": " + SystemErrorText(errno);
    return nullptr;
  }
  return new TCheckedStream(F, File, Failure);
}

void TCheckedIOSystem::Close(Assimp::IOStream* Stream) {
  delete Stream;
}

} // namespace vyr

/*
 * Gives the asset library's exporters streams that write to temporary files and report failures to
 * a shared TOutputFiles. Open creates the temporary and wraps it in a TCheckedStream, whose
 * destructor flushes, closes and reports the result under the stream's index. After the export the
 * caller's Commit renames the files if no failure was recorded, or else Discard removes them. The
 * streams have to be destroyed before Commit, which counts a file still open as a failure.
 */
#include "tools/vyr_convert/checked_io_system.h"

#include "platform/atomic_file.h"
#include "platform/files.h"

#include <assimp/IOStream.hpp>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace vyr {

namespace {

// Owns File, and shares Files so that the list is still there when the stream ends. Index is the
// file's place in that list.
class TCheckedStream : public Assimp::IOStream {
public:
  TCheckedStream(std::FILE* AFile, std::shared_ptr<TOutputFiles> AFiles, int AIndex)
      : File(AFile), Files(std::move(AFiles)), Index(AIndex) {}
  // Exporters delete their streams rather than close them through the system: the last
  // buffered bytes are written here, and the file is flushed to the disk before it may be
  // renamed over its target.
  ~TCheckedStream() override {
    // fflush comes first because fsync reaches only the bytes that have left the stdio buffer.
    const bool Flushed = std::fflush(File) == 0 && fsync(fileno(File)) == 0;
    int Error = Flushed ? 0 : errno;
    // The file is closed even after a failed flush, but the flush's error is the one kept.
    if (std::fclose(File) != 0 && Flushed) Error = errno;
    Files->Closed(Index, Error);
  }
  TCheckedStream(const TCheckedStream&) = delete;
  TCheckedStream& operator=(const TCheckedStream&) = delete;

  size_t Read(void*, size_t, size_t) override { return 0; }
  size_t Write(const void* Buffer, size_t Size, size_t Count) override {
    const size_t Done = std::fwrite(Buffer, Size, Count, File);
    // Recorded here as well as returned, for the writers that ignore the count.
    if (Done != Count) Files->Failed(Index, errno);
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
    if (std::fflush(File) != 0) Files->Failed(Index, errno);
  }

private:
  std::FILE* File;
  std::shared_ptr<TOutputFiles> Files;
  int Index;
};

} // namespace

void TOutputFiles::Fail(const std::string& Path, int Error) {
  // Only the first failure is kept; later calls do not replace its reason.
  if (Failure.empty()) Failure = Path + ": " + SystemErrorText(Error);
}

int TOutputFiles::Create(const std::string& Target, int& Fd) {
  TFile F;
  F.Target = Target;
  int Error = 0;
  Fd = CreateTemporaryFor(Target, F.Temp, Error);
  if (Fd < 0) {
    Fail(Target, Error);
    return -1;
  }
  Files.push_back(std::move(F));
  // The index stays valid while the list grows, up to the Discard that empties it.
  return static_cast<int>(Files.size()) - 1;
}

void TOutputFiles::Failed(int Index, int Error) {
  Fail(Files[static_cast<std::size_t>(Index)].Target, Error);
}

void TOutputFiles::Closed(int Index, int Error) {
  TFile& F = Files[static_cast<std::size_t>(Index)];
  // Cleared on failure too: Open says only whether the stream is finished with the file, not
  // whether its writes succeeded.
  F.Open = false;
  if (Error != 0) Fail(F.Target, Error);
}

bool TOutputFiles::Commit(const std::string& Main) {
  for (const TFile& F : Files)
    if (F.Open && Failure.empty()) Failure = F.Target + ": not closed by the exporter";
  if (!Failure.empty()) {
    Discard();
    return false;
  }
  // Main last, so that its new version is never seen beside old files of its own.
  for (bool Last : {false, true})
    for (TFile& F : Files) {
      // The first pass skips Main and the second skips all but Main. With a.gltf as Main, a.bin is
      // renamed first and a.gltf after it.
      if ((F.Target == Main) != Last || F.Temp.empty()) continue;
      int Error = 0;
      if (!ReplaceWithTemporary(F.Temp, F.Target, Error)) Fail(F.Target, Error);
      // An empty Temp marks the file as dealt with, so that Discard does not unlink it.
      F.Temp.clear();
    }
  Discard();
  return Failure.empty();
}

void TOutputFiles::Discard() {
  for (TFile& F : Files)
    if (!F.Temp.empty()) unlink(F.Temp.c_str());
  // With the list empty, the destructor's own Discard has nothing left to do after a Commit.
  Files.clear();
}

bool TCheckedIOSystem::Exists(const char* File) const {
  struct stat Info {};
  return stat(File, &Info) == 0;
}

Assimp::IOStream* TCheckedIOSystem::Open(const char* File, const char* Mode) {
  // The exporters only write; reads are the library asking for files that are not there.
  if (Mode[0] != 'w') return nullptr;
  int Fd = -1;
  const int Index = Files->Create(File, Fd);
  if (Index < 0) return nullptr;
  // On success the stream owns Fd and fclose closes it; on failure Fd still has to be closed here.
  std::FILE* F = fdopen(Fd, "wb");
  if (F == nullptr) {
    // errno is read before close, which could change it.
    Files->Closed(Index, errno);
    close(Fd);
    return nullptr;
  }
  return new TCheckedStream(F, Files, Index);
}

void TCheckedIOSystem::Close(Assimp::IOStream* Stream) {
  // The destructor does the flushing and reporting, so a stream ends the same way whether the
  // exporter deletes it or closes it here.
  delete Stream;
}

} // namespace vyr

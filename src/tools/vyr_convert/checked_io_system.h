#pragma once
// File access for the asset library's exporters that writes each file whole or not at all, and
// remembers the first failed write. Every file an export writes goes first to a temporary file
// beside its target; only once the whole export succeeded are they renamed over their targets,
// so that a failure leaves the old outputs as they were. Some of the library's writers (OBJ, PLY,
// STL) do not look at what their writes return, and a full disk often shows only when a file is
// flushed.

#include <assimp/IOSystem.hpp>
#include <memory>
#include <string>
#include <vector>

namespace vyr {

// The files of one export. Whatever is not committed is removed when this ends.
class TOutputFiles {
public:
  TOutputFiles() = default;
  TOutputFiles(const TOutputFiles&) = delete;
  TOutputFiles& operator=(const TOutputFiles&) = delete;
  ~TOutputFiles() { Discard(); }

  // Renames every file over its target, Main last; false with Failure when a write failed or a
  // file was left open, and then nothing is renamed.
  bool Commit(const std::string& Main);
  void Discard();

  std::string Failure; // "PATH: reason" of the first failure, else empty

  // For the streams: a new temporary file for Target, its place in the list, or -1 with Failure;
  // then a write that failed, and the file's close (Error 0 when all of it reached the disk).
  int Create(const std::string& Target, int& Fd);
  void Failed(int Index, int Error);
  void Closed(int Index, int Error);

private:
  struct TFile {
    std::string Target, Temp;
    bool Open = true;
  };
  std::vector<TFile> Files;
  void Fail(const std::string& Path, int Error);
};

class TCheckedIOSystem : public Assimp::IOSystem {
public:
  // The exporter owns the system; the caller keeps Files to commit them after the export.
  explicit TCheckedIOSystem(std::shared_ptr<TOutputFiles> AFiles) : Files(std::move(AFiles)) {}

  bool Exists(const char* File) const override;
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* File, const char* Mode = "rb") override;
  void Close(Assimp::IOStream* Stream) override;

private:
  std::shared_ptr<TOutputFiles> Files;
};

} // namespace vyr

#pragma once
// File access for the asset library's exporters that keeps what they write in memory, by path,
// so that an output can be finished before it reaches the disk.

#include <assimp/IOSystem.hpp>
#include <map>
#include <memory>
#include <string>

namespace vyr {

using TFilesInMemory = std::map<std::string, std::string>; // path -> bytes

class TMemoryIOSystem : public Assimp::IOSystem {
public:
  // The exporter owns the system; the caller keeps Files to read them after the export.
  explicit TMemoryIOSystem(std::shared_ptr<TFilesInMemory> AFiles) : Files(std::move(AFiles)) {}

  bool Exists(const char* File) const override { return Files->count(File) != 0; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* File, const char* Mode = "rb") override;
  void Close(Assimp::IOStream* Stream) override;

private:
  std::shared_ptr<TFilesInMemory> Files;
};

} // namespace vyr

#pragma once
// File access for the asset library's exporters that remembers the first failed write. Some of
// its writers (OBJ, PLY, STL) do not look at what their writes return, and a full disk often
// shows only when a file is closed.

#include <assimp/IOSystem.hpp>
#include <memory>
#include <string>

namespace vyr {

class TCheckedIOSystem : public Assimp::IOSystem {
public:
  // The exporter owns the system; the caller keeps Failure to read it after the export.
  explicit TCheckedIOSystem(std::shared_ptr<std::string> AFailure) : Failure(std::move(AFailure)) {}

  bool Exists(const char* File) const override;
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* File, const char* Mode = "rb") override;
  void Close(Assimp::IOStream* Stream) override;

private:
  std::shared_ptr<std::string> Failure; // "PATH: reason" of the first failure, else empty
};

} // namespace vyr

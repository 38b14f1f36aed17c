#include "tools/vyr_convert/memory_io_system.h"

#include <assimp/IOStream.hpp>
#include <cstring>

namespace vyr {

namespace {

class TMemoryStream : public Assimp::IOStream {
public:
  // Files stays alive while the stream is: the exporters delete their streams themselves.
  TMemoryStream(std::shared_ptr<TFilesInMemory> AFiles, std::string& ABytes)
      : Files(std::move(AFiles)), Bytes(ABytes) {}

  size_t Read(void*, size_t, size_t) override { return 0; }
  size_t Write(const void* Buffer, size_t Size, size_t Count) override {
    const size_t Length = Size * Count;
    if (Bytes.size() < At + Length) Bytes.resize(At + Length);
    if (Length > 0) std::memcpy(Bytes.data() + At, Buffer, Length);
    At += Length;
    return Count;
  }
  aiReturn Seek(size_t Offset, aiOrigin Origin) override {
    const size_t Base = Origin == aiOrigin_SET ? 0 : Origin == aiOrigin_CUR ? At : Bytes.size();
    if (Base + Offset > Bytes.size()) return aiReturn_FAILURE;
    At = Base + Offset;
    return aiReturn_SUCCESS;
  }
  size_t Tell() const override { return At; }
  size_t FileSize() const override { return Bytes.size(); }
  void Flush() override {}

private:
  std::shared_ptr<TFilesInMemory> Files;
  std::string& Bytes;
  size_t At = 0;
};

} // namespace

Assimp::IOStream* TMemoryIOSystem::Open(const char* File, const char* Mode) {
  // The exporters only write; reads are the library asking for files that are not there.
  if (Mode[0] != 'w') return nullptr;
  std::string& Bytes = (*Files)[File];
  Bytes.clear();
  return new TMemoryStream(Files, Bytes);
}

void TMemoryIOSystem::Close(Assimp::IOStream* Stream) {
  delete Stream;
}

} // namespace vyr

#include "model/vyr_file.h"

#include "model/model_block_reader.h"
#include "model/tokenizer.h"
#include "model/vyr_vocabulary.h"
#include "platform/ascii_text.h"
#include "platform/files.h"
#include "platform/mapped_file.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace vyr {

bool IsBinaryModelHeader(std::string_view FirstBytes) {
  return FirstBytes.size() >= 5 && SameTextAscii(FirstBytes.substr(0, 5), BinaryFileTag);
}

void TDrovanVyrFile::LoadFromFile(const std::string& AFileName) {
  ForgetLastLoad();
  std::string Head;
  if (!ReadFirstBytes(AFileName, 5, Head, OpenError)) return;
  if (IsBinaryModelHeader(Head)) {
    BinaryRefused = true;
    return;
  }
  // Mapped in place of a copy; what cannot be mapped (a file of /proc) is read.
  TMappedFile Mapped;
  if (Mapped.Map(AFileName, OpenError)) {
    if (Progress != nullptr) Progress->TotalBytes = Mapped.Size();
    TLoadState State(std::move(Mapped));
    ReadMappedModels(State, AFileName);
    return;
  }
  if (OpenError != 0) return;
  TByteBuffer Text;
  if (!ReadWholeFile(AFileName, Text, OpenError)) return;
  if (Progress != nullptr) Progress->TotalBytes = Text.Size();
  TLoadState State(std::move(Text));
  ReadModels(State, AFileName);
}

// A file that shrank while it was read gave zero bytes for what was gone: what was read from
// it is dropped, and the load fails as a read that the system broke off.
void TDrovanVyrFile::ReadMappedModels(TLoadState& State, const std::string& AFileName) {
  const std::size_t Before = Models.size();
  const std::string NameBefore = FileName;
  const auto DropIfLost = [&] {
    if (!State.Lines.TextLost()) return false;
    for (std::size_t I = Before; I < Models.size(); ++I)
      Models[I].reset(); // in order, as Clear frees them
    Models.resize(Before);
    FileName = NameBefore;
    Loaded = false;
    LoadReport = {};
    LastLineRead = -1;
    OpenError = EIO;
    return true;
  };
  try {
    ReadModels(State, AFileName);
  } catch (...) {
    if (DropIfLost()) return;
    throw;
  }
  DropIfLost();
}

void TDrovanVyrFile::LoadFromBytes(std::string_view Bytes, const std::string& AFileName) {
  ForgetLastLoad();
  if (IsBinaryModelHeader(Bytes)) {
    BinaryRefused = true;
    return;
  }
  TByteBuffer Text;
  try {
    Text.Resize(Bytes.size());
  } catch (const std::bad_alloc&) {
    OpenError = ENOMEM; // as the read of a file that memory cannot hold
    return;
  }
  if (!Bytes.empty()) std::memcpy(Text.Data(), Bytes.data(), Bytes.size());
  if (Progress != nullptr) Progress->TotalBytes = Text.Size();
  TLoadState State(std::move(Text));
  ReadModels(State, AFileName);
}

void TDrovanVyrFile::ForgetLastLoad() {
  Loaded = false;
  OpenError = 0;
  BinaryRefused = false;
  LoadReport = {};
  LastLineRead = -1;
}

void TDrovanVyrFile::ReadModels(TLoadState& State, const std::string& AFileName) {
  if (State.Lines.TooManyLines()) {
    // Lines are numbered with 32 bits: such a file is refused as too large to open.
    OpenError = EFBIG;
    return;
  }
  FileName = AFileName;
  State.Progress = Progress;
  try {
    // At least one line is read: an empty file raises the index error for line 0.
    do {
      TokenizeLine(State.Lines[State.LineIndex], State.Tokens);
      if (!State.Tokens.Empty() && IsKeyword(TKeyword::Model, State.Tokens))
        ReadModelBlock(*AddModel(), State);
      if (State.Stop) break;
      ++State.LineIndex;
      NoteProgress(State);
    } while (State.LineIndex < State.Lines.Count());
  } catch (...) {
    LastLineRead = State.Lines.LastIndex(); // the error's own text stays as it is
    throw;
  }

  // A report stops the load, so no read that raises follows it.
  LoadReport = std::move(State.Report);
  if (!State.Stop) ArrangeModels();
  if (!State.Stop) Loaded = true;
}

TDrovanVyrModel* TDrovanVyrFile::AddModel() {
  Models.push_back(std::make_unique<TDrovanVyrModel>(this));
  return Models.back().get();
}

void TDrovanVyrFile::Clear() {
  FreeInOrder(Models);
}

void TDrovanVyrFile::ReleaseTextures() {
  for (const auto& Model : Models)
    for (const auto& Material : Model->Materials)
      for (const auto& Layer : Material->Textures)
        Layer->Texture = TTextureHandle();
}

// The first model stays at the origin; every further one is drawn at its centre's offset from
// the first model's centre. Drawing turns model space (Z up) into drawing space (Y up) as
// (x, y, z) -> (x, z, -y), so the offset is turned the same way.
void TDrovanVyrFile::ArrangeModels() {
  TVector3 C0;
  for (std::size_t I = 0; I < Models.size(); ++I) {
    TDrovanVyrModel& M = *Models[I];
    M.Placement = IdentityMatrix;
    const TVector3 C = Vector3ExtToVector3(M.Center);
    if (I == 0) {
      C0 = C;
      continue;
    }
    const TVector3 D = SubtractVector3(C, C0);
    SetTranslation(M.Placement, Vector3(D.X, D.Z, -D.Y));
  }
}

} // namespace vyr

/*
 * OpenModel settles how a path is read, and LoadOpenedModel acts on that: an empty Imported means
 * the file itself is loaded, a set one means the converted text is loaded from memory. In both
 * cases BeginLoad runs on the texture source before the document load starts.
 */
#include "app/model_open.h"

#include "platform/files.h"
#include "platform/memory_file.h"

#include <chrono>
#include <memory>
#include <vector>

namespace vyr {

std::string ImportHelperPath() {
  return ExeFolder() + "/vyr-import";
}

TModelOpen OpenModel(const std::string& Path, bool Imports) {
  TModelOpen Open;
  Open.Path = Path;
  if (!Imports || !IsImportedFormat(Path)) return Open;
  const auto Start = std::chrono::steady_clock::now();
  Open.Imported = ImportForeignModel(ImportHelperPath(), Path);
  Open.ImportSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  return Open;
}

TLoadResult LoadOpenedModel(const TModelOpen& Open, TDrovanVyrFile& Document,
                            TRegistryTextureSource& Source) {
  if (!Open.Imported) {
    Source.BeginLoad(Open.Path);
    return LoadDocument(Open.Path, Document);
  }
  const TForeignModel& Model = *Open.Imported;
  Source.BeginLoad(Model.Path);
  // The images are read while the document loads, from files in memory held until then.
  std::vector<std::unique_ptr<TMemoryFile>> Held;
  for (const auto& [Name, Bytes] : Model.Images) {
    // Held owns the files until the function returns; releasing one earlier would take away the
    // path given to SupplyImage before the load has read it.
    Held.push_back(std::make_unique<TMemoryFile>(Bytes));
    // An image whose memory file did not open is skipped, and the load goes on.
    if (Held.back()->IsOpen()) Source.SupplyImage(Name, Held.back()->Path());
  }
  const TLoadResult Result = LoadDocumentFromBytes(Model.Text, Model.Path, Document);
  Document.FileName = Open.Path; // what the overlay names: the file opened
  return Result;
}

} // namespace vyr

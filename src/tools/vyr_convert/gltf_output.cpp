/*
 * Exports a scene to glTF in memory, edits the resulting JSON and hands back the finished files by
 * path. The library's writer fills a map of files; the JSON is parsed from it, and the buffer's
 * bytes are moved out of it. Node matrices, empty buffers, images and extras are then handled in
 * that order, before the result is packed as one GLB or dumped as text beside its buffer.
 */
#include "tools/vyr_convert/gltf_output.h"

#include "tools/vyr_convert/glb_container.h"
#include "tools/vyr_convert/gltf_finish.h"
#include "tools/vyr_convert/gltf_images.h"

#include <assimp/Exporter.hpp>
#include <filesystem>

namespace fs = std::filesystem;

namespace vyr {

namespace {

// The file of the first buffer among what the writer wrote, as (path, bytes); nothing when it
// has none.
TFilesInMemory::value_type* BufferFile(const TJson& Gltf, const std::string& Output,
                                       TFilesInMemory& Written) {
  if (!Gltf.contains("buffers") || Gltf["buffers"].empty()) return nullptr;
  const TJson& Uri = Gltf["buffers"][0]["uri"];
  if (!Uri.is_string()) return nullptr;
  for (auto& File : Written)
    if (File.first != Output && fs::path(File.first).filename() == Uri.get<std::string>())
      return &File;
  return nullptr;
}

} // namespace

bool GltfFiles(const aiScene& Scene, const std::string& Output, bool Binary,
               const TGltfExtras* Extras, TFilesInMemory& Files, std::vector<std::string>& Warnings,
               std::string& Error) {
  const auto Written = std::make_shared<TFilesInMemory>();
  {
    // The exporter deletes its IO system when this scope ends; the shared pointer keeps the
    // written files alive beyond it.
    Assimp::Exporter Exporter;
    Exporter.SetIOHandler(new TMemoryIOSystem(Written));
    if (Exporter.Export(&Scene, "gltf2", Output, 0) != AI_SUCCESS) {
      Error = Exporter.GetErrorString();
      return false;
    }
  }
  // Parsing without exceptions gives a discarded value for bad or empty text, which the next check
  // turns into an error.
  TJson Gltf = TJson::parse((*Written)[Output], nullptr, false);
  if (Gltf.is_discarded() || !Gltf.is_object()) {
    Error = "the library's glTF writer wrote no JSON";
    return false;
  }
  // Looked up before LeaveOutEmptyBuffers, which may erase the entry whose URI names the file.
  TFilesInMemory::value_type* Buffer = BufferFile(Gltf, Output, *Written);
  RestoreNodeMatrices(Gltf, Scene);
  if (LeaveOutEmptyBuffers(Gltf))
    Warnings.push_back("no triangles: the scene written holds nodes only");
  Files.clear();
  std::string Bytes = Buffer != nullptr ? std::move(Buffer->second) : std::string();
  // For a GLB this appends to Bytes, so it must come before PackGlb takes them; the returned
  // indices are what AddExtras needs.
  const std::vector<int> Images = EmbedImages(Gltf, Scene, Binary ? &Bytes : nullptr);
  if (Extras != nullptr) AddExtras(Gltf, *Extras, Images);
  if (Binary) {
    std::optional<std::string> Glb = PackGlb(Gltf, std::move(Bytes));
    if (!Glb) {
      Error = "larger than a GLB file holds (4 GiB)";
      return false;
    }
    Files[Output] = std::move(*Glb);
    return true;
  }
  // Invalid UTF-8 in a name is replaced instead of making dump throw.
  Files[Output] = Gltf.dump(2, ' ', false, TJson::error_handler_t::replace) + "\n";
  // A buffer dropped from the JSON gets no file either.
  if (Gltf.contains("buffers") && Buffer != nullptr) Files[Buffer->first] = std::move(Bytes);
  return true;
}

} // namespace vyr

/*
 * Converts a model of another format in a helper process and takes the result back in memory.
 * ImportForeignModel runs the helper program and decodes what it returned; ForeignModelResult, on
 * the helper's side, does the import and encodes the result, so the two must agree on that
 * encoding. A failed import travels inside the result, while a helper that ended badly or sent
 * damaged data gets its message here. The extension list tells which files can take this path.
 */
#include "import/foreign_model.h"

#include "import/formats.h"
#include "import/import_child.h"
#include "platform/ascii_text.h"
#include "platform/child_process.h"
#include "platform/files.h"

#include <algorithm>
#include <assimp/Importer.hpp>
#include <filesystem>

namespace fs = std::filesystem;

namespace vyr {

namespace {

// The helper's own limit: the import's, and time to start and to hand over the result.
constexpr double HelperExtraSeconds = 30;

// A bare file name has an empty parent path; "." keeps the paths built from it in the current
// folder.
std::string FolderOf(const fs::path& Input) {
  const std::string Folder = Input.parent_path().string();
  return Folder.empty() ? "." : Folder;
}

// vyr-convert's texture folder for an output beside the input: NAME_textures.
std::string TextureFolderName(const fs::path& Input) {
  return Input.stem().string() + "_textures";
}

TImportResult NotRead(const std::string& Input, int Error) {
  TImportResult R;
  R.Status = InputNotReadStatus;
  R.Message = Input + ": not read: " + SystemErrorText(Error);
  return R;
}

} // namespace

const std::vector<std::string>& ImportedExtensions() {
  static const std::vector<std::string> Extensions = [] {
    Assimp::Importer Importer;
    std::string List;
    Importer.GetExtensionList(List);
    // "*.3ds;*.obj;..."
    std::vector<std::string> Found;
    std::size_t Start = 0;
    // The last item has no ';' after it: End is then the list's size and Start passes it, which
    // ends the loop.
    while (Start <= List.size()) {
      const std::size_t End = std::min(List.find(';', Start), List.size());
      std::string Item = AsciiLowerCase(List.substr(Start, End - Start));
      Start = End + 1;
      if (Item.rfind("*.", 0) == 0) Item.erase(0, 2);
      if (Item.empty() || Item == VyrExtension) continue;
      if (std::find(Found.begin(), Found.end(), Item) == Found.end()) Found.push_back(Item);
    }
    return Found;
  }();
  return Extensions;
}

bool IsImportedFormat(const std::string& Path) {
  const std::string Extension = ExtensionOf(Path);
  const std::vector<std::string>& Known = ImportedExtensions();
  return !Extension.empty() && std::find(Known.begin(), Known.end(), Extension) != Known.end();
}

std::string ForeignModelResult(const std::string& Input) {
  // The library would wait on a FIFO for ever and take a folder for an empty scene.
  if (const TRegularFile File(Input); !File.IsOpen())
    return EncodeImportResult(NotRead(Input, File.Error));
  const fs::path In(Input);
  TTextureFolder Textures((fs::path(FolderOf(In)) / TextureFolderName(In)).string(), FolderOf(In));
  Textures.OnDisk = false;
  TImportOptions Options;
  Options.Input = Input;
  return EncodeImportResult(ImportInChild(Options, Textures));
}

TForeignModel ImportForeignModel(const std::string& Helper, const std::string& Input) {
  const fs::path In(Input);
  TForeignModel Model;
  // models/car.obj gives models/car.txt; the name is only computed, no such file is made.
  Model.Path =
      (fs::path(FolderOf(In)) / (In.stem().string() + "." + std::string(VyrExtension))).string();
  TChildLimits Limits;
  Limits.Seconds = DefaultTimeoutSeconds + HelperExtraSeconds;
  const TChildOutcome Outcome = RunProgram({Helper, Input}, Limits);
  const std::string Failed = Input + ": the import failed (";
  if (Outcome.End != TChildEnd::Finished) {
    Model.Failure = Failed + ChildEndText(Outcome, Limits) + ")";
    return Model;
  }
  std::optional<TImportResult> R = DecodeImportResult(Outcome.Result);
  if (!R) {
    Model.Failure = Failed + "its result came back damaged)";
    return Model;
  }
  // Taken before the status is looked at, so a failed import still hands over its warnings.
  Model.Warnings = std::move(R->Warnings);
  if (R->Status != ConvertedStatus) {
    Model.Failure = std::move(R->Message);
    return Model;
  }
  Model.Text = std::move(R->Text);
  // Keys are relative to the folder of Model.Path: a.png of car.obj becomes car_textures/a.png.
  for (TFolderImage& Image : R->Images)
    Model.Images[TextureFolderName(In) + "/" + Image.Name] = std::move(Image.Bytes);
  return Model;
}

} // namespace vyr

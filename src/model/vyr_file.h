#pragma once
// The document: one model text file read into its models.

#include "model/load_state.h"
#include "model/object_graph.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

class TModelTextureSource;

class TDrovanVyrFile {
public:
  // Texture layers get their images from Source; without one, no image is loaded.
  explicit TDrovanVyrFile(TModelTextureSource* Source = nullptr) : TextureSource(Source) {}
  ~TDrovanVyrFile() { Clear(); }
  TDrovanVyrFile(const TDrovanVyrFile&) = delete;
  TDrovanVyrFile& operator=(const TDrovanVyrFile&) = delete;

  // Appends the models of the file. Raises the conversion and list index errors of the lines it
  // reads; the document then keeps what was read and stays not loaded.
  void LoadFromFile(const std::string& AFileName);
  // The same from bytes in memory, as if a file named AFileName held them: the same models,
  // outcome, errors and line numbers.
  void LoadFromBytes(std::string_view Bytes, const std::string& AFileName);
  TDrovanVyrModel* AddModel();
  // Frees the models in order; FileName and Loaded stay.
  void Clear();
  // Hands back every layer's texture in the order Clear would: the rest of the document then
  // holds nothing of the GL context and may be freed on another thread.
  void ReleaseTextures();
  void ArrangeModels();

  std::string FileName = "UNTITLED";
  bool Loaded = false;
  std::vector<std::unique_ptr<TDrovanVyrModel>> Models;
  float Scale = 1.0f;

  TModelTextureSource* TextureSource;
  // Told how far the load has read at the end of each block; a request to give up there raises
  // TLoadCancelled. None: the load tells no one.
  TLoadProgress* Progress = nullptr;

  // Why the last load did not succeed, for tools: the file could not be opened (errno), it was
  // refused as binary, or a block was not closed (the first report).
  int OpenError = 0;
  bool BinaryRefused = false;
  TLoadReport LoadReport;
  // The line (from 0) that the load was reading when it raised an error; -1 when none.
  int32_t LastLineRead = -1;

private:
  void ForgetLastLoad();
  void ReadModels(TLoadState& State, const std::string& AFileName);
  void ReadMappedModels(TLoadState& State, const std::string& AFileName);
};

// The binary file tag in the first five bytes, any case.
bool IsBinaryModelHeader(std::string_view FirstBytes);

} // namespace vyr

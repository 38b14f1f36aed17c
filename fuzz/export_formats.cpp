/*
 * Turns one loaded document into an Assimp scene, checks the numbers in it, then exports that same
 * scene to glTF, GLB, OBJ, PLY and STL in memory. The scene is checked first, so that a bad number
 * is reported as a position, weight or matrix before any exporter sees it. Text outputs are
 * searched for words, while STL and PLY are decoded far enough to find their floats. Every failure
 * goes through Finding, which does not return, so the code after a check may rely on it.
 */
#include "export_formats.h"

#include "import/formats.h"
#include "tools/vyr_convert/gltf_output.h"
#include "tools/vyr_convert/scene_export.h"
#include "tools/vyr_convert/vyr_to_scene.h"

#include <algorithm>
#include <assimp/Exporter.hpp>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Prints before aborting, since the abort is what makes the fuzzer keep the input.
[[noreturn]] void Finding(const std::string& What) {
  std::fprintf(stderr, "export: %s\n", What.c_str());
  std::abort();
}

void CheckFinite(float V, const char* What) {
  if (!std::isfinite(V)) Finding(std::string(What) + " is " + std::to_string(V));
}

void CheckMatrix(const aiMatrix4x4& M, const char* What) {
  for (unsigned Row = 0; Row < 4; ++Row)
    for (unsigned Col = 0; Col < 4; ++Col)
      CheckFinite(M[Row][Col], What);
}

void CheckNode(const aiNode& Node) {
  CheckMatrix(Node.mTransformation, "a node's matrix");
  for (unsigned I = 0; I < Node.mNumChildren; ++I)
    CheckNode(*Node.mChildren[I]);
}

// Each mesh with vertices must carry normals and a first set of texture coordinates, as both
// arrays are read without a test. The third texture component is checked too, so it must be set
// even where only two are used.
void CheckScene(const aiScene& Scene) {
  CheckNode(*Scene.mRootNode);
  for (unsigned M = 0; M < Scene.mNumMeshes; ++M) {
    const aiMesh& Mesh = *Scene.mMeshes[M];
    for (unsigned V = 0; V < Mesh.mNumVertices; ++V)
      for (unsigned K = 0; K < 3; ++K) {
        CheckFinite(Mesh.mVertices[V][K], "a position");
        CheckFinite(Mesh.mNormals[V][K], "a normal");
        CheckFinite(Mesh.mTextureCoords[0][V][K], "a texture coordinate");
      }
    for (unsigned B = 0; B < Mesh.mNumBones; ++B) {
      CheckMatrix(Mesh.mBones[B]->mOffsetMatrix, "a bone's inverse pivot");
      for (unsigned W = 0; W < Mesh.mBones[B]->mNumWeights; ++W)
        CheckFinite(Mesh.mBones[B]->mWeights[W].mWeight, "a weight");
    }
  }
  for (unsigned M = 0; M < Scene.mNumMaterials; ++M) {
    aiColor4D Colour;
    // A material without a diffuse colour is passed over.
    if (Scene.mMaterials[M]->Get(AI_MATKEY_COLOR_DIFFUSE, Colour) == AI_SUCCESS)
      for (float C : {Colour.r, Colour.g, Colour.b, Colour.a})
        CheckFinite(C, "a colour");
  }
}

// Text outputs (OBJ, its .mtl, glTF's JSON): no "nan" or "inf" anywhere a number stands.
void CheckText(std::string_view Text, const std::string& Name) {
  // The lower-case copy has the same length, so a position found in it also serves to quote the
  // original spelling from Text.
  std::string Lower(Text);
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  for (const char* Word : {"nan", "inf"})
    for (std::size_t At = Lower.find(Word); At != std::string::npos;
         At = Lower.find(Word, At + 1)) {
      // As a number it follows a space, a sign or a separator, and ends the word.
      const char Before = At == 0 ? ' ' : Lower[At - 1];
      // A word at the very end counts as ended. In "v 1 -nan 0" the match stands between '-' and a
      // space and is reported; "info" is passed over because a letter follows, and "finance"
      // because one precedes.
      const char After = At + 3 < Lower.size() ? Lower[At + 3] : ' ';
      if (std::strchr(" \t-+,[:", Before) != nullptr &&
          !std::isalnum(static_cast<unsigned char>(After)) && After != '_')
        Finding(Name + " holds '" + std::string(Text.substr(At, 8)) + "'");
    }
}

// The caller must already know that Data holds 4 * Count bytes. The values are copied out because
// they need not be aligned: the second STL triangle starts at byte 134.
void CheckFloats(const char* Data, std::size_t Count, const std::string& Name) {
  for (std::size_t I = 0; I < Count; ++I) {
    float V;
    std::memcpy(&V, Data + 4 * I, 4);
    if (!std::isfinite(V)) Finding(Name + " holds a value that is not finite");
  }
}

// Binary STL: an 80-byte header, a count, then per triangle twelve floats and two bytes.
void CheckStl(const aiExportDataBlob& Blob) {
  const char* Data = static_cast<const char*>(Blob.data);
  // Must come before the count is read from bytes 80 to 83.
  if (Blob.size < 84) Finding("the STL output is short");
  uint32_t Count;
  std::memcpy(&Count, Data + 80, 4);
  // The exact size also bounds the loop below. Two triangles need 84 + 2 * 50 = 184 bytes; the
  // cast keeps the product from wrapping at 32 bits.
  if (Blob.size != 84 + 50 * static_cast<std::size_t>(Count)) Finding("the STL output's size");
  for (uint32_t T = 0; T < Count; ++T)
    CheckFloats(Data + 84 + 50 * T, 12, "the STL output");
}

// Binary PLY as the library writes it: vertices of float properties only, after the header.
void CheckPly(const aiExportDataBlob& Blob) {
  const std::string_view Data(static_cast<const char*>(Blob.data), Blob.size);
  const std::size_t End = Data.find("end_header\n");
  if (End == std::string_view::npos) Finding("the PLY output has no header");
  const std::string_view Header = Data.substr(0, End);
  const std::size_t Element = Header.find("element vertex ");
  // Without vertices there are no floats to check.
  if (Element == std::string_view::npos) return;
  // 15 is the length of "element vertex ". The view is not zero-terminated, but the number's parse
  // stops at the first character that is not a digit.
  const std::size_t Vertices = std::strtoull(Header.data() + Element + 15, nullptr, 10);
  std::size_t Properties = 0;
  // Counts the float properties between the vertex and face elements. With no face element the
  // inner find gives npos, and the count runs to the end of the header.
  for (std::size_t At = Header.find("property float", Element);
       At != std::string_view::npos && At < Header.find("element face");
       At = Header.find("property float", At + 1))
    ++Properties;
  // 11 is the length of "end_header\n". Eight properties and three vertices then need 4 * 8 * 3 =
  // 96 bytes from Body.
  const std::size_t Body = End + 11;
  if (Data.size() < Body + 4 * Properties * Vertices) Finding("the PLY output is short");
  CheckFloats(Data.data() + Body, Properties * Vertices, "the PLY output");
}

} // namespace

void ExportToEveryFormat(const vyr::TDrovanVyrFile& Document) {
  // No images: the exporters write the scene alone, and nothing is read or written on disk.
  vyr::TTextureFolder Textures("", "");
  vyr::TExportSettings Settings;
  Settings.InputFile = "fuzz.txt";
  Settings.Images = vyr::TExportImages::None;
  vyr::TExportCounts Counts;
  std::vector<std::string> Warnings;
  std::string Error;
  std::vector<int> LayerImages;
  const std::unique_ptr<aiScene> Scene =
      vyr::VyrToScene(Document, Settings, Textures, Counts, LayerImages, Warnings, Error);
  if (!Scene) Finding("no scene: " + Error);
  CheckScene(*Scene);
  // glTF and GLB as vyr-convert writes them: the library's JSON finished in memory.
  for (const bool Binary : {false, true}) {
    // Fresh for each pass, so that the output looked up below comes from this export.
    vyr::TFilesInMemory Files;
    std::vector<std::string> Said;
    const std::string Output = Binary ? "fuzz.glb" : "fuzz.gltf";
    if (!vyr::GltfFiles(*Scene, Output, Binary, nullptr, Files, Said, Error))
      Finding(Output + " not exported: " + Error);
    if (!Binary) CheckText(Files[Output], "gltf output");
  }
  for (const std::string Extension : {"obj", "ply", "stl"}) {
    // The result is dereferenced untested, so each extension listed here must have a row among the
    // written formats.
    const vyr::TFormatRow& Format = *vyr::WrittenFormat(Extension);
    // The exporter owns the blobs it returns, so it has to live until the loop over them is done.
    Assimp::Exporter Exporter;
    const aiExportDataBlob* Blob = Exporter.ExportToBlob(
        Scene.get(), std::string(Format.ExporterId).c_str(), vyr::ExportSteps(Format));
    if (Blob == nullptr) Finding(Extension + " not exported: " + Exporter.GetErrorString());
    // One export may give a chain of blobs: OBJ puts its material library in a second one, and
    // each is checked.
    for (const aiExportDataBlob* B = Blob; B != nullptr; B = B->next) {
      const std::string Name = Extension + " output '" + B->name.C_Str() + "'";
      if (Extension == "stl")
        CheckStl(*B);
      else if (Extension == "ply")
        CheckPly(*B);
      else
        CheckText(std::string_view(static_cast<const char*>(B->data), B->size), Name);
    }
  }
}

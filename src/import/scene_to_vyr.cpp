#include "import/scene_to_vyr.h"

#include "import/formats.h"
#include "import/image_alpha.h"
#include "import/image_search.h"
#include "model/texture_block_reader.h"

#include <algorithm>
#include <array>
#include <assimp/GltfMaterial.h>
#include <assimp/material.h>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace fs = std::filesystem;

namespace vyr {

namespace {

constexpr char NameSeparator = '\\';

struct TVertex {
  std::array<float, 8> Values; // position, u v, normal
};

// The MESH being filled for one material.
struct TChunk {
  std::vector<TVertex> Vertices;
  std::vector<uint16_t> Indices;
};

struct TInstance {
  const aiMesh* Mesh;
  aiMatrix4x4 Transform;
};

TMatrix4 ColumnMajor(const aiMatrix4x4& M) {
  TMatrix4 R{};
  for (unsigned Row = 0; Row < 4; ++Row)
    for (unsigned Col = 0; Col < 4; ++Col)
      R[4 * Col + Row] = M[Row][Col];
  return R;
}

// The mesh that a node names, when the scene holds it: the library hands over null pointers and
// indices past the end for damaged files.
const aiMesh* MeshAt(const aiScene& Scene, unsigned Index) {
  if (Scene.mMeshes == nullptr || Index >= Scene.mNumMeshes) return nullptr;
  const aiMesh* Mesh = Scene.mMeshes[Index];
  if (Mesh == nullptr || (Mesh->mNumVertices > 0 && Mesh->mVertices == nullptr) ||
      (Mesh->mNumFaces > 0 && Mesh->mFaces == nullptr))
    return nullptr;
  return Mesh;
}

// The meshes of the node tree, each with the placement of the node that names it in the pose
// (Locals: the nodes that the pose places anew), the nodes without meshes, and the placement of
// each node by name (the first of a name) for the bones. Walked with a list of its own, not the
// call stack, so that a deep tree from a damaged file cannot overflow it; a node met twice is
// taken once. Gives how many nodes and meshes were left out as missing or damaged.
int CollectInstances(const aiScene& Scene, const std::map<std::string, aiMatrix4x4>& Locals,
                     std::vector<TInstance>& Out,
                     std::vector<std::pair<const aiNode*, aiMatrix4x4>>& Empty,
                     std::map<std::string, aiMatrix4x4>& Globals) {
  int Damaged = 0;
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> ToVisit;
  std::set<const aiNode*> Seen;
  if (Scene.mRootNode != nullptr) ToVisit.emplace_back(Scene.mRootNode, aiMatrix4x4());
  while (!ToVisit.empty()) {
    const auto [Node, Parent] = ToVisit.back();
    ToVisit.pop_back();
    if (!Seen.insert(Node).second) continue;
    const std::string Name(Node->mName.C_Str(), Node->mName.length);
    const auto Posed = Locals.find(Name);
    const aiMatrix4x4 Global =
        Parent * (Posed != Locals.end() ? Posed->second : Node->mTransformation);
    Globals.emplace(Name, Global);
    const unsigned MeshCount = Node->mMeshes != nullptr ? Node->mNumMeshes : 0;
    if (MeshCount < Node->mNumMeshes) ++Damaged;
    for (unsigned I = 0; I < MeshCount; ++I) {
      if (const aiMesh* Mesh = MeshAt(Scene, Node->mMeshes[I]))
        Out.push_back({Mesh, Global});
      else
        ++Damaged;
    }
    if (MeshCount == 0 && Node->mParent != nullptr) Empty.emplace_back(Node, Global);
    // Children in reverse onto the list, so that they come off it in their order.
    const unsigned ChildCount = Node->mChildren != nullptr ? Node->mNumChildren : 0;
    if (ChildCount < Node->mNumChildren) ++Damaged;
    for (unsigned I = ChildCount; I-- > 0;) {
      if (Node->mChildren[I] != nullptr)
        ToVisit.emplace_back(Node->mChildren[I], Global);
      else
        ++Damaged;
    }
  }
  return Damaged;
}

// Vertices of the chunks become a mesh's store, with the layout 3 3 2 3.
void FillMesh(TDrovanVyrMesh& Mesh, const TChunk& Chunk) {
  Mesh.FixedVertexAttribs = {3, 3, 2, 3, 0, 0, 0, 0};
  TDrovanVyrVertexStore& Store = Mesh.Vertices;
  Store.ReserveSlot(1, 3);
  Store.ReserveSlot(2, 2);
  Store.ReserveSlot(3, 3);
  Store.SetLength(Chunk.Vertices.size());
  static constexpr int Offsets[] = {0, 3, 5};
  static constexpr uint8_t Counts[] = {3, 2, 3};
  for (std::size_t I = 0; I < Chunk.Vertices.size(); ++I) {
    for (int S = 0; S < 3; ++S) {
      TPackedExtended* V = Store.ResetSlot(I, S + 1, Counts[S]);
      for (int E = 0; E < Counts[S]; ++E)
        V[E] = Chunk.Vertices[I].Values[static_cast<std::size_t>(Offsets[S] + E)];
    }
    Store.ResetBones(I);
  }
  TDrovanVyrGroup& Group = *Mesh.AddGroup();
  Group.PrimitiveType = TPrimitiveType::List;
  Group.Indices = Chunk.Indices;
  Group.IndexCount = Group.DeclaredCount = static_cast<uint32_t>(Chunk.Indices.size());
}

std::string StringOf(const aiString& S) {
  return std::string(S.C_Str(), S.length);
}

// The library's own lookup follows every texture pointer: a scene with a null one has none.
const aiTexture* EmbeddedImage(const aiScene& Scene, const char* Name) {
  if (Scene.mNumTextures > 0 && Scene.mTextures == nullptr) return nullptr;
  for (unsigned I = 0; I < Scene.mNumTextures; ++I)
    if (Scene.mTextures[I] == nullptr) return nullptr;
  return Scene.GetEmbeddedTexture(Name);
}

std::optional<aiString> DiffuseImage(const aiMaterial& M) {
  aiString Path;
  for (aiTextureType Type : {aiTextureType_DIFFUSE, aiTextureType_BASE_COLOR})
    if (M.GetTextureCount(Type) > 0 && M.GetTexture(Type, 0, &Path) == AI_SUCCESS &&
        Path.length > 0)
      return Path;
  return std::nullopt;
}

aiColor3D DiffuseColour(const aiMaterial& M) {
  aiColor4D C(1, 1, 1, 1);
  if (M.Get(AI_MATKEY_COLOR_DIFFUSE, C) == AI_SUCCESS ||
      M.Get(AI_MATKEY_BASE_COLOR, C) == AI_SUCCESS)
    return aiColor3D(C.r, C.g, C.b);
  return aiColor3D(1, 1, 1);
}

uint8_t ColourByte(float C) {
  if (!(C > 0)) return 0;
  if (C >= 1) return 255;
  return static_cast<uint8_t>(std::lround(C * 255));
}

// What a material does to its image's alpha. glTF says whether the alpha counts at all (OPAQUE,
// BLEND, MASK); other formats give an opacity (OBJ d and Tr, AC3D trans, Collada transparency)
// and leave the image's own alpha to count.
TAlphaFold AlphaFoldOf(const aiMaterial& M) {
  TAlphaFold Fold;
  float Opacity = 1;
  if (M.Get(AI_MATKEY_OPACITY, Opacity) == AI_SUCCESS && Opacity >= 0 && Opacity < 1)
    Fold.Opacity = Opacity;
  aiString Mode;
  if (M.Get(AI_MATKEY_GLTF_ALPHAMODE, Mode) != AI_SUCCESS) return Fold;
  if (StringOf(Mode) == "OPAQUE") {
    Fold.Opacity = 1;
    Fold.Opaque = true;
    return Fold;
  }
  if (StringOf(Mode) == "MASK") {
    float Cutoff = 0.5F;
    if (M.Get(AI_MATKEY_GLTF_ALPHACUTOFF, Cutoff) != AI_SUCCESS || !std::isfinite(Cutoff))
      Cutoff = 0.5F;
    Fold.Cutoff = Cutoff;
  }
  return Fold;
}

// An image that a material names, as found.
struct TSourceImage {
  std::string Key;       // the same for the same image: its path, or its place in the scene
  std::string Stem;      // for the names of images made from it
  std::string File;      // the file found, copied under its own name; empty for an embedded image
  std::string Extension; // of an embedded image
  std::string Bytes;     // the file, or an embedded image's as a file
};

// A layer's image as written: its name, and whether its alpha is to be blended.
struct TLayerImage {
  std::string Name;
  bool Blended = false;
};

class TSceneConverter {
public:
  TSceneConverter(const aiScene& AScene, const TImportSettings& ASettings,
                  TTextureFolder& ATextures, TDrovanVyrModel& AModel, TImportCounts& ACounts,
                  std::vector<std::string>& AWarnings, std::string& AError)
      : Scene(AScene), Settings(ASettings), Textures(ATextures), Model(AModel), Counts(ACounts),
        Warnings(AWarnings), Error(AError) {}

  bool Materials(const std::vector<TInstance>& Instances);
  void Meshes(const std::vector<TInstance>& Instances,
              const std::map<std::string, aiMatrix4x4>& Globals, const aiMatrix4x4& Turn,
              TProgress& Progress);
  void Helpers(const std::vector<std::pair<const aiNode*, aiMatrix4x4>>& Empty,
               const aiMatrix4x4& Turn);

private:
  const aiScene& Scene;
  const TImportSettings& Settings;
  TTextureFolder& Textures;
  TDrovanVyrModel& Model;
  TImportCounts& Counts;
  std::vector<std::string>& Warnings;
  std::string& Error;

  const TSourceImage* SourceImageFor(const aiMaterial& M, const std::string& MaterialName);
  std::optional<TSourceImage> FindSourceImage(const aiString& Path, const std::string& MaterialName,
                                              std::string& Why);
  std::optional<TLayerImage> ImageFor(const aiMaterial& M, const std::string& MaterialName,
                                      const TAlphaFold& Fold, bool& Failed);
  bool AlphaUsed(const TSourceImage& Image);
  void Flush(unsigned Material, TChunk& Chunk, int& Part);

  // The MATERIAL of each scene material; -1 for one that no triangle uses.
  std::vector<int> MaterialOf;
  // Collada materials whose transparency would hide them, taken as opaque.
  int InvisibleTakenOpaque = 0;
  // The image of each name that a material gives, or why there is none; whether each image's
  // alpha is used, and the images written so far with a fold, by key: each looked up and decoded
  // once however many materials share it (tracks of thousands of materials name a few images).
  std::map<std::string, std::optional<TSourceImage>> SourceOf;
  std::map<std::string, std::string> WhyNot;
  std::map<std::string, bool> AlphaUsedOf;
  std::map<std::string, std::optional<TLayerImage>> Folded;
};

bool TSceneConverter::AlphaUsed(const TSourceImage& Image) {
  const auto Known = AlphaUsedOf.find(Image.Key);
  if (Known != AlphaUsedOf.end()) return Known->second;
  return AlphaUsedOf[Image.Key] = ImageAlphaUsed(Image.Bytes);
}

const TSourceImage* TSceneConverter::SourceImageFor(const aiMaterial& M,
                                                    const std::string& MaterialName) {
  const std::optional<aiString> Path = DiffuseImage(M);
  if (!Path) return nullptr;
  const std::string Name = StringOf(*Path);
  auto Known = SourceOf.find(Name);
  if (Known == SourceOf.end())
    Known = SourceOf.emplace(Name, FindSourceImage(*Path, MaterialName, WhyNot[Name])).first;
  if (Known->second) return &*Known->second;
  if (!WhyNot[Name].empty())
    Warnings.push_back("image '" + Name + "' of material '" + MaterialName +
                       "' not read: " + WhyNot[Name] + "; the material keeps its colour");
  else
    Warnings.push_back("embedded image '" + Name + "' of material '" + MaterialName +
                       "' is damaged; the material keeps its colour");
  return nullptr;
}

// Nothing, with Why, for a file not found; with Why empty for a damaged embedded image.
std::optional<TSourceImage> TSceneConverter::FindSourceImage(const aiString& Path,
                                                             const std::string& MaterialName,
                                                             std::string& Why) {
  if (const aiTexture* Embedded = EmbeddedImage(Scene, Path.C_Str())) {
    if (Embedded->pcData == nullptr || Embedded->mHeight > 0xFFFF ||
        (Embedded->mHeight > 0 && Embedded->mWidth > 0xFFFF))
      return std::nullopt;
    TSourceImage Image;
    Image.Key = "embedded " + std::to_string(reinterpret_cast<std::uintptr_t>(Embedded));
    const std::string Base = StringOf(Embedded->mFilename);
    Image.Stem = Base.empty() ? MaterialName : fs::path(Base).stem().string();
    if (Embedded->mHeight == 0) {
      const std::string Hint(Embedded->achFormatHint);
      Image.Extension = Hint.empty() ? "png" : Hint;
      Image.Bytes.assign(reinterpret_cast<const char*>(Embedded->pcData), Embedded->mWidth);
    } else {
      Image.Extension = "tga";
      Image.Bytes = TgaBytes(Embedded->mWidth, Embedded->mHeight,
                             reinterpret_cast<const uint8_t*>(Embedded->pcData));
    }
    return Image;
  }
  const std::string InputFolder = fs::path(Settings.InputFile).parent_path().string();
  std::optional<TImageFile> Found = FindInputImage(InputFolder.empty() ? "." : InputFolder,
                                                   Settings.ImageRoots, StringOf(Path), Why);
  if (!Found) return std::nullopt;
  TSourceImage Image;
  Image.Key = "file " + Found->Path;
  Image.Stem = fs::path(Found->Path).stem().string();
  Image.File = Found->Path;
  Image.Bytes = std::move(Found->Bytes);
  return Image;
}

std::optional<TLayerImage> TSceneConverter::ImageFor(const aiMaterial& M,
                                                     const std::string& MaterialName,
                                                     const TAlphaFold& Fold, bool& Failed) {
  const TSourceImage* Source = SourceImageFor(M, MaterialName);
  if (Source == nullptr) return std::nullopt;
  const auto Taken = [&](const std::optional<std::string>& Name,
                         bool Blended) -> std::optional<TLayerImage> {
    if (!Name) {
      Failed = true;
      return std::nullopt;
    }
    return TLayerImage{*Name, Blended};
  };
  // As it is: the file under its own name, an embedded image under the name it came with.
  const auto AsItIs = [&](bool Blended) {
    return Taken(Source->File.empty()
                     ? Textures.Write(Source->Stem + "." + Source->Extension, Source->Bytes,
                                      NameSeparator, Error)
                     : Textures.Copy(Source->File, Source->Bytes, NameSeparator, Error),
                 Blended);
  };
  if (!Fold.Cutoff && Fold.Opacity >= 1) return AsItIs(!Fold.Opaque && AlphaUsed(*Source));
  if (Fold.Opaque) return AsItIs(false);
  const std::string Key = Source->Key + " " + std::to_string(Fold.Opacity) + " " +
                          (Fold.Cutoff ? std::to_string(*Fold.Cutoff) : "-");
  if (const auto Known = Folded.find(Key); Known != Folded.end()) return Known->second;
  std::optional<TLayerImage> Result;
  const std::optional<TFoldedImage> Changed = FoldedPng(Source->Bytes, Fold);
  if (!Changed || !Changed->AlphaUsed)
    // A cut-out that keeps every pixel is opaque; an image that does not decode stays as it is.
    Result = AsItIs(!Changed && AlphaUsed(*Source));
  else
    Result = Taken(Textures.Write(Source->Stem + "_alpha.png", Changed->Png, NameSeparator, Error),
                   true);
  if (Failed) return std::nullopt;
  return Folded[Key] = Result;
}

bool TSceneConverter::Materials(const std::vector<TInstance>& Instances) {
  // Importers add a default material whether or not anything uses it.
  MaterialOf.assign(Scene.mNumMaterials, -1);
  for (const TInstance& I : Instances)
    if (I.Mesh->mMaterialIndex < Scene.mNumMaterials && Scene.mMaterials != nullptr &&
        Scene.mMaterials[I.Mesh->mMaterialIndex] != nullptr &&
        (I.Mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE))
      MaterialOf[I.Mesh->mMaterialIndex] = 0;
  for (unsigned I = 0; I < Scene.mNumMaterials; ++I) {
    if (MaterialOf[I] < 0) continue;
    MaterialOf[I] = static_cast<int>(Model.Materials.size());
    const aiMaterial& M = *Scene.mMaterials[I];
    TDrovanVyrMaterial& Material = *Model.AddMaterial();
    Material.Index = static_cast<uint16_t>(MaterialOf[I]);
    aiString Name;
    Material.Name = M.Get(AI_MATKEY_NAME, Name) == AI_SUCCESS && Name.length > 0
                        ? StringOf(Name)
                        : "material_" + std::to_string(I);
    const aiColor3D C = DiffuseColour(M);
    Material.DiffuseColor = {C.r, C.g, C.b};
    TAlphaFold Fold = AlphaFoldOf(M);
    // Collada exporters write a transparency of 0 for opaque materials, which the standard
    // reads as wholly transparent: such a material would hide every mesh that uses it.
    if (Fold.Opacity == 0 && Settings.InputFormat == "dae") {
      Fold.Opacity = 1;
      ++InvisibleTakenOpaque;
    }
    bool Failed = false;
    std::optional<TLayerImage> Image = ImageFor(M, Material.Name, Fold, Failed);
    if (Failed) return false;
    if (!Image) {
      // Untextured meshes draw white: the colour becomes a 1x1 image, its alpha the opacity.
      uint8_t Pixel[4] = {ColourByte(C.b), ColourByte(C.g), ColourByte(C.r), 255};
      if (!Fold.Opaque) FoldAlpha(Pixel, 1, Fold);
      const std::optional<std::string> Written = Textures.Write(
          Material.Name + "_colour.tga", TgaBytes(1, 1, Pixel), NameSeparator, Error);
      if (!Written) return false;
      Image = TLayerImage{*Written, Pixel[3] != 255};
    }
    ++Counts.Images;
    TDrovanVyrTexture& Layer = *Material.AddTexture();
    Layer.FileName = NormaliseTextureFileName(Image->Name);
    // Any mode but 0 draws the material's meshes blended, after the opaque ones.
    if (Image->Blended) Layer.AlphaMode = 1;
  }
  Counts.Materials = static_cast<int>(Model.Materials.size());
  if (InvisibleTakenOpaque > 0)
    Warnings.push_back(std::to_string(InvisibleTakenOpaque) +
                       " materials whose Collada transparency makes them wholly transparent are "
                       "taken as opaque, as their exporters mean them");
  return true;
}

void TSceneConverter::Flush(unsigned Material, TChunk& Chunk, int& Part) {
  if (Chunk.Indices.empty()) return;
  TDrovanVyrMesh& Mesh = *Model.AddMesh();
  const std::string& Base = Model.Materials[Material]->Name;
  Mesh.Name = Part == 0 ? Base : Base + "_" + std::to_string(Part + 1);
  ++Part;
  Mesh.MaterialRef = static_cast<uint16_t>(Material);
  Mesh.DefaultColor = Model.Materials[Material]->DiffuseColor;
  FillMesh(Mesh, Chunk);
  ++Counts.Meshes;
  Counts.Vertices += static_cast<int>(Chunk.Vertices.size());
  Counts.Triangles += static_cast<int>(Chunk.Indices.size() / 3);
  Chunk = TChunk{};
}

void TSceneConverter::Meshes(const std::vector<TInstance>& Instances,
                             const std::map<std::string, aiMatrix4x4>& Globals,
                             const aiMatrix4x4& Turn, TProgress& Progress) {
  aiMatrix4x4 Scale;
  aiMatrix4x4::Scaling(aiVector3D(Settings.Scale), Scale);
  const unsigned MaterialCount = Scene.mNumMaterials;
  double TotalFaces = 0, DoneFaces = 0;
  for (const TInstance& I : Instances)
    TotalFaces += I.Mesh->mNumFaces;
  // Material by material, in material order, so that meshes come out grouped as they are drawn.
  for (unsigned Material = 0; Material < MaterialCount; ++Material) {
    if (MaterialOf[Material] < 0) continue;
    const unsigned Target = static_cast<unsigned>(MaterialOf[Material]);
    TChunk Chunk;
    int Part = 0;
    for (std::size_t N = 0; N < Instances.size(); ++N) {
      const aiMesh& Source = *Instances[N].Mesh;
      if (Source.mMaterialIndex != Material) continue;
      const aiMatrix4x4 Outer = Turn * Scale;
      const aiMatrix4x4 NodePlace = Outer * Instances[N].Transform;
      // A skin's vertices go where their bones put them; its node's placement is not theirs.
      const std::vector<aiMatrix4x4> Skin = SkinPlacements(Source, Globals, Instances[N].Transform);
      const auto PlaceOf = [&](unsigned C) { return Skin.empty() ? NodePlace : Outer * Skin[C]; };
      const aiMatrix3x3 NodeNormalPlace = aiMatrix3x3(NodePlace).Inverse().Transpose();
      const bool NodeMirrored = aiMatrix3x3(NodePlace).Determinant() < 0;
      // Where each source vertex went in the current chunk; afresh for each chunk.
      std::vector<int32_t> Remap(Source.mNumVertices, -1);
      for (unsigned F = 0; F < Source.mNumFaces; ++F) {
        if (F % 65536 == 0)
          Progress.Report("converting", static_cast<float>((DoneFaces + F) / TotalFaces));
        const aiFace& Face = Source.mFaces[F];
        if (Face.mNumIndices != 3 || Face.mIndices == nullptr) continue;
        unsigned Corners[3] = {Face.mIndices[0], Face.mIndices[1], Face.mIndices[2]};
        if (Corners[0] >= Source.mNumVertices || Corners[1] >= Source.mNumVertices ||
            Corners[2] >= Source.mNumVertices)
          continue;
        const bool Mirrored =
            Skin.empty() ? NodeMirrored : aiMatrix3x3(PlaceOf(Corners[0])).Determinant() < 0;
        if (Mirrored) std::swap(Corners[1], Corners[2]);
        std::size_t Needed = 0;
        for (unsigned C : Corners)
          if (Remap[C] < 0) ++Needed;
        if (Chunk.Vertices.size() + Needed > MaxMeshVertices) {
          Flush(Target, Chunk, Part);
          std::fill(Remap.begin(), Remap.end(), -1);
        }
        for (unsigned C : Corners) {
          if (Remap[C] < 0) {
            Remap[C] = static_cast<int32_t>(Chunk.Vertices.size());
            const aiMatrix4x4 Place = PlaceOf(C);
            const aiVector3D P = Place * Source.mVertices[C];
            aiVector3D Normal(0, 0, 1);
            if (Source.mNormals != nullptr) {
              Normal = (Skin.empty() ? NodeNormalPlace : aiMatrix3x3(Place).Inverse().Transpose()) *
                       Source.mNormals[C];
              if (Normal.SquareLength() > 0) Normal.Normalize();
            }
            float U = 0, V = 0;
            if (Source.mTextureCoords[0] != nullptr) {
              U = Source.mTextureCoords[0][C].x;
              V = Source.mTextureCoords[0][C].y;
            }
            if (Settings.FlipV) V = 1 - V;
            Chunk.Vertices.push_back({{P.x, P.y, P.z, U, V, Normal.x, Normal.y, Normal.z}});
          }
          Chunk.Indices.push_back(static_cast<uint16_t>(Remap[C]));
        }
      }
      DoneFaces += Source.mNumFaces;
    }
    Flush(Target, Chunk, Part);
  }
  Progress.Report("converting", 1);
}

void TSceneConverter::Helpers(const std::vector<std::pair<const aiNode*, aiMatrix4x4>>& Empty,
                              const aiMatrix4x4& Turn) {
  for (const auto& [Node, Global] : Empty) {
    TDrovanVyrHelper& Helper = *Model.AddHelper();
    Helper.Name = Node->mName.length > 0 ? StringOf(Node->mName)
                                         : "helper_" + std::to_string(Counts.Helpers + 1);
    aiMatrix4x4 Pivot = Turn * Global;
    // The scale moves the point, but leaves the axes of the pivot as they are.
    Pivot.a4 *= Settings.Scale;
    Pivot.b4 *= Settings.Scale;
    Pivot.c4 *= Settings.Scale;
    Helper.Pivot = ColumnMajor(Pivot);
    ++Counts.Helpers;
  }
}

// A whole number of the scene's metadata; the library's own getter follows null values.
bool MetadataInt(const aiMetadata* Data, const char* Key, int32_t& Value) {
  if (Data == nullptr || Data->mKeys == nullptr || Data->mValues == nullptr) return false;
  for (unsigned I = 0; I < Data->mNumProperties; ++I) {
    const aiMetadataEntry& Entry = Data->mValues[I];
    if (Data->mKeys[I] != aiString(Key)) continue;
    if (Entry.mType != AI_INT32 || Entry.mData == nullptr) return false;
    Value = *static_cast<const int32_t*>(Entry.mData);
    return true;
  }
  return false;
}

} // namespace

aiMatrix4x4 UpAxisTurn(const aiScene& Scene, const TImportSettings& Settings) {
  int32_t Axis = -1, Sign = 1;
  if (MetadataInt(Scene.mMetaData, "UpAxis", Axis))
    MetadataInt(Scene.mMetaData, "UpAxisSign", Sign);
  else if (const TFormatRow* Format = FormatOf(Settings.InputFormat); Format && Format->Up != 0)
    Axis = Format->Up == 'z' ? 2 : 1;
  else
    Axis = Settings.Up == 'z' ? 2 : 1;
  aiMatrix4x4 Turn; // rows: where x, y and z come from
  if (Axis == 1)
    Turn = aiMatrix4x4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1); // (x, -z, y)
  else if (Axis == 0)
    Turn = aiMatrix4x4(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1); // (-z, y, x)
  if (Sign < 0) Turn = aiMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1) * Turn;
  return Turn;
}

bool SceneToVyr(const aiScene& Scene, const TImportSettings& Settings, TTextureFolder& Textures,
                TDrovanVyrModel& Model, TImportCounts& Counts, std::vector<std::string>& Warnings,
                std::string& Error, TProgress& Progress) {
  std::vector<TInstance> Instances;
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> Empty;
  std::map<std::string, aiMatrix4x4> Globals;
  if (const std::string Pose = PoseNote(Scene, Settings.Pose); !Pose.empty())
    Warnings.push_back(Pose);
  const int Damaged =
      CollectInstances(Scene, PoseLocals(Scene, Settings.Pose), Instances, Empty, Globals);
  if (Damaged > 0)
    Warnings.push_back(std::to_string(Damaged) +
                       " nodes or meshes that the import library handed over damaged are left out");
  TSceneConverter Converter(Scene, Settings, Textures, Model, Counts, Warnings, Error);
  if (!Converter.Materials(Instances)) return false;
  const aiMatrix4x4 Turn = UpAxisTurn(Scene, Settings);
  Converter.Meshes(Instances, Globals, Turn, Progress);
  int Untriangled = 0;
  for (const TInstance& I : Instances)
    if ((I.Mesh->mPrimitiveTypes & aiPrimitiveType_TRIANGLE) == 0) ++Untriangled;
  if (Untriangled > 0)
    Warnings.push_back(std::to_string(Untriangled) +
                       " meshes of points or lines left out: Vyr groups hold triangles");
  Converter.Helpers(Empty, Turn);
  return true;
}

} // namespace vyr

#include "import/scene_to_vyr.h"

#include "import/formats.h"
#include "import/image_search.h"
#include "model/texture_block_reader.h"

#include <algorithm>
#include <array>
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

// The meshes of the node tree, each with the placement of the node that names it, and the nodes
// without meshes. Walked with a list of its own, not the call stack, so that a deep tree from a
// damaged file cannot overflow it; a node met twice is taken once. Gives how many nodes and
// meshes were left out as missing or damaged.
int CollectInstances(const aiScene& Scene, std::vector<TInstance>& Out,
                     std::vector<std::pair<const aiNode*, aiMatrix4x4>>& Empty) {
  int Damaged = 0;
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> ToVisit;
  std::set<const aiNode*> Seen;
  if (Scene.mRootNode != nullptr) ToVisit.emplace_back(Scene.mRootNode, aiMatrix4x4());
  while (!ToVisit.empty()) {
    const auto [Node, Parent] = ToVisit.back();
    ToVisit.pop_back();
    if (!Seen.insert(Node).second) continue;
    const aiMatrix4x4 Global = Parent * Node->mTransformation;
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

class TSceneConverter {
public:
  TSceneConverter(const aiScene& AScene, const TImportSettings& ASettings,
                  TTextureFolder& ATextures, TDrovanVyrModel& AModel, TImportCounts& ACounts,
                  std::vector<std::string>& AWarnings, std::string& AError)
      : Scene(AScene), Settings(ASettings), Textures(ATextures), Model(AModel), Counts(ACounts),
        Warnings(AWarnings), Error(AError) {}

  bool Materials(const std::vector<TInstance>& Instances);
  void Meshes(const std::vector<TInstance>& Instances, const aiMatrix4x4& Turn,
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

  std::optional<std::string> ImageFor(const aiMaterial& M, const std::string& MaterialName,
                                      bool& Failed);
  void Flush(unsigned Material, TChunk& Chunk, int& Part);

  // The MATERIAL of each scene material; -1 for one that no triangle uses.
  std::vector<int> MaterialOf;
  // Embedded images written so far, each once.
  std::map<const aiTexture*, std::string> EmbeddedName;
};

std::optional<std::string>
TSceneConverter::ImageFor(const aiMaterial& M, const std::string& MaterialName, bool& Failed) {
  const std::optional<aiString> Path = DiffuseImage(M);
  if (!Path) return std::nullopt;
  const std::string Name = StringOf(*Path);
  if (const aiTexture* Embedded = EmbeddedImage(Scene, Path->C_Str())) {
    if (auto Known = EmbeddedName.find(Embedded); Known != EmbeddedName.end()) return Known->second;
    std::string Base = StringOf(Embedded->mFilename);
    Base = Base.empty() ? MaterialName : fs::path(Base).stem().string();
    std::optional<std::string> Written;
    if (Embedded->pcData == nullptr || Embedded->mHeight > 0xFFFF ||
        (Embedded->mHeight > 0 && Embedded->mWidth > 0xFFFF)) {
      Warnings.push_back("embedded image '" + Name + "' of material '" + MaterialName +
                         "' is damaged; the material keeps its colour");
      return std::nullopt;
    }
    if (Embedded->mHeight == 0) {
      const std::string Hint(Embedded->achFormatHint);
      Written = Textures.Write(
          Base + "." + (Hint.empty() ? "png" : Hint),
          std::string_view(reinterpret_cast<const char*>(Embedded->pcData), Embedded->mWidth),
          NameSeparator, Error);
    } else {
      Written = Textures.Write(Base + ".tga",
                               TgaBytes(Embedded->mWidth, Embedded->mHeight,
                                        reinterpret_cast<const uint8_t*>(Embedded->pcData)),
                               NameSeparator, Error);
    }
    if (!Written)
      Failed = true;
    else
      EmbeddedName[Embedded] = *Written;
    return Written;
  }
  const std::string InputFolder = fs::path(Settings.InputFile).parent_path().string();
  std::string Why;
  const std::optional<TImageFile> Found =
      FindInputImage(InputFolder.empty() ? "." : InputFolder, Settings.ImageRoots, Name, Why);
  if (!Found) {
    Warnings.push_back("image '" + Name + "' of material '" + MaterialName + "' not read: " + Why +
                       "; the material keeps its colour");
    return std::nullopt;
  }
  std::optional<std::string> Copied =
      Textures.Copy(Found->Path, Found->Bytes, NameSeparator, Error);
  if (!Copied) Failed = true;
  return Copied;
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
    bool Failed = false;
    std::optional<std::string> Image = ImageFor(M, Material.Name, Failed);
    if (Failed) return false;
    if (!Image) {
      // Untextured meshes draw white: the colour becomes a 1x1 image.
      const uint8_t Pixel[4] = {ColourByte(C.b), ColourByte(C.g), ColourByte(C.r), 255};
      Image = Textures.Write(Material.Name + "_colour.tga", TgaBytes(1, 1, Pixel), NameSeparator,
                             Error);
      if (!Image) return false;
    }
    ++Counts.Images;
    TDrovanVyrTexture& Layer = *Material.AddTexture();
    Layer.FileName = NormaliseTextureFileName(*Image);
  }
  Counts.Materials = static_cast<int>(Model.Materials.size());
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

void TSceneConverter::Meshes(const std::vector<TInstance>& Instances, const aiMatrix4x4& Turn,
                             TProgress& Progress) {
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
      const aiMatrix4x4 Place = Turn * Scale * Instances[N].Transform;
      const aiMatrix3x3 NormalPlace = aiMatrix3x3(Place).Inverse().Transpose();
      const bool Mirrored = aiMatrix3x3(Place).Determinant() < 0;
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
            const aiVector3D P = Place * Source.mVertices[C];
            aiVector3D Normal(0, 0, 1);
            if (Source.mNormals != nullptr) {
              Normal = NormalPlace * Source.mNormals[C];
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
  if (const int Damaged = CollectInstances(Scene, Instances, Empty); Damaged > 0)
    Warnings.push_back(std::to_string(Damaged) +
                       " nodes or meshes that the import library handed over damaged are left out");
  TSceneConverter Converter(Scene, Settings, Textures, Model, Counts, Warnings, Error);
  if (!Converter.Materials(Instances)) return false;
  const aiMatrix4x4 Turn = UpAxisTurn(Scene, Settings);
  Converter.Meshes(Instances, Turn, Progress);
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

#pragma once
// The object graph of a loaded model file. The document owns its models; a model owns its
// materials, meshes, helpers and at most one material table; a material owns its texture layers;
// a mesh owns its groups and at most one link info; a helper owns at most one link info; a link
// info owns its bone pivots. Siblings refer to each other by position, never by pointer.

#include "model/texture_handle.h"
#include "model/vertex_store.h"
#include "model/vyr_vocabulary.h"
#include "support/maths.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vyr {

class TDrovanVyrFile;
class TDrovanVyrModel;
class TDrovanVyrMaterial;
class TDrovanVyrMesh;
class TDrovanVyrHelper;
class TDrovanVyrLinkInfo;

// A texture layer of a material, drawn on texture unit = its position in the material.
class TDrovanVyrTexture {
public:
  explicit TDrovanVyrTexture(TDrovanVyrMaterial* AMaterial) : Material(AMaterial) {}
  TDrovanVyrTexture(const TDrovanVyrTexture&) = delete;
  TDrovanVyrTexture& operator=(const TDrovanVyrTexture&) = delete;

  std::string FileName; // relative to the executable's folder, lower case, backslashes
  TDrovanVyrMaterial* Material;
  uint16_t Index = 0;
  TTextureMode Mode = TTextureMode::Modulate;
  uint8_t AlphaMode = 0;  // the number of the ALPHA_MODE line; any but 0 makes the material blend
  TTextureHandle Texture; // the layer's image with its size, or none
  TTexGenMode TexGenS = TTexGenMode::None, TexGenT = TTexGenMode::None, TexGenR = TTexGenMode::None,
              TexGenQ = TTexGenMode::None;
  float TexGenKoefS = 1, TexGenKoefT = 1, TexGenKoefR = 1, TexGenKoefQ = 1;
  TWrapMode WrapU = TWrapMode::Wrap, WrapV = TWrapMode::Wrap, WrapW = TWrapMode::Other;
  bool CubeMap = false;
  bool Mipmap = true;
  bool Mutable = false;
  uint32_t MinFilter = GLLinearMipmapLinear;
  uint32_t MagFilter = GLLinear;
};

class TDrovanVyrMaterial {
public:
  explicit TDrovanVyrMaterial(TDrovanVyrModel* AModel) : Model(AModel) {}
  ~TDrovanVyrMaterial();
  TDrovanVyrMaterial(const TDrovanVyrMaterial&) = delete;
  TDrovanVyrMaterial& operator=(const TDrovanVyrMaterial&) = delete;

  TDrovanVyrTexture* AddTexture();

  TDrovanVyrModel* Model;
  bool HasAlpha = false;
  uint16_t Index = 0;
  TVector3Ext DiffuseColor{1, 1, 1};
  std::vector<std::unique_ptr<TDrovanVyrTexture>> Textures;
  std::string Name;
};

struct TDrovanVyrMaterialTableEntry {
  uint16_t MeshIndex = 0;
  uint16_t MaterialIndex = 0;
};

class TDrovanVyrMaterialTable {
public:
  std::vector<TDrovanVyrMaterialTableEntry> Entries;
};

class TDrovanVyrBonePivot {
public:
  explicit TDrovanVyrBonePivot(TDrovanVyrLinkInfo* ALinkInfo) : LinkInfo(ALinkInfo) {}

  std::string Name;
  TDrovanVyrLinkInfo* LinkInfo;
  int32_t MeshIndex = -1;
  int32_t BoneIndex = -1;
  TMatrix4 Pivot = IdentityMatrix;
};

class TDrovanVyrLinkInfo {
public:
  using TOwner = std::variant<TDrovanVyrHelper*, TDrovanVyrMesh*>;
  explicit TDrovanVyrLinkInfo(TOwner AOwner) : Owner(AOwner) {}
  ~TDrovanVyrLinkInfo();
  TDrovanVyrLinkInfo(const TDrovanVyrLinkInfo&) = delete;
  TDrovanVyrLinkInfo& operator=(const TDrovanVyrLinkInfo&) = delete;

  TDrovanVyrBonePivot* AddBonePivot();

  TOwner Owner;
  bool Skin = false;
  std::vector<std::unique_ptr<TDrovanVyrBonePivot>> BonePivots;
};

class TDrovanVyrGroup {
public:
  uint16_t Id = 0;
  TPrimitiveType PrimitiveType = TPrimitiveType::List;
  std::vector<uint16_t> Indices;
  // Index positions filled so far while reading. Wider than the stored indices, so that a group
  // of more than 65,535 indices cannot wrap it.
  uint32_t IndexCount = 0;
  // The count line's number; once the group is read, Indices holds exactly that many.
  uint32_t DeclaredCount = 0;
};

class TDrovanVyrMesh {
public:
  explicit TDrovanVyrMesh(TDrovanVyrModel* AModel) : Model(AModel) {}
  ~TDrovanVyrMesh();
  TDrovanVyrMesh(const TDrovanVyrMesh&) = delete;
  TDrovanVyrMesh& operator=(const TDrovanVyrMesh&) = delete;

  TDrovanVyrGroup* AddGroup();

  std::string Name;
  bool HasAlpha = false;
  TDrovanVyrModel* Model;
  TVector3Ext DefaultColor{1, 1, 1};
  uint16_t MaterialRef = 0;
  // Byte 0: number of attribute slots; bytes 1..7: components of slots 1..7.
  std::array<uint8_t, 8> FixedVertexAttribs{7, 3, 2, 3, 0, 0, 0, 0};
  // The vertices with their weight records (one per vertex, sized together).
  TDrovanVyrVertexStore Vertices;
  std::vector<std::unique_ptr<TDrovanVyrGroup>> Groups;
  TVector3Ext BoundsMin;
  TVector3Ext BoundsMax;
  std::unique_ptr<TDrovanVyrLinkInfo> LinkInfo;
};

class TDrovanVyrHelper {
public:
  explicit TDrovanVyrHelper(TDrovanVyrModel* AModel) : Model(AModel) {}

  std::string Name;
  TDrovanVyrModel* Model;
  std::unique_ptr<TDrovanVyrLinkInfo> LinkInfo;
  TMatrix4 Pivot = IdentityMatrix;
};

class TDrovanVyrModel {
public:
  explicit TDrovanVyrModel(TDrovanVyrFile* AOwner) : Owner(AOwner) {}
  ~TDrovanVyrModel();
  TDrovanVyrModel(const TDrovanVyrModel&) = delete;
  TDrovanVyrModel& operator=(const TDrovanVyrModel&) = delete;

  TDrovanVyrMaterial* AddMaterial();
  TDrovanVyrMesh* AddMesh();
  TDrovanVyrHelper* AddHelper();

  TDrovanVyrFile* Owner;
  std::string SourceFile;
  std::string Name;
  TVector3Ext Center;
  TMatrix4 Placement = IdentityMatrix;
  int32_t ExportVersion = 0;
  std::vector<std::unique_ptr<TDrovanVyrMaterial>> Materials;
  std::vector<std::unique_ptr<TDrovanVyrMesh>> Meshes;
  std::vector<std::unique_ptr<TDrovanVyrHelper>> Helpers;
  std::unique_ptr<TDrovanVyrMaterialTable> MaterialTable;
  TVector3Ext BoundsMin;
  TVector3Ext BoundsMax;
};

// Bounds start as the inverted box (999999 ... -999999), which also limits them: a box that takes
// in nothing keeps it.
void ResetBounds(TVector3Ext& Min, TVector3Ext& Max);
// Takes in the box Low..High, axis by axis, with strict comparisons in extended precision.
void ExtendBounds(TVector3Ext& Min, TVector3Ext& Max, const TVector3Ext& Low,
                  const TVector3Ext& High);

// Frees the objects of an array in array order, then empties it.
template <typename T> void FreeInOrder(std::vector<std::unique_ptr<T>>& Items) {
  for (auto& Item : Items)
    Item.reset();
  Items.clear();
}

} // namespace vyr

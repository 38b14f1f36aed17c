/*
 * Fills in what a model's text cannot state by itself. CompleteModel runs the steps in a fixed
 * order, because later ones read what earlier ones wrote: the centre comes from the bounds, and
 * mesh alpha from the material flags. Layer images are kept as counted holds in the layers, and
 * the memo points at the first layer of each name that got one. Of these steps, centring alone is
 * split into shares here.
 */
#include "model/post_load.h"

#include "model/texture_source.h"
#include "model/vyr_file.h"
#include "platform/ascii_text.h"
#include "platform/work_shares.h"

#include <algorithm>
#include <vector>

namespace vyr {

namespace {

// Below this many records a walk over them takes one thread.
constexpr std::size_t RecordsPerShare = 8192;

// The source hangs off the document that owns the model. A material without a model, or a model
// without an owner, yields null, and its layers then get empty handles.
TModelTextureSource* TextureSourceOf(const TDrovanVyrMaterial& Material) {
  if (Material.Model == nullptr || Material.Model->Owner == nullptr) return nullptr;
  return Material.Model->Owner->TextureSource;
}

} // namespace

void LoadLayerTexture(TDrovanVyrTexture& Layer) {
  TModelTextureSource* Source =
      Layer.Material != nullptr ? TextureSourceOf(*Layer.Material) : nullptr;
  // The new hold is taken before the assignment returns the old one, so reloading the same image
  // does not let its last hold go in between.
  Layer.Texture = Source != nullptr ? Source->LoadTextureImage(Layer.FileName) : TTextureHandle();
}

void LoadLayerTexture(TDrovanVyrTexture& Layer, TLayerImageMemo& Images) {
  // The null entry goes in before the load, so a name that fails stays null and is not tried again
  // for later layers.
  const auto [Seen, First] = Images.try_emplace(Layer.FileName, nullptr);
  if (!First) {
    Layer.Texture = Seen->second != nullptr ? Seen->second->Share() : TTextureHandle();
    return;
  }
  LoadLayerTexture(Layer);
  // Layers stay where they are until the document is cleared, which no load does.
  if (Layer.Texture.Held()) Seen->second = &Layer.Texture;
}

void LoadMaterialTextures(TDrovanVyrMaterial& Material) {
  for (const auto& Layer : Material.Textures)
    if (!Layer->Texture.Held()) LoadLayerTexture(*Layer);
}

void LoadMaterialTextures(TDrovanVyrMaterial& Material, TLayerImageMemo& Images) {
  for (const auto& Layer : Material.Textures)
    if (!Layer->Texture.Held()) LoadLayerTexture(*Layer, Images);
}

void ResolveHelperBone(const TDrovanVyrModel& Model, std::string_view Name, int32_t& MeshIndex,
                       int32_t& BoneIndex) {
  // Both stay -1 when nothing matches. The search ends at the first match in mesh order, then bone
  // order, so of two bones with one name the one in the earlier mesh wins.
  MeshIndex = -1;
  BoneIndex = -1;
  for (std::size_t M = 0; M < Model.Meshes.size(); ++M) {
    const TDrovanVyrLinkInfo* Link = Model.Meshes[M]->LinkInfo.get();
    // A mesh bound to a single bone is not a skeleton to look in.
    if (Link == nullptr || Link->BonePivots.size() < 2) continue;
    for (std::size_t B = 0; B < Link->BonePivots.size(); ++B)
      if (SameTextAscii(Link->BonePivots[B]->Name, Name)) {
        MeshIndex = static_cast<int32_t>(M);
        BoneIndex = static_cast<int32_t>(B);
        return;
      }
  }
}

void ComputeModelBounds(TDrovanVyrModel& Model) {
  ResetBounds(Model.BoundsMin, Model.BoundsMax);
  for (const auto& Mesh : Model.Meshes)
    ExtendBounds(Model.BoundsMin, Model.BoundsMax, Mesh->BoundsMin, Mesh->BoundsMax);
}

// The records of all meshes in one walk on the pool's threads, as if they were one store: a
// model of many meshes is not walked mesh after mesh on one thread.
void CenterModel(TDrovanVyrModel& Model) {
  // Only positions move below; BoundsMin and BoundsMax keep the values they had before centring.
  Model.Center = MidpointVector3Ext(Model.BoundsMax, Model.BoundsMin);
  const long double C[3] = {Model.Center.X, Model.Center.Y, Model.Center.Z};
  std::vector<std::size_t> Ends; // where each mesh's records end in the walk
  std::size_t Total = 0;
  for (const auto& Mesh : Model.Meshes)
    Ends.push_back(Total += Mesh->Vertices.RecordCount());
  RunShares(Total, ShareCount(Total, RecordsPerShare),
            [&](std::size_t, std::size_t Begin, std::size_t End) {
              // Finds the mesh that holds record Begin: the first whose end lies beyond it. With
              // 3, 0 and 5 records Ends is 3, 3, 8; a share from 2 to 6 starts in mesh 0 with its
              // record 2, passes the empty mesh 1 and moves records 0 to 2 of mesh 2.
              std::size_t M = static_cast<std::size_t>(
                  std::upper_bound(Ends.begin(), Ends.end(), Begin) - Ends.begin());
              for (; Begin < End; ++M) {
                const std::size_t First = M == 0 ? 0 : Ends[M - 1];
                const std::size_t Last = std::min(End, Ends[M]);
                Model.Meshes[M]->Vertices.MovePositions(C, Begin - First, Last - First);
                Begin = Last;
              }
            });
}

void ComputeMaterialHasAlpha(TDrovanVyrMaterial& Material) {
  Material.HasAlpha = false;
  for (const auto& Layer : Material.Textures)
    if (Layer->AlphaMode != 0) {
      Material.HasAlpha = true;
      return;
    }
}

void ApplyAlphaFlags(TDrovanVyrModel& Model) {
  for (const auto& Material : Model.Materials)
    ComputeMaterialHasAlpha(*Material);
  // A reference past the last material counts as no alpha.
  for (const auto& Mesh : Model.Meshes)
    Mesh->HasAlpha =
        Mesh->MaterialRef < Model.Materials.size() && Model.Materials[Mesh->MaterialRef]->HasAlpha;
}

// The first entry for a mesh wins, and a mesh the table does not list gets material 0.
uint16_t MaterialTableLookup(const TDrovanVyrMaterialTable& Table, uint16_t MeshIndex) {
  for (const TDrovanVyrMaterialTableEntry& E : Table.Entries)
    if (E.MeshIndex == MeshIndex) return E.MaterialIndex;
  return 0;
}

void ApplyMaterialTable(TDrovanVyrModel& Model) {
  if (Model.MaterialTable == nullptr) return;
  // Positions are 16-bit: mesh 65,536 is looked up as mesh 0.
  for (std::size_t I = 0; I < Model.Meshes.size(); ++I)
    Model.Meshes[I]->MaterialRef =
        MaterialTableLookup(*Model.MaterialTable, static_cast<uint16_t>(I));
}

uint32_t MaterialTextureID(const TDrovanVyrMaterial& Material, uint16_t Layer) {
  if (Material.Textures.empty() || Layer >= Material.Textures.size()) return 0;
  return Material.Textures[Layer]->Texture.GetGLName();
}

void CompleteModel(TDrovanVyrModel& Model, TLayerImageMemo& Images) {
  for (const auto& Material : Model.Materials)
    LoadMaterialTextures(*Material, Images);
  for (const auto& Helper : Model.Helpers) {
    if (Helper->LinkInfo == nullptr || Helper->LinkInfo->BonePivots.empty()) continue;
    TDrovanVyrBonePivot& First = *Helper->LinkInfo->BonePivots[0];
    ResolveHelperBone(Model, First.Name, First.MeshIndex, First.BoneIndex);
  }
  // The bounds must come before the centring that uses them. Alpha flags are worked out from the
  // material references as they stand before the table replaces them.
  ComputeModelBounds(Model);
  CenterModel(Model);
  ApplyAlphaFlags(Model);
  if (Model.MaterialTable != nullptr) ApplyMaterialTable(Model);
}

} // namespace vyr

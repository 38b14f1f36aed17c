#pragma once
// What completes a model once its block has been read to its closing line: texture images, helpers
// bound to mesh bones, bounds and centre, centred vertices, alpha flags, the material table.

#include "model/load_state.h"
#include "model/object_graph.h"

#include <cstdint>
#include <string_view>

namespace vyr {

// The steps, in their order; Images is the load's memo of layer images.
void CompleteModel(TDrovanVyrModel& Model, TLayerImageMemo& Images);

// Loads the images of the layers that hold no texture yet, through the document's texture source.
// With a memo, a name already in it is not asked for again: the layer shares the first layer's
// hold, or stays without an image when that one got none.
void LoadMaterialTextures(TDrovanVyrMaterial& Material);
void LoadMaterialTextures(TDrovanVyrMaterial& Material, TLayerImageMemo& Images);
void LoadLayerTexture(TDrovanVyrTexture& Layer);
void LoadLayerTexture(TDrovanVyrTexture& Layer, TLayerImageMemo& Images);

void ResolveHelperBone(const TDrovanVyrModel& Model, std::string_view Name, int32_t& MeshIndex,
                       int32_t& BoneIndex);
void ComputeModelBounds(TDrovanVyrModel& Model);
void CenterModel(TDrovanVyrModel& Model);
void ComputeMaterialHasAlpha(TDrovanVyrMaterial& Material);
void ApplyAlphaFlags(TDrovanVyrModel& Model);
void ApplyMaterialTable(TDrovanVyrModel& Model);
uint16_t MaterialTableLookup(const TDrovanVyrMaterialTable& Table, uint16_t MeshIndex);
// The OpenGL name of the layer's image, 0 for none.
uint32_t MaterialTextureID(const TDrovanVyrMaterial& Material, uint16_t Layer);

} // namespace vyr

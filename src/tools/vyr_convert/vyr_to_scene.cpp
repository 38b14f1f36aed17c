/*
 * Turns a loaded Vyr document into an aiScene that owns everything built for it. VyrToScene makes
 * the root node, then a builder adds one model at a time: its node first, then materials with
 * their images, then meshes, bones and helpers. Meshes, materials and images gather in the
 * builder's lists across models, and nodes refer to meshes by their position there, until Finish
 * hands the lists to the scene. Finish therefore has to run once, after the last model, also when
 * one has failed. Numbers pass through two range checkers on the way to Single, whose counts of
 * changed values become warnings.
 */
#include "tools/vyr_convert/vyr_to_scene.h"

#include "import/image_bytes.h"
#include "import/image_search.h"
#include "platform/latin1_text.h"
#include "tools/vyr_convert/gltf_images.h"
#include "tools/vyr_convert/png_chunks.h"

#include <algorithm>
#include <assimp/material.h>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace vyr {

namespace {

// Growable arrays of the scene, handed over as the library frees them (new[] of pointers).
template <typename T> T** ArrayOf(std::vector<T*>& Items) {
  // An empty list gives null rather than an array of length 0. Otherwise the pointers pass to the
  // new array and Items is emptied, so callers must read the count before they call this.
  if (Items.empty()) return nullptr;
  T** Result = new T*[Items.size()];
  std::copy(Items.begin(), Items.end(), Result);
  Items.clear();
  return Result;
}

// Checks the byte pattern: the lead byte gives the length, and the bytes after it must begin with
// the bits 10. Latin-1 "Café" ends in 0xE9, which announces three bytes where one is left, so it
// fails and NameOf converts it.
bool IsUtf8(std::string_view S) {
  for (std::size_t I = 0; I < S.size();) {
    const unsigned char C = static_cast<unsigned char>(S[I]);
    const std::size_t Length = C < 0x80         ? 1
                               : (C >> 5) == 6  ? 2
                               : (C >> 4) == 14 ? 3
                               : (C >> 3) == 30 ? 4
                                                : 0;
    if (Length == 0 || I + Length > S.size()) return false;
    for (std::size_t K = 1; K < Length; ++K)
      if ((static_cast<unsigned char>(S[I + K]) >> 6) != 2) return false;
    I += Length;
  }
  return true;
}

// The common formats name things in UTF-8; Vyr files hold 8-bit text, read here as Latin-1
// unless it already is UTF-8.
aiString NameOf(std::string_view Name) {
  return aiString(IsUtf8(Name) ? std::string(Name) : Latin1AsUtf8(Name));
}

// Values as the exporters' Single numbers, by the Vyr writer's rule: what lies beyond Limit is
// written as Limit of its sign, not-a-number as 0, and each change is counted for a warning.
class TSingleRange {
public:
  explicit TSingleRange(long double ALimit) : Limit(ALimit) {}
  float operator()(long double V) {
    // Tested first, because not-a-number compares false with both limits and would slip through to
    // the cast.
    if (std::isnan(V)) {
      ++Changed;
      return 0;
    }
    // Compared in extended precision, before the cast, so that 1e39 or an infinity becomes the
    // limit instead of an infinite Single.
    if (V > Limit || V < -Limit) {
      ++Changed;
      return static_cast<float>(V > 0 ? Limit : -Limit);
    }
    return static_cast<float>(V);
  }
  // Runs on for the life of the object; TSceneBuilder::Model takes the difference to get the count
  // for one model.
  int Changed = 0;

private:
  long double Limit;
};

// The library multiplies positions by the node matrices in Single (OBJ, and PLY and STL when
// their vertices are placed): places are held to a quarter of the largest Single over the
// scale, so that no sum or product of them overflows.
long double PlaceLimit(float Scale) {
  // With Scale 1 the limit is about 8.5e37, with Scale 100 about 8.5e35. A scale below 1 does not
  // raise it, since the maximum with 1 holds the divisor up.
  return static_cast<long double>(FLT_MAX) / 4 /
         std::max(1.0L, std::fabs(static_cast<long double>(Scale)));
}

aiMatrix4x4 AiMatrix(const TMatrix4& M, TSingleRange& Range) {
  aiMatrix4x4 R;
  // M is stored column by column and the library's matrix is addressed by row, so M[12], M[13] and
  // M[14], the translation, land in a4, b4 and c4.
  for (unsigned Row = 0; Row < 4; ++Row)
    for (unsigned Col = 0; Col < 4; ++Col)
      R[Row][Col] = Range(M[4 * Col + Row]);
  return R;
}

void Limit(aiMatrix4x4& M, TSingleRange& Range) {
  // A product of two matrices within the range can itself lie outside it, so PlaceOf passes its
  // result through the range again.
  for (unsigned Row = 0; Row < 4; ++Row)
    for (unsigned Col = 0; Col < 4; ++Col)
      M[Row][Col] = Range(M[Row][Col]);
}

bool IsFinite(const aiMatrix4x4& M) {
  for (unsigned Row = 0; Row < 4; ++Row)
    for (unsigned Col = 0; Col < 4; ++Col)
      if (!std::isfinite(M[Row][Col])) return false;
  return true;
}

aiMatrix4x4 Translation(long double X, long double Y, long double Z, TSingleRange& Range) {
  aiMatrix4x4 T;
  aiMatrix4x4::Translation(aiVector3D(Range(X), Range(Y), Range(Z)), T);
  return T;
}

// A pivot in the model's space, whose vertices are centred: the centre is taken off again.
aiMatrix4x4 PlaceOf(const TMatrix4& Pivot, const TVector3Ext& Center, TSingleRange& Range) {
  // The matrices apply from right to left: the pivot first, then the shift by minus the centre. A
  // pivot at X 10 in a model centred at 4 gets 6 here, and the model's node adds the 4 back.
  aiMatrix4x4 Place = Translation(-Center.X, -Center.Y, -Center.Z, Range) * AiMatrix(Pivot, Range);
  Limit(Place, Range);
  return Place;
}

// The inverse of Place, in Single as the library computes it, in double where Single overflows;
// false when Place has none.
bool InverseOf(const aiMatrix4x4& Place, aiMatrix4x4& Inverse, TSingleRange& Range) {
  Inverse = Place;
  Inverse.Inverse();
  // The library fills the inverse with not-a-number when the determinant is 0 in Single, so this
  // test catches both a matrix without an inverse and one whose inverse overflows.
  if (IsFinite(Inverse)) return true;
  aiMatrix4x4t<double> Wide(Place);
  // The determinant is taken again in double: one that vanished in Single through underflow can
  // still be nonzero here, and the inverse is then found after all.
  if (Wide.Determinant() == 0) return false;
  Wide.Inverse();
  for (unsigned Row = 0; Row < 4; ++Row)
    for (unsigned Col = 0; Col < 4; ++Col)
      Inverse[Row][Col] = Range(Wide[Row][Col]);
  return true;
}

// A unit normal; one too long for Single is made short in extended first, none at all is +Z.
aiVector3D UnitNormal(const long double N[3]) {
  aiVector3D Out(static_cast<float>(N[0]), static_cast<float>(N[1]), static_cast<float>(N[2]));
  const float Square = Out.SquareLength();
  // The squared length can fail where the normal itself is fine: a component of 1e30 squares to
  // infinity in Single and one of 1e-30 to 0. Both go on to the division below.
  if (std::isfinite(Square) && Square > 0) return Out.Normalize();
  const long double Largest = std::max({std::fabs(N[0]), std::fabs(N[1]), std::fabs(N[2])});
  if (!std::isfinite(Largest) || Largest == 0) return aiVector3D(0, 0, 1);
  // Divided by its largest component, the normal has a component of size 1, so its squared length
  // lies between 1 and 3 and can be normalized in Single.
  Out = aiVector3D(static_cast<float>(N[0] / Largest), static_cast<float>(N[1] / Largest),
                   static_cast<float>(N[2] / Largest));
  return Out.Normalize();
}

void AddFace(std::vector<aiFace>& Faces, std::size_t VertexCount, unsigned A, unsigned B,
             unsigned C) {
  // A triangle with an index beyond the vertices is dropped whole, so the faces made here can be
  // used to index the vertex arrays without another check. Triangles that repeat an index are
  // kept.
  if (A >= VertexCount || B >= VertexCount || C >= VertexCount) return;
  aiFace F;
  F.mNumIndices = 3;
  F.mIndices = new unsigned[3]{A, B, C};
  Faces.push_back(F);
}

// Triangles of every group: strips alternate their winding, fans turn about their first index.
std::vector<aiFace> Triangles(const TDrovanVyrMesh& Mesh) {
  std::vector<aiFace> Faces;
  // The groups of a mesh share its one vertex array, so the same bound holds for their indices.
  const std::size_t N = Mesh.Vertices.Length();
  for (const auto& G : Mesh.Groups) {
    const std::vector<uint16_t>& I = G->Indices;
    if (G->PrimitiveType == TPrimitiveType::Strip) {
      // Written as K + 2 < size because size - 2 would wrap round for a list of fewer than two
      // indices. The strip 0, 1, 2, 3 gives (0, 1, 2) and (2, 1, 3). The winding follows the
      // position K, so a triangle that AddFace drops does not turn the ones after it.
      for (std::size_t K = 0; K + 2 < I.size(); ++K)
        if (K % 2 == 0)
          AddFace(Faces, N, I[K], I[K + 1], I[K + 2]);
        else
          AddFace(Faces, N, I[K + 1], I[K], I[K + 2]);
    } else if (G->PrimitiveType == TPrimitiveType::Fan) {
      // The fan 0, 1, 2, 3 gives (0, 1, 2) and (0, 2, 3).
      for (std::size_t K = 1; K + 1 < I.size(); ++K)
        AddFace(Faces, N, I[0], I[K], I[K + 1]);
    } else {
      // One or two indices left over at the end make no triangle and are ignored.
      for (std::size_t K = 0; K + 2 < I.size(); K += 3)
        AddFace(Faces, N, I[K], I[K + 1], I[K + 2]);
    }
  }
  return Faces;
}

// Collects the parts of the scene over several calls of Model. The lists hold plain pointers that
// nothing here deletes, so they have an owner again only when Finish has passed them to the scene.
// Nodes are kept out of the lists: they hang below the parent given to Model.
class TSceneBuilder {
public:
  TSceneBuilder(const TExportSettings& ASettings, TTextureFolder& ATextures, TExportCounts& ACounts,
                std::vector<int>& ALayerImages, std::vector<std::string>& AWarnings,
                std::string& AError)
      : Settings(ASettings), Textures(ATextures), Counts(ACounts), LayerImages(ALayerImages),
        Warnings(AWarnings), Error(AError), Places(PlaceLimit(ASettings.Scale)), Values(FLT_MAX) {}

  bool Model(const TDrovanVyrModel& M, aiNode& Parent);
  void Finish(aiScene& Scene);

private:
  // References to the caller's objects, which must outlive the builder; counts, warnings and the
  // error text are written straight into them.
  const TExportSettings& Settings;
  TTextureFolder& Textures;
  TExportCounts& Counts;
  std::vector<int>& LayerImages;
  std::vector<std::string>& Warnings;
  std::string& Error;
  TSingleRange Places; // positions, centres, pivots
  TSingleRange Values; // texture coordinates, colours, weights, inverse pivots

  std::vector<aiMesh*> Meshes;
  std::vector<aiMaterial*> Materials;
  std::vector<aiTexture*> Images;
  std::map<std::string, std::string> ImageOf; // image file -> texture path in the scene
  std::map<std::string, int> ImageIndexOf;    // image file -> embedded image
  // Stays -1 until a mesh needs it or the scene would have no material; after that every use
  // shares the one index.
  int DefaultMaterial = -1;

  bool Material(const TDrovanVyrMaterial& M);
  std::optional<std::string> LayerImage(const TDrovanVyrMaterial& M,
                                        const TDrovanVyrTexture& Layer);
  std::optional<std::string> ScenePathOf(const std::string& File);
  aiMesh* Mesh(const TDrovanVyrMesh& M, unsigned Material);
  void Bones(const TDrovanVyrMesh& M, const TDrovanVyrModel& Model, aiMesh& Out,
             std::map<std::string, aiNode*>& BoneNodes, aiNode& ModelNode);
  unsigned DefaultMaterialIndex();
};

std::optional<std::string> TSceneBuilder::ScenePathOf(const std::string& File) {
  // A file used by several layers is read and stored once. A file that cannot be read is not
  // remembered, so it is warned of again for the next layer that names it.
  if (auto Known = ImageOf.find(File); Known != ImageOf.end()) return Known->second;
  std::optional<TImageBytes> Image = PngOrJpegOf(File);
  if (!Image) {
    Warnings.push_back("image '" + File + "' cannot be read; its material has no texture");
    // An empty path means "go on without a texture"; nullopt is kept for a failed write, which
    // ends the conversion.
    return std::string();
  }
  std::string Path;
  if (Settings.Images == TExportImages::Embedded) {
    if (Image->Extension == "png") Image->Bytes = WithoutColourSpaceChunks(Image->Bytes);
    auto* T = new aiTexture;
    // A height of 0 tells the library that pcData holds a compressed file, and mWidth is then its
    // size in bytes.
    T->mHeight = 0;
    T->mWidth = static_cast<unsigned>(Image->Bytes.size());
    // The array is made of texels, as the scene frees it, and its size is rounded up: with 4-byte
    // texels a file of 10 bytes takes 3 of them.
    T->pcData = new aiTexel[(Image->Bytes.size() + sizeof(aiTexel) - 1) / sizeof(aiTexel)];
    std::memcpy(T->pcData, Image->Bytes.data(), Image->Bytes.size());
    std::strncpy(T->achFormatHint, Image->Extension.c_str(), HINTMAXTEXTURELEN - 1);
    T->mFilename = aiString(fs::path(File).stem().string() + "." + Image->Extension);
    // The index and the reference are both taken before push_back, while the list's size is still
    // the position this image will get.
    ImageIndexOf[File] = static_cast<int>(Images.size());
    Path = EmbeddedImageReference(static_cast<unsigned>(Images.size()));
    Images.push_back(T);
  } else {
    const std::string Name = fs::path(File).stem().string() + "." + Image->Extension;
    std::optional<std::string> Written = Textures.Write(Name, Image->Bytes, '/', Error);
    if (!Written) return std::nullopt;
    Path = *Written;
  }
  ++Counts.Images;
  ImageOf[File] = Path;
  return Path;
}

// The layer's image in the scene ("" when it has none), its index in LayerImages; nothing, with
// Error, when it cannot be copied. Layers after the first are taken only where images are
// embedded, which keeps them for the way back.
std::optional<std::string> TSceneBuilder::LayerImage(const TDrovanVyrMaterial& M,
                                                     const TDrovanVyrTexture& Layer) {
  // Added before any return below, so LayerImages keeps one entry per layer visited, in document
  // order, whatever becomes of the image.
  LayerImages.push_back(-1);
  const bool First = M.Textures[0].get() == &Layer;
  if (Settings.Images == TExportImages::None ||
      (!First && Settings.Images != TExportImages::Embedded))
    return std::string();
  const std::optional<std::string> File =
      FindLayerImage(fs::path(Settings.InputFile).parent_path().string(), Settings.ImageRoots,
                     Layer.FileName, Warnings);
  if (!File) {
    Warnings.push_back("image '" + Layer.FileName + "' of material '" + M.Name +
                       (First ? "' not found; it has no texture" : "' not found"));
    return std::string();
  }
  std::optional<std::string> Path = ScenePathOf(*File);
  // ImageIndexOf is filled only for embedded images, so with images as files the entry stays -1. A
  // repeated image gets the index of its first use.
  if (Path && !Path->empty())
    if (const auto Index = ImageIndexOf.find(*File); Index != ImageIndexOf.end())
      LayerImages.back() = Index->second;
  return Path;
}

bool TSceneBuilder::Material(const TDrovanVyrMaterial& M) {
  auto* Out = new aiMaterial;
  // Listed before its images are looked up, so that Finish passes it to the scene even when an
  // image fails. Model also relies on one entry per material, in order, to turn a MaterialRef into
  // an index.
  Materials.push_back(Out);
  const aiString Name = NameOf(M.Name);
  Out->AddProperty(&Name, AI_MATKEY_NAME);
  const aiColor4D Colour(Values(M.DiffuseColor.X), Values(M.DiffuseColor.Y),
                         Values(M.DiffuseColor.Z), 1);
  Out->AddProperty(&Colour, 1, AI_MATKEY_COLOR_DIFFUSE);
  Out->AddProperty(&Colour, 1, AI_MATKEY_BASE_COLOR);
  // The loop visits every layer although one becomes the texture: LayerImage embeds the others'
  // images and records their indices.
  for (std::size_t L = 0; L < M.Textures.size(); ++L) {
    const std::optional<std::string> Path = LayerImage(M, *M.Textures[L]);
    if (!Path) return false;
    // glTF's material takes one image: the first layer's.
    if (L == 0 && !Path->empty()) {
      const aiString Texture(*Path);
      Out->AddProperty(&Texture, AI_MATKEY_TEXTURE(aiTextureType_DIFFUSE, 0));
      Out->AddProperty(&Texture, AI_MATKEY_TEXTURE(aiTextureType_BASE_COLOR, 0));
    }
  }
  ++Counts.Materials;
  return true;
}

unsigned TSceneBuilder::DefaultMaterialIndex() {
  // Model adds a model's own materials before its meshes can ask for this one, so it lands behind
  // them and does not shift their indices. The next model starts counting after it.
  if (DefaultMaterial < 0) {
    auto* Out = new aiMaterial;
    const aiString Name("default");
    Out->AddProperty(&Name, AI_MATKEY_NAME);
    const aiColor4D White(1, 1, 1, 1);
    Out->AddProperty(&White, 1, AI_MATKEY_COLOR_DIFFUSE);
    DefaultMaterial = static_cast<int>(Materials.size());
    Materials.push_back(Out);
    ++Counts.Materials;
  }
  return static_cast<unsigned>(DefaultMaterial);
}

aiMesh* TSceneBuilder::Mesh(const TDrovanVyrMesh& M, unsigned Material) {
  // Triangles come first, before anything is allocated: a mesh without a usable one gives null,
  // and Model skips it without using up a mesh index.
  std::vector<aiFace> Faces = Triangles(M);
  if (Faces.empty()) return nullptr;
  const std::size_t N = M.Vertices.Length();
  auto* Out = new aiMesh;
  Out->mName = NameOf(M.Name);
  Out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  Out->mMaterialIndex = Material;
  // Vertices that no face uses are kept too, so face indices and the vertex numbers in the bone
  // weights hold as they are.
  Out->mNumVertices = static_cast<unsigned>(N);
  Out->mVertices = new aiVector3D[N];
  Out->mNormals = new aiVector3D[N];
  Out->mTextureCoords[0] = new aiVector3D[N];
  Out->mNumUVComponents[0] = 2;
  for (std::size_t I = 0; I < N; ++I) {
    long double P[3], Normal[3];
    M.Vertices.Read3(I, 1, P);
    M.Vertices.Read3(I, 3, Normal);
    // Positions get the tighter range, because node matrices are applied to them; texture
    // coordinates may use the whole of Single.
    Out->mVertices[I] = aiVector3D(Places(P[0]), Places(P[1]), Places(P[2]));
    Out->mNormals[I] = UnitNormal(Normal);
    float V = Values(M.Vertices.Value(I, 2, 1));
    // Turned after the range check: 0.25 becomes 0.75, and a value at the limit stays finite
    // because the 1 is lost in rounding.
    if (Settings.FlipV) V = 1 - V;
    Out->mTextureCoords[0][I] = aiVector3D(Values(M.Vertices.Value(I, 2, 0)), V, 0);
  }
  Out->mNumFaces = static_cast<unsigned>(Faces.size());
  Out->mFaces = new aiFace[Faces.size()];
  for (std::size_t F = 0; F < Faces.size(); ++F) {
    // Moved by hand: aiFace copies its indices.
    Out->mFaces[F].mNumIndices = 3;
    Out->mFaces[F].mIndices = Faces[F].mIndices;
    // The face in the scene owns the indices now; without this the temporary face would free them
    // as well.
    Faces[F].mIndices = nullptr;
    Faces[F].mNumIndices = 0;
  }
  ++Counts.Meshes;
  Counts.Vertices += static_cast<int>(N);
  Counts.Triangles += static_cast<int>(Faces.size());
  return Out;
}

void TSceneBuilder::Bones(const TDrovanVyrMesh& M, const TDrovanVyrModel& Model, aiMesh& Out,
                          std::map<std::string, aiNode*>& BoneNodes, aiNode& ModelNode) {
  const auto& Pivots = M.LinkInfo->BonePivots;
  // The document lists bones per vertex and the library wants vertices per bone, so the weights
  // are regrouped first. Vertex 7 with 0.75 on bone 2 and 0.25 on bone 0 adds (7, 0.75) to list 2
  // and (7, 0.25) to list 0.
  std::vector<std::vector<aiVertexWeight>> Weights(Pivots.size());
  for (std::size_t I = 0; I < M.Vertices.Length(); ++I)
    for (const TDrovanVyrBoneWeight& W : M.Vertices.Weights(I).Influences) {
      const float Weight = Values(W.Weight);
      // Influences on a bone that has no pivot are left out, as are zero weights, which include
      // not-a-number since Values made it 0.
      if (W.BoneIndex >= 0 && static_cast<std::size_t>(W.BoneIndex) < Pivots.size() && Weight != 0)
        Weights[static_cast<std::size_t>(W.BoneIndex)].push_back(
            aiVertexWeight(static_cast<unsigned>(I), Weight));
    }
  std::vector<aiBone*> Bones;
  for (std::size_t B = 0; B < Pivots.size(); ++B) {
    // A bone that moves no vertex of this mesh gets neither a bone nor, from this mesh, a node.
    if (Weights[B].empty()) continue;
    const TDrovanVyrBonePivot& Pivot = *Pivots[B];
    // Bones stand where their pivot says in the model's space; vertices are centred, so the
    // model's node carries the centre and each bone takes it off again.
    aiMatrix4x4 Place = PlaceOf(Pivot.Pivot, Model.Center, Places);
    aiMatrix4x4 Offset;
    if (!InverseOf(Place, Offset, Values)) {
      // A skin needs the inverse: a flat pivot keeps only where it stands.
      Warnings.push_back("bone '" + Pivot.Name + "' of mesh '" + M.Name +
                         "': its pivot has no inverse; written without its rotation and scale");
      // The vector copies the translation out before Place is overwritten. What remains is a pure
      // shift, which has an inverse, so the second call needs no test.
      aiMatrix4x4::Translation(aiVector3D(Place.a4, Place.b4, Place.c4), Place);
      InverseOf(Place, Offset, Values);
    }
    // Nodes are shared by name among the meshes of one model. The first mesh to use a bone sets
    // where its node stands; each mesh still gets its own aiBone with its own offset matrix.
    aiNode*& Node = BoneNodes[Pivot.Name];
    if (Node == nullptr) {
      Node = new aiNode();
      Node->mName = NameOf(Pivot.Name);
      Node->mTransformation = Place;
      Node->mParent = &ModelNode;
      ++Counts.Nodes;
    }
    auto* Bone = new aiBone;
    // The library ties a bone to its node by name, so both must go through NameOf.
    Bone->mName = NameOf(Pivot.Name);
    Bone->mOffsetMatrix = Offset;
    Bone->mNumWeights = static_cast<unsigned>(Weights[B].size());
    Bone->mWeights = new aiVertexWeight[Weights[B].size()];
    std::copy(Weights[B].begin(), Weights[B].end(), Bone->mWeights);
    Bones.push_back(Bone);
    ++Counts.Bones;
  }
  Out.mNumBones = static_cast<unsigned>(Bones.size());
  Out.mBones = ArrayOf(Bones);
}

void AddChildren(aiNode& Parent, std::vector<aiNode*>& Children) {
  // Replaces the child array without freeing an old one, so Parent must have none when this is
  // called. The count is stored before ArrayOf empties the list.
  if (Children.empty()) return;
  Parent.mNumChildren = static_cast<unsigned>(Children.size());
  Parent.mChildren = ArrayOf(Children);
}

bool TSceneBuilder::Model(const TDrovanVyrModel& M, aiNode& Parent) {
  auto* Node = new aiNode();
  Node->mName = NameOf(M.Name);
  Node->mParent = &Parent;
  // The counters include earlier models, so their state is kept to report this model's changes
  // alone.
  const int ChangedBefore = Places.Changed + Values.Changed;
  Node->mTransformation = Translation(M.Center.X, M.Center.Y, M.Center.Z, Places);
  ++Counts.Nodes;
  std::vector<aiNode*> Children;
  // The node is the parent's before anything can fail, so that the scene frees it.
  std::vector<aiNode*> Siblings(Parent.mChildren, Parent.mChildren + Parent.mNumChildren);
  Siblings.push_back(Node);
  delete[] Parent.mChildren;
  Parent.mChildren = nullptr;
  Parent.mNumChildren = 0;
  AddChildren(Parent, Siblings);

  // A MaterialRef counts within its own model. When two materials are listed already, this model's
  // begin at 2 and its MaterialRef 1 becomes 3.
  const unsigned FirstMaterial = static_cast<unsigned>(Materials.size());
  for (const auto& Mat : M.Materials)
    if (!Material(*Mat)) return false;
  std::vector<unsigned> MeshIndices;
  std::map<std::string, aiNode*> BoneNodes;
  for (const auto& Mesh : M.Meshes) {
    // A reference beyond the model's materials falls back to the default material, so the mesh is
    // kept.
    const unsigned Mat = Mesh->MaterialRef < M.Materials.size() ? FirstMaterial + Mesh->MaterialRef
                                                                : DefaultMaterialIndex();
    // The loop variable hides the method of the same name, hence this->.
    aiMesh* Out = this->Mesh(*Mesh, Mat);
    if (Out == nullptr) continue;
    if (Mesh->LinkInfo && Mesh->LinkInfo->Skin) Bones(*Mesh, M, *Out, BoneNodes, *Node);
    // Asked of the finished mesh, not of the link info: a skin whose weights were all left out is
    // placed like an ordinary mesh.
    if (Out->mNumBones > 0) {
      // A skin belongs to a node: the skinned mesh gets one of its own, beside the bones.
      auto* Skinned = new aiNode();
      Skinned->mName = NameOf(Mesh->Name);
      Skinned->mParent = Node;
      Skinned->mNumMeshes = 1;
      // Out joins Meshes at the end of this pass, so the present size is its index, here and in
      // the branch below.
      Skinned->mMeshes = new unsigned[1]{static_cast<unsigned>(Meshes.size())};
      Children.push_back(Skinned);
      ++Counts.Nodes;
    } else {
      MeshIndices.push_back(static_cast<unsigned>(Meshes.size()));
    }
    Meshes.push_back(Out);
  }
  if (!MeshIndices.empty()) {
    Node->mNumMeshes = static_cast<unsigned>(MeshIndices.size());
    Node->mMeshes = new unsigned[MeshIndices.size()];
    std::copy(MeshIndices.begin(), MeshIndices.end(), Node->mMeshes);
  }
  // Until here the bone nodes know their parent but the parent does not know them; this hands them
  // to the tree that frees them.
  for (auto& [Name, Bone] : BoneNodes)
    Children.push_back(Bone);
  for (const auto& H : M.Helpers) {
    auto* Helper = new aiNode();
    Helper->mName = NameOf(H->Name);
    Helper->mParent = Node;
    Helper->mTransformation = PlaceOf(H->Pivot, M.Center, Places);
    Children.push_back(Helper);
    ++Counts.Nodes;
  }
  AddChildren(*Node, Children);
  if (const int Changed = Places.Changed + Values.Changed - ChangedBefore; Changed > 0)
    Warnings.push_back("model '" + M.Name + "': " + std::to_string(Changed) +
                       " values beyond what the output holds, written as the largest it holds "
                       "(0 for not-a-number)");
  return true;
}

void TSceneBuilder::Finish(aiScene& Scene) {
  // Gives the scene a material even when the document has no models, or models without materials
  // and usable meshes.
  if (Materials.empty()) DefaultMaterialIndex();
  Scene.mNumMeshes = static_cast<unsigned>(Meshes.size());
  Scene.mMeshes = ArrayOf(Meshes);
  Scene.mNumMaterials = static_cast<unsigned>(Materials.size());
  Scene.mMaterials = ArrayOf(Materials);
  Scene.mNumTextures = static_cast<unsigned>(Images.size());
  Scene.mTextures = ArrayOf(Images);
}

} // namespace

std::unique_ptr<aiScene> VyrToScene(const TDrovanVyrFile& Document, const TExportSettings& Settings,
                                    TTextureFolder& Textures, TExportCounts& Counts,
                                    std::vector<int>& LayerImages,
                                    std::vector<std::string>& Warnings, std::string& Error) {
  auto Scene = std::make_unique<aiScene>();
  // The root's matrix turns and scales what lies below it, so models can be built in their own
  // coordinates: with Scale 2 the point (1, 2, 3) ends at (2, 6, -4).
  Scene->mRootNode = new aiNode();
  Scene->mRootNode->mName = NameOf(fs::path(Settings.InputFile).stem().string());
  // Z up to Y up, (x, y, z) to (x, z, -y), as the viewer draws; then the scale.
  Scene->mRootNode->mTransformation = aiMatrix4x4(1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1) *
                                      aiMatrix4x4(Settings.Scale, 0, 0, 0, 0, Settings.Scale, 0, 0,
                                                  0, 0, Settings.Scale, 0, 0, 0, 0, 1);
  ++Counts.Nodes;
  // LayerImage appends to the list, so results of an earlier call must go first.
  LayerImages.clear();
  TSceneBuilder Builder(Settings, Textures, Counts, LayerImages, Warnings, Error);
  bool Built = true;
  for (const auto& M : Document.Models)
    if (!Builder.Model(*M, *Scene->mRootNode)) {
      Built = false;
      break;
    }
  // Runs after a failure too: the scene then owns the parts built so far and frees them when null
  // is returned.
  Builder.Finish(*Scene);
  if (!Built) return nullptr;
  return Scene;
}

} // namespace vyr

#pragma once
// The words of the model format, each spelled here once: the block readers match them, the
// writer writes them, and a test checks that the writer writes every one it should. The coded
// fields of the object graph take their values from the name tables below.

#include "model/tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

namespace vyr {

// Every line keyword, in the order of the table below.
enum class TKeyword : uint8_t {
  Model,
  ExportVersion,
  SourceFile,
  MaterialList,
  EndOfMaterialList,
  Material,
  DiffuseColor,
  EndOfMaterial,
  Texture,
  File,
  Wrap,
  Mode,
  AlphaMode,
  MipmapOff,
  MipmapOn,
  CubeMap,
  Mutable,
  Immutable,
  TexGenS,
  TexGenT,
  TexGenR,
  TexGenQ,
  TexGenSKoef,
  TexGenTKoef,
  TexGenRKoef,
  TexGenQKoef,
  MinFilter,
  MagFilter,
  EndOfTexture,
  Mesh,
  AnimatedMesh,
  MaterialRef,
  DefaultColor,
  FixedVertexAttribs,
  Verts,
  WVerts,
  PrimitiveGeometryGroups,
  Group,
  Indices,
  EndOfGroup,
  GenericAttribs,
  GenericAttribsEnd,
  EndOfMesh,
  Helper,
  Type,
  Pivot,
  EndOfHelper,
  LinkInfo,
  Bones,
  Parent,
  Bone,
  EndOfParent,
  EndOfBone,
  EndOfBones,
  EndOfLinkInfo,
  MaterialTable,
  EndOfMaterialTable,
  EndOfModel,
};

struct TKeywordRow {
  TKeyword Keyword;
  // As the writer writes it; readers match it in any case.
  std::string_view Text;
  // False for a word that only the readers know: the writer uses its twin (MESH for ANIMATED_MESH,
  // BONE for PARENT) or leaves out what the readers skip.
  bool Written;
  // For a closing keyword, what its reader reports when the block ends without it.
  std::string_view Missing = {};
};

inline constexpr TKeywordRow KeywordTable[] = {
    {TKeyword::Model, "MODEL", true},
    {TKeyword::ExportVersion, "export_version", true},
    {TKeyword::SourceFile, "source_file", true},
    {TKeyword::MaterialList, "MATERIAL_LIST", true},
    {TKeyword::EndOfMaterialList, "END_OF_MATERIAL_LIST", true},
    {TKeyword::Material, "material", true},
    {TKeyword::DiffuseColor, "DIFFUSE_COLOR", true},
    {TKeyword::EndOfMaterial, "END_OF_MATERIAL", true, "END_OF_MATERIAL Missing"},
    {TKeyword::Texture, "texture", true},
    {TKeyword::File, "FILE", true},
    {TKeyword::Wrap, "WRAP", true},
    {TKeyword::Mode, "MODE", true},
    {TKeyword::AlphaMode, "ALPHA_MODE", true},
    {TKeyword::MipmapOff, "MIPMAP_OFF", true},
    {TKeyword::MipmapOn, "MIPMAP_ON", true},
    {TKeyword::CubeMap, "CUBEMAP", true},
    {TKeyword::Mutable, "MUTABLE", true},
    {TKeyword::Immutable, "IMMUTABLE", true},
    {TKeyword::TexGenS, "TEX_GEN_S", true},
    {TKeyword::TexGenT, "TEX_GEN_T", true},
    {TKeyword::TexGenR, "TEX_GEN_R", true},
    {TKeyword::TexGenQ, "TEX_GEN_Q", true},
    {TKeyword::TexGenSKoef, "TEX_GEN_S_KOEF", true},
    {TKeyword::TexGenTKoef, "TEX_GEN_T_KOEF", true},
    {TKeyword::TexGenRKoef, "TEX_GEN_R_KOEF", true},
    {TKeyword::TexGenQKoef, "TEX_GEN_Q_KOEF", true},
    {TKeyword::MinFilter, "MIN_FILTER", true},
    {TKeyword::MagFilter, "MAG_FILTER", true},
    {TKeyword::EndOfTexture, "END_OF_TEXTURE", true, "END_OF_TEXTURE Missing"},
    {TKeyword::Mesh, "MESH", true},
    {TKeyword::AnimatedMesh, "ANIMATED_MESH", false},
    {TKeyword::MaterialRef, "material_ref", true},
    {TKeyword::DefaultColor, "Default_Color", true},
    {TKeyword::FixedVertexAttribs, "FIXED_VERTEX_ATTRIBS", true},
    {TKeyword::Verts, "verts", true},
    {TKeyword::WVerts, "wverts", true},
    {TKeyword::PrimitiveGeometryGroups, "PRIMITIVE_GEOMETRY_GROUPS", true},
    {TKeyword::Group, "GROUP", true},
    {TKeyword::Indices, "INDICES", true},
    {TKeyword::EndOfGroup, "END_OF_GROUP", true, "END_OF_GROUP Missing"},
    {TKeyword::GenericAttribs, "GENERIC_ATTRIBS", false},
    {TKeyword::GenericAttribsEnd, "GENERIC_ATTRIBS_END", false},
    {TKeyword::EndOfMesh, "END_OF_MESH", true, "END_OF_MESH Missing"},
    {TKeyword::Helper, "HELPER", true},
    {TKeyword::Type, "TYPE", true},
    {TKeyword::Pivot, "PIVOT", true},
    {TKeyword::EndOfHelper, "END_OF_HELPER", true, "END_OF_HELPER Missing"},
    {TKeyword::LinkInfo, "LINKINFO", true},
    {TKeyword::Bones, "BONES", true},
    {TKeyword::Parent, "PARENT", false},
    {TKeyword::Bone, "BONE", true},
    {TKeyword::EndOfParent, "END_OF_PARENT", false},
    {TKeyword::EndOfBone, "END_OF_BONE", true, "END_OF_PARENT or END_OF_BONE Missing"},
    {TKeyword::EndOfBones, "END_OF_BONES", true},
    {TKeyword::EndOfLinkInfo, "END_OF_LINKINFO", true, "END_OF_LINKINFO Missing"},
    {TKeyword::MaterialTable, "MATERIAL_TABLE", true},
    {TKeyword::EndOfMaterialTable, "END_OF_MATERIAL_TABLE", true, "END_OF_MATERIAL_TABLE Missing"},
    {TKeyword::EndOfModel, "END_OF_MODEL", true, "END_OF_MODEL Missing"},
};

constexpr bool KeywordTableInOrder() {
  for (std::size_t I = 0; I < std::size(KeywordTable); ++I)
    if (static_cast<std::size_t>(KeywordTable[I].Keyword) != I) return false;
  return true;
}
static_assert(KeywordTableInOrder(), "a row of the keyword table is out of the enum's order");

constexpr std::string_view KeywordText(TKeyword Keyword) {
  return KeywordTable[static_cast<std::size_t>(Keyword)].Text;
}
constexpr std::string_view MissingMessage(TKeyword Closing) {
  return KeywordTable[static_cast<std::size_t>(Closing)].Missing;
}

inline bool IsKeyword(TKeyword Keyword, const TTokenList& Tokens) {
  return IsKeyword(KeywordText(Keyword), Tokens);
}

// The line that begins a text model file (readers pass over it) and the first bytes of a binary
// one, which is refused.
inline constexpr std::string_view TextFileTag = "#!TXT#MODEL#";
inline constexpr std::string_view BinaryFileTag = "#!BIN";
// Token 2 of a material table line: any word; the writer writes this one.
inline constexpr std::string_view TableEntryWord = "MATERIAL";
// The kind word of a helper's TYPE line, which nothing reads.
inline constexpr std::string_view HelperKindWord = "DUMMY";
// The kind word of a link info: SKIN binds a skin, any other word a parent.
inline constexpr std::string_view SkinKindWord = "SKIN";
inline constexpr std::string_view ParentKindWord = "PARENT";
// What the writer writes for a code without a name; it reads back as the code of no name.
inline constexpr std::string_view UnnamedValue = "OTHER";

// Coded fields: the numbers are those that vyr-info reports.
enum class TTextureMode : uint8_t {
  Unnamed = 0,
  Replace = 1,
  Blend = 2,
  Decal = 3,
  Modulate = 4,
  Add = 5,
  Combine = 6,
  Dot3Bump = 7
};
enum class TTexGenMode : uint8_t {
  None = 0,
  ObjectLinear = 1,
  EyeLinear = 2,
  SphereMap = 3,
  ReflectionMap = 4,
  NormalMap = 5
};
enum class TWrapMode : uint8_t { Other = 0, Wrap = 1, Clamp = 2 };
enum class TPrimitiveType : uint8_t { List = 0, Strip = 1, Fan = 2 };

// The number of a coded value.
template <typename TCode> constexpr auto CodeOf(TCode Code) {
  return static_cast<std::underlying_type_t<TCode>>(Code);
}

// OpenGL enum values that texture layers store as their filters; model code needs no GL header.
inline constexpr uint32_t GLNearest = 0x2600;
inline constexpr uint32_t GLLinear = 0x2601;
inline constexpr uint32_t GLNearestMipmapNearest = 0x2700;
inline constexpr uint32_t GLLinearMipmapNearest = 0x2701;
inline constexpr uint32_t GLNearestMipmapLinear = 0x2702;
inline constexpr uint32_t GLLinearMipmapLinear = 0x2703;

template <typename TCode> struct TValueName {
  TCode Code;
  std::string_view Name;
};

inline constexpr TValueName<TTextureMode> TextureModeNames[] = {
    {TTextureMode::Replace, "REPLACE"},  {TTextureMode::Blend, "BLEND"},
    {TTextureMode::Decal, "DECAL"},      {TTextureMode::Modulate, "MODULATE"},
    {TTextureMode::Add, "ADD"},          {TTextureMode::Combine, "COMBINE"},
    {TTextureMode::Dot3Bump, "DOT3BUMP"}};
inline constexpr TValueName<TTexGenMode> TexGenModeNames[] = {
    {TTexGenMode::ObjectLinear, "OBJECT_LINEAR"},
    {TTexGenMode::EyeLinear, "EYE_LINEAR"},
    {TTexGenMode::SphereMap, "SPHERE_MAP"},
    {TTexGenMode::ReflectionMap, "REFLECTION_MAP"},
    {TTexGenMode::NormalMap, "NORMAL_MAP"}};
// After the axis letter and one character: U_WRAP, V_CLAMP ...
inline constexpr TValueName<TWrapMode> WrapModeNames[] = {{TWrapMode::Wrap, "WRAP"},
                                                          {TWrapMode::Clamp, "CLAMP"}};
inline constexpr TValueName<uint32_t> FilterNames[] = {
    {GLNearest, "NEAREST"},
    {GLLinear, "LINEAR"},
    {GLNearestMipmapNearest, "NEAREST_MIPMAP_NEAREST"},
    {GLLinearMipmapNearest, "LINEAR_MIPMAP_NEAREST"},
    {GLNearestMipmapLinear, "NEAREST_MIPMAP_LINEAR"},
    {GLLinearMipmapLinear, "LINEAR_MIPMAP_LINEAR"}};
inline constexpr TValueName<TPrimitiveType> PrimitiveTypeNames[] = {
    {TPrimitiveType::List, "TYPE_LIST"},
    {TPrimitiveType::Strip, "TYPE_STRIP"},
    {TPrimitiveType::Fan, "TYPE_FAN"}};

// The code of the first name that equals Token exactly (readers upper-case it first), or Fallback.
template <typename TCode, std::size_t N>
constexpr TCode CodeOfName(const TValueName<TCode> (&Names)[N], std::string_view Token,
                           TCode Fallback) {
  for (const TValueName<TCode>& Row : Names)
    if (Row.Name == Token) return Row.Code;
  return Fallback;
}

// The name of Code, or Fallback for a code without one.
template <typename TCode, std::size_t N>
constexpr std::string_view NameOfCode(const TValueName<TCode> (&Names)[N], TCode Code,
                                      std::string_view Fallback) {
  for (const TValueName<TCode>& Row : Names)
    if (Row.Code == Code) return Row.Name;
  return Fallback;
}

} // namespace vyr

/*
 * A GL that draws nothing: each GL call becomes one line of text in CallLog, with enums spelled by
 * name, so that a sequence of calls can be compared as strings. Calls that change tracked state
 * also update State, which glPushAttrib saves and glPopAttrib restores by mask; matrix depths, the
 * current program, buffers and the unpack alignment live outside it. Queries answer from values
 * stored beforehand through the Set methods, or from plain defaults. Shader sources, buffer data
 * and the latest texture upload are copied during the call, so they can be inspected after the
 * caller has released its memory.
 */
#include "gl_support/gl_recording.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unordered_map>
#include <utility>

namespace vyr {

namespace {

// One value with its spelling. The tables below use it both for whole enum values, which are
// compared for equality, and for single mask bits, which Bits tests one at a time.
struct TEnumName {
  GLenum Value;
  const char* Name;
};

// The # operator takes the argument before macro expansion, so the text keeps the symbol while the
// first member gets its number: VYR_ENUM(GL_BLEND) gives {0x0BE2, "GL_BLEND"}.
#define VYR_ENUM(Name)                                                                             \
  { Name, #Name }

// Every value here is 0x100 or above; the small values (0, 1, primitives) depend on the argument
// and are named by the callers below. Where two names share a value the first one is used.
constexpr TEnumName EnumNames[] = {
    // Capabilities
    VYR_ENUM(GL_TEXTURE_1D),
    VYR_ENUM(GL_TEXTURE_2D),
    VYR_ENUM(GL_TEXTURE_3D),
    VYR_ENUM(GL_TEXTURE_CUBE_MAP),
    VYR_ENUM(GL_TEXTURE_GEN_S),
    VYR_ENUM(GL_TEXTURE_GEN_T),
    VYR_ENUM(GL_TEXTURE_GEN_R),
    VYR_ENUM(GL_TEXTURE_GEN_Q),
    VYR_ENUM(GL_DEPTH_TEST),
    VYR_ENUM(GL_BLEND),
    VYR_ENUM(GL_LIGHTING),
    VYR_ENUM(GL_LIGHT0),
    VYR_ENUM(GL_LIGHT1),
    VYR_ENUM(GL_LIGHT2),
    VYR_ENUM(GL_LIGHT3),
    VYR_ENUM(GL_LIGHT4),
    VYR_ENUM(GL_LIGHT5),
    VYR_ENUM(GL_LIGHT6),
    VYR_ENUM(GL_LIGHT7),
    VYR_ENUM(GL_POSITION),
    VYR_ENUM(GL_POLYGON_OFFSET_FILL),
    VYR_ENUM(GL_POLYGON_OFFSET_LINE),
    VYR_ENUM(GL_POLYGON_OFFSET_POINT),
    VYR_ENUM(GL_CULL_FACE),
    VYR_ENUM(GL_ALPHA_TEST),
    VYR_ENUM(GL_NORMALIZE),
    VYR_ENUM(GL_RESCALE_NORMAL),
    VYR_ENUM(GL_COLOR_MATERIAL),
    VYR_ENUM(GL_MULTISAMPLE),
    VYR_ENUM(GL_SCISSOR_TEST),
    VYR_ENUM(GL_STENCIL_TEST),
    VYR_ENUM(GL_FOG),
    VYR_ENUM(GL_DITHER),
    VYR_ENUM(GL_POINT_SMOOTH),
    VYR_ENUM(GL_LINE_SMOOTH),
    VYR_ENUM(GL_POLYGON_SMOOTH),
    // Matrix modes
    VYR_ENUM(GL_MODELVIEW),
    VYR_ENUM(GL_PROJECTION),
    VYR_ENUM(GL_TEXTURE),
    // Shading, faces, polygon modes, hints
    VYR_ENUM(GL_FLAT),
    VYR_ENUM(GL_SMOOTH),
    VYR_ENUM(GL_FRONT),
    VYR_ENUM(GL_BACK),
    VYR_ENUM(GL_FRONT_AND_BACK),
    VYR_ENUM(GL_POINT),
    VYR_ENUM(GL_LINE),
    VYR_ENUM(GL_FILL),
    VYR_ENUM(GL_PERSPECTIVE_CORRECTION_HINT),
    VYR_ENUM(GL_POINT_SMOOTH_HINT),
    VYR_ENUM(GL_LINE_SMOOTH_HINT),
    VYR_ENUM(GL_POLYGON_SMOOTH_HINT),
    VYR_ENUM(GL_FOG_HINT),
    VYR_ENUM(GL_GENERATE_MIPMAP_HINT),
    VYR_ENUM(GL_DONT_CARE),
    VYR_ENUM(GL_FASTEST),
    VYR_ENUM(GL_NICEST),
    // Compare functions
    VYR_ENUM(GL_NEVER),
    VYR_ENUM(GL_LESS),
    VYR_ENUM(GL_EQUAL),
    VYR_ENUM(GL_LEQUAL),
    VYR_ENUM(GL_GREATER),
    VYR_ENUM(GL_NOTEQUAL),
    VYR_ENUM(GL_GEQUAL),
    VYR_ENUM(GL_ALWAYS),
    // Blend factors
    VYR_ENUM(GL_SRC_COLOR),
    VYR_ENUM(GL_ONE_MINUS_SRC_COLOR),
    VYR_ENUM(GL_SRC_ALPHA),
    VYR_ENUM(GL_ONE_MINUS_SRC_ALPHA),
    VYR_ENUM(GL_DST_ALPHA),
    VYR_ENUM(GL_ONE_MINUS_DST_ALPHA),
    VYR_ENUM(GL_DST_COLOR),
    VYR_ENUM(GL_ONE_MINUS_DST_COLOR),
    VYR_ENUM(GL_SRC_ALPHA_SATURATE),
    VYR_ENUM(GL_CONSTANT_COLOR),
    VYR_ENUM(GL_ONE_MINUS_CONSTANT_COLOR),
    VYR_ENUM(GL_CONSTANT_ALPHA),
    VYR_ENUM(GL_ONE_MINUS_CONSTANT_ALPHA),
    // Texture parameters, filters, wraps
    VYR_ENUM(GL_TEXTURE_MAG_FILTER),
    VYR_ENUM(GL_TEXTURE_MIN_FILTER),
    VYR_ENUM(GL_TEXTURE_WRAP_S),
    VYR_ENUM(GL_TEXTURE_WRAP_T),
    VYR_ENUM(GL_TEXTURE_WRAP_R),
    VYR_ENUM(GL_GENERATE_MIPMAP),
    VYR_ENUM(GL_TEXTURE_MAX_LEVEL),
    VYR_ENUM(GL_TEXTURE_BASE_LEVEL),
    VYR_ENUM(GL_NEAREST),
    VYR_ENUM(GL_LINEAR),
    VYR_ENUM(GL_NEAREST_MIPMAP_NEAREST),
    VYR_ENUM(GL_LINEAR_MIPMAP_NEAREST),
    VYR_ENUM(GL_NEAREST_MIPMAP_LINEAR),
    VYR_ENUM(GL_LINEAR_MIPMAP_LINEAR),
    VYR_ENUM(GL_CLAMP),
    VYR_ENUM(GL_REPEAT),
    VYR_ENUM(GL_CLAMP_TO_EDGE),
    VYR_ENUM(GL_MIRRORED_REPEAT),
    // Texture environment and its combiner
    VYR_ENUM(GL_VERTEX_ARRAY),
    VYR_ENUM(GL_NORMAL_ARRAY),
    VYR_ENUM(GL_TEXTURE_COORD_ARRAY),
    VYR_ENUM(GL_ARRAY_BUFFER),
    VYR_ENUM(GL_ELEMENT_ARRAY_BUFFER),
    VYR_ENUM(GL_STATIC_DRAW),
    VYR_ENUM(GL_TEXTURE_ENV),
    VYR_ENUM(GL_TEXTURE_ENV_MODE),
    VYR_ENUM(GL_TEXTURE_ENV_COLOR),
    VYR_ENUM(GL_MODULATE),
    VYR_ENUM(GL_DECAL),
    VYR_ENUM(GL_REPLACE),
    VYR_ENUM(GL_ADD),
    VYR_ENUM(GL_COMBINE),
    VYR_ENUM(GL_COMBINE_RGB),
    VYR_ENUM(GL_COMBINE_ALPHA),
    VYR_ENUM(GL_SOURCE0_RGB),
    VYR_ENUM(GL_SOURCE1_RGB),
    VYR_ENUM(GL_SOURCE2_RGB),
    VYR_ENUM(GL_SOURCE0_ALPHA),
    VYR_ENUM(GL_SOURCE1_ALPHA),
    VYR_ENUM(GL_SOURCE2_ALPHA),
    VYR_ENUM(GL_OPERAND0_RGB),
    VYR_ENUM(GL_OPERAND1_RGB),
    VYR_ENUM(GL_OPERAND2_RGB),
    VYR_ENUM(GL_OPERAND0_ALPHA),
    VYR_ENUM(GL_OPERAND1_ALPHA),
    VYR_ENUM(GL_OPERAND2_ALPHA),
    VYR_ENUM(GL_RGB_SCALE),
    VYR_ENUM(GL_ADD_SIGNED),
    VYR_ENUM(GL_INTERPOLATE),
    VYR_ENUM(GL_SUBTRACT),
    VYR_ENUM(GL_DOT3_RGB),
    VYR_ENUM(GL_DOT3_RGBA),
    VYR_ENUM(GL_CONSTANT),
    VYR_ENUM(GL_PRIMARY_COLOR),
    VYR_ENUM(GL_PREVIOUS),
    // Coordinate generation
    VYR_ENUM(GL_S),
    VYR_ENUM(GL_T),
    VYR_ENUM(GL_R),
    VYR_ENUM(GL_Q),
    VYR_ENUM(GL_TEXTURE_GEN_MODE),
    VYR_ENUM(GL_OBJECT_PLANE),
    VYR_ENUM(GL_EYE_PLANE),
    VYR_ENUM(GL_OBJECT_LINEAR),
    VYR_ENUM(GL_EYE_LINEAR),
    VYR_ENUM(GL_SPHERE_MAP),
    VYR_ENUM(GL_REFLECTION_MAP),
    VYR_ENUM(GL_NORMAL_MAP),
    // Pixel formats and types
    VYR_ENUM(GL_ALPHA),
    VYR_ENUM(GL_RGB),
    VYR_ENUM(GL_RGBA),
    VYR_ENUM(GL_BGR),
    VYR_ENUM(GL_BGRA),
    VYR_ENUM(GL_RED),
    VYR_ENUM(GL_LUMINANCE),
    VYR_ENUM(GL_LUMINANCE_ALPHA),
    VYR_ENUM(GL_DEPTH_COMPONENT),
    VYR_ENUM(GL_RGB8),
    VYR_ENUM(GL_RGBA8),
    VYR_ENUM(GL_ALPHA8),
    VYR_ENUM(GL_LUMINANCE8),
    VYR_ENUM(GL_BYTE),
    VYR_ENUM(GL_UNSIGNED_BYTE),
    VYR_ENUM(GL_SHORT),
    VYR_ENUM(GL_UNSIGNED_SHORT),
    VYR_ENUM(GL_INT),
    VYR_ENUM(GL_UNSIGNED_INT),
    VYR_ENUM(GL_FLOAT),
    VYR_ENUM(GL_UNPACK_ALIGNMENT),
    VYR_ENUM(GL_PACK_ALIGNMENT),
    VYR_ENUM(GL_UNPACK_ROW_LENGTH),
    VYR_ENUM(GL_PACK_ROW_LENGTH),
    // Shader objects
    VYR_ENUM(GL_VERTEX_SHADER_ARB),
    VYR_ENUM(GL_FRAGMENT_SHADER_ARB),
    VYR_ENUM(GL_PROGRAM_OBJECT_ARB),
    VYR_ENUM(GL_SHADER_OBJECT_ARB),
    VYR_ENUM(GL_OBJECT_TYPE_ARB),
    VYR_ENUM(GL_OBJECT_SUBTYPE_ARB),
    VYR_ENUM(GL_OBJECT_DELETE_STATUS_ARB),
    VYR_ENUM(GL_OBJECT_COMPILE_STATUS_ARB),
    VYR_ENUM(GL_OBJECT_LINK_STATUS_ARB),
    VYR_ENUM(GL_OBJECT_VALIDATE_STATUS_ARB),
    VYR_ENUM(GL_OBJECT_INFO_LOG_LENGTH_ARB),
    VYR_ENUM(GL_OBJECT_ATTACHED_OBJECTS_ARB),
    VYR_ENUM(GL_OBJECT_ACTIVE_UNIFORMS_ARB),
    VYR_ENUM(GL_OBJECT_SHADER_SOURCE_LENGTH_ARB),
    VYR_ENUM(GL_SHADING_LANGUAGE_VERSION_ARB),
    // Strings and state queries
    VYR_ENUM(GL_VENDOR),
    VYR_ENUM(GL_RENDERER),
    VYR_ENUM(GL_VERSION),
    VYR_ENUM(GL_EXTENSIONS),
    VYR_ENUM(GL_VIEWPORT),
    VYR_ENUM(GL_MATRIX_MODE),
    VYR_ENUM(GL_ACTIVE_TEXTURE),
    VYR_ENUM(GL_TEXTURE_BINDING_2D),
    VYR_ENUM(GL_MAX_TEXTURE_UNITS),
    VYR_ENUM(GL_MAX_TEXTURE_SIZE),
    VYR_ENUM(GL_MAX_TEXTURE_COORDS),
    VYR_ENUM(GL_MAX_TEXTURE_IMAGE_UNITS),
    VYR_ENUM(GL_MODELVIEW_MATRIX),
    VYR_ENUM(GL_PROJECTION_MATRIX),
    VYR_ENUM(GL_MODELVIEW_STACK_DEPTH),
    VYR_ENUM(GL_PROJECTION_STACK_DEPTH),
    VYR_ENUM(GL_ATTRIB_STACK_DEPTH),
    VYR_ENUM(GL_CURRENT_COLOR),
    VYR_ENUM(GL_COLOR_CLEAR_VALUE),
    VYR_ENUM(GL_DEPTH_CLEAR_VALUE),
    VYR_ENUM(GL_DEPTH_FUNC),
    VYR_ENUM(GL_BLEND_SRC),
    VYR_ENUM(GL_BLEND_DST),
    VYR_ENUM(GL_SHADE_MODEL),
    VYR_ENUM(GL_POLYGON_MODE),
    VYR_ENUM(GL_POINT_SIZE),
    VYR_ENUM(GL_POLYGON_OFFSET_FACTOR),
    VYR_ENUM(GL_POLYGON_OFFSET_UNITS),
    VYR_ENUM(GL_RED_BITS),
    VYR_ENUM(GL_GREEN_BITS),
    VYR_ENUM(GL_BLUE_BITS),
    VYR_ENUM(GL_ALPHA_BITS),
    VYR_ENUM(GL_DEPTH_BITS),
    VYR_ENUM(GL_STENCIL_BITS),
    VYR_ENUM(GL_DOUBLEBUFFER),
    VYR_ENUM(GL_SAMPLES),
    VYR_ENUM(GL_SAMPLE_BUFFERS),
};

#undef VYR_ENUM

// Integer parameters whose value is an enum; every other one is printed as a number.
constexpr GLenum EnumValuedParams[] = {
    GL_TEXTURE_MAG_FILTER, GL_TEXTURE_MIN_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T,
    GL_TEXTURE_WRAP_R,     GL_TEXTURE_ENV_MODE,   GL_COMBINE_RGB,    GL_COMBINE_ALPHA,
    GL_SOURCE0_RGB,        GL_SOURCE1_RGB,        GL_SOURCE2_RGB,    GL_SOURCE0_ALPHA,
    GL_SOURCE1_ALPHA,      GL_SOURCE2_ALPHA,      GL_OPERAND0_RGB,   GL_OPERAND1_RGB,
    GL_OPERAND2_RGB,       GL_OPERAND0_ALPHA,     GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA,
    GL_TEXTURE_GEN_MODE,
};

// Primitive modes are the numbers 0 to 9 and clash with other small values: 1 is GL_LINES here but
// GL_ONE as a blend factor. They therefore have a table of their own, which Primitive searches.
constexpr TEnumName PrimitiveNames[] = {
    {GL_POINTS, "GL_POINTS"},
    {GL_LINES, "GL_LINES"},
    {GL_LINE_LOOP, "GL_LINE_LOOP"},
    {GL_LINE_STRIP, "GL_LINE_STRIP"},
    {GL_TRIANGLES, "GL_TRIANGLES"},
    {GL_TRIANGLE_STRIP, "GL_TRIANGLE_STRIP"},
    {GL_TRIANGLE_FAN, "GL_TRIANGLE_FAN"},
    {GL_QUADS, "GL_QUADS"},
    {GL_QUAD_STRIP, "GL_QUAD_STRIP"},
    {GL_POLYGON, "GL_POLYGON"},
};

// Clear bits in the order they are usually written.
constexpr TEnumName ClearBits[] = {
    {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
    {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
    {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"},
    {GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT"},
};

// The order here is the order in the log, rising by bit value, whatever order the caller wrote the
// flags in. An expected string has to follow this order.
constexpr TEnumName AttribBits[] = {
    {GL_CURRENT_BIT, "GL_CURRENT_BIT"},
    {GL_POINT_BIT, "GL_POINT_BIT"},
    {GL_LINE_BIT, "GL_LINE_BIT"},
    {GL_POLYGON_BIT, "GL_POLYGON_BIT"},
    {GL_POLYGON_STIPPLE_BIT, "GL_POLYGON_STIPPLE_BIT"},
    {GL_PIXEL_MODE_BIT, "GL_PIXEL_MODE_BIT"},
    {GL_LIGHTING_BIT, "GL_LIGHTING_BIT"},
    {GL_FOG_BIT, "GL_FOG_BIT"},
    {GL_DEPTH_BUFFER_BIT, "GL_DEPTH_BUFFER_BIT"},
    {GL_ACCUM_BUFFER_BIT, "GL_ACCUM_BUFFER_BIT"},
    {GL_STENCIL_BUFFER_BIT, "GL_STENCIL_BUFFER_BIT"},
    {GL_VIEWPORT_BIT, "GL_VIEWPORT_BIT"},
    {GL_TRANSFORM_BIT, "GL_TRANSFORM_BIT"},
    {GL_ENABLE_BIT, "GL_ENABLE_BIT"},
    {GL_COLOR_BUFFER_BIT, "GL_COLOR_BUFFER_BIT"},
    {GL_HINT_BIT, "GL_HINT_BIT"},
    {GL_EVAL_BIT, "GL_EVAL_BIT"},
    {GL_LIST_BIT, "GL_LIST_BIT"},
    {GL_TEXTURE_BIT, "GL_TEXTURE_BIT"},
    {GL_SCISSOR_BIT, "GL_SCISSOR_BIT"},
    {GL_MULTISAMPLE_BIT, "GL_MULTISAMPLE_BIT"},
};

// The classic value of GL_ALL_ATTRIB_BITS; newer headers define it as all 32 bits.
constexpr GLbitfield ClassicAllAttribBits = 0x000FFFFF;

// Capabilities that are tracked separately for each texture unit. One that is missing here is
// tracked as a single global switch, whichever unit is active.
constexpr GLenum PerUnitCaps[] = {
    GL_TEXTURE_1D,    GL_TEXTURE_2D,    GL_TEXTURE_3D,    GL_TEXTURE_CUBE_MAP,
    GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
};

// T is deduced from both arguments, so the value must have exactly the element type of the list;
// this is why callers pass a GLenum and not a GLint.
template <typename T, std::size_t N> bool Contains(const T (&List)[N], T Value) {
  return std::find(std::begin(List), std::end(List), Value) != std::end(List);
}

// Sixteen characters are enough: a 32-bit value needs at most "0x", eight digits and the
// terminator, 11 in all.
std::string Hex(GLuint Value) {
  char Buffer[16];
  std::snprintf(Buffer, sizeof Buffer, "0x%X", Value);
  return Buffer;
}

// Returns null for a value without a name, which lets each caller choose its own fallback: Enum
// prints hex, InternalFormat prints a decimal number.
const char* FindName(GLenum Value) {
  // Built at the first call and kept, since nearly every logged call looks up at least one name.
  static const std::unordered_map<GLenum, const char*> Names = [] {
    std::unordered_map<GLenum, const char*> Map;
    // emplace leaves an existing key alone, and this is what makes the first of two names for one
    // value win. Assigning through the index operator would make the last one win.
    for (const TEnumName& Entry : EnumNames)
      Map.emplace(Entry.Value, Entry.Name);
    return Map;
  }();
  auto It = Names.find(Value);
  return It == Names.end() ? nullptr : It->second;
}

// Texture units are computed instead of listed: GL_TEXTURE0 + 1 gives "GL_TEXTURE1" as long as
// UnitCount is above 1. Anything without a name comes out in hex, so an unexpected value still
// shows in the log.
std::string Enum(GLenum Value) {
  if (Value >= GL_TEXTURE0 && Value < GL_TEXTURE0 + TRecordingGL::UnitCount)
    return "GL_TEXTURE" + std::to_string(Value - GL_TEXTURE0);
  const char* Name = FindName(Value);
  return Name ? Name : Hex(Value);
}

// Looks in the primitive table first because Enum knows no small values: mode 4 gives
// "GL_TRIANGLES" here, where Enum would give "0x4".
std::string Primitive(GLenum Mode) {
  for (const TEnumName& Entry : PrimitiveNames)
    if (Entry.Value == Mode) return Entry.Name;
  return Enum(Mode);
}

// Handles 0 and 1 before Enum, which would print them as "0x0" and "0x1".
std::string BlendFactor(GLenum Factor) {
  if (Factor == GL_ZERO) return "GL_ZERO";
  if (Factor == GL_ONE) return "GL_ONE";
  return Enum(Factor);
}

// Spells a mask as names joined by " | ", in table order. With ClearBits, 0x4100 gives
// "GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT", and 0x4001 gives "GL_COLOR_BUFFER_BIT | 0x1".
template <std::size_t N> std::string Bits(GLbitfield Mask, const TEnumName (&Names)[N]) {
  std::string Text;
  for (const TEnumName& Entry : Names) {
    if ((Mask & Entry.Value) == 0) continue;
    if (!Text.empty()) Text += " | ";
    Text += Entry.Name;
    // A named bit is taken out of the mask, so what remains after the loop is exactly the bits
    // that the table does not know.
    Mask &= ~Entry.Value;
  }
  // Leftover bits are added as one hex number, so that no bit is dropped silently; an empty mask
  // is written as "0".
  if (Mask != 0) Text += (Text.empty() ? "" : " | ") + Hex(Mask);
  return Text.empty() ? "0" : Text;
}

// Accepts both definitions of "all bits" so that the log reads the same with either header.
// Without the first test, 0xFFFFF would be spelled out as twenty names.
std::string AttribMask(GLbitfield Mask) {
  if (Mask == ClassicAllAttribBits || Mask == GL_ALL_ATTRIB_BITS) return "GL_ALL_ATTRIB_BITS";
  return Bits(Mask, AttribBits);
}

// Takes a long long so that unsigned 32-bit names and buffer sizes pass through without turning
// negative: 4294967295 prints as itself.
std::string Num(long long Value) {
  return std::to_string(Value);
}

// to_chars writes the shortest text that reads back as the same value of type T, whatever the
// locale: 1.0f gives "1" and 0.1f gives "0.1". The template keeps floats as floats; widened to
// double, 0.1f would print as 0.10000000149011612.
template <typename T> std::string Real(T Value) {
  char Buffer[64];
  auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  // to_chars writes no terminator, so the end of the text has to come from Result.ptr.
  return std::string(Buffer, Result.ptr);
}

// An integer parameter: by name where Name takes an enum, else as a number.
std::string IntParam(GLenum Name, GLint Value) {
  // The parameter decides how its value reads: 0x2601 for GL_TEXTURE_MIN_FILTER gives "GL_LINEAR",
  // while 4 for GL_UNPACK_ALIGNMENT gives "4".
  if (Contains(EnumValuedParams, Name)) return Enum(static_cast<GLenum>(Value));
  return Num(Value);
}

// Internal formats are formats or the component counts 1 to 4.
std::string InternalFormat(GLint Value) {
  // Uses FindName and not Enum, so that the component count 3 is logged as "3" instead of "0x3".
  const char* Name = FindName(static_cast<GLenum>(Value));
  return Name ? Name : Num(Value);
}

// Values must point to at least Count numbers, as nothing here can check it. The callers pass 16
// for a matrix and 4 for a plane.
std::string RealList(const GLfloat* Values, int Count) {
  if (!Values) return "null";
  std::string Text;
  for (int I = 0; I < Count; ++I)
    Text += (I ? ", " : "") + Real(Values[I]);
  return Text;
}

// Produces the one format that log lines share, name(arg, arg), for example "glTexCoord2f(0.5,
// 1)". Changing the spacing or the separator breaks every expected string that is compared with
// the log.
std::string Call(std::string_view Name, std::initializer_list<std::string> Args) {
  std::string Text(Name);
  Text += '(';
  bool First = true;
  for (const std::string& Arg : Args) {
    if (!First) Text += ", ";
    Text += Arg;
    First = false;
  }
  Text += ')';
  return Text;
}

// Components per pixel, multiplied by TypeSize in Copy. An unlisted format such as
// GL_DEPTH_COMPONENT gives 0, which makes Copy keep no pixels instead of guessing how many bytes
// to read.
int Components(GLenum Format) {
  switch (Format) {
  case GL_ALPHA:
  case GL_LUMINANCE:
  case GL_RED:
    return 1;
  case GL_LUMINANCE_ALPHA:
    return 2;
  case GL_RGB:
  case GL_BGR:
    return 3;
  case GL_RGBA:
  case GL_BGRA:
    return 4;
  default:
    return 0;
  }
}

// Bytes per component. Types that are not listed give 0, with the same effect in Copy as an
// unknown format.
int TypeSize(GLenum Type) {
  switch (Type) {
  case GL_UNSIGNED_BYTE:
  case GL_BYTE:
    return 1;
  case GL_UNSIGNED_SHORT:
  case GL_SHORT:
    return 2;
  case GL_UNSIGNED_INT:
  case GL_INT:
  case GL_FLOAT:
    return 4;
  default:
    return 0;
  }
}

// SetEnabled and EnabledOnUnit both decide through this test, so a capability is looked up in the
// same set that it was written to.
bool IsPerUnit(GLenum Cap) {
  return Contains(PerUnitCaps, Cap);
}

} // namespace

// The log

void TRecordingGL::Log(std::string Text) {
  CallLog.push_back(std::move(Text));
}

// Matches the start of the line, so "glEnable" also finds glEnableClientState, while "glEnable("
// finds glEnable alone. A line shorter than the prefix cannot match, and an empty prefix returns
// the whole log in call order.
std::vector<std::string> TRecordingGL::Filter(std::string_view Prefix) const {
  std::vector<std::string> Found;
  for (const std::string& Text : CallLog)
    if (std::string_view(Text).substr(0, Prefix.size()) == Prefix) Found.push_back(Text);
  return Found;
}

// Answers

void TRecordingGL::SetObjectParameter(GLhandleARB Object, GLenum Name, GLint Value) {
  // Keyed by object and parameter together, so one shader can be made to fail while another
  // compiles. A second call for the same pair replaces the first answer.
  ObjectParameters[{Object, Name}] = Value;
}

void TRecordingGL::SetInfoLog(GLhandleARB Object, std::string Log) {
  // The reported length counts the terminator, as GL does, so that a caller can allocate exactly
  // that much: "abc" gives 4. An empty log gives 0. This has to be worked out before the text is
  // moved away below.
  const GLint Length = Log.empty() ? 0 : static_cast<GLint>(Log.size() + 1);
  SetObjectParameter(Object, GL_OBJECT_INFO_LOG_LENGTH_ARB, Length);
  InfoLogs[Object] = std::move(Log);
}

// glGetString hands out a pointer into the string stored here, so setting the same name again can
// invalidate a pointer obtained earlier.
void TRecordingGL::SetString(GLenum Name, std::string Value) {
  Strings[Name] = std::move(Value);
}

// The number of values given here is the number that glGetIntegerv writes, so it must fit the
// buffer of the code that asks: four for GL_VIEWPORT, for instance.
void TRecordingGL::SetIntegers(GLenum Name, std::vector<GLint> Values) {
  Integers[Name] = std::move(Values);
}

// Serves glGetFloatv and glGetLightfv alike, since both look in the same map by parameter name.
void TRecordingGL::SetFloats(GLenum Name, std::vector<GLfloat> Values) {
  Floats[Name] = std::move(Values);
}

// The text from the last glShaderSourceARB call for this shader, with its pieces joined; empty if
// there was none. The log holds only the piece count and lengths, so the source has to be read
// here.
std::string TRecordingGL::ShaderSource(GLhandleARB Shader) const {
  auto It = ShaderSources.find(Shader);
  return It == ShaderSources.end() ? std::string() : It->second;
}

// Tracked state

bool TRecordingGL::EnabledOnUnit(int Unit, GLenum Cap) const {
  // Unit plays no part for a global capability. For a per-unit one, at() throws when the unit is
  // out of range.
  if (!IsPerUnit(Cap)) return State.Global.count(Cap) != 0;
  return State.PerUnit.at(Unit).count(Cap) != 0;
}

GLenum TRecordingGL::Hint(GLenum Target) const {
  auto It = State.Hints.find(Target);
  // A target that was never set answers GL_DONT_CARE, which is GL's own initial value.
  return It == State.Hints.end() ? static_cast<GLenum>(GL_DONT_CARE) : It->second;
}

// Pushes minus pops made in this matrix mode. Balanced code ends at 0, and a negative result means
// more pops than pushes.
int TRecordingGL::MatrixDepth(GLenum Mode) const {
  auto It = MatrixDepths.find(Mode);
  return It == MatrixDepths.end() ? 0 : It->second;
}

void TRecordingGL::SetEnabled(GLenum Cap, bool On) {
  // A per-unit capability goes to the unit that is active now, so an earlier glActiveTextureARB
  // decides where the change lands.
  std::set<GLenum>& Caps = IsPerUnit(Cap) ? State.PerUnit[State.ActiveUnit] : State.Global;
  if (On)
    Caps.insert(Cap);
  else
    Caps.erase(Cap);
}

// State

void TRecordingGL::glEnable(GLenum Cap) {
  Log(Call("glEnable", {Enum(Cap)}));
  SetEnabled(Cap, true);
}

void TRecordingGL::glDisable(GLenum Cap) {
  Log(Call("glDisable", {Enum(Cap)}));
  SetEnabled(Cap, false);
}

void TRecordingGL::glClearColor(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) {
  Log(Call("glClearColor", {Real(Red), Real(Green), Real(Blue), Real(Alpha)}));
  State.ClearColor = {Red, Green, Blue, Alpha};
}

void TRecordingGL::glClearDepth(GLdouble Depth) {
  Log(Call("glClearDepth", {Real(Depth)}));
  State.ClearDepth = Depth;
}

void TRecordingGL::glClear(GLbitfield Mask) {
  // The mask is spelled in the order of ClearBits, whatever order the caller combined the flags
  // in.
  Log(Call("glClear", {Bits(Mask, ClearBits)}));
}

void TRecordingGL::glShadeModel(GLenum Mode) {
  Log(Call("glShadeModel", {Enum(Mode)}));
  State.ShadeModel = Mode;
}

void TRecordingGL::glDepthFunc(GLenum Func) {
  Log(Call("glDepthFunc", {Enum(Func)}));
  State.DepthFunc = Func;
}

void TRecordingGL::glBlendFunc(GLenum SFactor, GLenum DFactor) {
  Log(Call("glBlendFunc", {BlendFactor(SFactor), BlendFactor(DFactor)}));
  State.BlendFunc = {SFactor, DFactor};
}

void TRecordingGL::glHint(GLenum Target, GLenum Mode) {
  Log(Call("glHint", {Enum(Target), Enum(Mode)}));
  State.Hints[Target] = Mode;
}

// Only logged. Polygon mode has no place in State, so a later glPopAttrib has nothing to bring
// back for it.
void TRecordingGL::glPolygonMode(GLenum Face, GLenum Mode) {
  Log(Call("glPolygonMode", {Enum(Face), Enum(Mode)}));
}

void TRecordingGL::glPointSize(GLfloat Size) {
  Log(Call("glPointSize", {Real(Size)}));
}

void TRecordingGL::glPushAttrib(GLbitfield Mask) {
  Log(Call("glPushAttrib", {AttribMask(Mask)}));
  // Saves the whole state whatever the mask; the mask is stored beside it and applied at the
  // matching pop.
  AttribStack.emplace_back(Mask, State);
}

void TRecordingGL::glPopAttrib() {
  Log("glPopAttrib()");
  if (AttribStack.empty()) {
    // An unmatched pop is counted and leaves the state alone. Going on would read the back of an
    // empty stack, which is undefined.
    ++AttribUnderflow;
    return;
  }
  // Takes a copy, not a reference, because the next line destroys the stack entry while Saved is
  // still needed.
  const auto [Mask, Saved] = AttribStack.back();
  AttribStack.pop_back();
  // Brings back the switches of all units, not just the active one. After a push with this bit,
  // glDisable(GL_BLEND) and a pop, blending is as it was before the push.
  if (Mask & GL_ENABLE_BIT) {
    State.Global = Saved.Global;
    State.PerUnit = Saved.PerUnit;
  }
  // The bindings of all units return together with the active unit, so a glBindTexture after the
  // pop goes to the unit that was active at the push.
  if (Mask & GL_TEXTURE_BIT) {
    State.Bound2D = Saved.Bound2D;
    State.ActiveUnit = Saved.ActiveUnit;
  }
  if (Mask & GL_CURRENT_BIT) State.Color = Saved.Color;
  if (Mask & GL_TRANSFORM_BIT) State.MatrixMode = Saved.MatrixMode;
  // Each group restores only its own fields: a push with GL_COLOR_BUFFER_BIT alone brings back the
  // clear colour and blend factors but leaves a changed depth function in place.
  if (Mask & GL_COLOR_BUFFER_BIT) {
    State.ClearColor = Saved.ClearColor;
    State.BlendFunc = Saved.BlendFunc;
  }
  if (Mask & GL_DEPTH_BUFFER_BIT) {
    State.ClearDepth = Saved.ClearDepth;
    State.DepthFunc = Saved.DepthFunc;
  }
  if (Mask & GL_LIGHTING_BIT) State.ShadeModel = Saved.ShadeModel;
  if (Mask & GL_HINT_BIT) State.Hints = Saved.Hints;
  if (Mask & GL_VIEWPORT_BIT) State.Viewport = Saved.Viewport;
}

// Matrices

void TRecordingGL::glViewport(GLint X, GLint Y, GLsizei Width, GLsizei Height) {
  Log(Call("glViewport", {Num(X), Num(Y), Num(Width), Num(Height)}));
  State.Viewport = {X, Y, Width, Height};
}

void TRecordingGL::glMatrixMode(GLenum Mode) {
  Log(Call("glMatrixMode", {Enum(Mode)}));
  // Also selects which counter the next glPushMatrix and glPopMatrix change.
  State.MatrixMode = Mode;
}

void TRecordingGL::glLoadIdentity() {
  Log("glLoadIdentity()");
}

void TRecordingGL::glPushMatrix() {
  Log("glPushMatrix()");
  // Counted per matrix mode, so a push in GL_PROJECTION that is popped in GL_MODELVIEW shows as 1
  // and -1 instead of cancelling out.
  ++MatrixDepths[State.MatrixMode];
}

void TRecordingGL::glPopMatrix() {
  Log("glPopMatrix()");
  // Not held at zero, so that a surplus pop stays visible in MatrixDepth.
  --MatrixDepths[State.MatrixMode];
}

void TRecordingGL::glMultMatrixf(const GLfloat* M) {
  // The 16 numbers appear in memory order, which GL reads column by column; the translation is
  // therefore the 13th to 15th.
  Log(Call("glMultMatrixf", {RealList(M, 16)}));
}

void TRecordingGL::glTranslatef(GLfloat X, GLfloat Y, GLfloat Z) {
  Log(Call("glTranslatef", {Real(X), Real(Y), Real(Z)}));
}

void TRecordingGL::glRotatef(GLfloat Angle, GLfloat X, GLfloat Y, GLfloat Z) {
  Log(Call("glRotatef", {Real(Angle), Real(X), Real(Y), Real(Z)}));
}

void TRecordingGL::glOrtho(GLdouble Left, GLdouble Right, GLdouble Bottom, GLdouble Top,
                           GLdouble Near, GLdouble Far) {
  Log(Call("glOrtho", {Real(Left), Real(Right), Real(Bottom), Real(Top), Real(Near), Real(Far)}));
}

void TRecordingGL::gluPerspective(GLdouble FovY, GLdouble Aspect, GLdouble Near, GLdouble Far) {
  Log(Call("gluPerspective", {Real(FovY), Real(Aspect), Real(Near), Real(Far)}));
}

// Immediate mode

void TRecordingGL::glBegin(GLenum Mode) {
  Log(Call("glBegin", {Primitive(Mode)}));
}

void TRecordingGL::glEnd() {
  Log("glEnd()");
}

void TRecordingGL::glVertex3f(GLfloat X, GLfloat Y, GLfloat Z) {
  Log(Call("glVertex3f", {Real(X), Real(Y), Real(Z)}));
}

void TRecordingGL::glNormal3f(GLfloat X, GLfloat Y, GLfloat Z) {
  Log(Call("glNormal3f", {Real(X), Real(Y), Real(Z)}));
}

void TRecordingGL::glColor3f(GLfloat Red, GLfloat Green, GLfloat Blue) {
  Log(Call("glColor3f", {Real(Red), Real(Green), Real(Blue)}));
  // A colour given without alpha has alpha 1 in GL, so a glColor3f also undoes the alpha of an
  // earlier glColor4f.
  State.Color = {Red, Green, Blue, 1};
}

void TRecordingGL::glColor4f(GLfloat Red, GLfloat Green, GLfloat Blue, GLfloat Alpha) {
  Log(Call("glColor4f", {Real(Red), Real(Green), Real(Blue), Real(Alpha)}));
  State.Color = {Red, Green, Blue, Alpha};
}

void TRecordingGL::glTexCoord2f(GLfloat S, GLfloat T) {
  Log(Call("glTexCoord2f", {Real(S), Real(T)}));
}

void TRecordingGL::glMultiTexCoord2f(GLenum Unit, GLfloat S, GLfloat T) {
  Log(Call("glMultiTexCoord2f", {Enum(Unit), Real(S), Real(T)}));
}

// Textures

void TRecordingGL::glGenTextures(GLsizei N, GLuint* Textures) {
  Log(Call("glGenTextures", {Num(N)}));
  // Names rise by one and deletion does not give them back, so a number in the log keeps pointing
  // to one texture.
  for (GLsizei I = 0; I < N; ++I)
    Textures[I] = NextTextureName++;
}

void TRecordingGL::glDeleteTextures(GLsizei N, const GLuint* Textures) {
  // Built by hand because the number of names varies, while Call takes a fixed argument list.
  // Deleting textures 5 and 6 logs "glDeleteTextures(2, 5, 6)".
  std::string Text = "glDeleteTextures(" + Num(N);
  for (GLsizei I = 0; I < N; ++I) {
    Text += ", " + Num(Textures[I]);
    // A deleted texture that is bound falls back to texture 0, as in GL.
    for (GLuint& Bound : State.Bound2D)
      if (Textures[I] != 0 && Bound == Textures[I]) Bound = 0;
  }
  Log(Text + ")");
}

void TRecordingGL::glBindTexture(GLenum Target, GLuint Texture) {
  Log(Call("glBindTexture", {Enum(Target), Num(Texture)}));
  // Bindings are tracked for 2D textures on the active unit; other targets appear in the log
  // alone.
  if (Target == GL_TEXTURE_2D) State.Bound2D[State.ActiveUnit] = Texture;
}

void TRecordingGL::glTexParameteri(GLenum Target, GLenum Name, GLint Param) {
  Log(Call("glTexParameteri", {Enum(Target), Enum(Name), IntParam(Name, Param)}));
}

void TRecordingGL::glTexEnvi(GLenum Target, GLenum Name, GLint Param) {
  Log(Call("glTexEnvi", {Enum(Target), Enum(Name), IntParam(Name, Param)}));
}

void TRecordingGL::glTexGeni(GLenum Coord, GLenum Name, GLint Param) {
  Log(Call("glTexGeni", {Enum(Coord), Enum(Name), IntParam(Name, Param)}));
}

void TRecordingGL::glTexGenfv(GLenum Coord, GLenum Name, const GLfloat* Params) {
  Log(Call("glTexGenfv", {Enum(Coord), Enum(Name), RealList(Params, 4)}));
}

// Describes one upload and copies its pixels, for glTexImage2D and gluBuild2DMipmaps. The copy is
// needed because the caller may free or reuse its buffer as soon as the GL call returns.
TRecordingGL::TUpload TRecordingGL::Copy(GLenum Target, GLint InternalFormatValue, GLsizei Width,
                                         GLsizei Height, GLenum Format, GLenum Type,
                                         const void* Pixels) const {
  // The upload goes to whatever is bound on the active unit, so the texture must be bound first;
  // for targets other than GL_TEXTURE_2D the name is recorded as 0.
  const GLuint Texture = Target == GL_TEXTURE_2D ? State.Bound2D[State.ActiveUnit] : 0;
  TUpload Upload{true, Target, Texture, InternalFormatValue, Width, Height, Format, Type, {}};
  const int PixelSize = Components(Format) * TypeSize(Type);
  // The sizes and formats are still returned, with Pixels left empty. A null pointer is legal in
  // GL and reserves storage without filling it.
  if (!Pixels || Width <= 0 || Height <= 0 || PixelSize == 0) return Upload;
  const std::size_t Row = static_cast<std::size_t>(Width) * PixelSize;
  const std::size_t Align = static_cast<std::size_t>(UnpackAlignment);
  // Rounds the row up to the unpack alignment, since GL expects each row to start on such a
  // boundary. Three GL_RGB byte pixels make a Row of 9, and with alignment 4 the Stride is (9 + 3)
  // / 4 * 4 = 12.
  const std::size_t Stride = (Row + Align - 1) / Align * Align;
  // The last row counts without its padding, which the caller need not have allocated. For a 3 x 2
  // image with Row 9 and Stride 12 this is 12 * 1 + 9 = 21 bytes; reading 24 could run past the
  // buffer.
  const std::size_t Size = Stride * static_cast<std::size_t>(Height - 1) + Row;
  const auto* Bytes = static_cast<const unsigned char*>(Pixels);
  Upload.Pixels.assign(Bytes, Bytes + Size);
  return Upload;
}

void TRecordingGL::glTexImage2D(GLenum Target, GLint Level, GLint InternalFormatValue,
                                GLsizei Width, GLsizei Height, GLint Border, GLenum Format,
                                GLenum Type, const void* Pixels) {
  Log(Call("glTexImage2D", {Enum(Target), Num(Level), InternalFormat(InternalFormatValue),
                            Num(Width), Num(Height), Num(Border), Enum(Format), Enum(Type)}));
  // Holds one upload, so when several levels are sent one after another only the last remains
  // here; the log still lists them all.
  LastTexImage = Copy(Target, InternalFormatValue, Width, Height, Format, Type, Pixels);
}

void TRecordingGL::glActiveTextureARB(GLenum Unit) {
  Log(Call("glActiveTextureARB", {Enum(Unit)}));
  // GL refuses a unit outside the range and keeps the active one.
  if (Unit >= GL_TEXTURE0 && Unit < GL_TEXTURE0 + UnitCount)
    State.ActiveUnit = static_cast<int>(Unit - GL_TEXTURE0);
}

GLint TRecordingGL::gluBuild2DMipmaps(GLenum Target, GLint InternalFormatValue, GLsizei Width,
                                      GLsizei Height, GLenum Format, GLenum Type,
                                      const void* Pixels) {
  Log(Call("gluBuild2DMipmaps", {Enum(Target), InternalFormat(InternalFormatValue), Num(Width),
                                 Num(Height), Enum(Format), Enum(Type)}));
  // Kept apart from LastTexImage, so a test can tell which of the two ways a texture was uploaded.
  LastMipmaps = Copy(Target, InternalFormatValue, Width, Height, Format, Type, Pixels);
  // Zero is GLU's code for success.
  return 0;
}

// GLSL through the ARB shader objects

GLhandleARB TRecordingGL::glCreateShaderObjectARB(GLenum Type) {
  Log(Call("glCreateShaderObjectARB", {Enum(Type)}));
  // Shaders and programs draw from the same counter, so their handles do not collide in
  // ObjectParameters and InfoLogs, which are keyed by handle alone.
  return NextHandle++;
}

void TRecordingGL::glShaderSourceARB(GLhandleARB Shader, GLsizei Count, const GLcharARB** Texts,
                                     const GLint* Lengths) {
  std::string Source;
  std::string LengthText;
  for (GLsizei I = 0; I < Count; ++I) {
    // As in GL, a missing length array or a negative length means that the piece ends at its
    // terminator. Pieces "ab" and "cd" with lengths 1 and -1 give the source "acd".
    const bool Sized = Lengths && Lengths[I] >= 0;
    Source.append(Texts[I], Sized ? static_cast<std::size_t>(Lengths[I]) : std::strlen(Texts[I]));
    if (Lengths) LengthText += (I ? ", " : "") + Num(Lengths[I]);
  }
  // Lengths are logged as they were passed, so the example above ends in "2, 1, -1)"; a missing
  // array reads "null".
  Log(Call("glShaderSourceARB", {Num(Shader), Num(Count), Lengths ? LengthText : "null"}));
  ShaderSources[Shader] = std::move(Source);
}

void TRecordingGL::glCompileShaderARB(GLhandleARB Shader) {
  // Nothing is compiled. The outcome that the caller sees comes from glGetObjectParameterivARB.
  Log(Call("glCompileShaderARB", {Num(Shader)}));
}

GLhandleARB TRecordingGL::glCreateProgramObjectARB() {
  Log("glCreateProgramObjectARB()");
  return NextHandle++;
}

void TRecordingGL::glAttachObjectARB(GLhandleARB ProgramObject, GLhandleARB Shader) {
  Log(Call("glAttachObjectARB", {Num(ProgramObject), Num(Shader)}));
}

void TRecordingGL::glLinkProgramARB(GLhandleARB ProgramObject) {
  Log(Call("glLinkProgramARB", {Num(ProgramObject)}));
}

void TRecordingGL::glUseProgramObjectARB(GLhandleARB ProgramObject) {
  Log(Call("glUseProgramObjectARB", {Num(ProgramObject)}));
  // Held outside State, so glPopAttrib does not bring back an earlier program.
  Program = ProgramObject;
}

void TRecordingGL::glGetObjectParameterivARB(GLhandleARB Object, GLenum Name, GLint* Params) {
  Log(Call("glGetObjectParameterivARB", {Num(Object), Enum(Name)}));
  // A stored answer wins. Otherwise compile and link report success and everything else 0, so code
  // under test takes its normal path unless a test stores a failing status with
  // SetObjectParameter.
  auto It = ObjectParameters.find({Object, Name});
  if (It != ObjectParameters.end())
    *Params = It->second;
  else
    *Params = (Name == GL_OBJECT_COMPILE_STATUS_ARB || Name == GL_OBJECT_LINK_STATUS_ARB) ? 1 : 0;
}

void TRecordingGL::glGetInfoLogARB(GLhandleARB Object, GLsizei MaxLength, GLsizei* Length,
                                   GLcharARB* InfoLog) {
  Log(Call("glGetInfoLogARB", {Num(Object), Num(MaxLength)}));
  GLsizei Copied = 0;
  // With no room at all nothing is written to InfoLog; without this test MaxLength - 1 would
  // become a huge unsigned number and the copy would not be limited.
  if (MaxLength > 0) {
    auto It = InfoLogs.find(Object);
    const std::string Text = It == InfoLogs.end() ? std::string() : It->second;
    // Leaves one place for the terminator: the log "abcdef" with MaxLength 4 is cut to "abc", and
    // the reported length is 3, without the terminator.
    Copied = static_cast<GLsizei>(std::min<std::size_t>(Text.size(), MaxLength - 1));
    std::memcpy(InfoLog, Text.data(), Copied);
    InfoLog[Copied] = '\0';
  }
  // GL lets the caller pass null here when the length is of no interest.
  if (Length) *Length = Copied;
}

void TRecordingGL::glDeleteObjectARB(GLhandleARB Object) {
  // The source, log and parameters of the object stay stored, so they can still be examined after
  // the code under test has cleaned up.
  Log(Call("glDeleteObjectARB", {Num(Object)}));
}

// Queries and read-back

const GLubyte* TRecordingGL::glGetString(GLenum Name) {
  Log(Call("glGetString", {Enum(Name)}));
  // A name that was not set answers with an empty string instead of null, so callers can search or
  // copy the result directly. It is static because the pointer outlives the call.
  static const char Empty[] = "";
  auto It = Strings.find(Name);
  const char* Text = It == Strings.end() ? Empty : It->second.c_str();
  return reinterpret_cast<const GLubyte*>(Text);
}

void TRecordingGL::glGetIntegerv(GLenum Name, GLint* Params) {
  Log(Call("glGetIntegerv", {Enum(Name)}));
  // An unset name writes a single 0 and leaves further elements of the caller's array untouched. A
  // query with several results, such as GL_VIEWPORT, needs SetIntegers first.
  auto It = Integers.find(Name);
  if (It == Integers.end())
    Params[0] = 0;
  else
    std::copy(It->second.begin(), It->second.end(), Params);
}

void TRecordingGL::glGetFloatv(GLenum Name, GLfloat* Params) {
  Log(Call("glGetFloatv", {Enum(Name)}));
  // Follows the same rule as glGetIntegerv: one 0 when unset, otherwise as many numbers as
  // SetFloats was given.
  auto It = Floats.find(Name);
  if (It == Floats.end())
    Params[0] = 0;
  else
    std::copy(It->second.begin(), It->second.end(), Params);
}

// Answers as glGetFloatv does for Name.
void TRecordingGL::glGetLightfv(GLenum Light, GLenum Name, GLfloat* Params) {
  Log(Call("glGetLightfv", {Enum(Light), Enum(Name)}));
  // Light is logged but does not take part in the lookup, so all lights give the same answer.
  auto It = Floats.find(Name);
  if (It == Floats.end())
    Params[0] = 0;
  else
    std::copy(It->second.begin(), It->second.end(), Params);
}

GLboolean TRecordingGL::glIsEnabled(GLenum Cap) {
  Log(Call("glIsEnabled", {Enum(Cap)}));
  return Enabled(Cap) ? GL_TRUE : GL_FALSE;
}

void TRecordingGL::glPixelStorei(GLenum Name, GLint Param) {
  Log(Call("glPixelStorei", {Enum(Name), IntParam(Name, Param)}));
  // The alignments that GL accepts. Any other value is logged and then ignored, which also keeps
  // Copy from dividing by zero.
  const bool Valid = Param == 1 || Param == 2 || Param == 4 || Param == 8;
  if (Name == GL_UNPACK_ALIGNMENT && Valid) UnpackAlignment = Param;
}

void TRecordingGL::glReadPixels(GLint X, GLint Y, GLsizei Width, GLsizei Height, GLenum Format,
                                GLenum Type, void* /*Pixels*/) {
  // The caller's buffer is not written, so afterwards it holds what it held before the call.
  Log(Call("glReadPixels", {Num(X), Num(Y), Num(Width), Num(Height), Enum(Format), Enum(Type)}));
}

void TRecordingGL::glEnableClientState(GLenum Array) {
  // Client arrays do not go through SetEnabled, so the tracked capabilities stay as they are.
  Log(Call("glEnableClientState", {Enum(Array)}));
}

void TRecordingGL::glDisableClientState(GLenum Array) {
  Log(Call("glDisableClientState", {Enum(Array)}));
}

// Offsets into the bound buffer are printed as numbers.
static std::string Offset(const void* Pointer) {
  // With a buffer bound, GL takes the pointer argument as a byte offset, so (void*)12 is logged as
  // "12" and null as "0".
  return Num(static_cast<long long>(reinterpret_cast<std::uintptr_t>(Pointer)));
}

void TRecordingGL::glVertexPointer(GLint Size, GLenum Type, GLsizei Stride, const void* Pointer) {
  Log(Call("glVertexPointer", {Num(Size), Enum(Type), Num(Stride), Offset(Pointer)}));
}

void TRecordingGL::glNormalPointer(GLenum Type, GLsizei Stride, const void* Pointer) {
  Log(Call("glNormalPointer", {Enum(Type), Num(Stride), Offset(Pointer)}));
}

void TRecordingGL::glTexCoordPointer(GLint Size, GLenum Type, GLsizei Stride, const void* Pointer) {
  Log(Call("glTexCoordPointer", {Num(Size), Enum(Type), Num(Stride), Offset(Pointer)}));
}

void TRecordingGL::glDrawArrays(GLenum Mode, GLint First, GLsizei Count) {
  Log(Call("glDrawArrays", {Primitive(Mode), Num(First), Num(Count)}));
}

void TRecordingGL::glDrawElements(GLenum Mode, GLsizei Count, GLenum Type, const void* Indices) {
  Log(Call("glDrawElements", {Primitive(Mode), Num(Count), Enum(Type), Offset(Indices)}));
}

void TRecordingGL::glDrawRangeElementsBaseVertex(GLenum Mode, GLuint Start, GLuint End,
                                                 GLsizei Count, GLenum Type, const void* Indices,
                                                 GLint BaseVertex) {
  Log(Call("glDrawRangeElementsBaseVertex", {Primitive(Mode), Num(Start), Num(End), Num(Count),
                                             Enum(Type), Offset(Indices), Num(BaseVertex)}));
}

void TRecordingGL::glClientActiveTexture(GLenum Unit) {
  // Selects the unit for texture coordinate arrays, which GL keeps separate from
  // glActiveTextureARB; State.ActiveUnit therefore does not change.
  Log(Call("glClientActiveTexture", {Enum(Unit)}));
}

void TRecordingGL::glGenBuffers(GLsizei N, GLuint* Buffers) {
  Log(Call("glGenBuffers", {Num(N)}));
  for (GLsizei I = 0; I < N; ++I) {
    Buffers[I] = NextBufferName;
    // A counter of 0 stays at 0, so every buffer is then named 0, as from a GL without buffers.
    // Starting at 5, a request for two gives 5 and 6.
    if (NextBufferName != 0) ++NextBufferName;
  }
}

void TRecordingGL::glDeleteBuffers(GLsizei N, const GLuint* Buffers) {
  std::string Text = "glDeleteBuffers(" + Num(N);
  for (GLsizei I = 0; I < N; ++I)
    Text += ", " + Num(Buffers[I]);
  // The stored contents are not erased, so a test can still look at a buffer after its deletion.
  Log(Text + ")");
}

void TRecordingGL::glBindBuffer(GLenum Target, GLuint Buffer) {
  Log(Call("glBindBuffer", {Enum(Target), Num(Buffer)}));
  // One binding per target, so GL_ARRAY_BUFFER and GL_ELEMENT_ARRAY_BUFFER can hold different
  // buffers at the same time.
  BoundBuffers[Target] = Buffer;
}

void TRecordingGL::glBufferData(GLenum Target, GLsizeiptr Size, const void* Data, GLenum Usage) {
  Log(Call("glBufferData", {Enum(Target), Num(Size), Enum(Usage)}));
  // Contents are filed under the buffer bound to Target, so glBindBuffer has to come first; with
  // nothing bound they land under name 0.
  std::vector<unsigned char>& Contents = BufferContents[BoundBuffers[Target]];
  // Replaces the old contents and size. Filling with zeros first gives defined bytes when Data is
  // null, which in GL only reserves the storage.
  Contents.assign(static_cast<std::size_t>(Size), 0);
  if (Data != nullptr && Size > 0) std::memcpy(Contents.data(), Data, Contents.size());
}

// Framebuffers and renderbuffers are named 0: a GL that has none.
void TRecordingGL::glGenFramebuffers(GLsizei N, GLuint* Framebuffers) {
  Log(Call("glGenFramebuffers", {Num(N)}));
  for (GLsizei I = 0; I < N; ++I)
    Framebuffers[I] = 0;
}

void TRecordingGL::glDeleteFramebuffers(GLsizei N, const GLuint*) {
  // Logs how many but not which, unlike glDeleteTextures; the names handed out are all 0 anyway.
  Log(Call("glDeleteFramebuffers", {Num(N)}));
}

void TRecordingGL::glBindFramebuffer(GLenum Target, GLuint Framebuffer) {
  Log(Call("glBindFramebuffer", {Enum(Target), Num(Framebuffer)}));
}

GLenum TRecordingGL::glCheckFramebufferStatus(GLenum Target) {
  Log(Call("glCheckFramebufferStatus", {Enum(Target)}));
  // Zero is not GL_FRAMEBUFFER_COMPLETE, so code that checks the status sees a framebuffer it
  // cannot use and takes its fallback.
  return 0;
}

void TRecordingGL::glGenRenderbuffers(GLsizei N, GLuint* Renderbuffers) {
  Log(Call("glGenRenderbuffers", {Num(N)}));
  for (GLsizei I = 0; I < N; ++I)
    Renderbuffers[I] = 0;
}

void TRecordingGL::glDeleteRenderbuffers(GLsizei N, const GLuint*) {
  Log(Call("glDeleteRenderbuffers", {Num(N)}));
}

void TRecordingGL::glBindRenderbuffer(GLenum Target, GLuint Renderbuffer) {
  Log(Call("glBindRenderbuffer", {Enum(Target), Num(Renderbuffer)}));
}

void TRecordingGL::glRenderbufferStorage(GLenum Target, GLenum InternalFormat, GLsizei Width,
                                         GLsizei Height) {
  Log(Call("glRenderbufferStorage", {Enum(Target), Enum(InternalFormat), Num(Width), Num(Height)}));
}

void TRecordingGL::glFramebufferRenderbuffer(GLenum Target, GLenum Attachment,
                                             GLenum RenderbufferTarget, GLuint Renderbuffer) {
  Log(Call("glFramebufferRenderbuffer",
           {Enum(Target), Enum(Attachment), Enum(RenderbufferTarget), Num(Renderbuffer)}));
}

void TRecordingGL::glFinish() {
  Log("glFinish()");
}

// ---- Added for the wireframe, the markers and unlit meshes under the shaders ----

void TRecordingGL::glPolygonOffset(GLfloat Factor, GLfloat Units) {
  Log(Call("glPolygonOffset", {Real(Factor), Real(Units)}));
}

void TRecordingGL::glLineWidth(GLfloat Width) {
  Log(Call("glLineWidth", {Real(Width)}));
}

// Every program has the one uniform at location 0.
GLint TRecordingGL::glGetUniformLocationARB(GLhandleARB Object, const GLcharARB* Name) {
  // Name must not be null, since a std::string is built from it. It is logged without quotes.
  Log(Call("glGetUniformLocationARB", {Num(static_cast<long long>(Object)), std::string(Name)}));
  return 0;
}

void TRecordingGL::glUniform1iARB(GLint Location, GLint Value) {
  // The value goes to the log and is not stored. As all uniforms share location 0, the
  // glGetUniformLocationARB line is what shows which one was meant.
  Log(Call("glUniform1iARB", {Num(Location), Num(Value)}));
}

} // namespace vyr

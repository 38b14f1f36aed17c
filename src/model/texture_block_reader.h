#pragma once
// TEXTURE blocks: a layer's image file, wrap line, modes, coordinate generation and filters.

#include "model/load_state.h"
#include "model/object_graph.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vyr {

void ReadTextureBlock(TDrovanVyrTexture& Layer, TLoadState& State);

// "/" to "\", "\\" to "\", lower case, no quotes: the form in which layers name their images.
std::string NormaliseTextureFileName(std::string_view Name);

void ParseWrapLine(TWrapMode& WrapU, TWrapMode& WrapV, TWrapMode& WrapW, const TTokenList& Tokens);
// These take the token already upper-cased.
TWrapMode ParseWrapMode(std::string_view Text);
TTextureMode ParseTextureMode(std::string_view Text);
TTexGenMode ParseTexGenMode(std::string_view Text);
uint32_t ParseFilter(std::string_view Text, bool IsMin);

} // namespace vyr

#pragma once
// The import of a model through the Open Asset Import Library and its conversion to Vyr, run in
// a child process: the library's crashes, hangs and memory bombs end the child, and come out as
// one line and status 2. The child reads but writes no file.

#include "tools/vyr_convert/command_line.h"
#include "tools/vyr_convert/import_result.h"
#include "tools/vyr_convert/texture_folder.h"

namespace vyr {

// Reads O.Input and converts it in a child process under the limits of O; Textures names the
// images (the child looks at what is in the folder, and writes nothing).
TImportResult ImportInChild(const TConvertOptions& O, const TTextureFolder& Textures);

} // namespace vyr

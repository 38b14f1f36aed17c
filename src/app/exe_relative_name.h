#pragma once
// How the overlay names the document: its path relative to the executable's folder.

#include <string>

namespace vyr {

// Name without the executable's folder and its separator when it begins with them; any other
// name whole. (Cutting the folder's length from every name garbles the names of files outside it,
// which, with the viewer installed under a system prefix, is nearly every file.)
std::string ExeRelativeName(const std::string& Name, const std::string& Folder);

} // namespace vyr

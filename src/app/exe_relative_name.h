#pragma once
// How the overlay names the document: its path with the executable's folder cut off.

#include <string>

namespace vyr {

// Name without its first Folder.size() + 1 characters (the folder and one separator), whether or
// not Name begins with Folder; empty when Name is shorter.
std::string ExeRelativeName(const std::string& Name, const std::string& Folder);

} // namespace vyr

/*
 * Shortens paths below a folder; matching the slash too keeps /opt/vyr from cutting
 * /opt/vyr2/a.txt.
 */
#include "app/exe_relative_name.h"

namespace vyr {

std::string ExeRelativeName(const std::string& Name, const std::string& Folder) {
  const std::string Prefix = Folder + "/";
  if (Name.compare(0, Prefix.size(), Prefix) == 0) return Name.substr(Prefix.size());
  return Name;
}

} // namespace vyr

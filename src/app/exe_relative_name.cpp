#include "app/exe_relative_name.h"

namespace vyr {

std::string ExeRelativeName(const std::string& Name, const std::string& Folder) {
  const std::string::size_type Cut = Folder.size() + 1;
  return Cut < Name.size() ? Name.substr(Cut) : std::string();
}

} // namespace vyr

#include "app/exe_relative_name.h"

#include <gtest/gtest.h>
#include <string>

namespace vyr {
namespace {

struct TNameCase {
  std::string Name, Folder, Shown;
};

TEST(ExeRelativeName, CutsTheFolderAndOneSeparator) {
  for (const TNameCase& C :
       {TNameCase{"/opt/vyr/models/ship.txt", "/opt/vyr", "models/ship.txt"},
        // outside the folder: as many characters cut all the same
        TNameCase{"/srv/models/ship.txt", "/opt/vyr", "ls/ship.txt"},
        TNameCase{"/opt/vyr/", "/opt/vyr", ""}, TNameCase{"a.txt", "/opt/vyr", ""}})
    EXPECT_EQ(ExeRelativeName(C.Name, C.Folder), C.Shown) << C.Name;
}

} // namespace
} // namespace vyr

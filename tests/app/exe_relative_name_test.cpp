/*
 * Runs ExeRelativeName over a table of names and folders: a leading folder is cut only where a
 * slash follows it, and letter case must match.
 */
#include "app/exe_relative_name.h"

#include <gtest/gtest.h>
#include <string>

namespace vyr {
namespace {

struct TNameCase {
  std::string Name, Folder, Shown;
};

TEST(ExeRelativeName, CutsTheFolderOnlyFromNamesBelowIt) {
  for (const TNameCase& C : {
           // The folder has no closing slash, yet that slash goes too: the eight characters of
           // "/opt/vyr" and one more are cut.
           TNameCase{"/opt/vyr/models/ship.txt", "/opt/vyr", "models/ship.txt"},
           TNameCase{"/opt/vyr/ship.txt", "/opt/vyr", "ship.txt"},
           TNameCase{"/opt/vyr/", "/opt/vyr", ""},
           // Outside the folder the name is shown whole, not with as many characters cut.
           TNameCase{"/srv/models/ship.txt", "/opt/vyr", "/srv/models/ship.txt"},
           TNameCase{"/opt/vyrx/ship.txt", "/opt/vyr", "/opt/vyrx/ship.txt"},
           TNameCase{"/opt/vyr", "/opt/vyr", "/opt/vyr"},
           TNameCase{"a.txt", "/opt/vyr", "a.txt"},
           TNameCase{"/OPT/VYR/ship.txt", "/opt/vyr", "/OPT/VYR/ship.txt"},
       })
    EXPECT_EQ(ExeRelativeName(C.Name, C.Folder), C.Shown) << C.Name;
}

} // namespace
} // namespace vyr

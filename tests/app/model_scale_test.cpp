#include "app/model_scale.h"

#include <gtest/gtest.h>
#include <string>

namespace vyr {
namespace {

// A mesh of position-only vertices, one "x y z" line each.
std::string Mesh(const std::string& Verts, int Count) {
  return "MESH m\nFIXED_VERTEX_ATTRIBS 1 3\nverts " + std::to_string(Count) + "\n" + Verts +
         "END_OF_MESH\n";
}

std::string Model(const std::string& Meshes) {
  return "MODEL m\n" + Meshes + "END_OF_MODEL\n";
}

struct TScaleCase {
  const char* Name;
  std::string Text;
  bool Loaded;
  long double Scale;
};

// Loads Text as a document of its own.
void ExpectScale(const TScaleCase& C) {
  SCOPED_TRACE(C.Name);
  TDrovanVyrFile File;
  File.LoadFromBytes(C.Text, std::string(C.Name) + ".txt");
  ASSERT_EQ(File.Loaded, C.Loaded);
  EXPECT_EQ(ComputeModelScale(&File), C.Scale);
}

TEST(ModelScale, OfTheFirstModel) {
  for (const TScaleCase& C :
       {// the largest extent / 50 * 2, whichever axis holds it, in extended precision
        TScaleCase{"largest_y", Model(Mesh("0 0 0\n2 5 3\n", 2)), true, 5.0L / 50 * 2},
        TScaleCase{"largest_x", Model(Mesh("-7 0 0\n1 0.5 0.25\n", 2)), true, 8.0L / 50 * 2},
        TScaleCase{"largest_z", Model(Mesh("0 0 0\n2 3 7\n", 2)), true, 7.0L / 50 * 2},
        // only the first model counts, and all of its meshes
        TScaleCase{"first_model",
                   Model(Mesh("0 0 0\n1 1 1\n", 2) + Mesh("4 0 0\n", 1)) +
                       Model(Mesh("0 0 0\n100 100 100\n", 2)),
                   true, 4.0L / 50 * 2},
        // the mended cases: a largest extent that is not positive gives 1
        TScaleCase{"one_point", Model(Mesh("1 2 3\n1 2 3\n", 2)), true, 1},
        TScaleCase{"no_vertex", Model(Mesh("", 0)), true, 1},
        TScaleCase{"no_mesh", Model(""), true, 1},
        TScaleCase{"no_model", "#!TXT#MODEL#\n", true, 1},
        TScaleCase{"not_loaded", "#!BIN#MODEL#\n", false, 1}})
    ExpectScale(C);
  EXPECT_EQ(ComputeModelScale(nullptr), 1);
}

} // namespace
} // namespace vyr

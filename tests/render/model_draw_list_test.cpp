// The document's display list holds exactly the calls of immediate drawing, is compiled once per
// document and scale, and is replayed by one call in every frame after that.

#include "gl_support/gl_recording.h"
#include "model/vyr_file.h"
#include "render/model_draw_list.h"
#include "render/model_drawing.h"
#include "render/texture_image_loader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vyr {
namespace {

using Strings = std::vector<std::string>;

// The tests take the calls of immediate drawing as the expected value and compare them with what
// List makes for the same document and scale. List lives through a whole test, so the list names
// run on from one draw to the next.
class ModelDrawListTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetGL(&Recording);
    for (TDrovanVyrFile* F : {&Showcase, &Pair}) {
      F->LoadFromFile(Bin + "/samples/" + (F == &Showcase ? "showcase.txt" : "pair.txt"));
      ASSERT_TRUE(F->Loaded);
      F->Scale = 2;
    }
  }
  // The documents are cleared before the recorder is taken away, so GL calls made while clearing
  // still reach it.
  void TearDown() override {
    Showcase.Clear();
    Pair.Clear();
    SetGL(nullptr);
  }

  // The calls of drawing File in immediate mode.
  Strings Immediate(const TDrovanVyrFile& File) {
    Recording.ClearCalls();
    Draw(File);
    return Recording.Calls();
  }
  // Starts from an empty record, so the result holds this one draw. It is returned by value and
  // outlives the next ClearCalls.
  Strings ThroughList(const TDrovanVyrFile& File) {
    Recording.ClearCalls();
    List.Draw(File);
    return Recording.Calls();
  }
  static Strings Compiled(GLuint Name, const Strings& Calls) {
    // GL_COMPILE stores the calls without carrying them out, so the first frame too needs the
    // closing glCallList to show anything.
    Strings Out = {"glGenLists(1)", "glNewList(" + std::to_string(Name) + ", GL_COMPILE)"};
    Out.insert(Out.end(), Calls.begin(), Calls.end());
    Out.push_back("glEndList()");
    Out.push_back("glCallList(" + std::to_string(Name) + ")");
    return Out;
  }

  const std::string Bin = std::string(VYR_BINARY_DIR) + "/bin";
  TRecordingGL Recording;
  TRegistryTextureSource Source{Bin};
  TDrovanVyrFile Showcase{&Source};
  TDrovanVyrFile Pair{&Source};
  TModelDrawList List;
};

TEST_F(ModelDrawListTest, CompiledOnceFromTheImmediateCallsThenReplayed) {
  const Strings Calls = Immediate(Showcase);
  ASSERT_GT(Calls.size(), 1000u); // every vertex of the showcase
  EXPECT_EQ(ThroughList(Showcase), Compiled(1, Calls));
  EXPECT_EQ(ThroughList(Showcase), Strings{"glCallList(1)"});
  EXPECT_EQ(ThroughList(Showcase), Strings{"glCallList(1)"});
}

TEST_F(ModelDrawListTest, CompiledAgainForAnotherScaleOrDocumentOrAfterAReset) {
  ThroughList(Showcase);

  Showcase.Scale = 4;
  // The recorder hands out names counting up, so the second list is 2 although 1 is deleted first.
  Strings Expected = Compiled(2, Immediate(Showcase));
  Expected.insert(Expected.begin(), "glDeleteLists(1, 1)");
  EXPECT_EQ(ThroughList(Showcase), Expected);

  Expected = Compiled(3, Immediate(Pair));
  Expected.insert(Expected.begin(), "glDeleteLists(2, 1)");
  EXPECT_EQ(ThroughList(Pair), Expected);

  Recording.ClearCalls();
  List.Reset();
  EXPECT_EQ(Recording.Calls(), Strings{"glDeleteLists(3, 1)"});
  // Document and scale are the same as before the reset, so only the reset can cause this new
  // list.
  EXPECT_EQ(ThroughList(Pair), Compiled(4, Immediate(Pair)));
  Recording.ClearCalls();
  List.Reset();
  List.Reset(); // nothing left to delete
  EXPECT_EQ(Recording.Calls(), Strings{"glDeleteLists(4, 1)"});
}

TEST_F(ModelDrawListTest, WithoutAListFromGLDrawsInImmediateMode) {
  // glGenLists answers 0 when it cannot make a list. No glNewList or glCallList may follow then,
  // only the plain drawing calls.
  Recording.SetNextListName(0);
  Strings Expected = {"glGenLists(1)"};
  const Strings Calls = Immediate(Showcase);
  Expected.insert(Expected.end(), Calls.begin(), Calls.end());
  EXPECT_EQ(ThroughList(Showcase), Expected);
  EXPECT_EQ(ThroughList(Showcase), Expected); // asked again in every frame
}

} // namespace
} // namespace vyr

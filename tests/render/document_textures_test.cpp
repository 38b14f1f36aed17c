// A document's texture layers hold counted textures of the process's registry; clearing the
// document hands every one back.

#include "gl_support/gl_recording.h"
#include "model/vyr_file.h"
#include "platform/ascii_text.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace vyr {
namespace {

uint32_t Holders(const std::string& Name) {
  uint32_t N = 0;
  for (const TTSItem& Item : TextureSystem.Items)
    if (Item.Texture != nullptr && SameTextAscii(Item.Name, Name)) N += Item.RefCount;
  return N;
}

bool NoHolders() {
  for (const TTSItem& Item : TextureSystem.Items)
    if (Item.RefCount != 0 || Item.Texture != nullptr) return false;
  return true;
}

TEST(DocumentTextures, ClearingTheDocumentReleasesEveryTexture) {
  TRecordingGL Recording;
  SetGL(&Recording);
  ASSERT_TRUE(NoHolders());
  {
    // The showcase's stone and tower materials both carry the detail layer.
    TRegistryTextureSource Source(std::string(VYR_BINARY_DIR) + "/bin");
    const std::string Showcase = std::string(VYR_BINARY_DIR) + "/bin/samples/showcase.txt";
    TDrovanVyrFile Document(&Source);
    Source.BeginLoad(Showcase);
    Document.LoadFromFile(Showcase);
    ASSERT_TRUE(Document.Loaded);
    EXPECT_EQ(Holders("samples\\textures\\detail.png"), 2u);
    EXPECT_EQ(Holders("samples\\textures\\glass.tga"), 1u);
    std::size_t Layers = 0;
    std::set<std::string> Images;
    for (const auto& Material : Document.Models[0]->Materials)
      for (const auto& Layer : Material->Textures) {
        ++Layers;
        Images.insert(AsciiLowerCase(Layer->FileName));
      }
    // Within one load each image is read and uploaded once, however many layers name it.
    EXPECT_EQ(Recording.Filter("gluBuild2DMipmaps").size(), Images.size());
    EXPECT_LT(Images.size(), Layers);

    // Another load reads its images afresh, into the textures already held.
    Recording.ClearCalls();
    TDrovanVyrFile Again(&Source);
    Source.BeginLoad(Showcase);
    Again.LoadFromFile(Showcase);
    ASSERT_TRUE(Again.Loaded);
    EXPECT_EQ(Recording.Filter("gluBuild2DMipmaps").size(), Images.size());
    EXPECT_TRUE(Recording.Filter("glGenTextures").empty());
    EXPECT_EQ(Holders("samples\\textures\\detail.png"), 4u);
    Again.Clear();

    Recording.ClearCalls();
    Document.Clear();
    EXPECT_TRUE(NoHolders());
    // One delete per distinct texture.
    EXPECT_EQ(Recording.Filter("glDeleteTextures").size(), Images.size());
  }
  SetGL(nullptr);
}

} // namespace
} // namespace vyr

// A document's texture layers hold counted textures of the process's registry; clearing the
// document hands every one back.

#include "gl_support/gl_recording.h"
#include "model/vyr_file.h"
#include "platform/ascii_text.h"
#include "render/texture_image_loader.h"
#include "render/texture_system.h"

#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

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

// What drawing and reports read of a document's layers and of the registry that holds them.
std::string TexturesOf(const TDrovanVyrFile& Document, const TOGL_TextureSystem& Registry,
                       const TRegistryTextureSource& Source) {
  std::string Out;
  for (const auto& Model : Document.Models)
    for (const auto& Material : Model->Materials)
      for (const auto& Layer : Material->Textures) {
        const TTextureHandle& H = Layer->Texture;
        Out += Layer->FileName + (H.Held() ? " held " : " empty ") + std::to_string(H.GetId()) +
               " " + std::to_string(H.GetGLName()) + " " + std::to_string(H.GetWidth()) + "x" +
               std::to_string(H.GetHeight()) + (H.GetSource() == &Source ? "\n" : " elsewhere\n");
      }
  for (const TTSItem& Item : Registry.Items)
    Out += "slot " + Item.Name + " " + std::to_string(Item.RefCount) + " " +
           (Item.Texture ? std::to_string(Item.Texture->GetTextureID()) : "-") + "\n";
  for (const std::string& Name : Source.Missing)
    Out += "missing " + Name + "\n";
  for (const auto& [Name, Path] : Source.FoundAt)
    Out += "found " + Name + " at " + Path + "\n";
  return Out;
}

// A load on another thread through a deferred source, then uploaded on this one, leaves the
// document, the registry, the GL calls and what was found exactly as a load on this thread does:
// for a first load, and for a second one while the first still holds its textures.
TEST(DocumentTextures, ALoadOffTheGLThreadUploadsAsALoadOnItDoes) {
  const std::string Bin = std::string(VYR_BINARY_DIR) + "/bin";
  for (const char* Name :
       {"crate.txt", "pair.txt", "sampler.txt", "showcase.txt", "tentacle.txt"}) {
    SCOPED_TRACE(Name);
    const std::string Path = Bin + "/samples/" + Name;
    TRecordingGL HereGL, ThereGL;
    TOGL_TextureSystem HereRegistry, ThereRegistry;
    TRegistryTextureSource Here(Bin, HereRegistry), There(Bin, ThereRegistry);
    std::vector<std::unique_ptr<TDrovanVyrFile>> HereDocuments, ThereDocuments;
    for (int Load = 0; Load < 2; ++Load) {
      SetGL(&HereGL);
      Here.BeginLoad(Path);
      HereDocuments.push_back(std::make_unique<TDrovanVyrFile>(&Here));
      HereDocuments.back()->LoadFromFile(Path);

      SetGL(&ThereGL);
      std::unique_ptr<TRegistryTextureSource> Deferred = TRegistryTextureSource::Deferred(There);
      auto Document = std::make_unique<TDrovanVyrFile>(Deferred.get());
      const std::size_t CallsBefore = ThereGL.Calls().size();
      std::thread([&] {
        Deferred->BeginLoad(Path);
        Document->LoadFromFile(Path);
      }).join();
      EXPECT_EQ(ThereGL.Calls().size(), CallsBefore) << "GL called off its thread";
      Deferred->UploadDeferred(There, *Document);
      ThereDocuments.push_back(std::move(Document));

      ASSERT_TRUE(HereDocuments.back()->Loaded);
      EXPECT_EQ(TexturesOf(*ThereDocuments.back(), ThereRegistry, There),
                TexturesOf(*HereDocuments.back(), HereRegistry, Here));
      // The same calls, besides the question of what the context takes, asked once a load.
      std::vector<std::string> Uploads = ThereGL.Calls();
      std::erase(Uploads, "glGetIntegerv(GL_MAX_TEXTURE_SIZE)");
      EXPECT_EQ(Uploads, HereGL.Calls());
    }
    // Every hold goes back to the registry with the documents.
    SetGL(&ThereGL);
    ThereDocuments.clear();
    for (const TTSItem& Item : ThereRegistry.Items)
      EXPECT_EQ(Item.RefCount, 0u) << Item.Name;
    SetGL(&HereGL);
    HereDocuments.clear();
  }
  SetGL(nullptr);
}

} // namespace
} // namespace vyr

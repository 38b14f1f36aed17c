#pragma once
// Texture images for the browser's module. The page finds and decodes images asynchronously, so a
// load cannot wait for them: each name asked for gets a placeholder hold that layers with the same
// name share, as the desktop's; once the page has answered each name (found with a size, or not),
// the placeholders are replaced by what the desktop's registry would have handed out.

#include "model/texture_source.h"
#include "model/vyr_file.h"
#include "report/layer_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vyr {

class TDeferredTextureSource : public TModelTextureSource {
public:
  // What the page found for one name.
  struct TAnswer {
    bool Found = false;
    int32_t Width = 0;
    int32_t Height = 0;
    std::string FoundAt;
  };

  // Forgets the names of the last load.
  void BeginLoad();

  TTextureHandle LoadTextureImage(const std::string& FileName) override;
  void HoldTexture(uint32_t) override {}
  void ReleaseTexture(uint32_t) override {}

  // The names asked for since BeginLoad, each once, in the order first asked for.
  const std::vector<std::string>& Names() const { return Requested; }
  void Answer(std::size_t Name, TAnswer A);
  // Gives every layer of Document holding a placeholder the answer to its name: a hold with the
  // image's size (its GL name the name's position plus one), or none.
  void Settle(TDrovanVyrFile& Document);

  // Where the found images are, by texture name, as the reports print them.
  TImagePaths FoundAt;

private:
  std::vector<std::string> Requested;
  std::vector<TAnswer> Answers;
};

} // namespace vyr

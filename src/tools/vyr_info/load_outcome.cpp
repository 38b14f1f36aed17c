/*
 * Carries the result of LoadDocument into a report and back, field by field, and reads a texture
 * layer's image state. The report points to the caller's document, which must outlive it;
 * LoadForReport leaves ImagePaths empty.
 */
#include "tools/vyr_info/load_outcome.h"

namespace vyr {

TFileReport LoadForReport(const std::string& Path, TDrovanVyrFile& Document) {
  const TLoadResult Result = LoadDocument(Path, Document);
  TFileReport R;
  R.Path = Path;
  R.Document = &Document;
  R.Outcome = Result.Outcome;
  R.Reason = Result.Reason;
  R.Error = Result.Error;
  R.ErrorLine = Result.ErrorLine;
  return R;
}

TLoadResult ResultOf(const TFileReport& Report) {
  TLoadResult Result;
  Result.Outcome = Report.Outcome;
  Result.Reason = Report.Reason;
  Result.Error = Report.Error;
  Result.ErrorLine = Report.ErrorLine;
  return Result;
}

TLayerImage LayerImageOf(const TDrovanVyrTexture& Layer) {
  return {Layer.Texture.Held(), Layer.Texture.GetWidth(), Layer.Texture.GetHeight()};
}

} // namespace vyr

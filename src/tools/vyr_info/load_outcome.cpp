#include "tools/vyr_info/load_outcome.h"

#include "platform/files.h"

#include <exception>

namespace vyr {

TFileReport LoadForReport(const std::string& Path, TDrovanVyrFile& Document) {
  TFileReport R;
  R.Path = Path;
  R.Document = &Document;
  try {
    Document.LoadFromFile(Path);
  } catch (const std::exception& E) {
    R.Outcome = TLoadOutcome::Error;
    R.Error = E.what();
    return R;
  }
  if (Document.Loaded)
    R.Outcome = TLoadOutcome::Loaded;
  else if (Document.OpenError != 0) {
    R.Outcome = TLoadOutcome::NotOpened;
    R.Reason = SystemErrorText(Document.OpenError);
  } else if (Document.BinaryRefused)
    R.Outcome = TLoadOutcome::Binary;
  else
    R.Outcome = TLoadOutcome::Stopped;
  return R;
}

int ExitStatusOf(TLoadOutcome Outcome) {
  switch (Outcome) {
  case TLoadOutcome::Loaded:
    return 0;
  case TLoadOutcome::Error:
    return 2;
  default:
    return 1;
  }
}

TLayerImage LayerImageOf(const TDrovanVyrTexture& Layer) {
  return {Layer.Texture.Held(), Layer.Texture.GetWidth(), Layer.Texture.GetHeight()};
}

} // namespace vyr

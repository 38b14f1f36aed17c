#pragma once
// A model file loaded on a thread of its own while the window goes on drawing: the file is read
// and its images decoded there; the images reach GL on the window's thread once the load has
// ended (TRegistryTextureSource::UploadDeferred).

#include "app/model_open.h"
#include "model/document_stats.h"
#include "model/load_outcome.h"
#include "model/load_progress.h"
#include "model/vyr_file.h"
#include "render/texture_image_loader.h"
#include "render/view_fit.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vyr {

// What one load gave: the document and how its load ended, in the words of a load on the
// window's thread, or nothing at all when it was given up.
struct TModelLoad {
  std::string Path;
  // The images of the document's layers, decoded, not yet uploaded.
  std::unique_ptr<TRegistryTextureSource> Images;
  std::unique_ptr<TDrovanVyrFile> Document; // none when the load was given up
  TLoadResult Result;
  double Seconds = 0; // the import's time too
  // What the window shows of it, counted here rather than on the window's thread.
  TDocumentStats Stats;
  float Radius = 0;    // about the turntable's axis; 0 when not loaded
  TDrawnBounds Bounds; // as drawn; empty when not loaded
};

// The viewer's one way from what a path opened as to a document: loads Open, its layers' images
// decoded by Images, its scale, counts and radius computed. Progress, when given, is told how far
// it is and may give it up.
TModelLoad LoadModel(const TModelOpen& Open, std::unique_ptr<TRegistryTextureSource> Images,
                     TLoadProgress* Progress);

// One load at a time on a thread of its own.
class TBackgroundLoad {
public:
  TBackgroundLoad() = default;
  // Gives up the load under way and waits for its thread.
  ~TBackgroundLoad();
  TBackgroundLoad(const TBackgroundLoad&) = delete;
  TBackgroundLoad& operator=(const TBackgroundLoad&) = delete;

  // Gives up the load under way, if any, and starts one of Open.
  void Start(TModelOpen Open, std::unique_ptr<TRegistryTextureSource> Images);
  // Asks the load under way to give up; Take then gives nothing for it.
  void Cancel();
  // A load was started and its thread not yet taken back.
  bool Busy() const { return Worker.joinable(); }
  // A load is under way and was not given up.
  bool Running() const { return Busy() && !Watch.Cancel; }
  // The load's outcome once its thread has ended, once, the thread then taken back; nothing
  // while it runs, after Cancel, or when no load was started. Wait: until it ends.
  std::optional<TModelLoad> Take(bool Wait = false);

  const std::string& Path() const { return LoadPath; }
  const TLoadProgress& Progress() const { return Watch; }

private:
  void Join();

  std::string LoadPath;
  TLoadProgress Watch;
  std::mutex Lock; // over Outcome and Ended
  std::optional<TModelLoad> Outcome;
  bool Ended = false;
  std::thread Worker;
};

} // namespace vyr

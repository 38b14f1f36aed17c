/*
 * Runs one model load at a time on a worker thread and hands its result to the caller. Start ends
 * the previous load and launches LoadModel; Take joins the thread and moves Outcome out. Outcome
 * and Ended cross threads under Lock, while progress and the wish to cancel travel through Watch.
 */
#include "app/background_load.h"

#include "app/model_scale.h"

#include <chrono>
#include <utility>

namespace vyr {

TModelLoad LoadModel(const TModelOpen& Open, std::unique_ptr<TRegistryTextureSource> Images,
                     TLoadProgress* Progress) {
  TModelLoad Load;
  Load.Path = Open.Path;
  Load.Images = std::move(Images);
  auto Document = std::make_unique<TDrovanVyrFile>(Load.Images.get());
  Document->Progress = Progress;
  const auto Start = std::chrono::steady_clock::now();
  try {
    Load.Result = LoadOpenedModel(Open, *Document, *Load.Images);
  } catch (const TLoadCancelled&) {
    return Load; // the document goes here, on the loading thread
  }
  Load.Seconds = Open.ImportSeconds +
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
  // The document outlives the load, so it must not keep a pointer to the caller's progress.
  Document->Progress = nullptr;
  if (Load.Result.Outcome != TLoadOutcome::Error)
    Document->Scale = static_cast<float>(ComputeModelScale(Document.get()));
  Load.Stats = CountDocument(*Document);
  if (Load.Result.Outcome == TLoadOutcome::Loaded) {
    const TDrawnExtent Extent = DocumentExtent(*Document);
    Load.Radius = Extent.Radius;
    Load.Bounds = Extent.Bounds;
  }
  Load.Document = std::move(Document);
  return Load;
}

TBackgroundLoad::~TBackgroundLoad() {
  Cancel();
  Join();
}

void TBackgroundLoad::Start(TModelOpen Open, std::unique_ptr<TRegistryTextureSource> Images) {
  Cancel();
  // The old thread still reads Watch and writes Outcome, so both are reset only after it has
  // ended.
  Join();
  LoadPath = Open.Path;
  Watch.TotalBytes = 0;
  Watch.BytesRead = 0;
  Watch.Cancel = false;
  Outcome.reset();
  Ended = false;
  Worker = std::thread([this, Opened = std::move(Open), Source = std::move(Images)]() mutable {
    TModelLoad Load = LoadModel(Opened, std::move(Source), &Watch);
    const std::lock_guard<std::mutex> Guard(Lock);
    Outcome = std::move(Load);
    Ended = true;
  });
}

void TBackgroundLoad::Cancel() {
  Watch.Cancel = true;
}

std::optional<TModelLoad> TBackgroundLoad::Take(bool Wait) {
  if (!Worker.joinable()) return std::nullopt;
  {
    const std::lock_guard<std::mutex> Guard(Lock);
    if (!Ended && !Wait) return std::nullopt;
  }
  // Outside the lock: the worker takes Lock to publish its result, and joining while holding it
  // would deadlock.
  Join();
  std::optional<TModelLoad> Load = std::exchange(Outcome, std::nullopt);
  // A load that finished just before Cancel is dropped here too.
  if (Watch.Cancel || !Load || !Load->Document) return std::nullopt;
  return Load;
}

void TBackgroundLoad::Join() {
  if (Worker.joinable()) Worker.join();
}

} // namespace vyr

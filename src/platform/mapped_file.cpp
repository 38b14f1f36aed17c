#include "platform/mapped_file.h"

#include "platform/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace vyr {

namespace {

// The mappings that a bus error may hit, read by the signal handler: lock-free, fixed in size.
struct TGuardSlot {
  std::atomic<uintptr_t> Begin{0};
  std::atomic<uintptr_t> End{0};
  std::atomic<bool> Lost{false};
};
constexpr int GuardSlots = 64;
TGuardSlot Guards[GuardSlots];
std::mutex GuardLock; // taking and giving back slots, never in the handler
struct sigaction Previous;

uintptr_t PageSize() {
  static const uintptr_t Size = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return Size;
}

// A read past the end of a file that shrank while mapped: the page becomes a page of zeros and
// the read goes on. A bus error elsewhere goes where it went before.
void OnBusError(int Signal, siginfo_t* Info, void* Context) {
  const uintptr_t At = reinterpret_cast<uintptr_t>(Info->si_addr);
  for (TGuardSlot& G : Guards) {
    const uintptr_t Begin = G.Begin.load(std::memory_order_acquire);
    if (Begin == 0 || At < Begin || At >= G.End.load(std::memory_order_acquire)) continue;
    void* Page = reinterpret_cast<void*>(At & ~(PageSize() - 1));
    if (mmap(Page, PageSize(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) ==
        MAP_FAILED)
      break;
    G.Lost.store(true, std::memory_order_relaxed);
    return;
  }
  if ((Previous.sa_flags & SA_SIGINFO) != 0 && Previous.sa_sigaction != nullptr) {
    Previous.sa_sigaction(Signal, Info, Context);
  } else if (Previous.sa_handler != SIG_DFL && Previous.sa_handler != SIG_IGN) {
    Previous.sa_handler(Signal);
  } else {
    // The faulting read runs again, now with the action there was before: the usual end.
    sigaction(SIGBUS, &Previous, nullptr);
  }
}

bool InstallHandler() {
  struct sigaction Action {};
  Action.sa_sigaction = OnBusError;
  Action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&Action.sa_mask);
  return sigaction(SIGBUS, &Action, &Previous) == 0;
}

// A slot for the mapping at Base, or -1 when every slot is taken (the file is then read).
int TakeGuard(const void* Base, std::size_t Length) {
  static const bool Installed = InstallHandler();
  if (!Installed) return -1;
  const std::lock_guard<std::mutex> Hold(GuardLock);
  for (int I = 0; I < GuardSlots; ++I) {
    TGuardSlot& G = Guards[I];
    if (G.Begin.load(std::memory_order_relaxed) != 0) continue;
    G.Lost.store(false, std::memory_order_relaxed);
    G.End.store(reinterpret_cast<uintptr_t>(Base) + Length, std::memory_order_release);
    G.Begin.store(reinterpret_cast<uintptr_t>(Base), std::memory_order_release);
    return I;
  }
  return -1;
}

void GiveBackGuard(int Slot) {
  const std::lock_guard<std::mutex> Hold(GuardLock);
  Guards[Slot].Begin.store(0, std::memory_order_release);
  Guards[Slot].End.store(0, std::memory_order_release);
}

} // namespace

TMappedFile& TMappedFile::operator=(TMappedFile&& Other) noexcept {
  if (this != &Other) {
    Unmap();
    Base = std::exchange(Other.Base, nullptr);
    Length = std::exchange(Other.Length, 0);
    Guard = std::exchange(Other.Guard, -1);
    Released = std::exchange(Other.Released, 0);
  }
  return *this;
}

void TMappedFile::Release(std::size_t Bytes) {
  const std::size_t End = std::min(Bytes, Length) / PageSize() * PageSize();
  if (End <= Released) return;
  // Only advice: a mapping that keeps its pages reads the same.
  madvise(static_cast<char*>(Base) + Released, End - Released, MADV_DONTNEED);
  Released = End;
}

bool TMappedFile::Lost() const {
  return Guard >= 0 && Guards[Guard].Lost.load(std::memory_order_relaxed);
}

bool TMappedFile::Map(const std::string& Path, int& Error) {
  Unmap();
  const TRegularFile File(Path);
  Error = File.Error;
  if (!File.IsOpen()) return false;
#if defined(__EMSCRIPTEN__)
  return false; // a browser's file system maps by copying: the file is read
#endif
  if (File.Size == 0 || File.Size > PTRDIFF_MAX) return false; // read instead
  const std::size_t Size = static_cast<std::size_t>(File.Size);
  void* Mapped = mmap(nullptr, Size, PROT_READ, MAP_PRIVATE, File.Fd, 0);
  if (Mapped == MAP_FAILED) {
    // A file system that cannot map, or no address space left: the file is read.
    return false;
  }
  const int Slot = TakeGuard(Mapped, Size);
  if (Slot < 0) {
    munmap(Mapped, Size);
    return false;
  }
  Base = Mapped;
  Length = Size;
  Guard = Slot;
  return true;
}

void TMappedFile::Unmap() {
  if (Base == nullptr) return;
  GiveBackGuard(Guard);
  munmap(Base, Length);
  Base = nullptr;
  Length = 0;
  Guard = -1;
  Released = 0;
}

} // namespace vyr

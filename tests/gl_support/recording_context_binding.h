#pragma once
// A window binding for tests: records what the context helper asks of it, and answers as the
// test sets it up. Each call is noted with the number of GL calls made before it, so a test can
// see the binding's calls in their place among the GL calls.

#include "gl_support/gl_recording.h"
#include "render/gl_context_binding.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vyr {

class TRecordingContextBinding : public TGLContextBinding {
public:
  explicit TRecordingContextBinding(const TRecordingGL& AGL) : Recording(AGL) {}

  bool HasSurface() const override { return Surface; }
  void SetupPixelFormat(int Samples) override {
    Note("SetupPixelFormat(" + std::to_string(Samples) + ")");
  }
  bool CreateContext() override {
    ++ContextsAsked;
    Note("CreateContext");
    return ContextsAsked != FailContextNumber;
  }
  void DestroyContext() override { Note("DestroyContext"); }
  bool FindMultisampleFormat() override {
    Note("FindMultisampleFormat");
    return Multisample;
  }
  bool HasSwapControl() const override { return SwapControl; }
  void SetSwapInterval(int Interval) override {
    Note("SetSwapInterval(" + std::to_string(Interval) + ")");
  }
  void SwapBuffers() override { Note("SwapBuffers"); }
  void* GetProcAddress(const char*) override { return nullptr; }

  // The GL calls and the binding's calls merged in the order they were made.
  std::vector<std::string> Merged() const {
    std::vector<std::string> Out;
    const std::vector<std::string>& GLCalls = Recording.Calls();
    std::size_t Next = 0;
    for (const TNote& N : Notes) {
      for (; Next < N.GLCallsBefore && Next < GLCalls.size(); ++Next)
        Out.push_back(GLCalls[Next]);
      Out.push_back(N.Call);
    }
    for (; Next < GLCalls.size(); ++Next)
      Out.push_back(GLCalls[Next]);
    return Out;
  }

  // Answers
  bool Surface = true;
  int FailContextNumber = 0; // the CreateContext call that fails, counted from 1; 0: none
  bool Multisample = false;
  bool SwapControl = true;

  struct TNote {
    std::string Call;
    std::size_t GLCallsBefore = 0;
  };
  std::vector<TNote> Notes;
  int ContextsAsked = 0;

private:
  void Note(std::string Call) { Notes.push_back({std::move(Call), Recording.Calls().size()}); }

  const TRecordingGL& Recording;
};

} // namespace vyr

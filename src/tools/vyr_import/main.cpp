// vyr-import: the viewer's helper for models of the other formats. It imports INPUT as vyr-convert
// does, in a child process under the import's limits, and writes the converted model, its images
// and its warnings to standard output for the viewer; it writes no file.

#include "import/foreign_model.h"
#include "platform/child_process.h"
#include "platform/exit_status.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  using namespace vyr;
  if (argc != 2) {
    std::fputs("usage: vyr-import INPUT (run by the viewer)\n", stderr);
    return UsageStatus;
  }
  // Ends with the viewer, so that an import cannot outlive it.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  return WriteChildResult(STDOUT_FILENO, ForeignModelResult(argv[1])) ? DoneStatus : FailedStatus;
}

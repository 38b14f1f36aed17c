/* Preloaded into the viewer by scripts/soak: times every glXSwapBuffers, and once a minute (or
 * every VYR_SOAK_PERIOD seconds) prints to standard error the frames of that minute, their mean
 * and longest time, and the resident memory of the process. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec T;
  clock_gettime(CLOCK_MONOTONIC, &T);
  return (double)T.tv_sec + (double)T.tv_nsec / 1e9;
}

static long ResidentKiB(void) {
  long Pages = 0, Resident = 0;
  FILE* F = fopen("/proc/self/statm", "r");
  if (F == NULL) return -1;
  if (fscanf(F, "%ld %ld", &Pages, &Resident) != 2) Resident = -1;
  fclose(F);
  return Resident * (sysconf(_SC_PAGESIZE) / 1024);
}

void glXSwapBuffers(Display* Dpy, GLXDrawable Drawable) {
  static void (*Real)(Display*, GLXDrawable);
  static double Start, Last, Longest, Period;
  static long Frames, Minute;
  if (Real == NULL) {
    Real = (void (*)(Display*, GLXDrawable))dlsym(RTLD_NEXT, "glXSwapBuffers");
    const char* P = getenv("VYR_SOAK_PERIOD");
    Period = P != NULL ? atof(P) : 60.0;
    Start = Last = Now();
  }
  Real(Dpy, Drawable);
  const double T = Now();
  if (T - Last > Longest) Longest = T - Last;
  Last = T;
  ++Frames;
  if (T - Start >= Period) {
    ++Minute;
    fprintf(stderr, "soak: period %ld: %ld frames, %.2f ms a frame (longest %.1f ms), %ld KiB resident\n",
            Minute, Frames, 1000.0 * (T - Start) / (double)Frames, 1000.0 * Longest,
            ResidentKiB());
    Start = T;
    Frames = 0;
    Longest = 0;
  }
}

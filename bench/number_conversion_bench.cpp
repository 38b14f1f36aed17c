// Numbers per second for the values of a model file's vertex and index lines: our conversions
// against the C library's in the same run.

#include "platform/number_conversion.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// The forms vertex lines are written in.
const char* const TypicalReals[] = {"0.123456",  "-12.5",     "1024",   "3.14159265",
                                    "-0.000731", "1.5e-3",    "0",      "-1",
                                    "0.5",       "-0.707107", "255.75", "1.0E+2"};

// A mixed set: the typical forms plus coordinates, normals and texture coordinates as an
// exporter prints them (6 to 9 significant digits, a few exponents).
std::vector<std::string> MixedReals() {
  // The typical forms come first and once each; random texts then fill the set up to 4096.
  std::vector<std::string> Texts(std::begin(TypicalReals), std::end(TypicalReals));
  std::mt19937_64 Random(42);
  std::uniform_real_distribution<double> Coordinate(-2000.0, 2000.0);
  std::uniform_real_distribution<double> Unit(-1.0, 1.0);
  char Buf[64];
  while (Texts.size() < 4096) {
    // The four forms are equally likely: fixed point for large and for small values, nine
    // significant digits, and an exponent.
    switch (Random() % 4) {
    case 0:
      std::snprintf(Buf, sizeof Buf, "%.6f", Coordinate(Random));
      break;
    case 1:
      std::snprintf(Buf, sizeof Buf, "%.6f", Unit(Random));
      break;
    case 2:
      std::snprintf(Buf, sizeof Buf, "%.9g", Coordinate(Random));
      break;
    default:
      // The factor 1e-3 makes the exponents negative: a draw of -0.5 is written as -5.00000e-04.
      std::snprintf(Buf, sizeof Buf, "%.5e", Unit(Random) * 1e-3);
      break;
    }
    Texts.emplace_back(Buf);
  }
  return Texts;
}

std::vector<std::string> MixedIntegers() {
  std::vector<std::string> Texts = {"0", "1", "17", "1024", "65535", "-1", "123456", "$FF"};
  std::mt19937_64 Random(43);
  while (Texts.size() < 4096)
    Texts.push_back(std::to_string(Random() % 200000));
  return Texts;
}

// The set is built by the first call and kept, so both conversions read the same strings in the
// same order and later calls only return the reference.
const std::vector<std::string>& Reals() {
  static const std::vector<std::string> Texts = MixedReals();
  return Texts;
}

const std::vector<std::string>& Integers() {
  static const std::vector<std::string> Texts = MixedIntegers();
  return Texts;
}

// The total over all iterations is what the library turns into a rate; PerIteration is the number
// of texts converted in one pass of the timed loop.
void Count(benchmark::State& State, size_t PerIteration) {
  State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(PerIteration));
}

void BM_StrToFloat(benchmark::State& State) {
  // The texts are written with a point, so the separator is set to match before the timing starts.
  vyr::SetDecimalSeparator('.');
  for (auto _ : State)
    for (const std::string& S : Reals())
      benchmark::DoNotOptimize(vyr::StrToFloat(S));
  Count(State, Reals().size());
}
BENCHMARK(BM_StrToFloat);

void BM_strtold(benchmark::State& State) {
  for (auto _ : State)
    for (const std::string& S : Reals())
      benchmark::DoNotOptimize(std::strtold(S.c_str(), nullptr));
  Count(State, Reals().size());
}
BENCHMARK(BM_strtold);

void BM_StrToInt(benchmark::State& State) {
  for (auto _ : State)
    for (const std::string& S : Integers())
      benchmark::DoNotOptimize(vyr::StrToInt(S));
  Count(State, Integers().size());
}
BENCHMARK(BM_StrToInt);

// Base 10 makes strtol stop at the '$' of "$FF" and return 0, so that one text costs it almost
// nothing.
void BM_strtol(benchmark::State& State) {
  for (auto _ : State)
    for (const std::string& S : Integers())
      benchmark::DoNotOptimize(std::strtol(S.c_str(), nullptr, 10));
  Count(State, Integers().size());
}
BENCHMARK(BM_strtol);

// Each typical form on its own.
void BM_StrToFloatForm(benchmark::State& State, const std::string& Text) {
  vyr::SetDecimalSeparator('.');
  for (auto _ : State)
    benchmark::DoNotOptimize(vyr::StrToFloat(Text));
  Count(State, 1);
}

void BM_strtoldForm(benchmark::State& State, const std::string& Text) {
  for (auto _ : State)
    benchmark::DoNotOptimize(std::strtold(Text.c_str(), nullptr));
  Count(State, 1);
}

// The initialiser runs before main, so these benchmarks are registered by the time main runs them.
// The text is part of the name, as in BM_StrToFloat/1024, and is also handed to the function as a
// string of its own. Registering both conversions in one pass puts the two results for a form next
// to each other.
const bool Registered = [] {
  for (const char* Text : {"0.123456", "-12.5", "1024", "3.14159265", "-0.000731", "1.5e-3"}) {
    benchmark::RegisterBenchmark((std::string("BM_StrToFloat/") + Text).c_str(), BM_StrToFloatForm,
                                 std::string(Text));
    benchmark::RegisterBenchmark((std::string("BM_strtold/") + Text).c_str(), BM_strtoldForm,
                                 std::string(Text));
  }
  return true;
}();

} // namespace

BENCHMARK_MAIN();

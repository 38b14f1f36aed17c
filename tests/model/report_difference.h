#pragma once
// Two documents compared by their whole report (vyr-info --json --full): what the writer's
// round-trip test and its fuzz target ask of a document loaded, written and loaded again.

#include "model/vyr_file.h"

#include <string>

namespace vyr::test {

// The report of Document as vyr-info --json --full prints it, loaded, under one file name for
// every document (the name is set), so that documents read from different files compare by
// what they hold.
std::string FullReport(TDrovanVyrFile& Document);

// Where report B first says something else than report A: "line N" and the two lines; empty
// when they say the same. Positions, texture coordinates and the centres, bounds and sizes
// computed from them may differ by the rounding that writing them brings (a position is kept relative to
// its model's centre, a version 5 coordinate as 1 - v): by up to 128 units in the last place of
// the largest of them (at least 1). A value that is not finite in A ("inf", "-inf", "nan"),
// which the writer cannot write, may be anything in B. Everything else must be the same text.
std::string ReportDifference(const std::string& A, const std::string& B);

} // namespace vyr::test

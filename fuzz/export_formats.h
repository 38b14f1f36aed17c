#pragma once
// The fuzz targets' check of vyr-convert's exporters: a loaded document through the scene it is
// written from and each export format, in memory.

#include "model/vyr_file.h"

// Aborts, saying why, when the scene holds a value that is not finite, when an exporter fails on
// it, or when an output holds a value that is not a number or infinite.
void ExportToEveryFormat(const vyr::TDrovanVyrFile& Document);

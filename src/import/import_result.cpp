#include "import/import_result.h"

#include <cstdint>
#include <cstring>

namespace vyr {

namespace {

void PutNumber(std::string& Out, uint64_t N) {
  Out.append(reinterpret_cast<const char*>(&N), sizeof N);
}

void PutText(std::string& Out, std::string_view Text) {
  PutNumber(Out, Text.size());
  Out.append(Text);
}

// Reads the fields in the order they were put; Whole goes false at the first that is not there.
struct TReader {
  std::string_view Rest;
  bool Whole = true;

  uint64_t Number() {
    uint64_t N = 0;
    if (Rest.size() < sizeof N) {
      Whole = false;
      return 0;
    }
    std::memcpy(&N, Rest.data(), sizeof N);
    Rest.remove_prefix(sizeof N);
    return N;
  }
  int Int() { return static_cast<int>(Number()); }
  std::string Text() {
    const uint64_t Size = Number();
    if (!Whole || Size > Rest.size()) {
      Whole = false;
      return {};
    }
    std::string T(Rest.substr(0, Size));
    Rest.remove_prefix(Size);
    return T;
  }
};

} // namespace

std::string EncodeImportResult(const TImportResult& R) {
  std::string Out;
  PutNumber(Out, static_cast<uint64_t>(R.Status));
  PutText(Out, R.Message);
  PutNumber(Out, R.Warnings.size());
  for (const std::string& W : R.Warnings)
    PutText(Out, W);
  const TImportCounts& C = R.Counts;
  for (int N : {C.Meshes, C.Vertices, C.Triangles, C.Materials, C.Helpers, C.Images})
    PutNumber(Out, static_cast<uint64_t>(N));
  PutNumber(Out, R.Images.size());
  for (const TFolderImage& Image : R.Images) {
    PutText(Out, Image.Name);
    PutText(Out, Image.Bytes);
    PutNumber(Out, Image.Present ? 1 : 0);
  }
  PutText(Out, R.Text);
  return Out;
}

std::optional<TImportResult> DecodeImportResult(std::string_view Bytes) {
  TReader In{Bytes};
  TImportResult R;
  R.Status = In.Int();
  R.Message = In.Text();
  // Each text takes at least its length: a count beyond that is not a result.
  const uint64_t Warnings = In.Number();
  if (!In.Whole || Warnings > In.Rest.size() / sizeof(uint64_t)) return std::nullopt;
  for (uint64_t I = 0; I < Warnings; ++I)
    R.Warnings.push_back(In.Text());
  TImportCounts& C = R.Counts;
  for (int* N : {&C.Meshes, &C.Vertices, &C.Triangles, &C.Materials, &C.Helpers, &C.Images})
    *N = In.Int();
  const uint64_t Images = In.Number();
  // Each image takes at least its three fields: a count beyond that is not a result.
  if (!In.Whole || Images > In.Rest.size() / (3 * sizeof(uint64_t))) return std::nullopt;
  for (uint64_t I = 0; I < Images; ++I) {
    TFolderImage Image;
    Image.Name = In.Text();
    Image.Bytes = In.Text();
    Image.Present = In.Number() != 0;
    R.Images.push_back(std::move(Image));
  }
  R.Text = In.Text();
  if (!In.Whole || !In.Rest.empty()) return std::nullopt;
  return R;
}

} // namespace vyr

#pragma once
// A small streaming JSON writer: pretty-printed objects and arrays, with short arrays (vectors,
// matrices) kept on one line. Numbers are written without any locale.

#include "report/report_output.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

bool IsValidUtf8(std::string_view Bytes);

class TJsonWriter {
public:
  // Appends to Output's text, handing it on at line ends.
  explicit TJsonWriter(TReportOutput& AOutput) : Output(AOutput), Out(AOutput.Text) {}

  void BeginObject();
  void EndObject();
  // An inline array is written on one line, whatever it holds.
  void BeginArray(bool Inline = false);
  void EndArray();
  void Key(std::string_view Name);

  // Bytes as Latin-1 characters, escaped as JSON requires.
  void String(std::string_view Bytes);
  // A path as the system gave it: kept as it is when it is valid UTF-8, else read as Latin-1.
  void Path(std::string_view Bytes);
  void Bool(bool V);
  void Null();
  void Int(int64_t V);
  void UInt(uint64_t V);
  // 21 significant digits; non-finite values as the strings "inf", "-inf", "nan".
  void Extended(long double V);
  // 9 significant digits; non-finite values as strings.
  void Single(float V);
  void Double(double V);

private:
  struct TLevel {
    bool Inline;
    bool Empty;
  };
  void BeforeValue();
  void Quote(std::string_view Bytes, bool Utf8 = false);
  void NewLine();
  void Raw(std::string_view S) { Out.append(S); }

  TReportOutput& Output;
  std::string& Out;
  std::vector<TLevel> Levels;
  bool AfterKey = false;
};

} // namespace vyr

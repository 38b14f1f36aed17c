#include "report_difference.h"

#include "report/json_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

namespace vyr::test {

namespace {

// A line of a report, and how much of it (from its start) holds values that writing rounds.
struct TLine {
  std::string_view Text;
  std::size_t RoundedEnd = 0;
};

bool StartsWith(std::string_view S, std::string_view Prefix) {
  return S.substr(0, Prefix.size()) == Prefix;
}

// The report is pretty-printed, one key a line, each vertex one line inside "vertices": its
// first two slots are its position and texture coordinates.
std::vector<TLine> ReportLines(std::string_view Text) {
  std::vector<TLine> Lines;
  constexpr std::size_t None = std::string_view::npos;
  std::size_t VerticesIndent = None, SizeIndent = None;
  while (!Text.empty()) {
    const std::size_t End = std::min(Text.find('\n'), Text.size());
    TLine L{Text.substr(0, End)};
    Text.remove_prefix(std::min(End + 1, Text.size()));
    const std::size_t Indent = std::min(L.Text.find_first_not_of(' '), L.Text.size());
    const std::string_view Body = L.Text.substr(Indent);
    if (VerticesIndent != None && Indent <= VerticesIndent) VerticesIndent = None;
    if (SizeIndent != None && Indent <= SizeIndent) SizeIndent = None;
    if (VerticesIndent != None) {
      const std::size_t First = Body.find(']');
      L.RoundedEnd = First == None ? L.Text.size() : L.Text.find(']', Indent + First + 1);
      if (L.RoundedEnd == None) L.RoundedEnd = L.Text.size();
    } else if (StartsWith(Body, "\"center\":") || StartsWith(Body, "\"bounds_min\":") ||
               StartsWith(Body, "\"bounds_max\":") || SizeIndent != None) {
      L.RoundedEnd = L.Text.size();
    }
    if (Body == "\"vertices\": [") VerticesIndent = Indent;
    if (Body == "\"size\": {") SizeIndent = Indent;
    Lines.push_back(L);
  }
  return Lines;
}

bool IsSeparator(char C) {
  return C == ' ' || C == ',' || C == '[' || C == ']' || C == ':';
}

// Runs of separators and of other characters, in turn.
std::vector<std::string_view> Pieces(std::string_view S) {
  std::vector<std::string_view> R;
  std::size_t Start = 0;
  for (std::size_t I = 1; I <= S.size(); ++I)
    if (I == S.size() || IsSeparator(S[I]) != IsSeparator(S[Start])) {
      R.push_back(S.substr(Start, I - Start));
      Start = I;
    }
  return R;
}

bool NumberOf(std::string_view S, long double& V) {
  const auto R = std::from_chars(S.data(), S.data() + S.size(), V);
  return R.ec == std::errc() && R.ptr == S.data() + S.size();
}

// The largest magnitude among the values that writing rounds, in both reports; at least 1.
long double RoundedScale(const std::vector<TLine>& A, const std::vector<TLine>& B) {
  long double Scale = 1;
  for (const auto* Lines : {&A, &B})
    for (const TLine& L : *Lines)
      for (const std::string_view P : Pieces(L.Text.substr(0, L.RoundedEnd))) {
        long double V;
        if (NumberOf(P, V) && std::isfinite(V)) Scale = std::max(Scale, std::fabs(V));
      }
  return Scale;
}

// A value the writer cannot write: it writes the largest finite value or 0 in its place.
bool NotFinite(std::string_view Piece) {
  return Piece == "\"inf\"" || Piece == "\"-inf\"" || Piece == "\"nan\"";
}

bool SameLine(const TLine& A, const TLine& B, long double Tolerance) {
  if (A.Text == B.Text) return true;
  const auto X = Pieces(A.Text), Y = Pieces(B.Text);
  if (X.size() != Y.size()) return false;
  std::size_t Offset = 0;
  for (std::size_t I = 0; I < X.size(); Offset += X[I].size(), ++I) {
    if (X[I] == Y[I] || NotFinite(X[I])) continue;
    long double P, Q;
    if (Offset >= A.RoundedEnd || !NumberOf(X[I], P) || !NumberOf(Y[I], Q) ||
        !(std::fabs(P - Q) <= Tolerance))
      return false;
  }
  return true;
}

} // namespace

std::string FullReport(TDrovanVyrFile& Document) {
  Document.FileName = "model.txt";
  TReportOutput Out; // without a stream it keeps the whole text
  WriteJsonReport(Document.FileName, TLoadResult{}, Document, {}, true, Out);
  return Out.Text;
}

std::string ReportDifference(const std::string& A, const std::string& B) {
  const std::vector<TLine> X = ReportLines(A), Y = ReportLines(B);
  // 64-bit significands: 2^-56 is 128 units in the last place.
  const long double Tolerance = std::ldexp(RoundedScale(X, Y), -56);
  const std::size_t Common = std::min(X.size(), Y.size());
  for (std::size_t I = 0; I < Common; ++I)
    if (!SameLine(X[I], Y[I], Tolerance))
      return "line " + std::to_string(I + 1) + ":\n  " + std::string(X[I].Text) + "\n  " +
             std::string(Y[I].Text);
  if (X.size() != Y.size())
    return "line " + std::to_string(Common + 1) + ": one report ends, the other goes on";
  return {};
}

} // namespace vyr::test

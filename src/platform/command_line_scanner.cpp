/*
 * Walks the arguments once, matching each option against the rows in order, where the first match
 * wins, and handing its value to that row's take; other arguments go to the positional callback.
 * The ready-made takes write through references into the caller's variables, so these must outlive
 * the rows, and what was taken before an error stays written. The help text is built from the same
 * rows.
 */
#include "platform/command_line_scanner.h"

#include <algorithm>
#include <cstdio>

namespace vyr {

namespace {

bool Spells(const TOptionRow& Row, std::string_view Arg) {
  return std::find(Row.Names.begin(), Row.Names.end(), Arg) != Row.Names.end() ||
         (!Row.Hidden.empty() && Row.Hidden == Arg);
}

const TOptionRow* RowOf(const std::vector<TOptionRow>& Options, std::string_view Arg) {
  for (const TOptionRow& Row : Options)
    if (Spells(Row, Arg)) return &Row;
  return nullptr;
}

std::string NamesOf(const TOptionRow& Row) {
  std::string Names;
  for (const std::string_view Name : Row.Names)
    Names.append(Names.empty() ? "" : ", ").append(Name);
  if (!Row.Value.empty()) Names.append(" ").append(Row.Value);
  return Names;
}

} // namespace

TOptionTake SetsFlag(bool& Flag) {
  return [&Flag](const std::string&) { return Flag = true; };
}

TOptionTake KeepsValue(std::string& Field) {
  return [&Field](const std::string& Value) {
    Field = Value;
    return true;
  };
}

TOptionTake AddsValue(std::vector<std::string>& List) {
  return [&List](const std::string& Value) {
    List.push_back(Value);
    return true;
  };
}

std::string ScanCommandLine(const std::vector<std::string>& Args, const TCommandLineRules& Rules) {
  bool OptionsEnded = false;
  for (std::size_t Next = 0; Next < Args.size();) {
    const std::string& Arg = Args[Next++];
    if (!OptionsEnded && Arg == "--") {
      OptionsEnded = true;
      continue;
    }
    // A lone "-" is too short to be an option and goes to Positional, as does everything after the
    // first "--".
    if (OptionsEnded || Arg.size() < 2 || Arg[0] != '-') {
      std::string Error = Rules.Positional(Arg);
      if (!Error.empty()) return Error;
      continue;
    }
    const TOptionRow* Row = RowOf(Rules.Options, Arg);
    if (Row == nullptr) return "unknown option '" + Arg + "'";
    static const std::string NoValue;
    const std::string* Value = &NoValue;
    if (!Row->Value.empty()) {
      // Next is already past the option, so reaching the size means that the option came last.
      if (Next >= Args.size() || (Row->EmptyIsMissing && Args[Next].empty()))
        return Arg + " needs " + std::string(Row->Needs);
      Value = &Args[Next++];
    }
    if (!Row->Take(*Value)) return Arg + " takes " + Row->Takes + ", not '" + *Value + "'";
    if (Row->EndsLine) break;
  }
  return "";
}

std::string OptionHelp(const std::vector<TOptionRow>& Options, std::size_t Column) {
  std::string Text;
  for (const TOptionRow& Row : Options) {
    if (Row.Help.empty()) continue;
    // With Column 10, "  -v FILE" (9 characters) is padded to 10; names one character longer push
    // the help to the next line.
    std::string Names = "  " + NamesOf(Row);
    // Names that leave no space before the column have their help start on the next line.
    if (Names.size() + 1 > Column)
      Names.append("\n").append(Column, ' ');
    else
      Names.resize(Column, ' ');
    Text.append(Names);
    std::string_view Help = Row.Help;
    for (std::size_t End = Help.find('\n'); End != std::string_view::npos; End = Help.find('\n')) {
      Text.append(Help.substr(0, End)).append("\n").append(Column, ' ');
      Help.remove_prefix(End + 1);
    }
    Text.append(Help).append("\n");
  }
  return Text;
}

int ReportUsageError(std::string_view Program, const std::string& Why) {
  // A string_view need not end in a NUL, which %s relies on, hence the copy.
  const std::string Name(Program);
  std::fprintf(stderr, "%s: %s\ntry '%s --help'\n", Name.c_str(), Why.c_str(), Name.c_str());
  return UsageStatus;
}

} // namespace vyr

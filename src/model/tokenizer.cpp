#include "model/tokenizer.h"

#include "platform/ascii_text.h"

namespace vyr {

std::string_view TrimBlanks(std::string_view Text) {
  std::size_t Begin = 0, End = Text.size();
  while (Begin < End && IsBlank(Text[Begin]))
    ++Begin;
  while (End > Begin && IsBlank(Text[End - 1]))
    --End;
  return Text.substr(Begin, End - Begin);
}

void SplitFirstToken(std::string_view Line, std::string& Token, std::string_view& Rest) {
  Token.clear();
  Rest = {};
  bool Quoted = false;
  std::size_t I = 0;
  const std::size_t N = Line.size();
  // Runs between quotes are appended whole.
  for (;;) {
    std::size_t Run = I;
    if (Quoted)
      while (Run < N && Line[Run] != '"')
        ++Run;
    else
      while (Run < N && Line[Run] != '"' && !IsBlank(Line[Run]))
        ++Run;
    Token.append(Line.data() + I, Run - I);
    if (Run == N) return;
    if (Line[Run] != '"') {
      Rest = Line.substr(Run + 1);
      return;
    }
    Quoted = !Quoted;
    I = Run + 1;
  }
}

// One pass that gives the same tokens as splitting the first token off again and again: a token
// can only end at a blank outside quotes, so every split starts unquoted. Runs of ordinary
// characters are handed over whole, and a token of one run stays a view of the line: this runs
// for every line of every model file.
void TokenizeLine(std::string_view Line, TTokenList& Tokens) {
  const std::string_view Text = TrimBlanks(Line);
  Tokens.Clear();
  bool Quoted = false;
  std::size_t I = 0;
  const std::size_t N = Text.size();
  while (I < N) {
    std::size_t Run = I;
    if (Quoted)
      while (Run < N && Text[Run] != '"')
        ++Run;
    else
      while (Run < N && Text[Run] != '"' && !IsBlank(Text[Run]))
        ++Run;
    Tokens.AppendView(Text.substr(I, Run - I));
    if (Run == N) break;
    if (Text[Run] == '"')
      Quoted = !Quoted;
    else
      Tokens.EndToken(); // a blank outside quotes
    I = Run + 1;
  }
  Tokens.EndToken();
}

bool LineHasTokens(std::string_view Line) {
  bool Quoted = false;
  for (const char C : TrimBlanks(Line)) {
    if (C == '"')
      Quoted = !Quoted;
    else if (Quoted || !IsBlank(C))
      return true;
  }
  return false;
}

bool IsKeyword(std::string_view Keyword, const TTokenList& Tokens) {
  if (Tokens.Empty()) return false;
  return SameTextAscii(TrimBlanks(Tokens[0]), Keyword);
}

std::string StripQuotes(std::string_view Text) {
  std::string R;
  R.reserve(Text.size());
  for (const char C : Text)
    if (C != '"') R.push_back(C);
  return R;
}

int32_t MinInt(int32_t A, int32_t B) {
  return A < B ? A : B;
}

} // namespace vyr

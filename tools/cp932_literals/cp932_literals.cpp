// mvkr-cp932-literals IN OUT: copies a UTF-8 C++ source, spelling every
// non-ASCII character inside a string or character literal as the octal
// escapes of its CP932 bytes ("ゲ" becomes "\203\121").
//
// GCC turns the game's literals into CP932 with -fexec-charset=CP932; clang
// has no such option, so builds with clang (the fuzzing preset) compile the
// game from these copies and get the same bytes. Comments are copied as they
// are. A non-ASCII character in a raw string literal, or one without a CP932
// form, is an error (exit 1), as is a file that cannot be read or written.
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

bool IdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The CP932 bytes of a run of UTF-8 characters; false when one has none.
bool ToCp932(const std::string& utf8, std::string* out) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buffer(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* to = buffer.data();
  size_t toLeft = buffer.size();
  const bool ok = iconv(cd, &in, &inLeft, &to, &toLeft) != static_cast<size_t>(-1) && inLeft == 0;
  iconv_close(cd);
  if (ok) out->assign(buffer.data(), buffer.size() - toLeft);
  return ok;
}

std::string OctalEscapes(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char e[5];
    std::snprintf(e, sizeof e, "\\%03o", b);
    out += e;
  }
  return out;
}

int Fail(const char* file, int line, const char* why) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, why);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mvkr-cp932-literals IN OUT\n");
    return 2;
  }
  std::ifstream inFile(argv[1], std::ios::binary);
  if (!inFile) return Fail(argv[1], 0, "cannot read the file");
  const std::string src((std::istreambuf_iterator<char>(inFile)), std::istreambuf_iterator<char>());

  enum class State { Code, LineComment, BlockComment, Literal, RawLiteral } state = State::Code;
  char quote = 0;            // '"' or '\'' in a literal
  std::string rawDelimiter;  // of a raw string literal, which ends with )delimiter"
  std::string out;
  int line = 1;
  for (size_t i = 0; i < src.size();) {
    const char c = src[i];
    const char next = i + 1 < src.size() ? src[i + 1] : '\0';
    if (c == '\n') ++line;
    switch (state) {
      case State::Code:
        if (c == '/' && next == '/') {
          state = State::LineComment;
        } else if (c == '/' && next == '*') {
          state = State::BlockComment;
          out += "/*";
          i += 2;
          continue;
        } else if (c == '"' && i > 0 && src[i - 1] == 'R' && (i < 2 || !IdentifierChar(src[i - 2]) ||
                                                              src[i - 2] == '8' || src[i - 2] == 'L' ||
                                                              src[i - 2] == 'u' || src[i - 2] == 'U')) {
          const size_t open = src.find('(', i);
          if (open == std::string::npos) return Fail(argv[1], line, "a raw string literal without its '('");
          rawDelimiter = src.substr(i + 1, open - i - 1);
          state = State::RawLiteral;
          out.append(src, i, open + 1 - i);
          i = open + 1;
          continue;
        } else if (c == '"' || (c == '\'' && (i == 0 || !IdentifierChar(src[i - 1])))) {
          // A quote after a digit or letter is a digit separator (1'000).
          state = State::Literal;
          quote = c;
        }
        break;
      case State::LineComment:
        if (c == '\n') state = State::Code;
        break;
      case State::BlockComment:
        if (c == '*' && next == '/') {
          state = State::Code;
          out += "*/";
          i += 2;
          continue;
        }
        break;
      case State::Literal:
        if (c == '\\') {
          out.append(src, i, 2);
          i += 2;
          continue;
        }
        if (c == quote) {
          state = State::Code;
        } else if (c == '\n') {
          return Fail(argv[1], line, "a literal runs past its line");
        } else if (static_cast<unsigned char>(c) >= 0x80) {
          size_t end = i;
          while (end < src.size() && static_cast<unsigned char>(src[end]) >= 0x80) ++end;
          std::string cp932;
          if (!ToCp932(src.substr(i, end - i), &cp932))
            return Fail(argv[1], line, "a character in a literal has no CP932 form");
          out += OctalEscapes(cp932);
          i = end;
          continue;
        }
        break;
      case State::RawLiteral:
        if (c == ')' && src.compare(i + 1, rawDelimiter.size(), rawDelimiter) == 0 &&
            i + 1 + rawDelimiter.size() < src.size() && src[i + 1 + rawDelimiter.size()] == '"') {
          const size_t length = rawDelimiter.size() + 2;
          out.append(src, i, length);
          i += length;
          state = State::Code;
          continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80)
          return Fail(argv[1], line, "a raw string literal holds a non-ASCII character");
        break;
    }
    out += c;
    ++i;
  }
  // Written whole, then renamed over OUT, so a failed run leaves no half file.
  const std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream outFile(tmp, std::ios::binary | std::ios::trunc);
    outFile.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!outFile) return Fail(argv[2], 0, "cannot write the file");
  }
  if (std::rename(tmp.c_str(), argv[2]) != 0) return Fail(argv[2], 0, "cannot write the file");
  return 0;
}

#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace vt {

// Content files (scenes, models, string tables, input scripts) come from other people: every
// reader goes through these checks before it trusts a byte.
inline constexpr size_t kMaxContentFileBytes = size_t(512) << 20;
inline constexpr int kMaxJsonDepth = 256;

// Reads a whole file. Refuses what is not a regular file (directories, devices, pipes) and
// files larger than `limit`, with a one-line reason in `error`.
bool ReadContentFile(const std::string& path, std::string& bytes, std::string& error,
                     size_t limit = kMaxContentFileBytes);

// Checks that JSON text nests arrays and objects no deeper than `limit`, without parsing it (the
// parsers that come after recurse). On failure `error` names the byte offset and the limit.
bool CheckJsonDepth(std::string_view text, std::string& error, int limit = kMaxJsonDepth);
// The same for a parsed document (documents built in code).
bool CheckJsonDepth(const nlohmann::json& doc, std::string& error, int limit = kMaxJsonDepth);

// Parses JSON text after the depth check. Duplicate keys in one object are refused. Messages
// give the position and never quote the text.
bool ParseContentJson(std::string_view text, nlohmann::json& out, std::string& error);

// A parser's message without the text it quotes ("last read: ..."), on one line.
std::string WithoutQuotedContent(std::string_view message);

// The first few printable characters of a text, for messages that must say what a file starts
// with and no more.
std::string Excerpt(std::string_view text, size_t n = 8);

// Where content may come from: the folder tree of the file that names a path, the build's
// generated assets and the folders a user allows (--allow-path).
class ContentRoots {
  public:
    static void Allow(const std::string& dir);
    static void Reset(); // tests
    static const std::vector<std::string>& Allowed();
};

// Resolves `path` as named by content in the folder `base` (symbolic links followed) and
// checks that it stays inside `base`'s tree or an allowed root. `setting` names what asked, for
// the one-line refusal in `error`. Absolute paths must also land inside a root.
bool ConfineContentPath(const std::string& base, const std::string& path, const std::string& setting,
                        std::string& resolved, std::string& error);

} // namespace vt

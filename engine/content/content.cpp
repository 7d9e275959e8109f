#include "engine/content/content.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <iterator>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace vt {
namespace fs = std::filesystem;

namespace {

std::string MiB(size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

} // namespace

namespace {
bool OpenedInsideItsFolder(int fd, const struct stat& st, const std::string& path, std::string& error);
} // namespace

bool ReadContentFile(const std::string& path, std::string& bytes, std::string& error, size_t limit) {
    bytes.clear();
    if (path.empty()) {
        error = "no file named (empty path)";
        return false;
    }
    // Opened first, then checked through the handle, so what is checked is what is read. Opened
    // without blocking: opening a pipe with no writer would otherwise wait forever.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "file not found" : std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = ok && S_ISDIR(st.st_mode) ? "is a directory, not a file" : "is not a regular file";
        return false;
    }
    if (!OpenedInsideItsFolder(fd, st, path, error)) {
        ::close(fd);
        return false;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        error = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    if (size_t(st.st_size) > limit) {
        std::fclose(f);
        error = "is " + MiB(size_t(st.st_size)) + ", more than the limit of " + MiB(limit);
        return false;
    }
    bytes.resize(size_t(st.st_size));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), f);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        bytes.clear();
        error = "read failed";
        return false;
    }
    bytes.resize(got); // a file that shrank while being read
    return true;
}

bool CheckJsonDepth(std::string_view text, std::string& error, int limit) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                error = "byte " + std::to_string(i) + ": nested deeper than the limit of " +
                        std::to_string(limit) + " levels";
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

bool CheckJsonDepth(const nlohmann::json& doc, std::string& error, int limit) {
    // Iterative: the document may be exactly what would overflow a recursive walk.
    std::vector<std::pair<const nlohmann::json*, int>> stack{{&doc, 1}};
    while (!stack.empty()) {
        auto [j, d] = stack.back();
        stack.pop_back();
        if (!j->is_structured()) continue;
        if (d > limit) {
            error = "nested deeper than the limit of " + std::to_string(limit) + " levels";
            return false;
        }
        for (const auto& child : *j)
            if (child.is_structured()) stack.push_back({&child, d + 1});
    }
    return true;
}

std::string WithoutQuotedContent(std::string_view message) {
    std::string m(message);
    if (m.rfind("[json.exception.", 0) == 0)
        if (size_t close = m.find("] "); close != std::string::npos) m.erase(0, close + 2);
    for (const char* quoting : {"; last read:", " parsing '"})
        if (size_t at = m.find(quoting); at != std::string::npos) m.erase(at);
    if (size_t nl = m.find_first_of("\r\n"); nl != std::string::npos) m.erase(nl);
    return m;
}

namespace {

using Json = nlohmann::json;

// Reads a text and says how far it has been read, so that the handler can name a byte.
class CountingIterator {
  public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    CountingIterator(const char* p, const char* begin, size_t* read) : p_(p), begin_(begin), read_(read) {}
    reference operator*() const {
        *read_ = size_t(p_ - begin_) + 1;
        return *p_;
    }
    CountingIterator& operator++() {
        ++p_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++p_;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }
    bool operator!=(const CountingIterator& o) const { return p_ != o.p_; }

  private:
    const char* p_;
    const char* begin_;
    size_t* read_;
};

// Builds the document while it is read, refusing a key that its object already holds and
// nesting past the limit as they come: one pass, whatever the number of members.
class ContentSax {
  public:
    ContentSax(Json& root, const size_t& read, int limit) : root_(root), read_(read), limit_(limit) {}
    std::string error;

    bool null() { return Put(nullptr) != nullptr; }
    bool boolean(bool v) { return Put(v) != nullptr; }
    bool number_integer(Json::number_integer_t v) { return Put(v) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(v) != nullptr; }
    bool number_float(Json::number_float_t v, const std::string&) { return Put(v) != nullptr; }
    bool string(std::string& v) { return Put(std::move(v)) != nullptr; }
    bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))) != nullptr; }
    bool start_object(size_t) { return Open(Json::object()); }
    bool start_array(size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& k) {
        auto& members = stack_.back()->get_ref<Json::object_t&>();
        auto [it, fresh] = members.emplace(std::move(k), nullptr);
        if (!fresh) {
            error = "the key '" + Excerpt(it->first, 40) + "' appears twice in one object";
            return false;
        }
        slot_ = &it->second;
        return true;
    }
    bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
        // Syntax errors, and numbers too large for a double (out_of_range).
        error = "not valid JSON: " + WithoutQuotedContent(e.what());
        return false;
    }

  private:
    Json* Put(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.get_ref<Json::array_t&>().push_back(std::move(v));
            return &parent.get_ref<Json::array_t&>().back();
        }
        *slot_ = std::move(v);
        return slot_;
    }
    bool Open(Json empty) {
        if (int(stack_.size()) >= limit_) {
            error = "byte " + std::to_string(read_ - 1) + ": nested deeper than the limit of " +
                    std::to_string(limit_) + " levels";
            return false;
        }
        stack_.push_back(Put(std::move(empty)));
        return true;
    }
    bool Close() {
        stack_.pop_back();
        return true;
    }

    Json& root_;
    const size_t& read_;
    int limit_;
    std::vector<Json*> stack_;
    Json* slot_ = nullptr;
};

} // namespace

bool ParseContentJson(std::string_view text, nlohmann::json& out, std::string& error) {
    size_t read = 0;
    Json doc;
    ContentSax sax(doc, read, kMaxJsonDepth);
    CountingIterator begin(text.data(), text.data(), &read),
        end(text.data() + text.size(), text.data(), &read);
    if (!Json::sax_parse(begin, end, &sax)) {
        error = sax.error.empty() ? "not valid JSON" : sax.error;
        return false;
    }
    out = std::move(doc);
    return true;
}

std::string Excerpt(std::string_view text, size_t n) {
    std::string out;
    for (char c : text) {
        if (out.size() >= n) {
            out += "...";
            break;
        }
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out;
}

namespace {
std::vector<std::string>& Roots() {
    static std::vector<std::string> roots;
    return roots;
}

// Canonical form with symbolic links followed as far as the path exists.
fs::path Resolved(const fs::path& p) {
    std::error_code ec;
    fs::path r = fs::weakly_canonical(fs::absolute(p, ec), ec);
    return ec ? fs::absolute(p, ec).lexically_normal() : r;
}

bool Inside(const fs::path& p, const fs::path& root) {
    auto [rootEnd, pathIt] = std::mismatch(root.begin(), root.end(), p.begin(), p.end());
    // A trailing separator leaves an empty last element on the root.
    return rootEnd == root.end() || (std::next(rootEnd) == root.end() && rootEnd->empty());
}
// Paths that ConfineContentPath let through, with the folder each must stay in and what named it:
// ReadContentFile checks them again on the file it opened, so a link that changes between the
// check and the read cannot lead outside.
struct Confinement {
    std::string folder, setting, named;
};
std::mutex confinedMutex;
std::unordered_map<std::string, Confinement> confined;

bool OpenedInsideItsFolder(int fd, const struct stat& st, const std::string& path, std::string& error) {
    Confinement c;
    {
        std::lock_guard<std::mutex> lock(confinedMutex);
        auto it = confined.find(path);
        if (it == confined.end()) return true; // not named by content
        c = it->second;
    }
    fs::path real;
    char link[4096];
    std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (ssize_t n = ::readlink(self.c_str(), link, sizeof link); n > 0 && size_t(n) < sizeof link) {
        real = std::string(link, size_t(n));
    } else {
        // Without /proc: the file where the path now leads must be the one that was opened.
        real = Resolved(path);
        struct stat now {};
        if (::stat(real.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
            real.clear();
    }
    bool inside = !real.empty() && Inside(real, fs::path(c.folder));
    for (const auto& root : Roots())
        inside = inside || (!real.empty() && Inside(real, fs::path(root)));
    if (!inside)
        error = c.setting + ": the path '" + Excerpt(c.named, 160) + "' leads outside the folder " +
                c.folder + " (--allow-path DIR allows another)";
    return inside;
}

} // namespace

void ContentRoots::Allow(const std::string& dir) {
    std::string r = Resolved(dir).string();
    for (const auto& known : Roots())
        if (known == r) return;
    Roots().push_back(r);
}

void ContentRoots::Reset() {
    Roots().clear();
}

const std::vector<std::string>& ContentRoots::Allowed() {
    return Roots();
}

bool ConfineContentPath(const std::string& base, const std::string& path, const std::string& setting,
                        std::string& resolved, std::string& error) {
    fs::path named(path);
    fs::path joined =
        (named.is_absolute() || base.empty() ? named : fs::path(base) / named).lexically_normal();
    // Checked where the links lead; handed back as named, so messages show the file's own words.
    fs::path full = Resolved(joined);
    bool inside = Inside(full, Resolved(base.empty() ? "." : base));
    for (const auto& root : Roots())
        inside = inside || Inside(full, fs::path(root));
    if (inside) {
        resolved = joined.string();
        std::lock_guard<std::mutex> lock(confinedMutex);
        confined[resolved] = {Resolved(base.empty() ? "." : base).string(), setting, path};
        return true;
    }
    error = setting + ": the path '" + Excerpt(path, 160) + "' leads outside the folder " +
            Resolved(base.empty() ? "." : base).string() + " (--allow-path DIR allows another)";
    return false;
}

} // namespace vt

#pragma once
// --watch: the files a presentation is made of (its scene or product file, string tables and
// model), polled for changes, and a reload that keeps the language, the modes and the view.
#include "options.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace vt {
class World;
}

namespace vt::app {

class ModelLibrary;

class ContentWatch {
  public:
    // Notes the files `o.input` is made of and when each last changed.
    void Start(const Options& o);
    // Whether any of them changed since the last look (or since Start), or was marked.
    bool Changed();
    // A file the host rewrote itself: changed at the next look even where the file system keeps
    // whole seconds and the size stayed the same (the browser's). Files not watched are ignored.
    void Mark(const std::filesystem::path& path);
    bool marked() const { return marked_; }
    // Loads the presentation again, keeping the language, the modes that are on and the live
    // view. A file that fails leaves the last good presentation, with the error logged; false
    // then. Call between frames.
    bool Reload(World& world, const Options& o, ModelLibrary& models);
    // Why the last reload failed, one line, until a reload succeeds; empty then.
    const std::string& error() const { return error_; }

  private:
    struct File {
        std::filesystem::path path;
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
    };
    std::vector<File> files_;
    std::filesystem::path model_;
    bool modelChanged_ = false;
    bool marked_ = false;
    std::string error_;
};

} // namespace vt::app

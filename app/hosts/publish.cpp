#include "publish.hpp"

#include "app/product/product.hpp"
#include "app/session/options.hpp"
#include "app/session/scene_files.hpp"
#include "engine/content/content.hpp"

#include <zlib.h>
#ifdef VITRINE_HAVE_BROTLI
#include <brotli/encode.h>
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace vt::app {

namespace {

namespace fs = std::filesystem;

// What a previous publish wrote, so that publishing again may write over it and nothing else.
constexpr const char* kManifest = ".vitrine-published";

struct Planned {
    fs::path source;
    std::string target; // relative to OUT
};

bool ReadBytes(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = std::move(s).str();
    return bool(in) || in.eof();
}

bool Gzip(const std::string& in, std::string& out) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, uLong(in.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    int r = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

#ifdef VITRINE_HAVE_BROTLI
bool Brotli(const std::string& in, std::string& out) {
    size_t size = BrotliEncoderMaxCompressedSize(in.size());
    out.resize(size ? size : in.size() + 1024);
    size = out.size();
    // The best quality costs about a second a megabyte; big files (the model, the WebAssembly,
    // the full fonts) take the next best, a few per cent larger and ten times as fast.
    int quality = in.size() > (2u << 20) ? 9 : BROTLI_MAX_QUALITY;
    if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, in.size(),
                               reinterpret_cast<const uint8_t*>(in.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
        return false;
    out.resize(size);
    return true;
}
#endif

// Images are compressed already; everything else the page fetches shrinks.
bool Compressible(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext != ".png" && ext != ".jpg" && ext != ".jpeg" && ext != ".webp" && ext != ".ktx2";
}

// True when `inner` is `outer` or lies below it.
bool Inside(const fs::path& outer, const fs::path& inner) {
    auto rel = inner.lexically_relative(outer);
    return !rel.empty() && *rel.begin() != "..";
}

// No symbolic link on the way from OUT to the file: writing must not be led out of OUT.
bool PlainPath(const fs::path& out, const std::string& relative) {
    fs::path at = out;
    for (const auto& part : fs::path(relative)) {
        at /= part;
        std::error_code ec;
        if (fs::is_symlink(fs::symlink_status(at, ec))) return false;
    }
    return true;
}

// A name as an HTML attribute's value.
std::string Attribute(const std::string& s) {
    std::string out;
    for (char c : s)
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    return out;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "vitrine publish: %s\n", message.c_str());
    return kExitLoadFailed;
}

} // namespace

int Publish(const std::vector<std::string>& args) {
    bool force = false;
    std::string page, base;
    std::vector<std::string> paths;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--force") {
            force = true;
        } else if ((a == "--page" || a == "--base") && i + 1 < args.size()) {
            (a == "--page" ? page : base) = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "vitrine publish: unknown option '%s'\n", a.c_str());
            return kExitUsage;
        } else {
            paths.push_back(a);
        }
    }
    if (paths.size() != 2 || page.empty()) {
        std::fputs("usage: vitrine publish PRODUCT.json OUT --page DIR [--force] [--base URL]\n"
                   "writes the web page in DIR, the product file and the files it references into OUT\n",
                   stderr);
        return kExitUsage;
    }
    std::error_code ec;
    const fs::path product = fs::absolute(paths[0], ec).lexically_normal();
    const fs::path folder = fs::weakly_canonical(product.parent_path(), ec);
    const fs::path pageDir = fs::weakly_canonical(page, ec);
    if (!fs::is_regular_file(product, ec)) return Fail(paths[0] + ": cannot be read");
    for (const char* f : {"index.html", "vitrine-view.js", "vitrine.js", "vitrine.wasm"})
        if (!fs::is_regular_file(pageDir / f, ec))
            return Fail(page + ": no built page (" + f + " is missing); build the web preset first");

    std::vector<Planned> plan;
    std::set<std::string> targets;
    for (fs::recursive_directory_iterator it(pageDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (!it->is_regular_file(e)) continue;
        std::string rel = it->path().lexically_relative(pageDir).generic_string();
        if (rel == kManifest) continue;
        plan.push_back({it->path(), rel});
        targets.insert(rel);
    }
    if (ec) return Fail(page + ": " + ec.message());
    std::string text, why;
    nlohmann::json doc;
    if (!ReadContentFile(product.string(), text, why) || !ParseContentJson(text, doc, why))
        return Fail(paths[0] + ": " + why);
    // The viewer's own list, then the stricter rule of a folder that leaves this machine: only
    // files inside the product's folder, whatever roots content may otherwise read.
    if (std::string model;
        product::IsProductFile(doc) && !product::ModelPath(doc, product.string(), model, why))
        return Fail(paths[0] + ": " + why + "; nothing was written");
    for (const auto& rel : SceneFiles(product.string())) {
        fs::path source = fs::weakly_canonical(folder / rel, ec);
        if (!Inside(folder, source) || fs::path(rel).is_absolute() || *fs::path(rel).begin() == "..")
            return Fail(rel + ": outside the product's folder, so not published; nothing was written");
        if (!fs::is_regular_file(source, ec)) return Fail(rel + ": named by the product but cannot be read");
        std::string target = fs::path(rel).lexically_normal().generic_string();
        if (!targets.insert(target).second) return Fail(rel + ": the page has a file of that name");
        plan.push_back({source, target});
    }

    const fs::path out = fs::absolute(paths[1], ec).lexically_normal();
    if (fs::exists(out, ec) && !fs::is_directory(out, ec))
        return Fail(paths[1] + ": exists and is not a folder");
    std::set<std::string> before;
    {
        std::ifstream m(out / kManifest);
        for (std::string line; std::getline(m, line);)
            if (!line.empty()) before.insert(line);
    }
    // Each file with its compressed copies, checked before anything is written.
    std::vector<std::string> written;
    for (const auto& p : plan) {
        written.push_back(p.target);
        if (Compressible(p.target)) {
            written.push_back(p.target + ".gz");
#ifdef VITRINE_HAVE_BROTLI
            written.push_back(p.target + ".br");
#endif
        }
    }
    for (const auto& w : written) {
        if (!PlainPath(out, w))
            return Fail(paths[1] + "/" + w + ": a symbolic link on the way; nothing was written");
        if (!force && fs::exists(fs::symlink_status(out / w, ec)) && !before.count(w))
            return Fail(paths[1] + "/" + w +
                        " exists and was not published here; nothing was written (--force writes over it)");
    }

    auto write = [&](const std::string& rel, const std::string& bytes) {
        fs::path to = out / rel;
        std::error_code e;
        fs::create_directories(to.parent_path(), e);
        fs::remove(to, e); // a link in its place is replaced, never followed
        std::ofstream f(to, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        return bool(f);
    };
    std::set<std::string> now(written.begin(), written.end());
    size_t bytes = 0, gz = 0;
    for (const auto& p : plan) {
        std::string data, packed;
        if (!ReadBytes(p.source, data)) return Fail(p.source.string() + ": cannot be read");
        if (!write(p.target, data)) return Fail(paths[1] + "/" + p.target + ": cannot be written");
        bytes += data.size();
        if (!Compressible(p.target)) {
            gz += data.size();
            continue;
        }
        if (!Gzip(data, packed) || !write(p.target + ".gz", packed))
            return Fail(paths[1] + "/" + p.target + ".gz: cannot be written");
        gz += packed.size();
#ifdef VITRINE_HAVE_BROTLI
        if (!Brotli(data, packed) || !write(p.target + ".br", packed))
            return Fail(paths[1] + "/" + p.target + ".br: cannot be written");
#endif
    }
    // What an earlier publish wrote and this one does not is stale.
    for (const auto& old : before)
        if (!now.count(old) && PlainPath(out, old)) fs::remove(out / old, ec);
    {
        std::ofstream m(out / kManifest, std::ios::trunc);
        for (const auto& w : written)
            m << w << '\n';
    }
    std::string name = Attribute(product.filename().string());
    std::printf("Published %zu files (%.1f MB, %.1f MB gzipped) to %s\n", plan.size(), double(bytes) / 1e6,
                double(gz) / 1e6, paths[1].c_str());
    if (!base.empty() && base.back() != '/') base += '/';
    base = Attribute(base);
    std::printf("<script type=\"module\" src=\"%svitrine-view.js\"></script>\n", base.c_str());
    std::printf("<vitrine-view src=\"%s%s\"></vitrine-view>\n", base.c_str(), name.c_str());
    return kExitOk;
}

} // namespace vt::app

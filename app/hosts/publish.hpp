#pragma once
// `vitrine publish`: a product file, exactly the files it references and the built web page,
// with compressed copies, in a folder any static web server can host.
#include <string>
#include <vector>

namespace vt::app {

// PRODUCT.json OUT --page DIR [--force] [--base URL]; the process's exit code.
int Publish(const std::vector<std::string>& args);

} // namespace vt::app

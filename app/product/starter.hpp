#pragma once
// `vitrine new MODEL DIR`: a starter product file and its English string table for a model.
#include <string>

namespace vt::product {

// Writes into `dir` (made if missing) a copy of the model, a product file naming its parts and
// the modes that suit it, and an English string table of their texts. Refuses, writing nothing,
// when any of those files exists unless `force`. `report` gets what was written and how to open
// it; false with a one-line reason in `error`.
bool WriteStarter(const std::string& model, const std::string& dir, bool force, std::string& report,
                  std::string& error);

} // namespace vt::product

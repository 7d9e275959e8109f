#pragma once
// The screen interface of a product presentation: the title, view buttons, mode toggles,
// languages, the part panel, selling points and quality, laid out as in the showroom.
#include "product.hpp"

#include <string>
#include <vector>

namespace vt::product {

struct CanvasPlan {
    std::string table;
    std::string titleKey;
    struct Button {
        std::string name, key, arg;
    };
    std::vector<Button> views; // view buttons: object name, label key, view name
    bool offsetToggle = true;
    std::vector<std::string> modes; // offered modes
    bool airflowGlass = false;      // the airflow toggle also switches the glass look
    struct Language {
        std::string code, key;
        int locale = 0; // index in the table's locales
    };
    std::vector<Language> languages; // shown when there are two or more
    struct SellingPoint {
        std::string titleKey, bodyKey;
    };
    std::vector<SellingPoint> sellingPoints;
    std::vector<Button> variants; // variant toggles: object name, label key
    struct Caption {
        std::string name, key;
        int position = 0; // the flight rig's saved position it shows at
    };
    std::vector<Caption> captions;
    bool partPanel = true;
    bool quality = true;
};

// The "Canvas" object.
Json BuildCanvas(const CanvasPlan& plan);

} // namespace vt::product

#include "canvas.hpp"

#include <algorithm>

namespace vt::product {

namespace {

const Json kPanel = {0.14, 0.16, 0.2, 0.88};
const Json kDark = {0.08, 0.09, 0.12, 0.82};
const Json kAccent = {0.12, 0.44, 0.84, 1};
const Json kLight = {0.55, 0.8, 1, 1};
const Json kWhite = {1, 1, 1, 1};

Json Rect(Json anchorMin, Json anchorMax, Json pivot, Json size, Json position) {
    return {{"type", "RectTransform"},
            {"settings",
             {{"anchorMin", anchorMin},
              {"anchorMax", anchorMax},
              {"pivot", pivot},
              {"sizeDelta", size},
              {"anchoredPosition", position}}}};
}

Json Image(const Json& color, bool raycast) {
    return {{"type", "Image"}, {"settings", {{"color", color}, {"raycastTarget", raycast}}}};
}

// A text filling its parent but for `inset`, bound to an entry of the table.
Json Text(const std::string& name, const std::string& path, const std::string& table, const std::string& key,
          int fontSize, const Json& color, const char* alignment, Json rect) {
    Json text = {{"text", ""}, {"fontSize", fontSize}, {"color", color}};
    if (alignment) text["alignment"] = alignment;
    return {{"name", name},
            {"components",
             {std::move(rect),
              {{"type", "Text"}, {"settings", text}},
              {{"type", "LocalizedTextBinding"},
               {"settings", {{"table", table}, {"entry", key}, {"target", path + "/" + name}}}}}}};
}

Json Label(const std::string& parent, const std::string& table, const std::string& key, int inset,
           int fontSize, const char* alignment = "MiddleCenter") {
    return Text("Label", parent, table, key, fontSize, kWhite, alignment,
                Rect({0, 0}, {1, 1}, {0.5, 0.5}, {-inset, 0}, {0, 0}));
}

Json Call(const std::string& target, const std::string& component, const std::string& operation) {
    return {{"target", target}, {"component", component}, {"operation", operation}};
}

// A toggle whose image lights up while it is on. Lists of one are spelled Json::array: compilers
// differ on whether a braced single value copies it or makes a list of it.
Json Toggle(const std::string& name, const std::string& parent, Json rect, bool isOn, Json onChanged,
            const std::string& group, Json label) {
    std::string path = parent + "/" + name;
    Json toggle = {{"isOn", isOn}, {"onValueChanged", std::move(onChanged)}};
    if (!group.empty()) toggle["group"] = group;
    return {{"name", name},
            {"components",
             {std::move(rect),
              Image(kPanel, true),
              {{"type", "Toggle"}, {"settings", toggle}},
              {{"type", "ToggleBehavior"},
               {"settings", {{"normalColor", kPanel}, {"highlightColor", kAccent}, {"image", path}}}}}},
            {"children", Json::array({std::move(label)})}};
}

Json ViewBar(const CanvasPlan& plan) {
    // Four buttons a row; the offset toggle below them.
    int rows = int((plan.views.size() + 3) / 4);
    int width = int(std::min<size_t>(4, std::max<size_t>(plan.views.size(), 2))) * 94 - 6;
    Json children = Json::array();
    for (size_t i = 0; i < plan.views.size(); ++i) {
        const auto& v = plan.views[i];
        std::string path = "Canvas/ViewBar/" + v.name;
        Json call = Call("CameraCatalogue", "CameraController", "ChangeCameraView");
        call["arg"] = v.arg;
        children.push_back({{"name", v.name},
                            {"components",
                             {Rect({0, 1}, {0, 1}, {0, 1}, {88, 44}, {int(i % 4) * 94, -int(i / 4) * 50}),
                              Image(kPanel, true),
                              {{"type", "Button"}, {"settings", {{"onClick", Json::array({call})}}}}}},
                            {"children", Json::array({Label(path, plan.table, v.key, 8, 16)})}});
    }
    if (plan.offsetToggle) {
        std::string path = "Canvas/ViewBar/Offset";
        children.push_back(
            Toggle("Offset", "Canvas/ViewBar", Rect({0, 1}, {0, 1}, {0, 1}, {176, 44}, {0, -rows * 50}),
                   false, Json::array({Call("CameraCatalogue", "CameraController", "ActivateOffset")}), "",
                   Label(path, plan.table, "view.offset", 24, 16, "MiddleLeft")));
    }
    return {{"name", "ViewBar"},
            {"components", {Rect({0, 1}, {0, 1}, {0, 1}, {width, rows * 50 + 44}, {12, -64})}},
            {"children", children}};
}

Json ModeBar(const CanvasPlan& plan) {
    struct Mode {
        const char *name, *object, *key;
    };
    const Mode all[] = {{"Default", "Toggle_Default", "mode.default"},
                        {"Exploded", "Toggle_Exploded", "mode.exploded"},
                        {"XRay", "Toggle_XRay", "mode.xray"},
                        {"Airflow", "Toggle_Airflow", "mode.airflow"}};
    auto offered = [&](const char* m) {
        return std::find(plan.modes.begin(), plan.modes.end(), m) != plan.modes.end();
    };
    Json children = Json::array();
    int slot = 0;
    for (const Mode& m : all) {
        std::string mode = m.name;
        Json calls = Json::array();
        if (mode == "Exploded" && offered(m.name))
            calls.push_back(Call("Modes", "ExplosionHandler", "Explode"));
        if (mode == "XRay" && offered(m.name)) calls.push_back(Call("Modes", "XRayHandler", "SwitchXRay"));
        if (mode == "Airflow" && offered(m.name)) {
            calls.push_back(Call("Modes", "AirflowHandler", "ToggleAirflows"));
            if (plan.airflowGlass) calls.push_back(Call("AirflowGlass", "XRayHandler", "SwitchXRay"));
        }
        std::string path = std::string("Canvas/ModeBar/") + m.object;
        Json t = Toggle(m.object, "Canvas/ModeBar", Rect({0, 0}, {0, 0}, {0, 0}, {88, 44}, {slot * 94, 0}),
                        mode == "Default", calls, "", Label(path, plan.table, m.key, 8, 16));
        // The toggle group needs all four; a mode the product does not offer keeps a hidden one.
        if (offered(m.name))
            ++slot;
        else
            t["active"] = false;
        children.push_back(std::move(t));
    }
    return {{"name", "ModeBar"},
            {"components", {Rect({0.5, 0}, {0.5, 0}, {0.5, 0}, {std::max(slot, 1) * 94 - 6, 44}, {0, 12})}},
            {"children", children}};
}

// Above the mode bar, one toggle a variant; the handler keeps one on.
Json VariantBar(const CanvasPlan& plan) {
    Json children = Json::array();
    int n = int(plan.variants.size());
    for (int i = 0; i < n; ++i) {
        const auto& v = plan.variants[size_t(i)];
        std::string path = "Canvas/VariantBar/" + v.name;
        Json call = Call("Variants", "VariantHandler", "ChangeVariant");
        call["arg"] = i;
        children.push_back(
            Toggle(v.name, "Canvas/VariantBar", Rect({0, 0}, {0, 0}, {0, 0}, {88, 44}, {i * 94, 0}), false,
                   Json::array({call}), "Canvas/VariantBar", Label(path, plan.table, v.key, 8, 16)));
    }
    return {{"name", "VariantBar"},
            {"components",
             {Rect({0.5, 0}, {0.5, 0}, {0.5, 0}, {n * 94 - 6, 44}, {0, 64}),
              {{"type", "ToggleGroup"}, {"settings", {{"allowSwitchOff", false}}}}}},
            {"children", children}};
}

Json LangBar(const CanvasPlan& plan) {
    Json children = Json::array();
    int n = int(plan.languages.size());
    for (int i = 0; i < n; ++i) {
        const auto& l = plan.languages[size_t(i)];
        std::string name = l.code;
        if (!name.empty()) name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
        std::string path = "Canvas/LangBar/" + name;
        Json call = Call("Localization", "LocalizationHandler", "ChangeLocale");
        call["arg"] = l.locale;
        children.push_back(Toggle(name, "Canvas/LangBar", Rect({0, 0}, {0, 0}, {0, 0}, {52, 44}, {i * 58, 0}),
                                  false, Json::array({call}), "Canvas/LangBar",
                                  Label(path, plan.table, l.key, 0, 16)));
    }
    return {{"name", "LangBar"},
            {"components",
             {Rect({1, 1}, {1, 1}, {1, 1}, {n * 58 - 6, 44}, {-12, -12}),
              {{"type", "ToggleGroup"}, {"settings", {{"allowSwitchOff", false}}}}}},
            {"children", children}};
}

Json PartPanel(const CanvasPlan& plan) {
    const std::string p = "Canvas/PartPanel";
    // Above the variant row where there is one: on a narrow screen the two would overlap, and the
    // panel would take the taps meant for the variants.
    int above = plan.variants.empty() ? 68 : 120;
    return {{"name", "PartPanel"},
            {"components", {Rect({1, 0}, {1, 0}, {1, 0}, {300, 124}, {-12, above}), Image(kDark, true)}},
            {"children",
             {{{"name", "Accent"},
               {"components", {Rect({0, 1}, {1, 1}, {0.5, 1}, {0, 3}, {0, 0}), Image(kAccent, false)}}},
              Text("Title", p, plan.table, "parts.title", 16, kLight, nullptr,
                   Rect({0, 1}, {1, 1}, {0.5, 1}, {-28, 22}, {0, -14})),
              Text("Info", p, plan.table, "part.pick", 14, kWhite, nullptr,
                   Rect({0, 1}, {1, 1}, {0.5, 1}, {-28, 80}, {0, -44}))}}};
}

Json SellingPoint(const CanvasPlan& plan, size_t i) {
    std::string name = "Usp" + std::to_string(i + 1), path = "Canvas/UspList/" + name;
    const auto& sp = plan.sellingPoints[i];
    Json header = {
        {"name", "Header"},
        {"components", {Rect({0, 1}, {0, 1}, {0.5, 1}, {276, 44}, {0, 0})}},
        {"children",
         {{{"name", "Outline"},
           {"components",
            {Rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}),
             {{"type", "Image"},
              {"settings", {{"color", kAccent}, {"raycastTarget", false}, {"sprite", "outline.png"}}}}}}},
          Text("Title", path + "/Header", plan.table, sp.titleKey, 15, kLight, "MiddleLeft",
               Rect({0, 0}, {1, 1}, {0.5, 0.5}, {-28, 0}, {0, 0}))}}};
    Json content = {{"name", "Content"},
                    {"components",
                     {Rect({0, 1}, {0, 1}, {0.5, 1}, {276, 60}, {0, 0}),
                      {{"type", "PanelGroup"}, {"settings", {{"alpha", 1}}}},
                      {{"type", "FadeInWindow"}, {"settings", {{"animDuration", 0.25}, {"delay", 0.1}}}},
                      {{"type", "ContentSizeFitter"}, {"settings", {{"verticalFit", "PreferredSize"}}}},
                      {{"type", "VerticalLayoutGroup"},
                       {"settings",
                        {{"paddingLeft", 14},
                         {"paddingRight", 14},
                         {"paddingBottom", 12},
                         {"childControlHeight", true},
                         {"childControlWidth", true}}}}}},
                    {"children",
                     {Text("Body", path + "/Content", plan.table, sp.bodyKey, 14, kWhite, nullptr,
                           Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {248, 20}, {0, 0}))}}};
    return {{"name", name},
            {"components",
             {Rect({0, 1}, {0, 1}, {0.5, 1}, {276, 44}, {0, 0}),
              Image(kDark, true),
              {{"type", "Toggle"}, {"settings", {{"isOn", false}}}},
              {{"type", "ContentSizeFitter"}, {"settings", {{"verticalFit", "PreferredSize"}}}},
              {{"type", "VerticalLayoutGroup"}, {"settings", {{"childForceExpandWidth", true}}}},
              {{"type", "RectMask"}},
              {{"type", "UspBehavior"},
               {"settings",
                {{"targetHeight", 44},
                 {"fadeInWindow", path + "/Content"},
                 {"outline", path + "/Header/Outline"}}}}}},
            {"children", {header, content}}};
}

Json Quality(const CanvasPlan& plan, int top) {
    const char* keys[] = {"quality.low", "quality.medium", "quality.high"};
    Json children = Json::array();
    for (int i = 0; i < 3; ++i) {
        std::string name = "Quality" + std::to_string(i);
        children.push_back(Toggle(name, "Canvas/Quality", Rect({0, 0}, {0, 0}, {0, 0}, {60, 44}, {i * 64, 0}),
                                  false, Json::array(), "Canvas/Quality",
                                  Label("Canvas/Quality/" + name, plan.table, keys[i], 4, 13)));
    }
    return {{"name", "Quality"},
            {"components",
             {Rect({0, 1}, {0, 1}, {0, 1}, {188, 44}, {194, top}),
              {{"type", "ToggleGroup"}, {"settings", {{"allowSwitchOff", false}}}}}},
            {"children", children}};
}

// The compact arrangement's toggle, three bars in the top right corner, and the scroll view that
// moves the controls it opens when the box is too short for them.
Json MenuButton() {
    Json bars = Json::array();
    for (int i = 0; i < 3; ++i)
        bars.push_back(
            {{"name", "Bar" + std::to_string(i)},
             {"components",
              {Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {20, 3}, {0, 7 - 7 * i}), Image(kWhite, false)}}});
    return {{"name", "MenuButton"},
            {"active", false},
            {"components",
             {Rect({1, 1}, {1, 1}, {1, 1}, {44, 44}, {-12, -12}),
              Image(kPanel, true),
              {{"type", "Toggle"}, {"settings", {{"isOn", false}}}},
              {{"type", "ToggleBehavior"},
               {"settings",
                {{"normalColor", kPanel}, {"highlightColor", kAccent}, {"image", "Canvas/MenuButton"}}}}}},
            {"children", bars}};
}

Json MenuScroll() {
    return {
        {"name", "MenuScroll"},
        {"active", false},
        {"components",
         {Rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}),
          Image({0, 0, 0, 0}, true),
          {{"type", "ScrollView"},
           {"settings", {{"content", "Canvas/MenuScroll/Content"}, {"movementType", "Clamped"}}}}}},
        {"children", Json::array({{{"name", "Content"},
                                   {"components", {Rect({0, 1}, {0, 1}, {0, 1}, {100, 100}, {0, 0})}}}})}};
}

} // namespace

Json BuildCanvas(const CanvasPlan& plan) {
    Json children = Json::array();
    children.push_back(Text("Heading", "Canvas", plan.table, plan.titleKey, 17, {0.1, 0.12, 0.16, 1},
                            "MiddleLeft", Rect({0, 1}, {1, 1}, {0, 1}, {-202, 44}, {12, -12})));
    // Under the controls it scrolls, which are drawn after it.
    children.push_back(MenuScroll());
    int rows = int((plan.views.size() + 3) / 4);
    // What sits below the view bar starts under its last row and the offset toggle.
    int below = -64 - rows * 50 - (plan.offsetToggle ? 50 : 0);
    if (!plan.views.empty() || plan.offsetToggle) children.push_back(ViewBar(plan));
    children.push_back(ModeBar(plan));
    if (!plan.variants.empty()) children.push_back(VariantBar(plan));
    // One language needs no choice, but its handler still wants its toggle.
    if (!plan.languages.empty()) {
        children.push_back(LangBar(plan));
        if (plan.languages.size() < 2) children.back()["active"] = false;
    }
    if (plan.partPanel) children.push_back(PartPanel(plan));
    if (!plan.sellingPoints.empty()) {
        Json list = {{"name", "UspList"},
                     {"components",
                      {Rect({0, 1}, {0, 1}, {0, 1}, {276, 400}, {12, below - 6}),
                       {{"type", "VerticalLayoutGroup"},
                        {"settings", {{"spacing", 8}, {"childForceExpandWidth", false}}}}}},
                     {"children", Json::array()}};
        for (size_t i = 0; i < plan.sellingPoints.size(); ++i)
            list["children"].push_back(SellingPoint(plan, i));
        children.push_back(std::move(list));
    }
    // Above the mode bar (and the variants), each shown while the rig is at its position.
    for (const auto& c : plan.captions) {
        Json caption = Text("Text", "Canvas/" + c.name, plan.table, c.key, 18, kWhite, "MiddleLeft",
                            Rect({0, 0}, {1, 1}, {0.5, 0.5}, {-28, 0}, {0, 0}));
        children.push_back(
            {{"name", c.name},
             {"components",
              {Rect({0.5, 0}, {0.5, 0}, {0.5, 0}, {370, 44}, {0, plan.variants.empty() ? 64 : 116}),
               Image(kDark, false),
               {{"type", "PanelGroup"}},
               {{"type", "Quelt_CamRig_FadeEntity"}, {"settings", {{"ShowsAtCamPosIndex", c.position}}}}}},
             {"children", Json::array({std::move(caption)})}});
    }
    // Beside the offset toggle, as in the showroom.
    if (plan.quality) children.push_back(Quality(plan, -64 - rows * 50));
    // In a box too small for all of it, the controls wait behind the menu button; the selling
    // points stay out while it is open.
    Json panels = Json::array();
    for (const char* p : {"LangBar", "ViewBar", "ModeBar", "VariantBar", "Quality", "PartPanel"})
        for (const Json& c : children)
            if (c.value("name", "") == p && c.value("active", true))
                panels.push_back(std::string("Canvas/") + p);
    Json aside = Json::array();
    if (!plan.sellingPoints.empty()) aside.push_back("Canvas/UspList");
    children.push_back(MenuButton());
    children.push_back(
        {{"name", "Loading"},
         {"active", false},
         {"components",
          {Rect({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}), Image({0.06, 0.07, 0.09, 1}, true)}},
         {"children",
          {Text("Text", "Canvas/Loading", plan.table, "loading", 22, kWhite, "MiddleCenter",
                Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {400, 40}, {0, 0}))}}});
    return {{"name", "Canvas"},
            {"tag", "MainCanvas"},
            {"components",
             {Rect({0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {100, 100}, {0, 0}),
              {{"type", "Canvas"}, {"settings", {{"scaleFactor", 1}}}},
              {{"type", "CanvasScaler"},
               {"settings", {{"referenceResolution", {1280, 880}}, {"match", 1}, {"minScale", 0.93}}}},
              {{"type", "CompactMenu"},
               {"settings",
                {{"button", "Canvas/MenuButton"},
                 {"panels", panels},
                 {"aside", aside},
                 {"scroll", "Canvas/MenuScroll"}}}},
              {{"type", "GraphicRaycaster"}},
              {{"type", "CanvasTouchDetector"}}}},
            {"children", children}};
}

} // namespace vt::product

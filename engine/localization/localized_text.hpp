#pragma once
#include <functional>
#include <string>

#include "engine/localization/string_table.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/wiring.hpp"

namespace vt {

class Text;

// A localized text binding: shows the entry (table, key) it points at in the selected locale.
// Each refresh writes the string into `target` (when set) and then raises `onUpdateString` with it,
// so listeners already see the new text on the element.
class LocalizedTextBinding : public Component {
  public:
    // The string reference: a table collection and an entry key.
    StringTableReference table;
    std::string entry;
    Ref<Text> target;
    // Scene wiring, then code listeners, with the new string.
    Notification onUpdateString;

    // Sets table and entry together and refreshes.
    void SetReference(const StringTableReference& tableRef, const TableEntryReference& entryRef);
    void SetEntry(const std::string& key) { SetReference(table, TableEntryReference(key)); }
    // Looks the entry up for the selected locale and raises the update. Does nothing until the
    // localization system is initialised (it refreshes every binding then).
    void RefreshString();
    void AddStringListener(std::function<void(const std::string&)> listener);
    // The text shown by the last refresh.
    const std::string& currentString() const { return current_; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    std::string current_;
};

} // namespace vt

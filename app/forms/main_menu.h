#pragma once
// The main window's menu and tool bar as data: item names, captions ("&"
// marks the access letter), hints, and which item each tool-bar button stands
// for. The names are the ones later forms wire their actions to.
#include <array>
#include <string_view>
#include <vector>

namespace bex::app {
struct MenuItemSpec {
  std::string_view name;     // empty: a separator line
  std::string_view caption;
  std::string_view hint;     // shown in the status bar; may be empty
  std::vector<MenuItemSpec> submenu;
};

struct MenuSpec {
  std::string_view caption;
  std::vector<MenuItemSpec> items;
};

struct ToolButtonSpec {
  std::string_view name;
  std::string_view hint;
  std::string_view sameAs;  // the menu item it triggers
  std::string_view glyph;   // a short text drawn on the button
};

const std::vector<MenuSpec>& mainMenu();
const std::vector<ToolButtonSpec>& toolBar();

// True when name is an item of the main menu that acts (not a separator, not
// the item that only opens its submenu).
bool isMenuItem(std::string_view name);
}  // namespace bex::app

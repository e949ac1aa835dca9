#pragma once
// The two navigators the master-data forms put over a table: one to move
// through the rows, one to change them. Forms that only list rows show the
// first alone.
#include <vector>

#include "platform/ui/db_navigator.h"

namespace bex::masterdata {

inline bex::ui::DBNavigator* navigatorWith(QWidget* parent, const char* name, bex::ui::DataSource* source,
                                           const std::vector<bex::ui::DBNavigator::Button>& buttons) {
  auto* n = new bex::ui::DBNavigator(parent);
  n->setObjectName(name);
  n->setDataSource(source);
  n->setVisibleButtons(buttons);
  return n;
}

// First, prior, next, last; a child of parent named name.
inline bex::ui::DBNavigator* browseNavigator(QWidget* parent, const char* name, bex::ui::DataSource* source) {
  using B = bex::ui::DBNavigator::Button;
  return navigatorWith(parent, name, source, {B::First, B::Prior, B::Next, B::Last});
}

// Insert, delete, edit, post, cancel, refresh; a child of parent named name.
inline bex::ui::DBNavigator* editNavigator(QWidget* parent, const char* name, bex::ui::DataSource* source) {
  using B = bex::ui::DBNavigator::Button;
  return navigatorWith(parent, name, source, {B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh});
}

}  // namespace bex::masterdata

#pragma once
// The list of accounts the account picker and the account editor show: a
// navigator and a read-only grid of number and name, whole rows selected, re-run
// as the user types the beginning of a number or a name.
#include <QString>

#include "masterdata/account_search.h"

class QWidget;

namespace bex::db {
class Query;
}
namespace bex::ui {
class DataSource;
class DBGrid;
class DBNavigator;
}  // namespace bex::ui

namespace bex::masterdata {

// Builds DBNavigator1 (first, prior, next, last) and then DBGrid1 over source,
// as children of parent.
void buildAccountList(QWidget* parent, bex::ui::DataSource* source, bex::ui::DBNavigator*& navigator,
                      bex::ui::DBGrid*& grid);

// Re-runs list for the typed text. A failure is shown (the list is closed
// then), never thrown: it comes from a keystroke.
void rerunAccountList(db::Query& list, AccountGroup group, AccountSearch order, const QString& text);

}  // namespace bex::masterdata

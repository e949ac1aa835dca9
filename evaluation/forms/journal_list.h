#pragma once
// The pieces the journal, balance-list and VAT forms build their list from:
// the tool buttons and drop-down of the top panel, the grid over a query and
// the posting columns a journal grid shows, so every such form looks alike.
#include <vector>

class QComboBox;
class QDialog;
class QPushButton;
class QToolButton;
class QWidget;

namespace bex::db {
class Dataset;
}

namespace bex::ui {
class DBGrid;
struct GridColumn;
}  // namespace bex::ui

namespace bex::evaluation {
QToolButton* printButton(QWidget* parent, const char* name, const char* hint);
QComboBox* sortBox(QWidget* parent, const std::vector<const char*>& items);
// "&Weiter" (hint "zurück zum Programm"), closing the form.
QPushButton* continueButton(QDialog& form);
// A read-only grid with whole-row selection and bold titles over the dataset.
ui::DBGrid* queryGrid(QWidget* parent, db::Dataset& dataset);

// The posting fields a journal grid shows (BuchNr, MwSt and Splittnummer
// hidden), amounts as "0.00"; taxTitles labels the tax fields "St.-Soll",
// "St.-Haben" and "Steuerbetrag".
std::vector<ui::GridColumn> postingColumns(bool taxTitles);
}  // namespace bex::evaluation

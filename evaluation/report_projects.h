#pragma once
// The seven shipped report projects and the designer sequence that opens one
// of them with every name its print will supply.
#include <array>
#include <cstdint>
#include <string>

#include "platform/report/report_engine_interface.h"

namespace bex::db {
class Query;
}

namespace bex::evaluation {
struct ReportProject {
  const char* caption;  // the radio button of TDruckeinstellung
  const char* title;    // the designer's title
  const char* file;     // in ProgramDir
  std::int16_t mode;
  int type;             // 2 list, 3 card
};

inline constexpr std::array<ReportProject, 7> kReportProjects = {{
    {"Buchungsjournal", "Buchungsjournal entwerfen", "BU_JOUR.LST", 1, 2},
    {"Kontenjournal", "Kontenjournal entwerfen", "KO_JOUR.LST", 1, 2},
    {"1. Seite Umsatzsteuervoranmeldung (Bex-Vodi Formular)", "Umsatzsteuervoranmeldung entwerfen", "UST_BEX1.CRD",
     10, 3},
    {"2. Seite Umsatzsteuervoranmeldung (Bex-Vodi Formular)", "Umsatzsteuervoranmeldung entwerfen", "UST_BEX2.CRD",
     10, 3},
    {"1. Seite Umsatzsteuervoranmeldung (Originalformular des Finanzamts)", "Umsatzsteuervoranmeldung entwerfen",
     "UST_FIN1.CRD", 10, 3},
    {"2. Seite Umsatzsteuervoranmeldung (Originalformular des Finanzamts)", "Umsatzsteuervoranmeldung entwerfen",
     "UST_FIN2.CRD", 10, 3},
    {"Kontensaldenliste", "Kontensaltenliste entwerfen", "SALDEN.LST", 2, 2},
}};

// ProgramDir + "/" + the project's file.
std::string ProjectPath(const ReportProject& project);

// Fresh definitions; the project's data (and, for the journals, the accounts'
// names too) read through query, which has no statement of its own; the client
// data; then the designer on the project file.
void DesignReport(const ReportProject& project, db::Query& query, report::IEngine& component,
                  report::WindowHandle window);
}  // namespace bex::evaluation

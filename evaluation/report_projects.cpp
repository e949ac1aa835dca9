/*
 * Opens the report designer on a project once the names for its print are defined. Old definitions
 * are cleared first, then come the project's own data, the accounts' names for postings and the
 * client data. The designer is called last, since it can offer only what is defined by then.
 */
#include "evaluation/report_projects.h"

#include "app/context.h"
#include "evaluation/report_data_layer.h"
#include "platform/db/query.h"

namespace bex::evaluation {
std::string ProjectPath(const ReportProject& project) {
  return app::CurrentContext().ProgramDir + "/" + project.file;
}

void DesignReport(const ReportProject& project, db::Query& query, report::IEngine& component,
                  report::WindowHandle window) {
  component.defineVariableStart();
  component.defineFieldStart();
  // A card gets variables alone; only a list has rows and so needs fields.
  const bool list = project.type == 2;
  DefineReportVariables(project.mode, &query, component, false);
  if (list) DefineReportFields(project.mode, &query, component, false);
  // Journal projects see the accounts' names too.
  if (project.mode == kModePostings) {
    DefineReportVariables(kModeAccounts, &query, component, false);
    if (list) DefineReportFields(kModeAccounts, &query, component, false);
  }
  DefineReportVariables(kModeClient, &query, component, false);
  component.design(window, project.title, project.type, ProjectPath(project));
}
}  // namespace bex::evaluation

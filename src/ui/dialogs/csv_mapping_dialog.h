#pragma once
// The column mapping of a CSV statement, confirmed or built by the user.

class QString;
class QWidget;

namespace quillory {
struct CsvMapping;
class BudgetSession;

// Asks the user to confirm or build the column mapping of a CSV statement; false when cancelled.
bool askCsvMapping(QWidget* parent, BudgetSession& session, const QString& fileName,
                   CsvMapping& mapping);
} // namespace quillory

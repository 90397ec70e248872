#include "ui/dialogs/csv_mapping_dialog.h"

namespace quillory {

// Stands in until the mapping dialog exists: without it a CSV file reads nothing.
bool askCsvMapping(QWidget*, BudgetSession&, const QString&, CsvMapping&) {
    return false;
}

} // namespace quillory

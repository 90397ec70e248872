#pragma once
// TransactionListDialog: one category's transactions over a month, a year or 12 months, with its
// own search, and edit and delete through the main window's commands.

#include "db/record_table.h"
#include "i18n/translator.h"
#include "model/day_number.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QAction;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace quillory {

class BudgetSession;
class DataGrid;
class RecordTableModel;

// The main window's commands on the transactions of a grid.
class ITransactionCommands {
public:
    virtual ~ITransactionCommands() = default;
    // Edits the current transaction of grid's table; true when it was saved.
    virtual bool editTransactionIn(DataGrid& grid) = 0;
    // Deletes the selected transactions of grid, or its current one, after asking.
    virtual bool deleteTransactionsIn(DataGrid& grid) = 0;
};

class TransactionListDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmTransactionView";
    enum Range { rangeMonth = 1, rangeYear = 2, range12Months = 3 };

    TransactionListDialog(BudgetSession& dm, ITransactionCommands& commands, int range, int catid,
                          DayNumber date, QWidget* parent = nullptr);
    ~TransactionListDialog() override;

    // ShowTransactionView: opens the window modally for category catid (0: transactions
    // without a category) around date.
    static void showTransactionView(BudgetSession& dm, ITransactionCommands& commands, int range,
                                    int catid, DayNumber date, QWidget* parent = nullptr);

    RecordTable& table() { return *m_table; }
    DataGrid* grid() const { return m_grid; }
    DayNumber firstDay() const { return m_first; }
    DayNumber lastDay() const { return m_last; }
    // Queries the transactions again; a positive tid becomes the current row.
    void requery(int tid);
    void setSearch(const QString& text);

    void translate(quint16 key, const QString& value) override;
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}
    // "Print": the preview of the listed transactions under the window's caption.
    void print();

private:
    void setCaption();
    void edit();
    void remove();

    BudgetSession& m_dm;
    ITransactionCommands& m_commands;
    int m_catid;
    DayNumber m_first = 0;
    DayNumber m_last = 0;
    QString m_search;
    std::unique_ptr<RecordTable> m_table;
    RecordTableModel* m_model;
    DataGrid* m_grid;
    QToolBar* m_toolbar;
    QAction* m_acEdit;
    QAction* m_acDelete;
    QAction* m_acPrint;
    QLineEdit* m_edSearch;
    QPushButton* m_btClose;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory

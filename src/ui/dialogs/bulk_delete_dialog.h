#pragma once
// BulkDeleteDialog: the date range of Tools > "Delete Transactions". It only asks for
// the range; the main window counts, asks and deletes.

#include "i18n/translator.h"
#include "model/day_number.h"
#include "ui/text_table.h"

#include <QDialog>
#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;

namespace quillory {

struct BulkDeleteRange {
    bool ok = false; // the user chose "Delete"
    DayNumber fromDate = 0;
    DayNumber toDate = 0;
};

class BulkDeleteDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmBulkDelete";

    // "from" is earliest (today when it is before day 1), "to" 31 December of that year.
    explicit BulkDeleteDialog(DayNumber earliest, QWidget* parent = nullptr);
    ~BulkDeleteDialog() override;

    static BulkDeleteRange getBulkDeleteRange(DayNumber earliest, QWidget* parent = nullptr);

    BulkDeleteRange range() const;
    // "Delete": refuses a range whose end lies before its start.
    void accept() override;

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    QLabel* m_laSelect;
    QLabel* m_laFrom;
    QLabel* m_laTo;
    QDateEdit* m_edFrom;
    QDateEdit* m_edTo;
    QPushButton* m_btDelete;
    QPushButton* m_btCancel;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

} // namespace quillory

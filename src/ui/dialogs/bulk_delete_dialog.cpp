/*
 * Asks only for the date range of a bulk transaction delete. The constructor builds the widgets,
 * registers their captions under the TfmBulkDelete section and presets both dates from the
 * earliest day given. getBulkDeleteRange runs the dialog modally and returns the chosen days, with
 * ok set only when it closed as Accepted. accept() sits between the Delete button and closing, so
 * an end date before the start keeps the dialog open.
 */
#include "ui/dialogs/bulk_delete_dialog.h"

#include "app/clock.h"
#include "ui/dialog_hooks.h"
#include "ui/ui_common.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <cmath>

namespace quillory {

using ui::named;

namespace {

// Looks up a text by id in this dialog's own language section, falling back to the English given;
// it serves texts that are not captions held in m_texts, such as accept()'s warning.
QString bulkText(int id, const char* english) {
    return i18n::text(QString::fromLatin1(BulkDeleteDialog::kLanguageSection), id, english);
}
} // namespace

BulkDeleteDialog::BulkDeleteDialog(DayNumber earliest, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmBulkDelete"));
    m_laSelect = named(new QLabel(this), "laSelect");
    m_laFrom = named(new QLabel(this), "laFrom");
    m_laTo = named(new QLabel(this), "laTo");
    m_edFrom = named(new QDateEdit(this), "edFrom");
    m_edTo = named(new QDateEdit(this), "edTo");
    for (QDateEdit* edit : {m_edFrom, m_edTo}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    }
    m_laFrom->setBuddy(m_edFrom);
    m_laTo->setBuddy(m_edTo);
    m_btDelete = named(new QPushButton(this), "btDelete");
    m_btCancel = named(new QPushButton(this), "btCancel");
    // Cancel is the default button, so pressing Enter closes the dialog as Rejected unless Delete
    // was chosen.
    m_btCancel->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_laSelect, 0, 0, 1, 4);
    grid->addWidget(m_laFrom, 1, 0);
    grid->addWidget(m_edFrom, 1, 1);
    grid->addWidget(m_laTo, 1, 2);
    grid->addWidget(m_edTo, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btDelete);
    buttons->addWidget(m_btCancel);
    grid->addLayout(buttons, 2, 0, 1, 4);

    // Each entry pairs a language-file key with its English text and the setter that places it;
    // all six are added before the registration below is made.
    m_texts.add(14001, "Delete Transactions", [this](const QString& t) { setWindowTitle(t); });
    m_texts.add(14002, "Select transactions", [this](const QString& t) { m_laSelect->setText(t); });
    m_texts.add(14003, "from:", [this](const QString& t) { m_laFrom->setText(t); });
    m_texts.add(14004, "to:", [this](const QString& t) { m_laTo->setText(t); });
    m_texts.add(14005, "Delete", [this](const QString& t) { m_btDelete->setText(t); });
    m_texts.add(14006, "Cancel", [this](const QString& t) { m_btCancel->setText(t); });
    m_translation = std::make_unique<i18n::TranslatorRegistration>(i18n::getTranslator(), *this);
    m_translation->translate();

    // A date that cannot be set falls back to now.
    QDate from = earliest >= 1 ? dayNumberToDate(std::floor(earliest)) : QDate();
    // earliest may carry a fraction and is floored to a whole day; below 1 it gives an invalid
    // date. An invalid date, or one outside the editor's allowed range, falls back to today, so
    // earliest 0 presets today.
    if (!from.isValid() || from < m_edFrom->minimumDate() || from > m_edFrom->maximumDate())
        from = dayNumberToDate(Clock::today());
    m_edFrom->setDate(from);
    // The end defaults to 31 December of the start's year, so the preset range never ends before
    // it starts.
    m_edTo->setDate(QDate(from.year(), 12, 31));

    connect(m_btDelete, &QPushButton::clicked, this, &BulkDeleteDialog::accept);
    connect(m_btCancel, &QPushButton::clicked, this, &QDialog::reject);
}

BulkDeleteDialog::~BulkDeleteDialog() = default;

BulkDeleteRange BulkDeleteDialog::range() const {
    // ok here reflects result(), which only means something once the dialog has closed.
    return {result() == QDialog::Accepted, dateToDayNumber(m_edFrom->date()),
            dateToDayNumber(m_edTo->date())};
}

void BulkDeleteDialog::accept() {
    // Only a strictly earlier end is refused, so equal dates select a single day; the dialog stays
    // open with focus on the end date.
    if (m_edTo->date() < m_edFrom->date()) {
        ui::showMessage(this,
                        i18n::formatText(bulkText(14007, "The end date %s lies before the start "
                                                         "date %s: choose an end on or after "
                                                         "the start."),
                                         {ui::formatShortDate(dateToDayNumber(m_edTo->date())),
                                          ui::formatShortDate(dateToDayNumber(m_edFrom->date()))}),
                        QMessageBox::Warning);
        m_edTo->setFocus();
        return;
    }
    QDialog::accept();
}

BulkDeleteRange BulkDeleteDialog::getBulkDeleteRange(DayNumber earliest, QWidget* parent) {
    BulkDeleteDialog dialog(earliest, parent);
    const int result = ui::execDialog(dialog);
    BulkDeleteRange range = dialog.range();
    // ok comes from execDialog's return value, whatever range() derived from result().
    range.ok = result == QDialog::Accepted;
    return range;
}

} // namespace quillory

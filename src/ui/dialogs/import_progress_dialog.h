#pragma once
// ImportProgressDialog: "Loading the file..." while a statement is read, with Cancel. The import
// dialog's reading shows it through ImportProgress once reading takes longer than a moment.

#include "i18n/translator.h"
#include "ui/text_table.h"

#include <QDialog>
#include <QElapsedTimer>
#include <memory>

class QLabel;
class QPushButton;

namespace quillory {

class ImportProgressDialog final : public QDialog, public i18n::ITranslatable {
    Q_OBJECT
public:
    // The section of language files whose texts it shows: users' files hold this name.
    static constexpr char kLanguageSection[] = "TfmImportLoading";

    explicit ImportProgressDialog(QWidget* parent = nullptr);
    ~ImportProgressDialog() override;

    // "Loaded so far: n".
    void setProgress(int progress);
    // The user pressed Cancel or closed the window.
    bool cancelled() const { return m_cancelled; }
    void reject() override;

    void translate(quint16 key, const QString& value) override { m_texts.apply(key, value); }
    QString languageSection() const override { return QString::fromLatin1(kLanguageSection); }
    void postTranslate() override {}

private:
    QLabel* m_laProgress;
    QPushButton* m_btCancel;
    QString m_loaded;
    bool m_cancelled = false;
    ui::TextTable m_texts;
    std::unique_ptr<i18n::TranslatorRegistration> m_translation;
};

// The readers' progress callback: shows the progress window once reading has taken showAfterMs,
// keeps the windows answering, and says stop once the user cancelled.
class ImportProgress {
public:
    explicit ImportProgress(QWidget* parent, int showAfterMs = 500)
        : m_parent(parent), m_showAfterMs(showAfterMs) {}
    ~ImportProgress();
    ImportProgress(const ImportProgress&) = delete;
    ImportProgress& operator=(const ImportProgress&) = delete;

    // loadMode 0 starts a reading, 1 reports progress (false: stop), 2 ends it.
    bool report(int loadMode, int progress);
    // The user cancelled the last reading.
    bool cancelled() const { return m_cancelled; }
    void setShowAfter(int ms) { m_showAfterMs = ms; }

private:
    QWidget* m_parent;
    int m_showAfterMs;
    QElapsedTimer m_started;
    QElapsedTimer m_lastUpdate;
    QElapsedTimer m_lastEvents;
    std::unique_ptr<ImportProgressDialog> m_dialog;
    bool m_cancelled = false;
};

} // namespace quillory

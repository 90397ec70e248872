// The translation editor: loading, editing and saving a language file, a new language from a
// base language, and sending the file to the maker.

#include "i18n/translator.h"
#include "support/http_server.h"
#include "support/language_texts.h"
#include "ui/dialog_hooks.h"
#include "ui/i18n/translation_editor.h"
#include "ui/i18n/translation_grid_model.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QValidator>

namespace quillory::test {
namespace {

// Only the address changes between tests; the last field is the mail address that the
// failed-upload message names.
TranslationEditor::Site siteAt(const QString& address) {
    return {QStringLiteral("quillory"), QStringLiteral("0.1.0.0"), address,
            QStringLiteral("support@example.org")};
}

void select(TranslationEditor& editor, const char* combo, const QString& code) {
    auto* box = child<QComboBox>(editor, combo);
    // Items are found by their data, the language code, not by their text.
    const int index = box->findData(code);
    ASSERT_GE(index, 0) << combo << " has no " << code.toStdString();
    // Changing the index sends the combo's change signals, so the editor reacts as if the user had
    // picked the language.
    box->setCurrentIndex(index);
}

void setTranslation(TranslationEditor& editor, const char* section, quint16 id,
                    const QString& text) {
    TranslationGridModel& model = editor.model();
    // The row is found by section and id, so tests don't depend on row positions in the grid.
    const int row = model.rowOf(section, id);
    ASSERT_GE(row, 0) << section << " " << id;
    // setData returns false when the model refuses the text, which fails the test here.
    ASSERT_TRUE(model.setData(model.index(row, TranslationGridModel::ColumnTranslation), text));
}

QString cell(TranslationEditor& editor, const char* section, quint16 id, int column) {
    TranslationGridModel& model = editor.model();
    return model.data(model.index(model.rowOf(section, id), column)).toString();
}

void expectWrittenAsLanguageFile(const QByteArray& bytes) {
    // The bytes are the UTF-8 byte order mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Counting the pair as well as each single byte shows that every carriage return and every
    // line feed belongs to a CR LF pair.
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
}

QString dataFolder(TempHome& home) {
    return home.documentsFolder() + "/Quillory";
}

TEST_F(GuiTest, EditingALanguageSavesItToTheDataFolderAndTheWindowSwitchesToIt) {
    RunningApp app;
    MainWindow& w = app.window();
    ui::hooks::shownMessages().clear(); // the first start's question
    // A translation in the making, next to the shipped ones.
    writeBytes(dataFolder(m_home) + "/cy.lng",
               "[TfmMain]\r\n29049 = Rheolwr ffeiliau...\r\n29012 = Categoriau\r\n");
    // The queued function runs when the editor is opened as a modal dialog; its return value
    // becomes the dialog's result.
    ui::hooks::pushDialog([](QDialog& dialog) {
        auto& editor = dynamic_cast<TranslationEditor&>(dialog);
        child<QRadioButton>(editor, "rbEditExistingTranslation")->setChecked(true);
        select(editor, "cbExistingLanguageLocale", "cy");
        EXPECT_EQ(editor.targetLanguage(), "cy");
        // Column 1 shows the text that the file on disk already holds.
        EXPECT_EQ(cell(editor, "TfmMain", 29012, 1), "Categoriau");
        setTranslation(editor, "TfmMain", 29049, "Rheoli ffeiliau...");
        EXPECT_TRUE(editor.isDirty());
        // A header row cannot be edited, and a "[" would begin a new section.
        TranslationGridModel& model = editor.model();
        // Row 0 is the section header; row 1 is id 29049, the first entry under it.
        EXPECT_FALSE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
        EXPECT_FALSE(model.setData(model.index(1, 1), "Categoriau [pob un]"));
        auto* grid = child<QTableView>(editor, "listTranslation");
        // The delegate's editor is created by hand and never placed in the view, so the unique_ptr
        // owns it and deletes it.
        const std::unique_ptr<QWidget> cellEditor(grid->itemDelegateForColumn(1)->createEditor(
            grid->viewport(), QStyleOptionViewItem(), model.index(1, 1)));
        auto* line = qobject_cast<QLineEdit*>(cellEditor.get());
        EXPECT_NE(line, nullptr);
        if (line) {
            QString typed = QStringLiteral("pob un [");
            int position = 0;
            // The validator stops a "[" as it is typed, not only when the text is stored.
            EXPECT_EQ(line->validator()->validate(typed, position), QValidator::Invalid);
        }
        // Answers the question about sending the file, which save asks after writing.
        ui::hooks::pushMessageAnswer(QMessageBox::No); // not sent
        EXPECT_TRUE(editor.save());
        return dialog.result();
    });
    w.findChild<QAction*>("mnTranslation")->trigger();
    // Zero shows that the queued dialog function was used.
    EXPECT_EQ(ui::hooks::pendingDialogs(), 0);

    const QByteArray bytes = readBytes(dataFolder(m_home) + "/cy.lng");
    expectWrittenAsLanguageFile(bytes);
    // The byte order mark is added and the entries keep their order, with only the edited line
    // changed.
    EXPECT_EQ(bytes, "\xEF\xBB\xBF[TfmMain]\r\n29049 = Rheoli ffeiliau...\r\n"
                     "29012 = Categoriau\r\n");
    EXPECT_EQ(i18n::getTranslator().language(), "cy");
    // The saved language is applied straight away: the menu item text is entry 29049.
    EXPECT_EQ(w.findChild<QAction*>("mnOpenFileManager")->text(), "Rheoli ffeiliau...");
    EXPECT_EQ(ui::hooks::shownMessages().size(), 1) << "the send question alone";
    // The translator is global, so English is set back at the end.
    ASSERT_TRUE(w.switchLanguage("en"));
}

TEST_F(GuiTest, ANewLanguageStartsAsACopyOfItsBase) {
    RunningApp app;
    MainWindow& w = app.window();
    ui::hooks::shownMessages().clear(); // the first start's question
    // Built directly with English as the base, without going through the menu.
    TranslationEditor editor("en", siteAt("http://127.0.0.1:9/"), &w);
    EXPECT_TRUE(child<QRadioButton>(editor, "rbCreateNewTranslation")->isChecked());
    EXPECT_EQ(editor.baseLanguage(), "en");
    select(editor, "cbLanguageLocale", "cy-gb");
    EXPECT_EQ(editor.targetLanguage(), "cy-gb");
    // Both columns show the base language.
    EXPECT_EQ(cell(editor, "TfmMain", 29012, 0), "Categories");
    EXPECT_EQ(cell(editor, "TfmMain", 29012, 1), "Categories");
    // The credits entry starts with the base language's placeholder.
    EXPECT_EQ(cell(editor, "credits", 1, 1), "<Dear translator, type your name here>");

    setTranslation(editor, "TfmMain", 29012, "Categoriau");
    setTranslation(editor, "credits", 1, "Gwen");
    // After an edit another choice keeps the grid; "Load" reloads it and drops the edit.
    select(editor, "cbLanguageLocale", "cy");
    EXPECT_EQ(cell(editor, "TfmMain", 29012, 1), "Categoriau");
    child<QPushButton>(editor, "btLoad")->click();
    EXPECT_EQ(cell(editor, "TfmMain", 29012, 1), "Categories");
    select(editor, "cbLanguageLocale", "cy-gb");
    setTranslation(editor, "TfmMain", 29012, "Categoriau");

    ui::hooks::pushMessageAnswer(QMessageBox::No);
    ASSERT_TRUE(editor.save());
    EXPECT_EQ(editor.savedLanguage(), "cy-gb");
    const QByteArray saved = readBytes(dataFolder(m_home) + "/cy-gb.lng");
    QByteArray english = readBytes(i18n::Translator::resourcePath("en"));
    // The expected file is the base language's resource with one line replaced, so every other
    // byte, the order and line ends included, must match.
    english.replace("29012 = Categories\r\n", "29012 = Categoriau\r\n");
    EXPECT_EQ(saved, english); // every other line as the base has it
    EXPECT_TRUE(i18n::getTranslator().isTranslationAvailable("cy-gb"));
}

TEST_F(GuiTest, AFileThatCannotBeWrittenOffersAnotherPlace) {
    RunningApp app;
    MainWindow& w = app.window();
    ui::hooks::shownMessages().clear(); // the first start's question
    TranslationEditor editor("en", siteAt("http://127.0.0.1:9/"), &w);
    select(editor, "cbLanguageLocale", "cy");
    // A folder where the file should be: the write fails.
    ASSERT_TRUE(QDir().mkpath(dataFolder(m_home) + "/cy.lng"));
    // An empty name is what the file dialog returns when cancelled.
    ui::hooks::pushFileName({}); // cancelled: nothing saved, the editor stays open
    EXPECT_FALSE(editor.save());
    ASSERT_EQ(ui::hooks::shownMessages().size(), 1);
    EXPECT_EQ(ui::hooks::shownMessages()[0],
              "Could not save the language file. Please select another location");
    EXPECT_TRUE(editor.savedLanguage().isEmpty());

    const QString elsewhere = m_home.path("elsewhere.lng");
    ui::hooks::pushFileName(elsewhere);
    ui::hooks::pushMessageAnswer(QMessageBox::No);
    // The second save asks again for a place and writes there; the language still counts as saved,
    // though the file is outside the data folder.
    EXPECT_TRUE(editor.save());
    expectWrittenAsLanguageFile(readBytes(elsewhere));
    EXPECT_EQ(editor.savedLanguage(), "cy");
}

// An HTTP server that keeps the whole request, body included.
class RecordingServer {
public:
    // Listens on any free local port; every pending connection is served as it arrives.
    explicit RecordingServer(QByteArray answer) : m_answer(std::move(answer)) {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString address() const {
        return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
    }
    QByteArray head;
    QByteArray body;

private:
    // Each socket deletes itself once the client disconnects.
    void serve(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // One buffer for the whole server, so it holds a single request; a second request
            // would be appended to the first.
            m_request += socket->readAll();
            // Until the blank line after the headers has arrived, nothing can be parsed.
            const qsizetype end = m_request.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            head = m_request.left(end);
            // Searched in a lower-case copy so that any spelling of the header is found; ASCII
            // lower-casing keeps every position.
            const qsizetype at = head.toLower().indexOf("content-length:");
            // The 15 characters of content-length: are skipped and the value runs to the end of
            // its line; a missing header means an empty body. For example, "Content-Length: 512"
            // gives 512.
            const qsizetype length =
                at < 0 ? 0
                       : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
            // Bytes after the blank line are the body received so far; the handler waits for more
            // until there are as many as the header says.
            if (m_request.size() - end - 4 < length)
                return;
            body = m_request.mid(end + 4, length);
            // The answer names its length and closes, so the client knows where it ends.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_answer.size()) +
                "\r\nConnection: close\r\n\r\n" + m_answer);
            socket->disconnectFromHost();
        });
    }
    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_request;
};

// The part of a multipart body with this name: its headers and its content.
std::pair<QByteArray, QByteArray> formPart(const QByteArray& head, const QByteArray& body,
                                           const QByteArray& name) {
    const qsizetype at = head.indexOf("boundary=");
    // The boundary comes from the Content-Type header and runs to the end of that line; quotes
    // around it are removed below.
    QByteArray boundary = head.mid(at + 9, head.indexOf("\r\n", at) - at - 9).trimmed();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    qsizetype from = 0;
    const QByteArray delimiter = "--" + boundary;
    while ((from = body.indexOf(delimiter, from)) >= 0) {
        // The part starts after the delimiter and its line break.
        const qsizetype start = from + delimiter.size() + 2;
        // A part ends at the line break before the next delimiter; after the closing delimiter
        // there is none, and the loop stops.
        const qsizetype next = body.indexOf("\r\n" + delimiter, start);
        if (next < 0)
            break;
        const QByteArray part = body.mid(start, next - start);
        const qsizetype split = part.indexOf("\r\n\r\n");
        const QByteArray headers = part.left(split);
        // Parts are matched on their name in the headers, so "type" does not match a part named
        // "filetype".
        if (headers.contains("name=\"" + name + "\""))
            return {headers, part.mid(split + 4)};
        // The next search starts at the next delimiter.
        from = next + 2;
    }
    // An empty pair when no part has that name.
    return {};
}

TEST_F(GuiTest, TheSavedFileCanBeSentToTheMaker) {
    RunningApp app;
    MainWindow& w = app.window();
    ui::hooks::shownMessages().clear(); // the first start's question
    RecordingServer server("Thank you, we got it.");
    TranslationEditor editor("en", siteAt(server.address()), &w);
    select(editor, "cbLanguageLocale", "cy");
    // Bytes outside ASCII check that the upload carries the file exactly as written.
    setTranslation(editor, "TfmMain", 29012, "Categoriau \xE2\x80\x93 pob un");
    // Yes to the send question starts the upload during save.
    ui::hooks::pushMessageAnswer(QMessageBox::Yes);
    ASSERT_TRUE(editor.save());

    EXPECT_TRUE(server.head.startsWith("POST /lib/translate.php "));
    EXPECT_TRUE(server.head.contains("multipart/form-data"));
    const QByteArray file = readBytes(dataFolder(m_home) + "/cy.lng");
    const auto [fileHeaders, fileBytes] = formPart(server.head, server.body, "file");
    // The file part must carry the saved file byte for byte.
    EXPECT_EQ(fileBytes, file);
    EXPECT_TRUE(fileHeaders.contains("filename=\"cy.lng\""));
    EXPECT_EQ(formPart(server.head, server.body, "type").second, "quillory");
    EXPECT_EQ(formPart(server.head, server.body, "version").second, "0.1.0.0");
    EXPECT_EQ(formPart(server.head, server.body, "language").second, "cy");
    ASSERT_EQ(ui::hooks::shownMessages().size(), 2);
    EXPECT_EQ(ui::hooks::shownMessages()[1], "Received response:\nThank you, we got it.");
}

TEST_F(GuiTest, AFailedUploadSaysWhereToMailTheFile) {
    RunningApp app;
    MainWindow& w = app.window();
    ui::hooks::shownMessages().clear(); // the first start's question
    const QString file = dataFolder(m_home) + "/cy.lng";
    writeBytes(file, "\xEF\xBB\xBF[TfmMain]\r\n29012 = Categoriau\r\n");
    HttpServer failing;
    failing.respond("/lib/translate.php", HttpResponse{500, "broken"});
    // An error answer from a server and an address the test expects to fail must both lead to the
    // same message.
    for (const QString& address : {failing.address(), QStringLiteral("http://127.0.0.1:9/")}) {
        SCOPED_TRACE(address.toStdString());
        // Cleared each time round, so the count below is for one attempt.
        ui::hooks::reset();
        EXPECT_FALSE(TranslationEditor::sendLanguageFile(&w, "cy", file, siteAt(address)));
        ASSERT_EQ(ui::hooks::shownMessages().size(), 1);
        EXPECT_TRUE(ui::hooks::shownMessages()[0].startsWith(
            "Unable to send the file. Please send us the file by email support@example.org."));
    }
    // A failed upload leaves the file on disk unchanged.
    EXPECT_EQ(readBytes(file), "\xEF\xBB\xBF[TfmMain]\r\n29012 = Categoriau\r\n");
}

TEST_F(GuiTest, ScreenshotOfTheTranslationEditor) {
    RunningApp app;
    MainWindow& w = app.window();
    ui::hooks::shownMessages().clear(); // the first start's question
    QStringList shipped = shippedLanguageCodes();
    // German is the base when it ships, otherwise English.
    const QString base = shipped.contains("de-de") ? QStringLiteral("de-de") : QStringLiteral("en");
    TranslationEditor editor(base, siteAt("http://127.0.0.1:9/"), &w);
    select(editor, "cbLanguageLocale", "cy-gb");
    setTranslation(editor, "credits", 1, "Gwen Morgan");
    // The literal is split because a hex escape takes every hex digit after it, and the next
    // letter, a, would be read as part of the escape.
    setTranslation(editor, "TfmInitialSetup", 10101,
                   "Gosod categor\xC3\xAF"
                   "au am y tro cyntaf");
    // Shown so that the editor lays out its grid before anything is measured or grabbed.
    editor.show();
    auto* grid = child<QTableView>(editor, "listTranslation");
    // Scrolls the edited row to the top so it is in the picture.
    grid->scrollTo(editor.model().index(editor.model().rowOf("TfmInitialSetup", 10101), 1),
                   QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    // The grid's columns share the width and every row shows whole lines of text.
    EXPECT_GT(grid->columnWidth(0), 200);
    // A row at least one font line high shows whole lines of text.
    EXPECT_GE(grid->rowHeight(2), grid->fontMetrics().height());
    const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(editor.grab().save(folder + "/translation-editor.png"));
}

} // namespace
} // namespace quillory::test

// The OFX and QIF samples: the readers' count and sum of every file against a small independent
// reading of what the file says (its amount tags, its T lines).

#include "import/amount_recognizer.h"
#include "import/date_recognizer.h"
#include "import/ofx_reader.h"
#include "import/qif_reader.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <gtest/gtest.h>

namespace quillory {
namespace {

// The shape both sides of each comparison fill: the reader's callback counts each line that has an
// amount, and ofxSays or qifSays count what the file text shows, so the tests compare the two
// field by field.
struct Figures {
    int count = 0;
    double sum = 0;
};

double plainNumber(QString text) {
    text.remove(u'$');
    text.remove(u'+');
    text = text.trimmed();
    if (!text.contains(u'.'))
        text.replace(u',', u'.');
    text.remove(u',');
    return text.toDouble();
}

// Every <TRNAMT> outside comments, and every <TOTAL> of an investment transaction list (one
// elsewhere is a balance), is one transaction's amount.
Figures ofxSays(const QByteArray& bytes) {
    // Latin-1 maps each byte to one character, so no byte is lost whatever the file's encoding.
    // The non-greedy comment pattern, with dot matching newlines, removes comments that span lines
    // without swallowing the text between two comments.
    QString text = QString::fromLatin1(bytes);
    text.remove(QRegularExpression(QStringLiteral("<!--.*?-->"),
                                   QRegularExpression::DotMatchesEverythingOption));
    Figures f;
    const auto add = [&](const QString& body, const QString& tag) {
        // Captures from just after the tag up to the next '<' or whitespace, so it works whether
        // or not the closing tag is present; leading whitespace is skipped.
        const QRegularExpression amount(u'<' + tag + QStringLiteral(">\\s*([^<\\s]*)"));
        for (auto it = amount.globalMatch(body); it.hasNext();) {
            ++f.count;
            f.sum += plainNumber(it.next().captured(1));
        }
    };
    add(text, QStringLiteral("TRNAMT"));
    // The lazy match pairs each list with its nearest closing tag. TOTALs outside any such list
    // are not counted, while TRNAMTs anywhere were already counted above.
    static const QRegularExpression list(QStringLiteral("<INVTRANLIST>(.*?)</INVTRANLIST>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    for (auto lists = list.globalMatch(text); lists.hasNext();)
        add(lists.next().captured(1), QStringLiteral("TOTAL"));
    return f;
}

// Every record of a transaction section that has a T line.
Figures qifSays(const QByteArray& bytes) {
    Figures f;
    // Starts true so that records before any '!' header still count.
    bool transactions = true;
    bool hasAmount = false;
    double amount = 0;
    const auto endRecord = [&] {
        if (hasAmount) {
            ++f.count;
            f.sum += amount;
        }
        hasAmount = false;
        amount = 0;
    };
    for (QString line :
         QString::fromLatin1(bytes).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        line = line.trimmed();
        if (line.startsWith(u'!')) {
            endRecord();
            // The type is the text after the first colon, upper-cased: "!Type:Bank" gives "BANK"
            // and keeps counting, and "!Type:Cat" gives "CAT" and stops it. A header not starting
            // with "!Type" also stops it. Each header first closes any pending record.
            const QString type = line.section(u':', 1).trimmed().toUpper();
            transactions = line.startsWith(QLatin1String("!Type"), Qt::CaseInsensitive) &&
                           !QStringList{"CAT",    "CLASS", "MEMORIZED", "SECURITY", "PRICES",
                                        "BUDGET", "TAG",   "INVITEM",   "TEMPLATE"}
                                .contains(type);
            continue;
        }
        if (!transactions)
            continue;
        // A second T line in one record replaces the first, so each record adds at most one
        // amount.
        if (line.startsWith(u'^')) {
            endRecord();
        } else if (line.startsWith(u'T')) {
            hasAmount = true;
            amount = plainNumber(line.mid(1));
        }
    }
    // Counts a last record that has no closing '^'.
    endRecord();
    return f;
}

class SampleAgreement : public testing::Test {
protected:
    void SetUp() override {
        // The tests need the samples folder named by this environment variable and skip when it is
        // unset or missing. SetUp fixes the decimal separator at '.' and the year at 2026 for the
        // recognizers, and TearDown sets them back to an empty QChar and 0.
        const QByteArray root = qgetenv("QUILLORY_SAMPLES");
        m_root = QDir(QString::fromLocal8Bit(root));
        if (root.isEmpty() || !m_root.exists())
            GTEST_SKIP() << "the samples folder (QUILLORY_SAMPLES) is not there";
        setUserDecimalSeparator(u'.');
        DateRecognizer::initCurrentYear(2026);
    }
    void TearDown() override {
        setUserDecimalSeparator(QChar());
        DateRecognizer::initCurrentYear(0);
    }
    // A file that cannot be opened gives empty bytes, and the test then compares what both sides
    // make of empty input.
    QByteArray bytes(const QString& path) const {
        QFile file(m_root.filePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QDir m_root;
};

TEST_F(SampleAgreement, OfxCountsAndSumsAreWhatTheFilesSay) {
    int files = 0;
    for (const QString& name :
         QDir(m_root.filePath(QStringLiteral("ofx"))).entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray file = bytes(QStringLiteral("ofx/") + name);
        OfxReader parser;
        Figures read;
        // Only lines with an amount are counted, matching the independent reading, which sees
        // amounts only. The sums may differ by up to half a cent.
        parser.parseBytes(file, name, {}, [&](const std::shared_ptr<StatementLine>& t) {
            if (t->hasAmount()) {
                ++read.count;
                read.sum += t->amount();
            }
        });
        const Figures says = ofxSays(file);
        EXPECT_EQ(read.count, says.count);
        EXPECT_NEAR(read.sum, says.sum, 0.005);
        ++files;
    }
    // A floor on the file count, so an almost empty folder cannot pass by comparing nothing.
    EXPECT_GE(files, 70);
}

TEST_F(SampleAgreement, QifCountsAndSumsAreWhatTheFilesSay) {
    int files = 0;
    for (const QString& name :
         QDir(m_root.filePath(QStringLiteral("qif"))).entryList(QDir::Files)) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray file = bytes(QStringLiteral("qif/") + name);
        Figures read;
        // The reader opens the file by its path, while qifSays works from the bytes read
        // separately above.
        QifReader::parseFile(m_root.filePath(QStringLiteral("qif/") + name), {},
                             [&](const std::shared_ptr<StatementLine>& t) {
                                 if (t->hasAmount()) {
                                     ++read.count;
                                     read.sum += t->amount();
                                 }
                             });
        const Figures says = qifSays(file);
        EXPECT_EQ(read.count, says.count);
        EXPECT_NEAR(read.sum, says.sum, 0.005);
        ++files;
    }
    // The QIF folder must hold exactly twelve files.
    EXPECT_EQ(files, 12);
}

} // namespace
} // namespace quillory

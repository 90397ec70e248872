// Build tool: writes a program's man page from its own --help (and each command's --help), so
// that the page never says other than the program.
// Usage: man_page PROGRAM NAME VERSION SUMMARY OUTPUT

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>

namespace {

// One paragraph of a --help text; when its first line is an unindented line ending in ':', that
// line, without the colon, becomes the heading and is not kept among the lines.
struct Block {
    QString heading; // "Options", "Commands"...; empty for plain text
    QStringList lines;
};

// Runs program with args in an empty home, so that building writes nothing into the builder's.
QString helpOf(const QString& program, const QStringList& args, const QString& home) {
    QProcess process;
    // The builder's environment is kept except for the home and XDG folders, which point into the
    // temporary home. The offscreen platform lets a GUI program print its help with no display,
    // and LC_ALL C.UTF-8 matches the UTF-8 decoding of the output below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(program, args);
    // A timeout after 30 seconds, a crash or a non-zero exit code ends the whole tool with status
    // 1, so no page is written from partial help.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "man_page: '%s %s' failed\n", qPrintable(program),
                     qPrintable(args.join(u' ')));
        std::exit(1);
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Text safe for troff: backslashes, minus signs and control characters at a line start.
QString escaped(QString text) {
    // Backslashes go first: replacing '-' first would let this step turn the backslash of each
    // "\-" into "\e-".
    text.replace(u'\\', QStringLiteral("\\e"));
    text.replace(u'-', QStringLiteral("\\-"));
    // troff reads a line that starts with '.' or '\'' as a request; the zero-width \& in front
    // makes it plain text.
    if (text.startsWith(u'.') || text.startsWith(u'\''))
        text.prepend(QStringLiteral("\\&"));
    return text;
}

// The help split at blank lines; a paragraph whose first line ends in ':' is a headed block.
QList<Block> blocksOf(const QString& help) {
    QList<Block> blocks;
    // Paragraphs are separated by a newline, a line of nothing but whitespace, and a newline;
    // empty pieces are dropped.
    for (const QString& paragraph :
         help.split(QRegularExpression(QStringLiteral("\\n\\s*\\n")), Qt::SkipEmptyParts)) {
        QStringList lines = paragraph.split(u'\n', Qt::SkipEmptyParts);
        Block block;
        // "Options:" gives the heading "Options", but "  --file:" is indented and stays an
        // ordinary line.
        if (!lines.isEmpty() && lines.first().endsWith(u':') && !lines.first().startsWith(u' ')) {
            block.heading = lines.takeFirst().chopped(1);
        }
        block.lines = lines;
        blocks.append(block);
    }
    return blocks;
}

// "  -f, --file <path>   The budget file." items, descriptions continued on indented lines.
QList<std::pair<QString, QString>> itemsOf(const QStringList& lines) {
    // An item line starts with exactly two spaces and a non-space; a run of two or more spaces
    // separates the term from its text. "  -f, --file <path>   The budget file." gives the term
    // "-f, --file <path>" and the text "The budget file.". A line with no such gap gives an empty
    // text. A more deeply indented line does not match, so it is joined with one space to the text
    // of the previous item. Such lines are dropped when no item has come yet.
    static const QRegularExpression item(QStringLiteral("^  (\\S.*?)(?:\\s{2,}(\\S.*))?$"));
    QList<std::pair<QString, QString>> items;
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = item.match(line);
        if (m.hasMatch()) {
            items.append({m.captured(1), m.captured(2)});
        } else if (!items.isEmpty()) {
            QString& text = items.last().second;
            text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + line.trimmed();
        }
    }
    return items;
}

// Each item becomes a tagged paragraph (.TP) with its term in bold.
void writeItems(QTextStream& out, const QStringList& lines) {
    for (const auto& [term, text] : itemsOf(lines))
        out << ".TP\n.B " << escaped(term) << '\n' << escaped(text) << '\n';
}

// Lines are trimmed, so the help's indentation does not reach troff as leading spaces.
void writeText(QTextStream& out, const QStringList& lines) {
    out << ".PP\n";
    for (const QString& line : lines)
        out << escaped(line.trimmed()) << '\n';
}

QString usageOf(const QString& line) {
    // Drops the 7 characters of "Usage: " when they are there; any other line is returned as it
    // is.
    return line.startsWith(QStringLiteral("Usage: ")) ? line.mid(7) : line;
}

} // namespace

// Order of the page: header, SYNOPSIS, DESCRIPTION from the unheaded paragraphs, one section for
// each headed paragraph, EXIT STATUS, then SEE ALSO. The page is collected in memory and written
// only when every help run has succeeded.
int main(int argc, char* argv[]) {
    if (argc != 6) {
        std::fputs("usage: man_page PROGRAM NAME VERSION SUMMARY OUTPUT\n", stderr);
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QString version = QString::fromLocal8Bit(argv[3]);
    const QString summary = QString::fromLocal8Bit(argv[4]);
    // Every help run gets this home; the folder and all that the program writes into it are
    // removed when main returns.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;

    QString page;
    QTextStream out(&page);
    // The .TH fields are the title, section 1, an empty date, the source with the version, and the
    // manual's name.
    out << ".TH " << escaped(name.toUpper()) << " 1 \"\" \"Quillory " << version
        << "\" \"User Commands\"\n"
        << ".SH NAME\n"
        << escaped(name) << " \\- " << escaped(summary) << '\n';

    QList<Block> blocks = blocksOf(helpOf(program, {QStringLiteral("--help")}, home.path()));
    // Only a leading unheaded paragraph whose first line is a usage line becomes the synopsis.
    // takeFirst removes it, so DESCRIPTION does not repeat it.
    if (!blocks.isEmpty() && blocks.first().heading.isEmpty() && !blocks.first().lines.isEmpty() &&
        blocks.first().lines.first().startsWith(QStringLiteral("Usage: "))) {
        out << ".SH SYNOPSIS\n.B " << escaped(usageOf(blocks.takeFirst().lines.first())) << '\n';
    }
    out << ".SH DESCRIPTION\n";
    // Text after "Exit codes:" (11 characters) is collected from unheaded paragraphs for EXIT
    // STATUS and removed from the description.
    QStringList exitCodes;
    // Headed paragraphs are held back, so every description paragraph comes before the first
    // headed section.
    QList<Block> headed;
    for (const Block& block : blocks) {
        if (!block.heading.isEmpty()) {
            headed.append(block);
        } else {
            for (const QString& line : block.lines)
                if (line.startsWith(QStringLiteral("Exit codes:")))
                    exitCodes.append(line.mid(11).trimmed());
            QStringList text = block.lines;
            text.removeIf([](const QString& line) { return line.startsWith(u"Exit codes:"); });
            if (!text.isEmpty())
                writeText(out, text);
        }
    }
    for (const Block& block : headed) {
        if (block.heading == u"Commands") {
            out << ".SH COMMANDS\n";
            // Each command's term is passed whole, as one argument, in "PROGRAM COMMAND --help",
            // and that help is laid out under a subsection named after the term.
            for (const auto& [command, text] : itemsOf(block.lines)) {
                out << ".SS " << escaped(command) << '\n';
                QList<Block> parts =
                    blocksOf(helpOf(program, {command, QStringLiteral("--help")}, home.path()));
                for (const Block& part : parts) {
                    if (part.heading.isEmpty() && !part.lines.isEmpty() &&
                        part.lines.first().startsWith(QStringLiteral("Usage: "))) {
                        // The parser puts the description right below the usage line.
                        out << ".PP\n.B " << escaped(usageOf(part.lines.first())) << '\n';
                        if (part.lines.size() > 1)
                            writeText(out, part.lines.mid(1));
                    } else if (part.heading.isEmpty()) {
                        writeText(out, part.lines);
                    } else {
                        // A headed block within a command's help becomes an indented (.RS/.RE)
                        // list under its own label.
                        out << ".PP\n" << escaped(part.heading) << ":\n.RS\n";
                        writeItems(out, part.lines);
                        out << ".RE\n";
                    }
                }
            }
        } else {
            // Any other heading becomes a section of that name in capitals, so "Options" gives
            // OPTIONS.
            out << ".SH " << escaped(block.heading.toUpper()) << '\n';
            writeItems(out, block.lines);
        }
    }
    if (!exitCodes.isEmpty())
        out << ".SH \"EXIT STATUS\"\n" << escaped(exitCodes.join(u' ')) << '\n';
    out << ".SH \"SEE ALSO\"\n"
        << (name == u"quillory" ? "quillory\\-cli(1)" : "quillory(1)") << '\n';
    out.flush();

    QFile file(QString::fromLocal8Bit(argv[5]));
    // Comparing the bytes written with the UTF-8 size treats a short write as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(page.toUtf8()) != page.toUtf8().size()) {
        std::fprintf(stderr, "man_page: cannot write %s\n", argv[5]);
        return 1;
    }
    return 0;
}

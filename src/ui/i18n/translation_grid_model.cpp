/*
 * Turns one language file's lines into grid rows and back. load first indexes the base lines by
 * lower-cased section and key, then makes one row per target line, treating lines with "=" and no
 * "[" as editable texts and giving each its base text as a description. setData changes only a
 * row's trimmed value and marks it edited, so lines() rebuilds just the edited rows as "key =
 * value" and returns every other line exactly as loaded.
 */
#include "ui/i18n/translation_grid_model.h"

#include "i18n/translator.h"

#include <QFont>
#include <QHash>
#include <QPalette>

namespace quillory {

namespace {

// The section is lower-cased and joined to the key with a line break, which no single-line key
// holds, so [Main] 5 and [main] 5 share one key while section and key never run together.
QString sectionKey(const QString& section, const QString& key) {
    return section.toLower() + u'\n' + key;
}

} // namespace

TranslationGridModel::TranslationGridModel(QObject* parent) : QAbstractTableModel(parent) {
    m_titles[0] = QStringLiteral("Original");
    m_titles[1] = QStringLiteral("Translation");
}

void TranslationGridModel::load(const QStringList& lines, const QStringList& base) {
    // The base texts by section and id: ids repeat across sections ([credits] 1 and 2).
    QHash<QString, QString> baseTexts;
    // Lines before the first header belong to the default section.
    QString section = QString::fromLatin1(i18n::kDefaultSectionName);
    for (const QString& line : base) {
        if (std::optional<QString> name = i18n::sectionNameOfHeader(line)) {
            section = *name;
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = sectionKey(section, line.left(equals).trimmed());
        // The first definition of a key in a section wins; later duplicates are ignored.
        if (!baseTexts.contains(key))
            baseTexts.insert(key, line.mid(equals + 1).trimmed());
    }

    beginResetModel();
    m_rows.clear();
    m_rows.reserve(static_cast<size_t>(lines.size()));
    section = QString::fromLatin1(i18n::kDefaultSectionName);
    for (const QString& line : lines) {
        Row row;
        row.line = line;
        // The header row itself already belongs to the section it opens.
        if (std::optional<QString> name = i18n::sectionNameOfHeader(line))
            section = *name;
        row.section = section;
        const qsizetype equals = line.indexOf(u'=');
        // A header is never a text, even when it holds "=".
        row.hasValue = equals >= 0 && !line.contains(u'[');
        if (row.hasValue) {
            row.key = line.left(equals).trimmed();
            row.value = line.mid(equals + 1).trimmed();
            row.description = baseTexts.value(sectionKey(section, row.key));
            // Without a base text, the translation fills the Original column too, so a key found
            // only in the target shows its own value twice.
            if (row.description.isEmpty())
                row.description = row.value;
        }
        m_rows.push_back(std::move(row));
    }
    endResetModel();
}

QStringList TranslationGridModel::lines() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const Row& row : m_rows) {
        // Untouched rows keep their original line exactly; edited ones lose the spacing they had
        // around "=".
        if (!row.edited)
            out.append(row.line);
        else if (row.value.isEmpty())
            out.append(row.key + QStringLiteral(" ="));
        else
            out.append(row.key + QStringLiteral(" = ") + row.value);
    }
    return out;
}

// A linear scan returning the first match; the id is parsed from the loaded line, so an edited row
// is still found by its id.
int TranslationGridModel::rowOf(const QString& section, quint16 id) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const Row& row = m_rows[i];
        if (row.hasValue && QString::compare(row.section, section, Qt::CaseInsensitive) == 0 &&
            i18n::parseTranslationLine(row.line).id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int TranslationGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TranslationGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant TranslationGridModel::data(const QModelIndex& index, int role) const {
    // Indexes past the last row give an empty variant.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (!row.hasValue)
            return index.column() == ColumnOriginal ? row.line : QString();
        return index.column() == ColumnOriginal ? row.description : row.value;
    case Qt::ToolTipRole:
        // The id tells a translator where a text is used.
        return row.hasValue ? row.section + QStringLiteral(" ") + row.key : QVariant();
    case Qt::FontRole:
        if (!row.hasValue) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    default:
        return {};
    }
}

QVariant TranslationGridModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    // Other orientations, roles or column numbers fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_titles[section];
}

Qt::ItemFlags TranslationGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == ColumnTranslation && m_rows[static_cast<size_t>(index.row())].hasValue)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool TranslationGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // flags() rejects invalid indexes and cells that are not editable, so only the translations of
    // text rows can change.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    if (text.contains(u'[') || text.contains(u'\n') || text.contains(u'\r'))
        return false;
    Row& row = m_rows[static_cast<size_t>(index.row())];
    const QString trimmed = text.trimmed();
    // An unchanged value after trimming reports success but neither marks the row edited nor
    // emits, so the editor does not become dirty.
    if (trimmed == row.value)
        return true;
    row.value = trimmed;
    row.edited = true;
    Q_EMIT dataChanged(index, index);
    Q_EMIT edited();
    return true;
}

void TranslationGridModel::setColumnTitles(const QString& original, const QString& translation) {
    m_titles[0] = original;
    m_titles[1] = translation;
    // Both column headers are reported changed, since either title may have been replaced.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 1);
}

} // namespace quillory

#pragma once
// The rows a report prints: named, typed fields, in the order they are printed.

#include <QString>
#include <QVariant>
#include <vector>

namespace quillory {

enum class ReportFieldKind { Text, Date, Amount, Count };

struct ReportField {
    QString name;
    ReportFieldKind kind = ReportFieldKind::Text;
};

struct ReportData {
    std::vector<ReportField> fields;
    std::vector<std::vector<QVariant>> rows;

    int fieldIndex(const QString& name) const {
        for (size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == name)
                return static_cast<int>(i);
        return -1;
    }
    // The value of field name in row (null for no such field or row).
    QVariant value(int row, const QString& name) const {
        const int field = fieldIndex(name);
        if (row < 0 || row >= static_cast<int>(rows.size()) || field < 0)
            return {};
        return rows[static_cast<size_t>(row)][static_cast<size_t>(field)];
    }
};

} // namespace quillory

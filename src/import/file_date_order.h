#pragma once
// One day/month order for all the dates of a file, decided from all of them.

#include "model/day_number.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>
#include <vector>

namespace quillory {

// The order under which every date of the file reads; when several do, the preferred one; when
// none does, the file is mixed and each date reads as it best can, the preferred order first.
class FileDateOrder {
public:
    // preferredIndex: the index of the preferred order among the default formats.
    explicit FileDateOrder(int preferredIndex);

    // Each date text of the file, before decide(): the id that dateOf takes; -1 for a blank
    // text. A text that is no date as a whole is read by the word it starts with.
    int add(QStringView text);
    void decide();

    // The index of the decided order; -1 when the file is mixed.
    int order() const { return m_order; }
    bool mixed() const { return m_order < 0; }
    // The day of a text that add() gave id; 0 when it is no date under any order.
    DayNumber dateOf(int id) const;

private:
    using Readings = std::array<DayNumber, 3>;

    // Statements repeat their days: each distinct text is read once, and a text like the one
    // before is not even looked up.
    QHash<QString, int> m_ids;
    std::vector<Readings> m_readings;
    QString m_lastText;
    int m_lastId = -1;
    int m_preferred;
    int m_order;
    unsigned m_common = 0b111; // the orders that read every date so far
    bool m_anyDate = false;
};

} // namespace quillory

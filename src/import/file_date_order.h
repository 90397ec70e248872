#pragma once
// One day/month order for all the dates of a file, decided from all of them.

#include "model/day_number.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <array>

namespace quillory {

// The order under which every date of the file reads; when several do, the preferred one; when
// none does, the file is mixed and each date reads as it best can, the preferred order first.
class FileDateOrder {
public:
    // preferredIndex: the index of the preferred order among the default formats.
    explicit FileDateOrder(int preferredIndex);

    // Each date text of the file, before decide(); blank texts are left out. A text that is no
    // date as a whole is read by the word it starts with.
    void add(QStringView text);
    void decide();

    // The index of the decided order; -1 when the file is mixed.
    int order() const { return m_order; }
    bool mixed() const { return m_order < 0; }
    // The day of a text given to add(); 0 when it is no date under any order.
    DayNumber dateOf(QStringView text) const;

private:
    using Readings = std::array<DayNumber, 3>;
    const Readings* readingsOf(QStringView text) const;

    QHash<QString, Readings> m_readings;
    int m_preferred;
    int m_order;
    unsigned m_common = 0b111; // the orders that read every date so far
    bool m_anyDate = false;
};

} // namespace quillory

#include "import/file_date_order.h"

#include "import/date_recognizer.h"

#include <bit>

namespace quillory {

FileDateOrder::FileDateOrder(int preferredIndex)
    : m_preferred(preferredIndex >= 0 && preferredIndex < 3 ? preferredIndex : 0),
      m_order(m_preferred) {}

void FileDateOrder::add(QStringView text) {
    const QStringView key = text.trimmed();
    if (key.isEmpty())
        return;
    // Statements repeat their days: each distinct text is read once.
    auto found = m_readings.constFind(key.toString());
    if (found == m_readings.cend()) {
        Readings readings = DateRecognizer::readEachOrder(key);
        // "04/17/2023 as of 04/15/2023": the date the text starts with.
        const qsizetype blank = key.indexOf(u' ');
        if (readings == Readings{} && blank > 0)
            readings = DateRecognizer::readEachOrder(key.left(blank));
        found = m_readings.insert(key.toString(), readings);
    }
    unsigned mask = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if ((*found)[k] > 0)
            mask |= 1u << k;
    }
    // A text no order reads is no date at all; it says nothing about the order.
    if (mask != 0) {
        m_common &= mask;
        m_anyDate = true;
    }
}

void FileDateOrder::decide() {
    if (!m_anyDate || (m_common & (1u << m_preferred)) != 0)
        m_order = m_preferred;
    else if (m_common != 0)
        m_order = std::countr_zero(m_common);
    else
        m_order = -1;
}

const FileDateOrder::Readings* FileDateOrder::readingsOf(QStringView text) const {
    const auto found = m_readings.constFind(text.trimmed().toString());
    return found == m_readings.cend() ? nullptr : &*found;
}

DayNumber FileDateOrder::dateOf(QStringView text) const {
    const Readings* readings = readingsOf(text);
    if (!readings)
        return 0;
    if (m_order >= 0)
        return (*readings)[static_cast<std::size_t>(m_order)];
    for (int k = 0; k < 3; ++k) {
        if (const DayNumber day = (*readings)[static_cast<std::size_t>((m_preferred + k) % 3)])
            return day;
    }
    return 0;
}

} // namespace quillory

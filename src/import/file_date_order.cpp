#include "import/file_date_order.h"

#include "import/date_recognizer.h"

#include <bit>

namespace quillory {

FileDateOrder::FileDateOrder(int preferredIndex)
    : m_preferred(preferredIndex >= 0 && preferredIndex < 3 ? preferredIndex : 0),
      m_order(m_preferred) {}

int FileDateOrder::add(QStringView text) {
    const QStringView key = text.trimmed();
    if (key.isEmpty())
        return -1;
    if (m_lastId >= 0 && key == m_lastText)
        return m_lastId;
    // Reuses the buffer of the text before: no allocation unless the text is new.
    m_lastText.setUnicode(key.data(), key.size());
    if (const auto found = m_ids.constFind(m_lastText); found != m_ids.cend()) {
        m_lastId = *found;
        return m_lastId;
    }
    Readings readings = DateRecognizer::readEachOrder(key);
    // "04/17/2023 as of 04/15/2023": the date the text starts with.
    const qsizetype blank = key.indexOf(u' ');
    if (readings == Readings{} && blank > 0)
        readings = DateRecognizer::readEachOrder(key.left(blank));
    unsigned mask = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        if (readings[k] > 0)
            mask |= 1u << k;
    }
    // A text no order reads is no date at all; it says nothing about the order.
    if (mask != 0) {
        m_common &= mask;
        m_anyDate = true;
    }
    m_lastId = static_cast<int>(m_readings.size());
    m_readings.push_back(readings);
    m_ids.insert(m_lastText, m_lastId);
    return m_lastId;
}

void FileDateOrder::decide() {
    if (!m_anyDate || (m_common & (1u << m_preferred)) != 0)
        m_order = m_preferred;
    else if (m_common != 0)
        m_order = std::countr_zero(m_common);
    else
        m_order = -1;
}

DayNumber FileDateOrder::dateOf(int id) const {
    if (id < 0 || id >= static_cast<int>(m_readings.size()))
        return 0;
    const Readings& readings = m_readings[static_cast<std::size_t>(id)];
    if (m_order >= 0)
        return readings[static_cast<std::size_t>(m_order)];
    for (int k = 0; k < 3; ++k) {
        if (const DayNumber day = readings[static_cast<std::size_t>((m_preferred + k) % 3)])
            return day;
    }
    return 0;
}

} // namespace quillory

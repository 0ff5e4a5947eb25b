#pragma once

#include <QtGlobal>

namespace office {

// What reading one outside file may make the program hold, charged as the reading goes: the reader asks
// before it allocates and refuses the file once the charges pass the cap.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 capBytes) : m_cap(capBytes) {}

    // Adds the bytes; false when the total would pass the cap (nothing is added then).
    bool charge(qint64 bytes) {
        if (bytes < 0 || bytes > m_cap - m_used)
            return false;
        m_used += bytes;
        return true;
    }
    qint64 cap() const { return m_cap; }
    qint64 used() const { return m_used; }

private:
    qint64 m_cap;
    qint64 m_used = 0;
};

} // namespace office

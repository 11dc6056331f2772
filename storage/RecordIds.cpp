/*
 * Keeps the ids in one of two arrays: m_wide tells which one is in use, and the other stays empty.
 * An id that does not fit is added only after widen() has moved the list over; removing it does
 * not narrow the list again, which clear() does.
 */
#include "storage/RecordIds.h"

#include <limits>
#include <utility>

namespace {

// Both ends count as fitting: 2147483647 stays in four bytes, 2147483648 makes the list widen.
bool fits(qint64 id)
{
    return id >= std::numeric_limits<qint32>::min() && id <= std::numeric_limits<qint32>::max();
}

} // namespace

void RecordIds::reserve(qsizetype count)
{
    if (m_wide)
        m_large.reserve(count);
    else
        m_small.reserve(count);
}

void RecordIds::append(qint64 id)
{
    if (!m_wide && !fits(id))
        widen();
    if (m_wide)
        m_large.append(id);
    else
        m_small.append(qint32(id));
}

void RecordIds::append(const RecordIds &ids)
{
    if (ids.m_wide && !m_wide)
        widen();
    if (!m_wide) {
        m_small += ids.m_small;
    } else if (ids.m_wide) {
        m_large += ids.m_large;
    } else {
        for (qint32 id : ids.m_small)
            m_large.append(id);
    }
}

void RecordIds::insert(qsizetype index, qint64 id)
{
    if (!m_wide && !fits(id))
        widen();
    if (m_wide)
        m_large.insert(index, id);
    else
        m_small.insert(index, qint32(id));
}

void RecordIds::remove(qsizetype index)
{
    if (m_wide)
        m_large.remove(index);
    else
        m_small.remove(index);
}

void RecordIds::clear()
{
    m_wide = false;
    m_small.clear();
    m_large.clear();
}

void RecordIds::swap(RecordIds &other) noexcept
{
    std::swap(m_wide, other.m_wide);
    m_small.swap(other.m_small);
    m_large.swap(other.m_large);
}

void RecordIds::widen()
{
    // Room set aside by an earlier reserve() carries over to the large array.
    m_large.reserve(m_small.capacity());
    for (qint32 id : std::as_const(m_small))
        m_large.append(id);
    m_small = QVector<qint32>();
    m_wide = true;
}

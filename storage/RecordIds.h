#pragma once

#include <QVector>

// The ids of a table's records in the table's order, held compactly: four bytes an id while
// every id fits in 32 bits, as a table's ids do unless another program wrote larger ones, and
// eight bytes an id from the first one that does not. Copies share one array until one of them
// is changed.
class RecordIds
{
public:
    qsizetype size() const { return m_wide ? m_large.size() : m_small.size(); }
    bool isEmpty() const { return size() == 0; }
    qint64 at(qsizetype index) const { return m_wide ? m_large.at(index) : m_small.at(index); }

    void reserve(qsizetype count);
    void append(qint64 id);
    void append(const RecordIds &ids);
    void insert(qsizetype index, qint64 id);
    void remove(qsizetype index);
    void clear();
    void swap(RecordIds &other) noexcept;

private:
    // Holds every id in eight bytes from now on.
    void widen();

    bool m_wide = false;
    QVector<qint32> m_small;
    QVector<qint64> m_large;
};

/*
 * Stores the cursor pointer it is given without taking ownership.
 */
#include "DataSource.h"

DataSource::DataSource(TableCursor *dataSet, QObject *parent) : QObject(parent), m_dataSet(dataSet)
{
}

#include "DataSource.h"

DataSource::DataSource(TableCursor *cursor, QObject *parent) : QObject(parent), m_cursor(cursor) {}
